#pragma once

#include "udnsprocess.h"

#include <QNetworkReply>
#include <QObject>

class QThread;
class UHelvaneSetting;
class UNetworkSpeedTester;

// The download speed test as QML and the ticket items use it. It lives in the
// GUI thread; each instance runs its tests in a worker thread of its own and
// reaches it only by queued calls. It also reads the current adapter's DNS
// servers and can change the servers of all adapters.
class UNetworkDiagnostic : public QObject
{
    Q_OBJECT
    Q_PROPERTY(uint limitDownloadBps READ limitDownloadBps WRITE setLimitDownloadBps)
    Q_PROPERTY(uint currentBpsNotifyInterval READ currentBpsNotifyInterval WRITE setCurrentBpsNotifyInterval)
    Q_PROPERTY(int totalTestTime READ totalTestTime WRITE setTotalTestTime)
public:
    enum DnsOrder { Preferred = 0, Alternate = 1 };
    Q_ENUM(DnsOrder)

    explicit UNetworkDiagnostic(QObject *parent = nullptr);
    // Asks the worker to quit and waits for it; the tester goes as the
    // worker's loop ends.
    ~UNetworkDiagnostic() override;

    uint limitDownloadBps() const;
    void setLimitDownloadBps(uint bps);
    uint currentBpsNotifyInterval() const;
    void setCurrentBpsNotifyInterval(uint msec);
    int totalTestTime() const;
    void setTotalTestTime(int msec);

public slots:
    void startDownloadSpeedTest(const QString &url);
    void stopDownloadSpeedTest();

    // Empty without a current adapter or for another order.
    QString getDnsServer(UNetworkDiagnostic::DnsOrder order);
    // An empty alternate falls back as alternateDnsFor says. The servers in
    // use are kept in the local store first, unless some already are.
    void setDnsServer(const QString &preferredDnsServer, const QString &alternateDnsServer);
    void setDnsServer(const QString &preferredDnsServer);

signals:
    void downloadSpeedTestStarted();
    void notifyCurrentDownloadBps(double bps, double percentage);
    void downloadSpeedTestFinished(double averageBps);
    void downloadSpeedTestError(QNetworkReply::NetworkError errorCode, const QString &errorMessage);

    void settingDnsServerFinished(bool success);

    void initDiagnosisThread();
    void requestDownloadSpeedTestStart(const QString &url);

private slots:
    void handleDnsProcessFinished(UDnsProcess::DnsProcessError code);

private:
    friend class TestUNetworkDiagnostic;

    QThread *m_thread = nullptr;
    UDnsProcess *m_dnsProcess = nullptr;
    UNetworkSpeedTester *m_tester = nullptr;
    UHelvaneSetting *m_setting = nullptr;
    uint m_limitDownloadBps = 2097152;
    uint m_currentBpsNotifyInterval = 200;
    int m_totalTestTime = 10000;
};

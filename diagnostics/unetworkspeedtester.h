#pragma once

#include <QNetworkReply>
#include <QObject>

class QTimer;
class UNetworkDownloadSpeedRecorder;

// Runs download speed tests in the worker thread of a UNetworkDiagnostic:
// throttles the recorder to the limit, bounds each test by the test time and
// turns the recorder's samples into rate, progress and average.
class UNetworkSpeedTester : public QObject
{
    Q_OBJECT
public:
    explicit UNetworkSpeedTester(QObject *parent = nullptr);
    ~UNetworkSpeedTester() override;

    // Bytes that one notify interval may take at the limit; at least 1, since
    // a read buffer of 0 would mean no limit at all.
    static qint64 readCap(uint limitDownloadBps, uint notifyIntervalMs);

public slots:
    void init();
    void startDownloadSpeedTest(const QString &url);
    void stopDownloadSpeedTest();
    void setLimitDownloadBps(uint bps);
    void setCurrentBpsNotifyInterval(uint msec);
    void setTotalTestTime(int msec);

signals:
    void downloadSpeedTestStarted();
    void notifyCurrentDownloadBps(double bps, double percentage);
    void downloadSpeedTestFinished(double averageBps);
    void downloadSpeedTestError(QNetworkReply::NetworkError errorCode, const QString &errorMessage);

private slots:
    void handleDownloadSpeedRecorderStarted();
    void handleDownloadSpeedRecorderCollected(qint64 times);
    void handleDownloadSpeedRecorderStopped();
    void handleDownloadSpeedRecorderError(QNetworkReply::NetworkError errorCode, const QString &errorMessage);

private:
    QTimer *m_durationTimer = nullptr;
    UNetworkDownloadSpeedRecorder *m_recorder = nullptr;
    int m_totalTestTime = 10000;
    uint m_limitDownloadBps = 2097152;
    uint m_currentBpsNotifyInterval = 200;
};

#pragma once

#include "urequiretype.h"

#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// One diagnostic task that the ticket service asks for: an element of the
// "require" array of a message's raw payload. Also gathers the samples of a
// bandwidth measurement for its answer.
class URequireAnalyze : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString ip READ ip NOTIFY ipChanged)
    Q_PROPERTY(QString domainName READ domainName WRITE setDomainName NOTIFY domainNameChanged)
    Q_PROPERTY(QString type READ type NOTIFY typeChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)
    Q_PROPERTY(OperatingStatus operatingStatus READ operatingStatus WRITE setOperatingStatus
                   NOTIFY operatingStatusChanged)
    Q_PROPERTY(QString file READ file NOTIFY fileChanged)
    Q_PROPERTY(bool autoDownload READ autoDownload NOTIFY autoDownloadChanged)
    Q_PROPERTY(bool autoExecute READ autoExecute WRITE setAutoExecute NOTIFY autoExecuteChanged)
    Q_PROPERTY(bool autoScreenshot READ autoScreenshot WRITE setAutoScreenshot
                   NOTIFY autoScreenshotChanged)
    Q_PROPERTY(int screenshotDelay READ screenshotDelay WRITE setScreenshotDelay
                   NOTIFY screenshotDelayChanged)
    Q_PROPERTY(QString minimumVersion READ minimumVersion NOTIFY minimumVersionChanged)
    Q_PROPERTY(QString hash READ hash NOTIFY hashChanged)
    Q_PROPERTY(bool foreground READ foreground NOTIFY foregroundChanged)
    Q_PROPERTY(int samples READ samples WRITE setSamples NOTIFY samplesChanged)
    // The task asked for is under way on this machine.
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    // How the ticket page words the requirement's row; see URequireType.
    Q_PROPERTY(QStringList wording READ wording NOTIFY typeChanged)
    Q_PROPERTY(QString aspectColour READ aspectColour NOTIFY typeChanged)

public:
    // Failed: the answer could not be posted and is not tried again.
    enum OperatingStatus : int { Sending = 0, Success = 1, Failed = 2 };
    Q_ENUM(OperatingStatus)

    explicit URequireAnalyze(QObject *parent = nullptr);
    URequireAnalyze(const QVariant &element, QObject *parent);
    URequireAnalyze(const QVariantMap &element, QObject *parent);

    // Applies a payload element; false, and nothing changes, without "type".
    bool setMap(const QVariantMap &element);
    bool setMap(const QVariant &element);
    void setValue(const QString &key, const QVariant &value);

    // The requirement as the client echoes it in its answer.
    QVariantMap toMap() const;
    // {"result": {"average", "name", "samples"}} of the bandwidth answer.
    QVariantMap speedTestResult() const;
    // Sameness by type, hash, foreground, name, ip and count only.
    bool isSame(const URequireAnalyze &other) const;
    // Whether a requirement map that came back in an answer is this one's
    // own map. The service returns every scalar as text, so values compare
    // by their text.
    bool isEchoedBy(const QVariantMap &echo) const;

    int count() const { return m_count; }
    int samples() const { return m_samples; }
    QString ip() const { return m_ip; }
    QString domainName() const { return m_domainName; }
    QString type() const { return m_type; }
    URequireType::Type requireType() const { return m_requireType; }
    QString name() const { return m_name; }
    QString file() const { return m_file; }
    QString minimumVersion() const { return m_minimumVersion; }
    QString hash() const { return m_hash; }
    QUrl url() const { return m_url; }
    bool autoDownload() const { return m_autoDownload; }
    bool autoExecute() const { return m_autoExecute; }
    bool autoScreenshot() const { return m_autoScreenshot; }
    int screenshotDelay() const { return m_screenshotDelay; }
    bool foreground() const { return m_foreground; }
    int messageId() const { return m_messageId; }
    double average() const { return m_average; }
    QVariantList sampleValues() const { return m_sampleValues; }
    OperatingStatus operatingStatus() const { return m_operatingStatus; }
    bool isRunning() const { return m_running; }
    QStringList wording() const { return URequireType::wording(m_requireType); }
    QString aspectColour() const { return URequireType::aspectColour(m_requireType); }

    void setCount(int count);
    void setIp(const QString &ip);
    void setDomainName(const QString &domainName);
    void setType(const QString &type);
    void setName(const QString &name);
    void setUrl(const QUrl &url);
    void setFile(const QString &file);
    void setMinimumVersion(const QString &minimumVersion);
    void setHash(const QString &hash);
    void setAutoDownload(bool autoDownload);
    void setAutoExecute(bool autoExecute);
    void setAutoScreenshot(bool autoScreenshot);
    void setScreenshotDelay(int screenshotDelay);
    void setForeground(bool foreground);
    void setSamples(int samples);
    void setMessageId(int messageId);
    void setOperatingStatus(OperatingStatus operatingStatus);
    void setRunning(bool running);

public slots:
    // The automatic answer was posted.
    void handleOperatingMessageStatusChanged();

signals:
    void countChanged(int count);
    void ipChanged(const QString &ip);
    void domainNameChanged(const QString &domainName);
    void typeChanged(const QString &type);
    void nameChanged(const QString &name);
    void urlChanged(const QUrl &url);
    void operatingStatusChanged();
    void fileChanged(const QString &file);
    void autoDownloadChanged(bool autoDownload);
    void autoExecuteChanged(bool autoExecute);
    void autoScreenshotChanged(bool autoScreenshot);
    void screenshotDelayChanged(int screenshotDelay);
    void minimumVersionChanged(const QString &minimumVersion);
    void hashChanged(const QString &hash);
    void foregroundChanged(bool foreground);
    void downloadSpeedTestStarted();
    void notifyCurrentDownloadBps(double bps, double percentage);
    void downloadSpeedTestFinished(double averageBps);
    void downloadSpeedTestError(QNetworkReply::NetworkError errorCode,
                                const QString &errorMessage);
    void samplesChanged(int samples);
    void messageIdChanged(int messageId);
    void runningChanged(bool running);

private slots:
    void handleNotifyCurrentDownloadBps(double bps, double percentage);
    void handleDownloadSpeedTestFinished(double averageBps);
    void handleDownloadSpeedTestStarted();

private:
    void connectSampling();

    int m_count = 4;
    int m_samples = 0;
    QString m_ip;
    QString m_domainName;
    QString m_type;
    URequireType::Type m_requireType = URequireType::Unknown;
    QString m_name;
    QString m_file;
    QString m_minimumVersion;
    QString m_hash;
    QUrl m_url;
    bool m_autoDownload = false;
    bool m_autoExecute = false;
    bool m_autoScreenshot = false;
    int m_screenshotDelay = 0;
    bool m_foreground = false;
    int m_messageId = 0;
    double m_average = 0;
    int m_notifyCount = 0;
    QVariantList m_sampleValues;
    OperatingStatus m_operatingStatus = Sending;
    bool m_running = false;
};

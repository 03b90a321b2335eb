#pragma once

#include "speedsample.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QNetworkReply>
#include <QObject>
#include <QTimer>
#include <QVector>

#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

// Downloads one URL and samples, once per collect interval, how many bytes
// arrived. At most one read cap is taken per tick, and the reply buffers at
// most one read cap, so the download cannot run faster than that allows.
// The set-up (HEAD, redirects, GET up to its response headers) has a time
// limit of its own: a node that accepts and never answers ends the test.
class UNetworkDownloadSpeedRecorder : public QObject
{
    Q_OBJECT
public:
    explicit UNetworkDownloadSpeedRecorder(QObject *parent = nullptr);
    ~UNetworkDownloadSpeedRecorder() override;

    // Not owned. Stops a running test and clears the samples first.
    void setManager(QNetworkAccessManager *manager);
    // Both ignored while running.
    void configure(qint64 readCap, qint64 collectInterval);
    void setUrl(const QString &url);
    // From start() to the response headers; ignored while running.
    void setSetupTimeout(int msec);

    bool isRunning() const;
    void start();
    void stop();

    void clearSamples();
    int sampleCount() const;
    // A negative index means the last sample.
    std::optional<SpeedSample> sampleAt(int index) const;
    std::optional<SpeedSample> lastSample() const;
    // Bits per second (base 10) of one sample, and averaged up to it; 0 without the sample.
    qint64 bpsAt(int index) const;
    qint64 averageBpsAt(int index) const;
    // Whole percent of the announced length received up to that sample; 0 when unknown.
    qint64 percentAt(int index) const;

signals:
    void started();
    void collected(qint64 times);
    void stopped();
    void error(QNetworkReply::NetworkError errorCode, const QString &errorMessage);

public slots:
    void handleHeadRequestFinished();
    void handleGetRequestMetaDataChanged();
    void handleCollectTimerTimeout();
    void handleSetupTimeout();

private:
    QNetworkRequest request() const;
    void requestHead();
    void takeSample();
    void dropGetReply(bool abort);

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_headReply = nullptr;
    QNetworkReply *m_getReply = nullptr;
    qint64 m_readCap = 196608;
    QString m_url;
    uint m_redirectLimit = 4;
    uint m_redirectCount = 0;
    qint64 m_collectInterval = 1000;
    QTimer m_collectTimer;
    QTimer m_setupTimer;
    // The response headers came: the set-up is over.
    bool m_measuring = false;
    QElapsedTimer m_elapsed;
    qint64 m_contentLength = 0;
    mutable QMutex m_sampleLock;
    QVector<SpeedSample> m_samples;
};

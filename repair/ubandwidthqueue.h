#pragma once

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class UNetworkDiagnostic;
class URequireAnalyze;

// Runs the bandwidth measurements that a ticket's requirements ask for one
// at a time, in the order they were queued, and reports the end of each.
// The requirement gathers its own samples from the measurement's signals.
class UBandwidthQueue : public QObject
{
    Q_OBJECT

public:
    explicit UBandwidthQueue(QObject *parent = nullptr);
    ~UBandwidthQueue() override;

    // Queues the requirement and starts the queue when it is idle.
    void append(URequireAnalyze *require);
    bool isRunning() const { return !m_queue.isEmpty(); }
    int index() const { return m_index; }
    int size() const { return m_queue.size(); }
    // How long a measurement of this many samples runs, in milliseconds:
    // one second per sample but the first and last, at most ten minutes.
    static int testTime(int samples);

signals:
    // A measurement ended; success is false when it failed.
    void measured(URequireAnalyze *require, bool success);
    // The last queued requirement has been dealt with.
    void idle();

private slots:
    void handleDownloadSpeedTestFinished();
    void handleDownloadSpeedTestFail(QNetworkReply::NetworkError error, const QString &msg);

private:
    void startNextBandwidthTest(int index);
    UNetworkDiagnostic *createSpeedDiagnostic(URequireAnalyze *require);
    void advance();

    QList<QPointer<URequireAnalyze>> m_queue;
    int m_index = 0;
    QPointer<UNetworkDiagnostic> m_diagnostic;
};

#pragma once

#include <QList>
#include <QObject>

#include "uperformancecollector.h"
#include "usystemsource.h"

// What the processor, disk and memory recorders share: a collector of their
// own whose every collection adds one record.
class UUsageRecorder : public QObject
{
    Q_OBJECT

public:
    enum RecordError { CounterUnavailable = 0 };
    Q_ENUM(RecordError)

    ~UUsageRecorder() override;

    // Stops collecting and removes the counters; the records stay.
    void stop();
    // Stops and drops the records.
    void clear();
    virtual qint64 recordCount() const = 0;
    UPerformanceCollector *collector() const;

signals:
    void started();
    void collected(qint64 times);
    void stopped();
    void error(UUsageRecorder::RecordError errorCode);

protected slots:
    void handlePerformanceCollectorCollected(qint64 interval);

protected:
    UUsageRecorder(const USystemSource &source, QObject *parent);

    // Adds a counter to the collector; stop removes it again.
    quint32 addCounter(const QString &path, CounterInfo::Format format = CounterInfo::FormatLarge);
    virtual void appendRecord(qint64 elapsedMs) = 0;
    virtual void dropRecords() = 0;
    const USystemSource &source() const;

private:
    USystemSource m_source;
    UPerformanceCollector *m_collector;
    QList<quint32> m_counters;
};

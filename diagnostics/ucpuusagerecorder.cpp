/*
 * Samples processor load through performance counters. start() registers one counter for the total
 * and one per processor, then starts the collector; measure() reads them back in the same order
 * into one record. The order of the stored ids is thus what ties a usage to its processor.
 */
#include "ucpuusagerecorder.h"

UCpuUsageRecorder::UCpuUsageRecorder(QObject *parent)
    : UCpuUsageRecorder(USystemSource::live(), parent)
{
}

UCpuUsageRecorder::UCpuUsageRecorder(const USystemSource &source, QObject *parent)
    : URecordingRecorder(source, parent)
{
}

void UCpuUsageRecorder::start(int interval)
{
    clear();
    // Ids of an earlier run must go, or a restart would append to them and list the processors
    // twice.
    m_processorCounters.clear();
    m_totalCounter = addCounter(QStringLiteral("\\Processor(_Total)\\% Processor Time"),
                                             CounterInfo::FormatDouble);
    if (m_totalCounter == 0) {
        emit error(CounterUnavailable);
        return;
    }
    // The processors present: Linux numbers them with gaps where some are
    // offline (0,2-7).
    QStringList counters;
    QStringList processors;
    listPerformanceObjectItems(QStringLiteral("Processor"), counters, processors, source());
    // The total has its own counter; left in, it would appear as one more processor.
    processors.removeAll(QStringLiteral("_Total"));
    for (const QString &processor : qAsConst(processors)) {
        const quint32 counter = addCounter(
            QStringLiteral("\\Processor(%1)\\% Processor Time").arg(processor), CounterInfo::FormatDouble);
        if (counter == 0) {
            emit error(CounterUnavailable);
            return;
        }
        m_processorCounters.append(counter);
    }
    collector()->start(interval);
}

CpuUsageRecord UCpuUsageRecorder::firstRecord() const
{
    CpuUsageRecord record;
    // With 4 processors this gives four zeros, the same length as the records measure() returns.
    record.processorUsages = QList<double>::fromVector(QVector<double>(m_processorCounters.size(), 0.0));
    return record;
}

CpuUsageRecord UCpuUsageRecorder::measure(qint64 elapsedMs) const
{
    CpuUsageRecord record;
    record.elapsedMs = elapsedMs;
    collector()->doubleValue(m_totalCounter, record.totalUsage);
    for (quint32 counter : m_processorCounters) {
        double usage = 0;
        collector()->doubleValue(counter, usage);
        record.processorUsages.append(usage);
    }
    return record;
}

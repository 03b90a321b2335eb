#include "ucpuusagerecorder.h"

UCpuUsageRecorder::UCpuUsageRecorder(QObject *parent)
    : UCpuUsageRecorder(USystemSource::live(), parent)
{
}

UCpuUsageRecorder::UCpuUsageRecorder(const USystemSource &source, QObject *parent)
    : URecordingRecorder(source, parent)
    , m_processorCount(source.processorCount())
{
}

void UCpuUsageRecorder::start(int interval)
{
    clear();
    m_processorCounters.clear();
    m_totalCounter = addCounter(QStringLiteral("\\Processor(_Total)\\% Processor Time"),
                                             CounterInfo::FormatDouble);
    if (m_totalCounter == 0) {
        emit error(CounterUnavailable);
        return;
    }
    for (int processor = 0; processor < m_processorCount; ++processor) {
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

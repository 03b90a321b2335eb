#include "ucpuusagerecorder.h"

#include "uperformancecollector.h"

UCpuUsageRecorder::UCpuUsageRecorder(QObject *parent)
    : UCpuUsageRecorder(USystemSource::live(), parent)
{
}

UCpuUsageRecorder::UCpuUsageRecorder(const USystemSource &source, QObject *parent)
    : UUsageRecorder(source, parent)
    , m_processorCount(source.processorCount())
{
}

void UCpuUsageRecorder::start(int interval)
{
    clear();
    m_totalCounter = collector()->addCounter(QStringLiteral("\\Processor(_Total)\\% Processor Time"),
                                             CounterInfo::FormatDouble);
    if (m_totalCounter == 0) {
        emit error(CounterUnavailable);
        return;
    }
    for (int processor = 0; processor < m_processorCount; ++processor) {
        const quint32 counter = collector()->addCounter(
            QStringLiteral("\\Processor(%1)\\% Processor Time").arg(processor), CounterInfo::FormatDouble);
        if (counter == 0) {
            emit error(CounterUnavailable);
            return;
        }
        m_processorCounters.append(counter);
    }
    collector()->start(interval);
}

const CpuUsageRecord *UCpuUsageRecorder::record(qint64 index) const
{
    return m_records.at(index);
}

qint64 UCpuUsageRecorder::recordCount() const
{
    return m_records.count();
}

void UCpuUsageRecorder::appendRecord(qint64 elapsedMs)
{
    CpuUsageRecord record;
    if (m_records.count() == 0) {
        // A rate has no value at the first collection.
        record.processorUsages = QList<double>::fromVector(QVector<double>(m_processorCounters.size(), 0.0));
    } else {
        record.elapsedMs = elapsedMs;
        collector()->doubleValue(m_totalCounter, record.totalUsage);
        for (quint32 counter : qAsConst(m_processorCounters)) {
            double usage = 0;
            collector()->doubleValue(counter, usage);
            record.processorUsages.append(usage);
        }
    }
    m_records.append(record);
}

void UCpuUsageRecorder::removeCounters()
{
    if (m_totalCounter != 0)
        collector()->removeCounter(m_totalCounter);
    for (quint32 counter : qAsConst(m_processorCounters))
        collector()->removeCounter(counter);
    m_totalCounter = 0;
    m_processorCounters.clear();
}

void UCpuUsageRecorder::dropRecords()
{
    m_records.clear();
}

#include "umemoryusagerecorder.h"

#include "uperformancecollector.h"

UMemoryUsageRecorder::UMemoryUsageRecorder(QObject *parent)
    : UMemoryUsageRecorder(USystemSource::live(), parent)
{
}

UMemoryUsageRecorder::UMemoryUsageRecorder(const USystemSource &source, QObject *parent)
    : UUsageRecorder(source, parent)
{
}

void UMemoryUsageRecorder::start(int interval)
{
    clear();
    m_countersReady = addCounters();
    // Without the counters the available memory still arrives.
    collector()->start(interval);
}

bool UMemoryUsageRecorder::addCounters()
{
    static const char *const paths[] = {
        "\\Memory\\Pool Paged Bytes",
        "\\Memory\\Pool Nonpaged Bytes",
        "\\Memory\\Available Bytes",
        "\\Memory\\Free & Zero Page List Bytes",
        "\\Memory\\Modified Page List Bytes",
    };
    for (const char *path : paths) {
        const quint32 counter = collector()->addCounter(QLatin1String(path));
        if (counter == 0)
            return false;
        m_counters.append(counter);
    }
    return true;
}

const MemoryUsageRecord *UMemoryUsageRecorder::record(qint64 index) const
{
    return m_records.at(index);
}

qint64 UMemoryUsageRecorder::recordCount() const
{
    return m_records.count();
}

void UMemoryUsageRecorder::appendRecord(qint64 elapsedMs)
{
    MemoryUsageRecord record;
    if (m_records.count() > 0) {
        record.elapsedMs = elapsedMs;
        if (m_countersReady) {
            qint64 *const figures[] = {&record.poolPagedBytes, &record.poolNonpagedBytes, &record.availableBytes,
                                       &record.freeAndZeroPageListBytes, &record.modifiedPageListBytes};
            for (int i = 0; i < m_counters.size(); ++i)
                collector()->largeValue(m_counters.at(i), *figures[i]);
        } else {
            record.availableBytes = qint64(source().availablePhysicalMemory());
        }
        record.standbyBytes = record.availableBytes - record.freeAndZeroPageListBytes;
        record.cachedBytes = record.modifiedPageListBytes + record.standbyBytes;
    }
    m_records.append(record);
}

void UMemoryUsageRecorder::removeCounters()
{
    for (quint32 counter : qAsConst(m_counters))
        collector()->removeCounter(counter);
    m_counters.clear();
    m_countersReady = false;
}

void UMemoryUsageRecorder::dropRecords()
{
    m_records.clear();
}

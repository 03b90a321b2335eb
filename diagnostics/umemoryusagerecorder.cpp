/*
 * Records memory figures from five counters, or from the available physical memory alone when a
 * counter cannot be added. start() registers the counters before the collector runs, and measure()
 * reads them by position and derives the standby and cached sizes.
 */
#include "umemoryusagerecorder.h"

UMemoryUsageRecorder::UMemoryUsageRecorder(QObject *parent)
    : UMemoryUsageRecorder(USystemSource::live(), parent)
{
}

UMemoryUsageRecorder::UMemoryUsageRecorder(const USystemSource &source, QObject *parent)
    : URecordingRecorder(source, parent)
{
}

void UMemoryUsageRecorder::start(int interval)
{
    clear();
    // A restart must not append to the old ids: measure() would then index past its five figures.
    m_counters.clear();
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
        const quint32 counter = addCounter(QLatin1String(path));
        // The ids added so far stay in the list, but the false result keeps measure() from reading
        // them.
        if (counter == 0)
            return false;
        m_counters.append(counter);
    }
    return true;
}

MemoryUsageRecord UMemoryUsageRecorder::measure(qint64 elapsedMs) const
{
    MemoryUsageRecord record;
    record.elapsedMs = elapsedMs;
    if (m_countersReady) {
        // The order must match the paths in addCounters(), as the index is the only link between a
        // counter and its field.
        qint64 *const figures[] = {&record.poolPagedBytes, &record.poolNonpagedBytes, &record.availableBytes,
                                   &record.freeAndZeroPageListBytes, &record.modifiedPageListBytes};
        for (int i = 0; i < m_counters.size(); ++i)
            collector()->largeValue(m_counters.at(i), *figures[i]);
    } else {
        record.availableBytes = qint64(source().availablePhysicalMemory());
    }
    // With 800 available, 300 free and zero and 50 modified, standby is 500 and cached is 550.
    record.standbyBytes = record.availableBytes - record.freeAndZeroPageListBytes;
    record.cachedBytes = record.modifiedPageListBytes + record.standbyBytes;
    return record;
}

#include "uhddusagerecorder.h"

#include "uperformancecollector.h"

UHddUsageRecorder::UHddUsageRecorder(QObject *parent)
    : UHddUsageRecorder(USystemSource::live(), parent)
{
}

UHddUsageRecorder::UHddUsageRecorder(const USystemSource &source, QObject *parent)
    : UUsageRecorder(source, parent)
{
}

void UHddUsageRecorder::start(const QString &drive, int interval)
{
    const QString chosen = drive.isEmpty() ? source().systemDirectory().left(1) : drive;
    clear();
    m_countersReady = addCounters(chosen);
    // Without rate counters the sizes still arrive.
    collector()->start(interval);
}

bool UHddUsageRecorder::addCounters(const QString &drive)
{
    m_readCounter = collector()->addCounter(QStringLiteral("\\LogicalDisk(%1:)\\Disk Read Bytes/sec").arg(drive));
    if (m_readCounter == 0)
        return false;
    m_writeCounter = collector()->addCounter(QStringLiteral("\\LogicalDisk(%1:)\\Disk Write Bytes/sec").arg(drive));
    return m_writeCounter != 0;
}

const HddUsageRecord *UHddUsageRecorder::record(qint64 index) const
{
    return m_records.at(index);
}

qint64 UHddUsageRecorder::recordCount() const
{
    return m_records.count();
}

void UHddUsageRecorder::appendRecord(qint64 elapsedMs)
{
    HddUsageRecord record;
    if (m_records.count() > 0) {
        record.elapsedMs = elapsedMs;
        source().systemDiskSpace(record.totalBytes, record.totalFreeBytes);
        if (m_countersReady) {
            collector()->largeValue(m_readCounter, record.readBytesPerSecond);
            collector()->largeValue(m_writeCounter, record.writeBytesPerSecond);
        }
    }
    m_records.append(record);
}

void UHddUsageRecorder::removeCounters()
{
    for (quint32 counter : {m_readCounter, m_writeCounter}) {
        if (counter != 0)
            collector()->removeCounter(counter);
    }
    m_readCounter = 0;
    m_writeCounter = 0;
    m_countersReady = false;
}

void UHddUsageRecorder::dropRecords()
{
    m_records.clear();
}

/*
 * Records disk size, free space and transfer rates. start() registers the two rate counters for a
 * drive and then starts the shared collector; measure() builds each record from the disk figures
 * and, only if both counters were added, their rates.
 */
#include "uhddusagerecorder.h"

UHddUsageRecorder::UHddUsageRecorder(QObject *parent)
    : UHddUsageRecorder(USystemSource::live(), parent)
{
}

UHddUsageRecorder::UHddUsageRecorder(const USystemSource &source, QObject *parent)
    : URecordingRecorder(source, parent)
{
}

void UHddUsageRecorder::start(const QString &drive, int interval)
{
    // A system directory beginning with "/" gives "/", so the counter path becomes
    // "\LogicalDisk(/:)\Disk Read Bytes/sec".
    const QString chosen = drive.isEmpty() ? source().systemDirectory().left(1) : drive;
    clear();
    m_countersReady = addCounters(chosen);
    // Without rate counters the sizes still arrive.
    collector()->start(interval);
}

bool UHddUsageRecorder::addCounters(const QString &drive)
{
    m_readCounter = addCounter(QStringLiteral("\\LogicalDisk(%1:)\\Disk Read Bytes/sec").arg(drive));
    if (m_readCounter == 0)
        return false;
    m_writeCounter = addCounter(QStringLiteral("\\LogicalDisk(%1:)\\Disk Write Bytes/sec").arg(drive));
    return m_writeCounter != 0;
}

HddUsageRecord UHddUsageRecorder::measure(qint64 elapsedMs) const
{
    HddUsageRecord record;
    record.elapsedMs = elapsedMs;
    source().systemDiskSpace(record.totalBytes, record.totalFreeBytes);
    // One missing counter turns off both rates, which then keep their initial 0.
    if (m_countersReady) {
        collector()->largeValue(m_readCounter, record.readBytesPerSecond);
        collector()->largeValue(m_writeCounter, record.writeBytesPerSecond);
    }
    return record;
}

#include "usysteminfocollector.h"

#include "networkadapterinfo.h"
#include "systemhelpers.h"
#include "ucpuusagerecorder.h"
#include "uhddusagerecorder.h"
#include "umemoryusagerecorder.h"

namespace {

constexpr int samplingIntervalMs = 1000;
constexpr qint64 diagnosisLifeNs = 1200 * qint64(1000000000);
const QString timeKey = QStringLiteral("time");
const QString mapKey = QStringLiteral("map");

// Shared by every collector: a diagnosis page loaded again finds the
// diagnosis of the page before it.
QVariantMap &diagnosisCache()
{
    static QVariantMap cache;
    return cache;
}

}

USystemInfoCollector::USystemInfoCollector(QObject *parent)
    : USystemInfoCollector(USystemSource::live(), parent)
{
}

USystemInfoCollector::USystemInfoCollector(const USystemSource &source, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_cpuRecorder(new UCpuUsageRecorder(source, this))
    , m_hddRecorder(new UHddUsageRecorder(source, this))
    , m_memoryRecorder(new UMemoryUsageRecorder(source, this))
{
    connect(m_cpuRecorder, &UUsageRecorder::collected, this, &USystemInfoCollector::handleCpuRecorderCollected);
    connect(m_hddRecorder, &UUsageRecorder::collected, this, &USystemInfoCollector::handleHddRecorderCollected);
    connect(m_memoryRecorder, &UUsageRecorder::collected, this, &USystemInfoCollector::handleMemoryRecorderCollected);
}

int USystemInfoCollector::tcpConnectionCount() const
{
    return int(establishedTcpConnectionCount());
}

void USystemInfoCollector::startCpuInfoCollection()
{
    m_cpuRecorder->start(samplingIntervalMs);
}

void USystemInfoCollector::stopCpuInfoCollection()
{
    m_cpuRecorder->stop();
}

void USystemInfoCollector::startHddInfoCollection()
{
    m_hddRecorder->start(QString(), samplingIntervalMs);
}

void USystemInfoCollector::stopHddInfoCollection()
{
    m_hddRecorder->stop();
}

void USystemInfoCollector::startMemoryInfoCollection()
{
    m_memoryRecorder->start(samplingIntervalMs);
}

void USystemInfoCollector::stopMemoryInfoCollection()
{
    m_memoryRecorder->stop();
}

QString USystemInfoCollector::cpuBrand() const
{
    return cpuBrandName();
}

QString USystemInfoCollector::systemBrand() const
{
    return systemBrandName();
}

void USystemInfoCollector::keepDiagnosisData(const QVariantMap &map)
{
    QVariantMap &cache = diagnosisCache();
    cache.clear();
    cache.insert(timeKey, m_source.bootTimeNs());
    cache.insert(mapKey, map);
}

QVariantMap USystemInfoCollector::diagnosisData()
{
    QVariantMap &cache = diagnosisCache();
    // The time since boot, not the wall clock: set back, that would offer an
    // old diagnosis as recent.
    const QVariant kept = cache.value(timeKey);
    if (!kept.isValid() || kept.toLongLong() + diagnosisLifeNs < m_source.bootTimeNs())
        cache.clear();
    return cache.value(mapKey).toMap();
}

void USystemInfoCollector::clearDiagnosisData()
{
    diagnosisCache().clear();
}

void USystemInfoCollector::handleCpuRecorderCollected(qint64 times)
{
    // The first record of a run has no figures yet.
    if (times <= 1)
        return;
    const CpuUsageRecord *record = m_cpuRecorder->record(times - 1);
    if (record)
        emit updateCpuUsage(record->totalUsage, record->processorUsages);
}

void USystemInfoCollector::handleHddRecorderCollected(qint64 times)
{
    if (times <= 1)
        return;
    const HddUsageRecord *record = m_hddRecorder->record(times - 1);
    if (record)
        emit updateHddUsage(record->totalBytes, record->totalFreeBytes);
}

void USystemInfoCollector::handleMemoryRecorderCollected(qint64 times)
{
    if (times <= 1)
        return;
    const MemoryUsageRecord *record = m_memoryRecorder->record(times - 1);
    if (record)
        emit updateMemoryUsage(qint64(m_source.totalPhysicalMemory()), record->availableBytes);
}

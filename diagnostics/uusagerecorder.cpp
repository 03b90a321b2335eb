#include "uusagerecorder.h"

#include "uperformancecollector.h"

UUsageRecorder::UUsageRecorder(const USystemSource &source, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_collector(new UPerformanceCollector(source, this))
{
    connect(m_collector, &UPerformanceCollector::collected, this, &UUsageRecorder::handlePerformanceCollectorCollected);
    connect(m_collector, &UPerformanceCollector::started, this, &UUsageRecorder::started);
    connect(m_collector, &UPerformanceCollector::stopped, this, &UUsageRecorder::stopped);
}

UUsageRecorder::~UUsageRecorder()
{
    m_collector->disconnect(this);
}

void UUsageRecorder::stop()
{
    m_collector->stop();
    removeCounters();
}

void UUsageRecorder::clear()
{
    stop();
    dropRecords();
}

UPerformanceCollector *UUsageRecorder::collector() const
{
    return m_collector;
}

void UUsageRecorder::handlePerformanceCollectorCollected(qint64 interval)
{
    appendRecord(interval);
    emit collected(recordCount());
}

const USystemSource &UUsageRecorder::source() const
{
    return m_source;
}

/*
 * Ties a collector of its own to the record storage that subclasses provide. Each collection goes
 * through appendRecord and is then announced with the new record count. Counters added here are
 * remembered by number, so that stop can take them out of the collector again.
 */
#include "uusagerecorder.h"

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
    // The collector is a child, deleted only later by the QObject destructor; none of its signals
    // may reach a half-destroyed recorder.
    m_collector->disconnect(this);
}

void UUsageRecorder::stop()
{
    m_collector->stop();
    for (quint32 counter : qAsConst(m_counters))
        m_collector->removeCounter(counter);
    m_counters.clear();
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

quint32 UUsageRecorder::addCounter(const QString &path, CounterInfo::Format format)
{
    const quint32 counter = m_collector->addCounter(path, format);
    // A 0 is passed back to the caller but not remembered, so stop never tries to remove it.
    if (counter != 0)
        m_counters.append(counter);
    return counter;
}

const USystemSource &UUsageRecorder::source() const
{
    return m_source;
}

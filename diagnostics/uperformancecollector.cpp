/*
 * Samples counters through a UProcCounterQuery, on a timer or by a direct call to collectData(),
 * and keeps the latest values by handle. Each collection replaces the whole set of values, and the
 * typed getters read from that set without touching the query. Counters can be added and removed
 * between collections; m_counters holds the same handles as the query.
 */
#include "uperformancecollector.h"

#include <cmath>

UPerformanceCollector::UPerformanceCollector(const USystemSource &source, QObject *parent)
    : QObject(parent)
    , m_query(source.procRoot)
    , m_clock(source.monotonicNs)
{
    // The slot is virtual, so an override in a subclass is what the timer calls.
    connect(&m_timer, &QTimer::timeout, this, &UPerformanceCollector::handleCollectTimerTimeout);
}

UPerformanceCollector::~UPerformanceCollector()
{
    m_timer.disconnect(this);
    m_timer.stop();
}

void UPerformanceCollector::start(int interval)
{
    if (!m_query.isOpen())
        return;
    // Stopping first means that stopped is emitted before started, even when nothing was running.
    stop();
    m_interval = interval;
    m_timer.setInterval(m_interval);
    m_timer.start();
    m_elapsed.start();
    emit started();
}

void UPerformanceCollector::stop()
{
    m_timer.stop();
    emit stopped();
}

quint32 UPerformanceCollector::addCounter(const QString &path, CounterInfo::Format format)
{
    const quint32 counter = m_query.addCounter(path);
    // A refused path has handle 0 and is not stored, so it is never collected.
    if (counter != 0)
        m_counters.insert(counter, CounterInfo{path, counter, format});
    return counter;
}

void UPerformanceCollector::removeCounter(quint32 counter)
{
    m_query.removeCounter(counter);
    m_counters.remove(counter);
    m_values.remove(counter);
}

void UPerformanceCollector::removeAllCounters()
{
    // Sampling ends here as well; counters added later are not sampled on the timer until start()
    // is called again.
    stop();
    for (auto it = m_counters.constBegin(); it != m_counters.constEnd(); ++it)
        m_query.removeCounter(it.key());
    m_counters.clear();
    m_values.clear();
}

bool UPerformanceCollector::counterValue(quint32 counter, CounterValue &out) const
{
    const auto found = m_values.constFind(counter);
    if (found == m_values.constEnd())
        return false;
    out = *found;
    return true;
}

bool UPerformanceCollector::longValue(quint32 counter, qint32 &out) const
{
    return valueField(counter, &CounterValue::longValue, out);
}

bool UPerformanceCollector::doubleValue(quint32 counter, double &out) const
{
    return valueField(counter, &CounterValue::doubleValue, out);
}

bool UPerformanceCollector::largeValue(quint32 counter, qint64 &out) const
{
    return valueField(counter, &CounterValue::largeValue, out);
}

// The member pointer selects which form of the stored value to return, so the typed getters share
// one lookup.
template <typename T>
bool UPerformanceCollector::valueField(quint32 counter, T CounterValue::*field, T &out) const
{
    const auto found = m_values.constFind(counter);
    if (found == m_values.constEnd())
        return false;
    out = (*found).*field;
    return true;
}

bool UPerformanceCollector::collectData()
{
    if (!m_query.isOpen())
        return false;
    m_query.collect(m_clock());
    // Old values go first, so a counter without a value this time is reported as missing and not
    // with a stale figure.
    m_values.clear();
    for (const CounterInfo &info : qAsConst(m_counters)) {
        double raw = 0;
        if (!m_query.value(info.counter, raw))
            continue;
        CounterValue value;
        value.format = info.format;
        // All three forms are filled whatever the format, so each typed getter works for each
        // counter. A raw 2.5 rounds to 3; a raw 3000000000 stays whole in largeValue but is
        // clamped to 2147483647 in longValue.
        value.doubleValue = raw;
        value.largeValue = qint64(std::llround(raw));
        value.longValue = qint32(qBound<qint64>(INT32_MIN, value.largeValue, INT32_MAX));
        m_values.insert(info.counter, value);
    }
    // True means that a collection took place, even if no counter gave a value.
    return true;
}

void UPerformanceCollector::handleCollectTimerTimeout()
{
    const qint64 elapsedNs = m_elapsed.isValid() ? m_elapsed.nsecsElapsed() : 0;
    if (collectData())
        emit collected(elapsedNs / 1000000);
}

bool readCounterLargeValue(const QString &path, qint64 &value, const USystemSource &source)
{
    UPerformanceCollector collector(source);
    const quint32 counter = collector.addCounter(path, CounterInfo::FormatLarge);
    // The order matters: a refused path ends the chain before collecting, and value is written
    // only by the last step.
    return counter != 0 && collector.collectData() && collector.largeValue(counter, value);
}

bool listPerformanceObjects(QStringList &objects, const USystemSource &source)
{
    objects = UProcCounterQuery(source.procRoot).objects();
    return !objects.isEmpty();
}

bool listPerformanceObjectItems(const QString &object, QStringList &counters, QStringList &instances,
                                const USystemSource &source)
{
    return UProcCounterQuery(source.procRoot).objectItems(object, counters, instances);
}

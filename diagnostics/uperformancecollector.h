#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "uproccounterquery.h"
#include "usystemsource.h"

#include <functional>

// One counter of a collector: its path and the form its value is read in.
struct CounterInfo
{
    enum Format { FormatLong, FormatDouble, FormatLarge };

    QString path;
    quint32 counter = 0;
    Format format = FormatLarge;
};

// Samples a set of performance counters on a timer.
class UPerformanceCollector : public QObject
{
    Q_OBJECT

public:
    // A counter's value in the form its counter asked for.
    struct CounterValue
    {
        CounterInfo::Format format = CounterInfo::FormatLarge;
        qint32 longValue = 0;
        double doubleValue = 0;
        qint64 largeValue = 0;
    };

    explicit UPerformanceCollector(const USystemSource &source, QObject *parent = nullptr);
    ~UPerformanceCollector() override;

    void start(int interval);
    void stop();
    // 0 when the counter cannot be added.
    quint32 addCounter(const QString &path, CounterInfo::Format format = CounterInfo::FormatLarge);
    void removeCounter(quint32 counter);
    void removeAllCounters();

    // Each is false, leaving out alone, when the last collection holds no
    // value for the counter.
    bool counterValue(quint32 counter, CounterValue &out) const;
    bool longValue(quint32 counter, qint32 &out) const;
    bool doubleValue(quint32 counter, double &out) const;
    bool largeValue(quint32 counter, qint64 &out) const;

    bool collectData();

public slots:
    virtual void handleCollectTimerTimeout();

signals:
    void started();
    // elapsedMs: time since start.
    void collected(qint64 elapsedMs);
    void stopped();

private:
    template <typename T>
    bool valueField(quint32 counter, T CounterValue::*field, T &out) const;

    UProcCounterQuery m_query;
    std::function<qint64()> m_clock;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    int m_interval = 1000;
    QHash<quint32, CounterInfo> m_counters;
    QHash<quint32, CounterValue> m_values;
};

// Reads one counter once. Rates need two samples, so only counters that are
// not rates (the memory figures) give a value; false otherwise.
bool readCounterLargeValue(const QString &path, qint64 &value, const USystemSource &source = USystemSource::live());
// The performance objects that counter paths can name.
bool listPerformanceObjects(QStringList &objects, const USystemSource &source = USystemSource::live());
// The counters of an object that this machine has, and its instances; false
// for an unknown object.
bool listPerformanceObjectItems(const QString &object, QStringList &counters, QStringList &instances,
                                const USystemSource &source = USystemSource::live());

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Performance counters read from /proc, addressed by the counter paths of the
// performance-data helper the collectors were designed around:
//   \Processor(_Total)\% Processor Time, \Processor(N)\% Processor Time
//   \LogicalDisk(<mount point>:)\Disk Read Bytes/sec, ...\Disk Write Bytes/sec
//   \Memory\Pool Paged Bytes, \Memory\Pool Nonpaged Bytes,
//   \Memory\Available Bytes, \Memory\Free & Zero Page List Bytes,
//   \Memory\Modified Page List Bytes
// Rates need two samples, so they have no value after the first collection.
class UProcCounterQuery
{
public:
    explicit UProcCounterQuery(const QString &procRoot);

    bool isOpen() const;
    // 0 when the path names no counter that this machine has.
    quint32 addCounter(const QString &path);
    // The objects of the paths above; empty when the tree cannot be read.
    QStringList objects() const;
    // The counters of an object that this machine has, and its instances of
    // it, each as it stands between the parentheses of a path; false for an
    // unknown object.
    bool objectItems(const QString &object, QStringList &counters, QStringList &instances) const;
    void removeCounter(quint32 counter);
    // Samples every counter; timestampNs is a monotonic time.
    void collect(qint64 timestampNs);
    // The value of the last collection; false when there is none.
    bool value(quint32 counter, double &out) const;

private:
    enum class Kind { Processor, DiskRead, DiskWrite, Memory };
    // One counter this query knows: its names in a path and how it is read.
    struct Known {
        QString object;
        QString counter;
        Kind kind;
        QList<QByteArray> memoryKeys;  // summed
    };
    struct Counter {
        Kind kind = Kind::Memory;
        QByteArray row;                // "cpu" or "cpuN"
        quint64 device = 0;            // major << 32 | minor
        QList<QByteArray> memoryKeys;  // summed
        bool sampled = false;
        double previous = 0;
        double previousTotal = 0;      // processor: total time; disk: time stamp
        bool valid = false;
        double value = 0;
    };
    struct Snapshot;

    static const QList<Known> &knownCounters();
    QByteArray read(const char *relativePath) const;
    // Mount points in the order they first appear, each with the device of
    // its last mount.
    QList<QPair<QString, quint64>> mounts() const;
    bool mountedDevice(const QString &mountPoint, quint64 &device) const;
    QStringList instances(Kind kind) const;
    Snapshot snapshot(bool processors, bool disks, bool memory) const;
    static void sample(Counter &counter, const Snapshot &now, qint64 timestampNs);

    QString m_root;
    QHash<quint32, Counter> m_counters;
    quint32 m_next = 1;
};

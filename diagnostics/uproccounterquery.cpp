#include "uproccounterquery.h"

#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QRegularExpression>

struct UProcCounterQuery::Snapshot {
    // Processor row: busy and total time in clock ticks.
    QHash<QByteArray, QPair<double, double>> processors;
    // Block device: sectors read and written.
    QHash<quint64, QPair<double, double>> disks;
    // meminfo field: bytes.
    QHash<QByteArray, double> memory;
};

namespace {

// diskstats counts in sectors of 512 bytes whatever the device's own size.
constexpr double sectorBytes = 512;

quint64 deviceKey(quint64 major, quint64 minor)
{
    return major << 32 | minor;
}

QList<QByteArray> fieldsOf(const QByteArray &line)
{
    return line.simplified().split(' ');
}

// Mount points in mountinfo escape blanks and the like as \ooo.
QString unescapeMountPoint(const QByteArray &text)
{
    QByteArray result;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == '\\' && i + 3 < text.size()) {
            bool ok = false;
            const int code = text.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                result.append(char(code));
                i += 3;
                continue;
            }
        }
        result.append(text.at(i));
    }
    return QFile::decodeName(result);
}

QList<QByteArray> memoryKeysOf(const QString &counter)
{
    static const QHash<QString, QList<QByteArray>> keys{
        {QStringLiteral("pool paged bytes"), {"SReclaimable"}},
        {QStringLiteral("pool nonpaged bytes"), {"SUnreclaim"}},
        {QStringLiteral("available bytes"), {"MemAvailable"}},
        {QStringLiteral("free & zero page list bytes"), {"MemFree"}},
        {QStringLiteral("modified page list bytes"), {"Dirty", "Writeback"}},
    };
    return keys.value(counter.toLower());
}

}

UProcCounterQuery::UProcCounterQuery(const QString &procRoot)
    : m_root(procRoot)
{
}

bool UProcCounterQuery::isOpen() const
{
    return QFileInfo(m_root).isDir();
}

quint32 UProcCounterQuery::addCounter(const QString &path)
{
    static const QRegularExpression processorPath(
        QStringLiteral("^\\\\Processor\\((_Total|\\d+)\\)\\\\% Processor Time$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression diskPath(
        QStringLiteral("^\\\\LogicalDisk\\((.+):\\)\\\\Disk (Read|Write) Bytes/sec$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression memoryPath(QStringLiteral("^\\\\Memory\\\\(.+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (!isOpen())
        return 0;

    Counter counter;
    QRegularExpressionMatch match;
    if ((match = processorPath.match(path)).hasMatch()) {
        const QString instance = match.captured(1);
        counter.kind = Kind::Processor;
        counter.row = instance.compare(QLatin1String("_Total"), Qt::CaseInsensitive) == 0
            ? QByteArray("cpu")
            : "cpu" + instance.toLatin1();
        if (!snapshot(true, false, false).processors.contains(counter.row))
            return 0;
    } else if ((match = diskPath.match(path)).hasMatch()) {
        counter.kind = match.captured(2).compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0
            ? Kind::DiskRead
            : Kind::DiskWrite;
        // A root on a device without statistics (overlay, tmpfs) has none.
        if (!mountedDevice(match.captured(1), counter.device)
            || !snapshot(false, true, false).disks.contains(counter.device))
            return 0;
    } else if ((match = memoryPath.match(path)).hasMatch()) {
        counter.kind = Kind::Memory;
        counter.memoryKeys = memoryKeysOf(match.captured(1));
        if (counter.memoryKeys.isEmpty())
            return 0;
        const Snapshot now = snapshot(false, false, true);
        for (const QByteArray &key : qAsConst(counter.memoryKeys)) {
            if (!now.memory.contains(key))
                return 0;
        }
    } else {
        return 0;
    }
    const quint32 handle = m_next++;
    m_counters.insert(handle, counter);
    return handle;
}

void UProcCounterQuery::removeCounter(quint32 counter)
{
    m_counters.remove(counter);
}

void UProcCounterQuery::collect(qint64 timestampNs)
{
    bool processors = false, disks = false, memory = false;
    for (const Counter &counter : qAsConst(m_counters)) {
        processors |= counter.kind == Kind::Processor;
        disks |= counter.kind == Kind::DiskRead || counter.kind == Kind::DiskWrite;
        memory |= counter.kind == Kind::Memory;
    }
    const Snapshot now = snapshot(processors, disks, memory);
    for (Counter &counter : m_counters)
        sample(counter, now, timestampNs);
}

bool UProcCounterQuery::value(quint32 counter, double &out) const
{
    const auto found = m_counters.constFind(counter);
    if (found == m_counters.constEnd() || !found->valid)
        return false;
    out = found->value;
    return true;
}

void UProcCounterQuery::sample(Counter &counter, const Snapshot &now, qint64 timestampNs)
{
    counter.valid = false;
    switch (counter.kind) {
    case Kind::Processor: {
        const auto row = now.processors.constFind(counter.row);
        if (row == now.processors.constEnd()) {
            counter.sampled = false;
            return;
        }
        const double busy = row->first - counter.previous;
        const double total = row->second - counter.previousTotal;
        // Counters that went backwards (a processor brought back online)
        // give no figure this time.
        if (counter.sampled && total > 0 && busy >= 0 && busy <= total) {
            counter.value = 100 * busy / total;
            counter.valid = true;
        }
        counter.previous = row->first;
        counter.previousTotal = row->second;
        counter.sampled = true;
        return;
    }
    case Kind::DiskRead:
    case Kind::DiskWrite: {
        const auto row = now.disks.constFind(counter.device);
        if (row == now.disks.constEnd()) {
            counter.sampled = false;
            return;
        }
        const double sectors = counter.kind == Kind::DiskRead ? row->first : row->second;
        const double seconds = (double(timestampNs) - counter.previousTotal) / 1e9;
        if (counter.sampled && seconds > 0 && sectors >= counter.previous) {
            counter.value = (sectors - counter.previous) * sectorBytes / seconds;
            counter.valid = true;
        }
        counter.previous = sectors;
        counter.previousTotal = double(timestampNs);
        counter.sampled = true;
        return;
    }
    case Kind::Memory: {
        double bytes = 0;
        for (const QByteArray &key : qAsConst(counter.memoryKeys)) {
            const auto field = now.memory.constFind(key);
            if (field == now.memory.constEnd())
                return;
            bytes += *field;
        }
        counter.value = bytes;
        counter.valid = true;
        return;
    }
    }
}

QByteArray UProcCounterQuery::read(const char *relativePath) const
{
    QFile file(m_root + QLatin1Char('/') + QLatin1String(relativePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool UProcCounterQuery::mountedDevice(const QString &mountPoint, quint64 &device) const
{
    // The last mount on a path hides the earlier ones.
    bool found = false;
    const QList<QByteArray> lines = read("self/mountinfo").split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = fieldsOf(line);
        if (fields.size() < 5 || unescapeMountPoint(fields.at(4)) != mountPoint)
            continue;
        const QList<QByteArray> numbers = fields.at(2).split(':');
        bool majorOk = false, minorOk = false;
        const quint64 major = numbers.value(0).toULongLong(&majorOk);
        const quint64 minor = numbers.value(1).toULongLong(&minorOk);
        if (numbers.size() == 2 && majorOk && minorOk) {
            device = deviceKey(major, minor);
            found = true;
        }
    }
    return found;
}

UProcCounterQuery::Snapshot UProcCounterQuery::snapshot(bool processors, bool disks, bool memory) const
{
    Snapshot now;
    if (processors) {
        const QList<QByteArray> lines = read("stat").split('\n');
        for (const QByteArray &line : lines) {
            if (!line.startsWith("cpu"))
                continue;
            const QList<QByteArray> fields = fieldsOf(line);
            auto tick = [&fields](int index) { return fields.value(index).toDouble(); };
            // user nice system idle iowait irq softirq steal; guest time is
            // already part of user time.
            const double busy = tick(1) + tick(2) + tick(3) + tick(6) + tick(7) + tick(8);
            now.processors.insert(fields.at(0), qMakePair(busy, busy + tick(4) + tick(5)));
        }
    }
    if (disks) {
        const QList<QByteArray> lines = read("diskstats").split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = fieldsOf(line);
            if (fields.size() < 10)
                continue;
            const quint64 key = deviceKey(fields.at(0).toULongLong(), fields.at(1).toULongLong());
            now.disks.insert(key, qMakePair(fields.at(5).toDouble(), fields.at(9).toDouble()));
        }
    }
    if (memory) {
        const QList<QByteArray> lines = read("meminfo").split('\n');
        for (const QByteArray &line : lines) {
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QList<QByteArray> fields = fieldsOf(line.mid(colon + 1));
            bool ok = false;
            const double number = fields.value(0).toDouble(&ok);
            if (ok)
                now.memory.insert(line.left(colon), fields.value(1) == "kB" ? number * 1024 : number);
        }
    }
    return now;
}

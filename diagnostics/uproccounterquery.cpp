/*
 * Answers performance counter paths such as \Processor(_Total)\% Processor Time from stat,
 * diskstats, meminfo and self/mountinfo under a proc root. addCounter() checks a path against a
 * fixed table and against what the machine shows at that moment, then returns a handle. collect()
 * reads the files its counters need once and updates each counter from that snapshot; value()
 * hands out the result. Processor and disk figures are differences between two collections, so the
 * first one only sets their baseline, while memory figures are there at once.
 */
#include "uproccounterquery.h"

#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QRegularExpression>

#include <algorithm>

// One reading of the proc files. A map stays empty when its part was not asked for or its file
// could not be read.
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

// Joins mountinfo and diskstats, which both name a device by major and minor number. Device 8:1
// becomes 8 * 2^32 + 1 = 34359738369; minor has to stay below 2^32 or it would run into the bits
// of major.
quint64 deviceKey(quint64 major, quint64 minor)
{
    return major << 32 | minor;
}

// simplified() reduces runs of blanks to one and trims the ends, so padded columns give no empty
// fields. An empty line still gives one empty field, which keeps at(0) valid.
QList<QByteArray> fieldsOf(const QByteArray &line)
{
    return line.simplified().split(' ');
}

// Mount points in mountinfo escape blanks and the like as \ooo.
QString unescapeMountPoint(const QByteArray &text)
{
    QByteArray result;
    for (int i = 0; i < text.size(); ++i) {
        // Three characters must follow the backslash: "a\040b" becomes "a b", as octal 040 is 32,
        // the blank. A backslash without three octal digits after it is copied as it is.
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
    // Decoding waits until all bytes are restored, since one character of a file name may span
    // several escaped bytes.
    return QFile::decodeName(result);
}

// "\Object(Instance)\Counter" or "\Object\Counter"; the instance may hold
// anything, a mount point even parentheses and backslashes.
struct CounterPath
{
    QString object;
    QString instance;
    bool hasInstance = false;
    QString counter;
};

bool parseCounterPath(const QString &path, CounterPath &parsed)
{
    // The counter may hold no backslash, so the greedy instance runs to the last ")" before the
    // last backslash. In \LogicalDisk(/mnt/a(b):)\Disk Read Bytes/sec the instance is
    // "/mnt/a(b):".
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(\\([^\\()]+)(?:\((.*)\))?\\([^\\]+))")));
    const QRegularExpressionMatch match = pattern.match(path);
    if (!match.hasMatch())
        return false;
    parsed.object = match.captured(1);
    // The start is -1 only when the parentheses are absent, so \Memory()\Free has an instance, an
    // empty one, while \Memory\Free has none.
    parsed.hasInstance = match.capturedStart(2) >= 0;
    parsed.instance = match.captured(2);
    parsed.counter = match.captured(3);
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasAllKeys(const QHash<QByteArray, double> &memory, const QList<QByteArray> &keys)
{
    return std::all_of(keys.cbegin(), keys.cend(), [&memory](const QByteArray &key) { return memory.contains(key); });
}

}

// The one table behind addCounter(), objects() and objectItems(). The meminfo fields listed in a
// memory row are added up. Rows of one object must share the same instances, because objectItems()
// takes them from the first matching row.
const QList<UProcCounterQuery::Known> &UProcCounterQuery::knownCounters()
{
    static const QString processor = QStringLiteral("Processor");
    static const QString disk = QStringLiteral("LogicalDisk");
    static const QString memory = QStringLiteral("Memory");
    static const QList<Known> known{
        {processor, QStringLiteral("% Processor Time"), Kind::Processor, {}},
        {disk, QStringLiteral("Disk Read Bytes/sec"), Kind::DiskRead, {}},
        {disk, QStringLiteral("Disk Write Bytes/sec"), Kind::DiskWrite, {}},
        {memory, QStringLiteral("Pool Paged Bytes"), Kind::Memory, {"SReclaimable"}},
        {memory, QStringLiteral("Pool Nonpaged Bytes"), Kind::Memory, {"SUnreclaim"}},
        {memory, QStringLiteral("Available Bytes"), Kind::Memory, {"MemAvailable"}},
        {memory, QStringLiteral("Free & Zero Page List Bytes"), Kind::Memory, {"MemFree"}},
        {memory, QStringLiteral("Modified Page List Bytes"), Kind::Memory, {"Dirty", "Writeback"}},
    };
    return known;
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
    static const QRegularExpression processorInstance(
        QRegularExpression::anchoredPattern(QStringLiteral("_Total|\\d+")), QRegularExpression::CaseInsensitiveOption);
    CounterPath parsed;
    if (!isOpen() || !parseCounterPath(path, parsed))
        return 0;
    const QList<Known> &known = knownCounters();
    const auto entry = std::find_if(known.cbegin(), known.cend(), [&parsed](const Known &candidate) {
        return sameName(candidate.object, parsed.object) && sameName(candidate.counter, parsed.counter);
    });
    if (entry == known.cend())
        return 0;

    Counter counter;
    counter.kind = entry->kind;
    switch (entry->kind) {
    case Kind::Processor:
        if (!parsed.hasInstance || !processorInstance.match(parsed.instance).hasMatch())
            return 0;
        // "_Total" selects the row "cpu", which sums all processors, and "3" selects "cpu3". The
        // lookup below then refuses a number that has no row now.
        counter.row = sameName(parsed.instance, QStringLiteral("_Total")) ? QByteArray("cpu")
                                                                          : "cpu" + parsed.instance.toLatin1();
        if (!snapshot(true, false, false).processors.contains(counter.row))
            return 0;
        break;
    // The instance "/home:" is looked up as mount point "/home". The counter keeps the device
    // found here, so it stays with that device if something else is mounted there later.
    case Kind::DiskRead:
    case Kind::DiskWrite:
        // The instance is the mount point followed by ":". A root on a
        // device without statistics (overlay, tmpfs) has none.
        if (!parsed.hasInstance || parsed.instance.size() < 2 || !parsed.instance.endsWith(QLatin1Char(':'))
            || !mountedDevice(parsed.instance.chopped(1), counter.device)
            || !snapshot(false, true, false).disks.contains(counter.device))
            return 0;
        break;
    case Kind::Memory:
        // Memory has no instances, and each field of the sum must be present, or the figure would
        // be too low.
        if (parsed.hasInstance || !hasAllKeys(snapshot(false, false, true).memory, entry->memoryKeys))
            return 0;
        counter.memoryKeys = entry->memoryKeys;
        break;
    }
    // Handles count upwards, so one freed by removeCounter() is not handed to the next counter
    // added.
    const quint32 handle = m_next++;
    m_counters.insert(handle, counter);
    return handle;
}

QStringList UProcCounterQuery::objects() const
{
    QStringList names;
    if (!isOpen())
        return names;
    for (const Known &known : knownCounters()) {
        if (!names.contains(known.object))
            names << known.object;
    }
    return names;
}

bool UProcCounterQuery::objectItems(const QString &object, QStringList &counters, QStringList &instances) const
{
    counters.clear();
    instances.clear();
    if (!isOpen())
        return false;
    bool known = false;
    const QHash<QByteArray, double> memory = snapshot(false, false, true).memory;
    for (const Known &entry : knownCounters()) {
        if (!sameName(entry.object, object))
            continue;
        // The first matching row fills the list for the whole object. The parameter hides the
        // method of the same name, hence this->.
        if (!known)
            instances = this->instances(entry.kind);
        known = true;
        // Listed only when some path with it can be added here.
        const bool available =
            entry.kind == Kind::Memory ? hasAllKeys(memory, entry.memoryKeys) : !instances.isEmpty();
        if (available)
            counters << entry.counter;
    }
    return known;
}

QStringList UProcCounterQuery::instances(Kind kind) const
{
    QStringList names;
    switch (kind) {
    case Kind::Processor: {
        // Hash keys come in no fixed order. "_Total" is put in the list during the loop and the
        // numbers only after it, sorted by value so that 2 comes before 10.
        const QList<QByteArray> rows = snapshot(true, false, false).processors.keys();
        QList<int> numbers;
        for (const QByteArray &row : rows) {
            bool ok = false;
            const int number = row.mid(3).toInt(&ok);
            if (row == "cpu")
                names << QStringLiteral("_Total");
            else if (ok)
                numbers << number;
        }
        std::sort(numbers.begin(), numbers.end());
        for (int number : qAsConst(numbers))
            names << QString::number(number);
        break;
    }
    case Kind::DiskRead:
    case Kind::DiskWrite: {
        const Snapshot now = snapshot(false, true, false);
        const QList<QPair<QString, quint64>> mounted = mounts();
        for (const auto &mount : mounted) {
            // A mount whose device has no diskstats row is left out, as addCounter() would refuse
            // it.
            if (now.disks.contains(mount.second))
                names << mount.first + QLatin1Char(':');
        }
        break;
    }
    case Kind::Memory:
        break;
    }
    return names;
}

void UProcCounterQuery::removeCounter(quint32 counter)
{
    m_counters.remove(counter);
}

void UProcCounterQuery::collect(qint64 timestampNs)
{
    // Only the files that some counter needs are read; without counters, none is.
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
    // Cleared first, so each early return below leaves the counter without a value.
    counter.valid = false;
    switch (counter.kind) {
    case Kind::Processor: {
        const auto row = now.processors.constFind(counter.row);
        if (row == now.processors.constEnd()) {
            // Forgetting the baseline makes the next reading a fresh start, so no figure spans the
            // time the row was missing.
            counter.sampled = false;
            return;
        }
        const double busy = row->first - counter.previous;
        const double total = row->second - counter.previousTotal;
        // Counters that went backwards (a processor brought back online)
        // give no figure this time.
        if (counter.sampled && total > 0 && busy >= 0 && busy <= total) {
            // If busy went from 100 to 150 ticks and total from 1000 to 1200, this gives 100 * 50
            // / 200 = 25 percent.
            counter.value = 100 * busy / total;
            counter.valid = true;
        }
        // Stored even when no figure was given, so that the next collection compares with this
        // reading.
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
        // For disks, previousTotal holds the time of the last sample in nanoseconds, not a tick
        // count.
        const double seconds = (double(timestampNs) - counter.previousTotal) / 1e9;
        if (counter.sampled && seconds > 0 && sectors >= counter.previous) {
            // 4096 more sectors after 2 seconds give 4096 * 512 / 2 = 1048576 bytes a second.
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
            // A field that is gone ends the sampling with no value instead of a partial sum.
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
    // A file that cannot be opened reads as empty, so the parsers find no rows and report no
    // error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QPair<QString, quint64>> UProcCounterQuery::mounts() const
{
    QList<QPair<QString, quint64>> found;
    const QList<QByteArray> lines = read("self/mountinfo").split('\n');
    for (const QByteArray &line : lines) {
        // Counting from 0, field 2 is the device and field 4 the mount point: "25 1 8:2 / /home
        // rw" puts /home on device 8:2.
        const QList<QByteArray> fields = fieldsOf(line);
        if (fields.size() < 5)
            continue;
        const QList<QByteArray> numbers = fields.at(2).split(':');
        bool majorOk = false, minorOk = false;
        // value() gives an empty array past the end, so a field without a colon fails the
        // conversion instead of reading out of range.
        const quint64 major = numbers.value(0).toULongLong(&majorOk);
        const quint64 minor = numbers.value(1).toULongLong(&minorOk);
        if (numbers.size() != 2 || !majorOk || !minorOk)
            continue;
        const QString mountPoint = unescapeMountPoint(fields.at(4));
        // The last mount on a path hides the earlier ones.
        const auto earlier = std::find_if(found.begin(), found.end(),
                                          [&mountPoint](const QPair<QString, quint64> &mount) {
                                              return mount.first == mountPoint;
                                          });
        if (earlier != found.end())
            earlier->second = deviceKey(major, minor);
        else
            found.append(qMakePair(mountPoint, deviceKey(major, minor)));
    }
    return found;
}

bool UProcCounterQuery::mountedDevice(const QString &mountPoint, quint64 &device) const
{
    const QList<QPair<QString, quint64>> mounted = mounts();
    // The first match is enough, since mounts() lists each mount point once.
    for (const auto &mount : mounted) {
        if (mount.first == mountPoint) {
            device = mount.second;
            return true;
        }
    }
    return false;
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
            // Columns that a line does not have count as 0.
            auto tick = [&fields](int index) { return fields.value(index).toDouble(); };
            // user nice system idle iowait irq softirq steal; guest time is
            // already part of user time.
            const double busy = tick(1) + tick(2) + tick(3) + tick(6) + tick(7) + tick(8);
            // Idle and iowait are added only to the total: "cpu 10 0 5 80 5 0 0 0" gives busy 15
            // and total 100.
            now.processors.insert(fields.at(0), qMakePair(busy, busy + tick(4) + tick(5)));
        }
    }
    if (disks) {
        const QList<QByteArray> lines = read("diskstats").split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = fieldsOf(line);
            // Ten fields are needed because index 9, the sectors written, is the last one read;
            // index 5 holds the sectors read.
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
            // "MemFree: 2048 kB" is stored under "MemFree" as 2048 * 1024 = 2097152. A number
            // without that unit is kept unscaled.
            if (ok)
                now.memory.insert(line.left(colon), fields.value(1) == "kB" ? number * 1024 : number);
        }
    }
    return now;
}

/*
 * Checks UPerformanceCollector and the free listing functions on a made-up proc tree, whose
 * figures are known and move on when advance() is called. The usual path is addCounter, which
 * returns a handle or 0 for a path it cannot serve, then collectData to take a sample, then a read
 * through that handle. Memory figures are there after one sample, while processor and disk rates
 * need two with time between them. The listing functions name the objects, counters and instances
 * from which such paths are built, and one test feeds their output back into addCounter.
 * Collectors and fixtures are local to a test, so no state passes from one to the next.
 */
#include "procfixture.h"
#include "uperformancecollector.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Paths follow the form of Windows performance counters, \Object(Instance)\Counter. The instance
// of a disk is its mount point followed by a colon, so "/:" is the root.
const QString totalCpu = QStringLiteral("\\Processor(_Total)\\% Processor Time");
const QString rootRead = QStringLiteral("\\LogicalDisk(/:)\\Disk Read Bytes/sec");
const QString rootWrite = QStringLiteral("\\LogicalDisk(/:)\\Disk Write Bytes/sec");

QString cpu(int processor)
{
    return QStringLiteral("\\Processor(%1)\\% Processor Time").arg(processor);
}

// The order matters: memoryFigures matches its expected values by index, and listObjectItems
// expects the listing in this same order.
const QStringList memoryCounters{"Pool Paged Bytes", "Pool Nonpaged Bytes", "Available Bytes",
                                 "Free & Zero Page List Bytes", "Modified Page List Bytes"};

// The fixture with one file replaced, when a file is named.
bool prepare(ProcFixture &proc, const QString &file, const QByteArray &content)
{
    // An empty file name leaves the fixture as it is, which lets data rows without a replacement
    // share this call.
    return proc.isValid() && (file.isEmpty() || proc.replace(file, content));
}

// Every path that the listing functions offer.
QStringList listedPaths(const USystemSource &source)
{
    // The return values are not checked: a listing that fails adds no paths, and callers look for
    // a known path in the result.
    QStringList paths;
    QStringList objects;
    listPerformanceObjects(objects, source);
    for (const QString &object : qAsConst(objects)) {
        // An object without instances, such as Memory, gives \Memory\Available Bytes, while
        // Processor gives a path with brackets for "_Total" and for each processor. No counters
        // means no paths.
        QStringList counters, instances;
        listPerformanceObjectItems(object, counters, instances, source);
        for (const QString &counter : qAsConst(counters)) {
            if (instances.isEmpty())
                paths << QStringLiteral("\\%1\\%2").arg(object, counter);
            for (const QString &instance : qAsConst(instances))
                paths << QStringLiteral("\\%1(%2)\\%3").arg(object, instance, counter);
        }
    }
    return paths;
}

}

class TestUPerformanceCollector : public QObject
{
    Q_OBJECT

private slots:
    void processorUsage()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        UPerformanceCollector collector(proc.source());
        const quint32 total = collector.addCounter(totalCpu, CounterInfo::FormatDouble);
        const quint32 first = collector.addCounter(cpu(0), CounterInfo::FormatDouble);
        const quint32 second = collector.addCounter(cpu(1), CounterInfo::FormatDouble);
        // Handle 0 stands for a refused counter, so a valid handle is never 0.
        QVERIFY(total && first && second);

        // A rate has no value before its second sample.
        QVERIFY(collector.collectData());
        // A value that no rate in this test can have, to show that a failed read leaves the
        // variable alone.
        double value = -1;
        QVERIFY(!collector.doubleValue(total, value));
        QCOMPARE(value, -1.0);

        QVERIFY(proc.advance());
        QVERIFY(collector.collectData());
        QVERIFY(collector.doubleValue(total, value));
        // The total is a figure of its own and not the plain mean of the two processors, which
        // would be 50.
        QCOMPARE(value, 25.0);
        QVERIFY(collector.doubleValue(first, value));
        QCOMPARE(value, 90.0);
        QVERIFY(collector.doubleValue(second, value));
        QCOMPARE(value, 10.0);

        // Nothing moved since: no time passed, no figure.
        QVERIFY(collector.collectData());
        // The 25 from the collection before is not handed out again: a sample without a figure
        // clears the old one.
        QVERIFY(!collector.doubleValue(total, value));
    }

    void diskTransferRates()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        UPerformanceCollector collector(proc.source());
        const quint32 read = collector.addCounter(rootRead);
        const quint32 write = collector.addCounter(rootWrite);
        // The blank is written as it is here, although mountinfo holds it in escaped form.
        const quint32 other = collector.addCounter(QStringLiteral("\\LogicalDisk(/home data:)\\Disk Read Bytes/sec"));
        QVERIFY(read && write && other);
        QVERIFY(collector.collectData());
        qint64 value = -1;
        QVERIFY(!collector.largeValue(read, value));

        // 2000 sectors read and 4000 written in 2 s.
        QVERIFY(proc.advance(2000000000));
        QVERIFY(collector.collectData());
        QVERIFY(collector.largeValue(read, value));
        // A sector counts as 512 bytes: 2000 * 512 / 2 s = 512000 bytes per second for reading,
        // and 4000 * 512 / 2 s = 1024000 for writing.
        QCOMPARE(value, qint64(512000));
        QVERIFY(collector.largeValue(write, value));
        QCOMPARE(value, qint64(1024000));
        QVERIFY(collector.largeValue(other, value));
        // A disk without traffic has the valid rate 0, which differs from having no value.
        QCOMPARE(value, qint64(0));
    }

    void memoryFigures()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        UPerformanceCollector collector(proc.source());
        QList<quint32> counters;
        for (const QString &name : memoryCounters) {
            counters.append(collector.addCounter("\\Memory\\" + name));
            QVERIFY(counters.last() != 0);
        }
        // Not rates: the first collection has them.
        QVERIFY(collector.collectData());
        // The proc files count in kB and the counters in bytes. The last figure is a sum: 30 kB +
        // 12 kB = 42 kB, so 43008 bytes.
        const QList<qint64> expected{200 * 1024, 100 * 1024, 5000 * 1024, 1000 * 1024, (30 + 12) * 1024};
        for (int i = 0; i < counters.size(); ++i) {
            UPerformanceCollector::CounterValue value;
            QVERIFY(collector.counterValue(counters.at(i), value));
            // The counters were added without a format, so this also fixes the default.
            QCOMPARE(value.format, CounterInfo::FormatLarge);
            QCOMPARE(value.largeValue, expected.at(i));
        }
        QVERIFY(proc.advance());
        QVERIFY(collector.collectData());
        qint64 available = 0;
        QVERIFY(collector.largeValue(counters.at(2), available));
        // Index 2 is "Available Bytes", which moves from 5000 to 6000 kB when the fixture
        // advances. A new collection must read the file again.
        QCOMPARE(available, qint64(6000 * 1024));
    }

    // These paths are refused as early as addCounter, either because the name is unknown or
    // because the source lacks the data behind it.
    void unavailableCounters_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no such processor") << cpu(2) << QString() << QByteArray();
        // An overlay has no block device of its own, so there are no disk statistics to read for
        // this root.
        QTest::newRow("root on overlay")
            << rootRead << "self/mountinfo" << QByteArray("26 1 0:52 / / rw - overlay overlay rw\n");
        QTest::newRow("no such mount") << "\\LogicalDisk(/data:)\\Disk Read Bytes/sec" << QString() << QByteArray();
        // MemFree is present but must not be used in place of the missing figure.
        QTest::newRow("no MemAvailable")
            << "\\Memory\\Available Bytes" << "meminfo" << QByteArray("MemTotal: 100 kB\nMemFree: 10 kB\n");
        // The counter is the sum of two figures. Dirty alone would give a number that is too low,
        // so the counter is refused instead.
        QTest::newRow("no Writeback")
            << "\\Memory\\Modified Page List Bytes" << "meminfo" << QByteArray("Dirty: 10 kB\n");
        QTest::newRow("unknown memory counter") << "\\Memory\\Committed Bytes" << QString() << QByteArray();
        QTest::newRow("unknown object") << "\\Network Interface(*)\\Bytes Total/sec" << QString() << QByteArray();
    }

    void unavailableCounters()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        ProcFixture proc;
        QVERIFY(prepare(proc, file, content));
        UPerformanceCollector collector(proc.source());
        QCOMPARE(collector.addCounter(path), quint32(0));
    }

    void rowThatDisappearsHasNoValue()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        UPerformanceCollector collector(proc.source());
        const quint32 counter = collector.addCounter(cpu(1), CounterInfo::FormatDouble);
        QVERIFY(counter != 0);
        QVERIFY(collector.collectData());
        QVERIFY(proc.advance());
        // The new content has no cpu1 line, as when a processor goes offline after its counter was
        // added.
        QVERIFY(proc.replace("stat", "cpu  1 2 3 4 5 6 7 8 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\n"));
        // One lost row does not make the collection fail; its effect is limited to the counter
        // that needs it.
        QVERIFY(collector.collectData());
        double value = 0;
        QVERIFY(!collector.doubleValue(counter, value));
    }

    void removedCounterHasNoValue()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        UPerformanceCollector collector(proc.source());
        const quint32 counter = collector.addCounter("\\Memory\\Available Bytes");
        QVERIFY(collector.collectData());
        qint64 value = 0;
        QVERIFY(collector.largeValue(counter, value));
        collector.removeCounter(counter);
        // The collector has no counters left at this point, and collecting still succeeds.
        QVERIFY(collector.collectData());
        QVERIFY(!collector.largeValue(counter, value));
    }

    void timerDrivesCollections()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        UPerformanceCollector collector(proc.source());
        QSignalSpy started(&collector, &UPerformanceCollector::started);
        QSignalSpy collected(&collector, &UPerformanceCollector::collected);
        QSignalSpy stopped(&collector, &UPerformanceCollector::stopped);
        // Starting always stops first, running or not.
        collector.start(20);
        // This first start already reports a stop although nothing was running, so a listener must
        // not expect "started" to come first.
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(started.count(), 1);
        collector.start(20);
        QCOMPARE(stopped.count(), 2);
        QCOMPARE(started.count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(collected.count() >= 2, 30000);
        // Two collections may carry the same number, but it must not go backwards.
        QVERIFY(collected.last().at(0).toLongLong() >= collected.first().at(0).toLongLong());
        collector.stop();
        QCOMPARE(stopped.count(), 3);
        // Counted after the stop. The 200 ms that follow are ten intervals of 20 ms, enough to
        // reveal a timer that still runs.
        const int count = collected.count();
        QTest::qWait(200);
        QCOMPARE(collected.count(), count);
    }

    void missingProcTreeCollectsNothing()
    {
        ProcFixture proc;
        USystemSource source = proc.source();
        // Changes a copy of the source, pointing it at a directory that does not exist.
        source.procRoot = proc.root() + "/absent";
        UPerformanceCollector collector(source);
        QSignalSpy started(&collector, &UPerformanceCollector::started);
        QCOMPARE(collector.addCounter(totalCpu, CounterInfo::FormatDouble), quint32(0));
        QVERIFY(!collector.collectData());
        collector.start(20);
        // start() does not report "started" when there is nothing to collect from.
        QCOMPARE(started.count(), 0);
    }

    void listObjects()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        QStringList objects;
        QVERIFY(listPerformanceObjects(objects, proc.source()));
        QCOMPARE(objects, (QStringList{"Processor", "LogicalDisk", "Memory"}));

        USystemSource absent = proc.source();
        absent.procRoot = proc.root() + "/absent";
        // The list still holds the three names from the call above, so this shows that a failed
        // listing empties it.
        QVERIFY(!listPerformanceObjects(objects, absent));
        QVERIFY(objects.isEmpty());
    }

    // "known" is the return value. It can be true while both lists are empty: the object exists,
    // but this source has nothing to offer for it.
    void listObjectItems_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QStringList>("counters");
        QTest::addColumn<QStringList>("instances");

        const QStringList disk{"Disk Read Bytes/sec", "Disk Write Bytes/sec"};
        QTest::newRow("processors") << "Processor" << QString() << QByteArray() << true
                                    << QStringList{"% Processor Time"} << QStringList{"_Total", "0", "1"};
        // Processors are sorted by number and not as text, which would put "10" before "2". The
        // file names them in the opposite order to show that it is not simply followed.
        QTest::newRow("processors beyond 9")
            << "Processor" << "stat" << QByteArray("cpu 1 2 3 4\ncpu10 1 2 3 4\ncpu2 1 2 3 4\n") << true
            << QStringList{"% Processor Time"} << QStringList{"_Total", "2", "10"};
        // /sys and /proc have no statistics; the blank is unescaped.
        QTest::newRow("disks") << "LogicalDisk" << QString() << QByteArray() << true << disk
                               << QStringList{"/:", "/home data:"};
        // The later mount at the same place hides the earlier one. If the first line counted, the
        // root would wrongly be listed with the figures of sda1.
        QTest::newRow("root remounted on overlay")
            << "LogicalDisk" << "self/mountinfo"
            << QByteArray("26 1 8:1 / / rw - ext4 /dev/sda1 rw\n27 1 0:52 / / rw - overlay overlay rw\n") << true
            << QStringList() << QStringList();
        QTest::newRow("memory, any case") << "memory" << QString() << QByteArray() << true << memoryCounters
                                          << QStringList();
        // The listing leaves out a counter whose figures are missing, in line with addCounter,
        // which refuses it.
        QTest::newRow("memory without Writeback")
            << "Memory" << "meminfo" << QByteArray("MemAvailable: 1 kB\nMemFree: 1 kB\nDirty: 1 kB\n") << true
            << QStringList{"Available Bytes", "Free & Zero Page List Bytes"} << QStringList();
        QTest::newRow("unknown object") << "Network Interface" << QString() << QByteArray() << false
                                        << QStringList() << QStringList();
    }

    void listObjectItems()
    {
        QFETCH(QString, object);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        ProcFixture proc;
        QVERIFY(prepare(proc, file, content));
        // Filled beforehand so that a function that appends to the lists, or leaves them alone on
        // failure, is caught.
        QStringList counters{QStringLiteral("left over")};
        QStringList instances{QStringLiteral("left over")};
        QTEST(listPerformanceObjectItems(object, counters, instances, proc.source()), "known");
        QTEST(counters, "counters");
        QTEST(instances, "instances");
    }

    // What the listing offers, the collector takes: on the fixture and on
    // this machine.
    void listedPathsCanBeAdded()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        // On the real machine the set of paths is not known in advance, so the loop checks that
        // they are accepted and not what they are.
        for (const USystemSource &source : {proc.source(), USystemSource::live()}) {
            const QStringList paths = listedPaths(source);
            // Without this check an empty listing would pass, since the loop below would have
            // nothing to do.
            QVERIFY(paths.contains(totalCpu));
            UPerformanceCollector collector(source);
            for (const QString &path : paths)
                QVERIFY2(collector.addCounter(path) != 0, qPrintable(path));
        }
        // Asked of the fixture alone: the root of the real machine may lie on a file system
        // without disk statistics.
        QVERIFY(listedPaths(proc.source()).contains(rootWrite));
    }

    void readCounterOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("read");
        QTest::addColumn<qint64>("value");
        QTest::newRow("memory") << "\\Memory\\Available Bytes" << true << qint64(5000 * 1024);
        // A rate has no value after one sample.
        QTest::newRow("rate") << totalCpu << false << qint64(-1);
        QTest::newRow("unknown") << "\\Memory\\Committed Bytes" << false << qint64(-1);
    }

    void readCounterOnce()
    {
        QFETCH(QString, path);
        ProcFixture proc;
        QVERIFY(proc.isValid());
        // Stays -1 in the rows that fail, which shows that the value is not written without a
        // result.
        qint64 value = -1;
        QTEST(readCounterLargeValue(path, value, proc.source()), "read");
        QTEST(value, "value");
    }
};

QTEST_GUILESS_MAIN(TestUPerformanceCollector)
#include "tst_uperformancecollector.moc"

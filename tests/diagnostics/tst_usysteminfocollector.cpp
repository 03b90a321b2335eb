#include "procfixture.h"
#include "systemhelpers.h"
#include "ucpuusagerecorder.h"
#include "uhddusagerecorder.h"
#include "umemoryusagerecorder.h"
#include "uperformancecollector.h"
#include "usysteminfocollector.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// One collection of the recorder's own collector, as its timer would run it.
template <typename Recorder>
void tick(USystemInfoCollector &collector)
{
    collector.findChild<Recorder *>()->collector()->handleCollectTimerTimeout();
}

qint64 seconds(qint64 count)
{
    return count * 1000000000;
}

}

class TestUSystemInfoCollector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<UUsageRecorder::RecordError>();
    }

    void runningSystem()
    {
        USystemInfoCollector collector;
        QSignalSpy cpu(&collector, &USystemInfoCollector::updateCpuUsage);
        QSignalSpy disk(&collector, &USystemInfoCollector::updateHddUsage);
        QSignalSpy memory(&collector, &USystemInfoCollector::updateMemoryUsage);
        collector.startCpuInfoCollection();
        collector.startHddInfoCollection();
        collector.startMemoryInfoCollection();
        for (int i = 0; i < 2; ++i) {
            tick<UCpuUsageRecorder>(collector);
            tick<UHddUsageRecorder>(collector);
            tick<UMemoryUsageRecorder>(collector);
        }
        QCOMPARE(cpu.count(), 1);
        const double total = cpu.first().at(0).toDouble();
        QVERIFY(total >= 0 && total <= 100);
        QCOMPARE(cpu.first().at(1).value<QList<double>>().size(), processorCount());
        QCOMPARE(disk.count(), 1);
        QVERIFY(disk.first().at(0).toLongLong() > 0);
        QCOMPARE(memory.count(), 1);
        const qint64 physical = memory.first().at(0).toLongLong();
        const qint64 available = memory.first().at(1).toLongLong();
        QVERIFY(available > 0 && available <= physical);
        QVERIFY(!collector.systemBrand().isEmpty());
    }

    void processorFigures()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        USystemInfoCollector collector(proc.source());
        QSignalSpy figures(&collector, &USystemInfoCollector::updateCpuUsage);
        auto *recorder = collector.findChild<UCpuUsageRecorder *>();
        QSignalSpy collected(recorder, &UUsageRecorder::collected);
        QVERIFY(!recorder->record(-1));
        collector.startCpuInfoCollection();

        // The first record has no figures and is not reported.
        tick<UCpuUsageRecorder>(collector);
        QCOMPARE(collected.last().at(0).toLongLong(), qint64(1));
        QCOMPARE(figures.count(), 0);
        const CpuUsageRecord *first = recorder->record(0);
        QVERIFY(first);
        QCOMPARE(first->totalUsage, 0.0);
        QCOMPARE(first->processorUsages, QList<double>({0.0, 0.0}));
        QVERIFY(!recorder->record(1));

        QVERIFY(proc.advance());
        tick<UCpuUsageRecorder>(collector);
        QCOMPARE(figures.count(), 1);
        QCOMPARE(figures.first().at(0).toDouble(), 25.0);
        QCOMPARE(figures.first().at(1).value<QList<double>>(), QList<double>({90.0, 10.0}));

        // A new run drops the records and again skips its first one.
        collector.startCpuInfoCollection();
        QVERIFY(!recorder->record(-1));
        tick<UCpuUsageRecorder>(collector);
        QCOMPARE(collected.last().at(0).toLongLong(), qint64(1));
        QCOMPARE(figures.count(), 1);
    }

    // Linux numbers processors with gaps when some are offline: the figures
    // are those of the processors present, in their order.
    void processorsWithGaps()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        QVERIFY(proc.replace(QStringLiteral("stat"), "cpu  300 0 0 2700 0 0 0 0 0 0\n"
                                                     "cpu0 100 0 0 900 0 0 0 0 0 0\n"
                                                     "cpu2 100 0 0 900 0 0 0 0 0 0\n"
                                                     "cpu3 100 0 0 900 0 0 0 0 0 0\n"));
        USystemInfoCollector collector(proc.source());
        QSignalSpy figures(&collector, &USystemInfoCollector::updateCpuUsage);
        collector.startCpuInfoCollection();
        tick<UCpuUsageRecorder>(collector);
        proc.nowNs += 2000000000;
        QVERIFY(proc.replace(QStringLiteral("stat"), "cpu  390 0 0 2910 0 0 0 0 0 0\n"
                                                     "cpu0 150 0 0 950 0 0 0 0 0 0\n"
                                                     "cpu2 110 0 0 990 0 0 0 0 0 0\n"
                                                     "cpu3 130 0 0 970 0 0 0 0 0 0\n"));
        tick<UCpuUsageRecorder>(collector);
        QCOMPARE(figures.count(), 1);
        QCOMPARE(figures.first().at(0).toDouble(), 30.0);
        QCOMPARE(figures.first().at(1).value<QList<double>>(), QList<double>({50.0, 10.0, 30.0}));
    }

    void missingProcessorCounterIsAnError()
    {
        // No processor time at all: not even the total can be read.
        ProcFixture proc;
        QVERIFY(proc.isValid());
        QVERIFY(proc.replace(QStringLiteral("stat"), "intr 123456 0 0 0\nctxt 987654\n"));
        USystemInfoCollector collector(proc.source());
        auto *recorder = collector.findChild<UCpuUsageRecorder *>();
        QSignalSpy errors(recorder, &UUsageRecorder::error);
        QSignalSpy started(recorder, &UUsageRecorder::started);
        collector.startCpuInfoCollection();
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).value<UUsageRecorder::RecordError>(), UUsageRecorder::CounterUnavailable);
        QCOMPARE(started.count(), 0);
    }

    void diskFigures_data()
    {
        QTest::addColumn<QByteArray>("mountinfo");
        QTest::addColumn<qint64>("read");
        QTest::addColumn<qint64>("write");
        QTest::newRow("root on a disk") << QByteArray() << qint64(512000) << qint64(1024000);
        QTest::newRow("root on overlay") << QByteArray("26 1 0:52 / / rw - overlay overlay rw\n") << qint64(0)
                                         << qint64(0);
    }

    void diskFigures()
    {
        QFETCH(QByteArray, mountinfo);
        QFETCH(qint64, read);
        QFETCH(qint64, write);
        ProcFixture proc;
        QVERIFY(proc.isValid());
        if (!mountinfo.isEmpty())
            QVERIFY(proc.replace("self/mountinfo", mountinfo));
        USystemInfoCollector collector(proc.source());
        QSignalSpy figures(&collector, &USystemInfoCollector::updateHddUsage);
        collector.startHddInfoCollection();
        tick<UHddUsageRecorder>(collector);
        QCOMPARE(figures.count(), 0);
        QVERIFY(proc.advance(2000000000));
        tick<UHddUsageRecorder>(collector);
        // Sizes arrive with or without the rate counters.
        QCOMPARE(figures.count(), 1);
        QCOMPARE(figures.first().at(0).toLongLong(), qint64(1000));
        QCOMPARE(figures.first().at(1).toLongLong(), qint64(400));
        const HddUsageRecord *record = collector.findChild<UHddUsageRecorder *>()->record(-1);
        QVERIFY(record);
        QCOMPARE(record->readBytesPerSecond, read);
        QCOMPARE(record->writeBytesPerSecond, write);
    }

    void memoryFigures_data()
    {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<qint64>("freeAndZero");
        QTest::addColumn<qint64>("modified");
        QTest::addColumn<qint64>("pagedPool");
        QTest::newRow("counters") << QByteArray() << qint64(6000 * 1024) << qint64(2000 * 1024)
                                  << qint64(42 * 1024) << qint64(250 * 1024);
        // Without MemAvailable only the system's free memory is known.
        QTest::newRow("fallback") << QByteArray("MemTotal: 16000000 kB\nMemFree: 2000 kB\n") << qint64(777)
                                  << qint64(0) << qint64(0) << qint64(0);
    }

    void memoryFigures()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(qint64, available);
        QFETCH(qint64, freeAndZero);
        QFETCH(qint64, modified);
        QFETCH(qint64, pagedPool);
        ProcFixture proc;
        QVERIFY(proc.isValid());
        if (!meminfo.isEmpty())
            QVERIFY(proc.replace("meminfo", meminfo));
        USystemInfoCollector collector(proc.source());
        QSignalSpy figures(&collector, &USystemInfoCollector::updateMemoryUsage);
        collector.startMemoryInfoCollection();
        tick<UMemoryUsageRecorder>(collector);
        QCOMPARE(figures.count(), 0);
        QVERIFY(proc.advance());
        if (!meminfo.isEmpty())
            QVERIFY(proc.replace("meminfo", meminfo));
        tick<UMemoryUsageRecorder>(collector);
        QCOMPARE(figures.count(), 1);
        QCOMPARE(figures.first().at(0).toLongLong(), qint64(16000000) * 1024);
        QCOMPARE(figures.first().at(1).toLongLong(), available);

        const MemoryUsageRecord *record = collector.findChild<UMemoryUsageRecorder *>()->record(-1);
        QVERIFY(record);
        QCOMPARE(record->freeAndZeroPageListBytes, freeAndZero);
        QCOMPARE(record->modifiedPageListBytes, modified);
        QCOMPARE(record->poolPagedBytes, pagedPool);
        QCOMPARE(record->standbyBytes, available - freeAndZero);
        QCOMPARE(record->cachedBytes, modified + available - freeAndZero);
    }

    void onlyRecentRecordsAreKept()
    {
        ProcFixture proc;
        QVERIFY(proc.isValid());
        USystemInfoCollector collector(proc.source());
        auto *recorder = collector.findChild<UMemoryUsageRecorder *>();
        QSignalSpy collected(recorder, &UUsageRecorder::collected);
        QSignalSpy figures(&collector, &USystemInfoCollector::updateMemoryUsage);
        collector.startMemoryInfoCollection();
        for (int i = 0; i < 5; ++i)
            tick<UMemoryUsageRecorder>(collector);
        QCOMPARE(collected.last().at(0).toLongLong(), qint64(5));
        QCOMPARE(figures.count(), 4);
        QCOMPARE(recorder->recordCount(), qint64(5));
        QVERIFY(recorder->record(4));
        QVERIFY(recorder->record(3));
        QVERIFY(!recorder->record(2));
        QVERIFY(!recorder->record(5));
        QCOMPARE(recorder->record(-1), recorder->record(4));

        // Stopping keeps the records.
        collector.stopMemoryInfoCollection();
        QVERIFY(recorder->record(4));
    }

    // Aged by the boot-time clock, which setting the wall clock does not move.
    void diagnosisDataLivesTwentyMinutes()
    {
        ProcFixture proc;
        const qint64 kept = proc.bootNs;
        USystemInfoCollector keeper(proc.source());
        USystemInfoCollector reader(proc.source());
        keeper.clearDiagnosisData();
        QCOMPARE(reader.diagnosisData(), QVariantMap());

        keeper.keepDiagnosisData({{"cpu", "x"}});
        proc.bootNs = kept + seconds(1200);
        QCOMPARE(reader.diagnosisData(), QVariantMap({{"cpu", "x"}}));

        // Keeping again replaces the entry and starts its life anew.
        keeper.keepDiagnosisData({{"cpu", "y"}});
        proc.bootNs = kept + seconds(2400);
        QCOMPARE(reader.diagnosisData(), QVariantMap({{"cpu", "y"}}));
        proc.bootNs = kept + seconds(2401);
        QCOMPARE(reader.diagnosisData(), QVariantMap());
        // The expired entry is gone, not merely hidden.
        proc.bootNs = kept;
        QCOMPARE(reader.diagnosisData(), QVariantMap());

        keeper.keepDiagnosisData({{"cpu", "z"}});
        reader.clearDiagnosisData();
        QCOMPARE(keeper.diagnosisData(), QVariantMap());
    }
};

QTEST_GUILESS_MAIN(TestUSystemInfoCollector)
#include "tst_usysteminfocollector.moc"

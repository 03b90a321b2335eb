#include "httpstandin.h"
#include "speedtestlog.h"
#include "unetworkspeedtester.h"

#include <QTcpServer>
#include <QtTest>

class TestUNetworkSpeedTester : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
    }

    // The cap is the number of bytes that fit into one interval: limit / 8 * interval / 1000,
    // rounded down, but at least 1. The defaults give 2097152 / 8 = 262144 bytes per second, and
    // 200 ms of that is 52428.8, so 52428.
    void readCap_data()
    {
        QTest::addColumn<uint>("limit");
        QTest::addColumn<uint>("interval");
        QTest::addColumn<qint64>("cap");

        QTest::newRow("defaults") << 2097152u << 200u << qint64(52428);
        QTest::newRow("one second at 8 kbit/s") << 8000u << 1000u << qint64(1000);
        QTest::newRow("truncated twice") << 2097159u << 3u << qint64(786);
        // 536870911 bytes times 1000 ms no longer fits into 32 bits, so the product has to be
        // formed in 64 bits.
        QTest::newRow("beyond 32 bits") << 4294967295u << 1000u << qint64(536870911);
        QTest::newRow("never zero") << 7u << 200u << qint64(1);
        QTest::newRow("zero interval") << 2097152u << 0u << qint64(1);
    }

    void readCap()
    {
        QFETCH(uint, limit);
        QFETCH(uint, interval);
        QFETCH(qint64, cap);
        QCOMPARE(UNetworkSpeedTester::readCap(limit, interval), cap);
    }

    void runToTheEndOfTheTestTime()
    {
        UNetworkSpeedTester tester;
        tester.init();
        tester.setLimitDownloadBps(4000000);
        tester.setCurrentBpsNotifyInterval(100);
        tester.setTotalTestTime(800);
        SpeedTestLog log(&tester);
        tester.startDownloadSpeedTest(m_server.url(QStringLiteral("/big?size=50000000")));
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.withoutNotifications(), (QStringList{"started", "finished"}));
        QVERIFY(log.bps.size() >= 3);
        QVERIFY(log.averageBps > 0);
        for (int i = 1; i < log.percentages.size(); ++i)
            QVERIFY(log.percentages.at(i) >= log.percentages.at(i - 1));
        // About 400000 of the 50000000 bytes fit into 800 ms at this limit, so the test time ended
        // the run and not the end of the file.
        QVERIFY(log.percentages.last() < 100);
        // Each sample takes at most 50000 bytes (4 Mbit/s for 100 ms).
        QVERIFY(log.endedAtMs - log.startedAtMs >= 700);
    }

    void wholeFileEndsBeforeTheTestTime()
    {
        UNetworkSpeedTester tester;
        tester.init();
        SpeedTestLog log(&tester);
        tester.startDownloadSpeedTest(m_server.url(QStringLiteral("/small?size=1000")));
        QVERIFY(log.waitForEnd(8000));
        QCOMPARE(log.withoutNotifications(), (QStringList{"started", "finished"}));
        QCOMPARE(log.percentages.last(), 100.0);
        QVERIFY(log.averageBps > 0);
    }

    void errorStopsTheTestTime()
    {
        UNetworkSpeedTester tester;
        tester.init();
        tester.setTotalTestTime(2500);
        SpeedTestLog log(&tester);
        tester.startDownloadSpeedTest(m_server.url(QStringLiteral("/early?size=400000&sent=100000")));
        QVERIFY(log.waitForEnd());
        // Error 2 is QNetworkReply::RemoteHostClosedError: the body breaks off after 100000 of the
        // 400000 announced bytes. No "finished" follows an error of this kind.
        QCOMPARE(log.withoutNotifications(), (QStringList{"started", "error:2"}));

        QTest::qWait(1000);
        // The same tester is used again on purpose: it keeps its 2500 ms test time, and a timer
        // still running from the failed run could reach into this one.
        log.clear();
        tester.startDownloadSpeedTest(m_server.url(QStringLiteral("/big?size=50000000")));
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.withoutNotifications(), (QStringList{"started", "finished"}));
        // A timer left from the first test would have ended this one after
        // about 1.5 s.
        QVERIFY2(log.endedAtMs - log.startedAtMs >= 2000, qPrintable(QString::number(log.endedAtMs - log.startedAtMs)));
    }

    void stopDuringHeadReportsCancelThenZero()
    {
        UNetworkSpeedTester tester;
        tester.init();
        SpeedTestLog log(&tester);
        tester.startDownloadSpeedTest(m_server.url(QStringLiteral("/slow?headdelay=5000&size=10")));
        // Stopping earlier could hit the tester before its HEAD request is out. Once the request
        // has been seen, the 5 s delay leaves ample time to stop while the answer is pending.
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.requests().filter(QStringLiteral("HEAD /slow?headdelay")).isEmpty(), 30000);
        tester.stopDownloadSpeedTest();
        // The log is read without returning to the event loop, so both events must come from
        // within the stop call. "started" is absent because HEAD was never answered. Error 5 is
        // QNetworkReply::OperationCanceledError.
        QCOMPARE(log.events, (QStringList{"error:5", "finished"}));
        QCOMPARE(log.averageBps, 0.0);
    }

    // The diagnosis page waits for every node's end: a node that takes the
    // connection and never answers ends it after ten seconds.
    void silentNodeEndsTheTest()
    {
        // Nothing reads from or writes to a connection here, so the client gets connected but
        // never receives an answer.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        UNetworkSpeedTester tester;
        tester.init();
        // Far below the ten seconds, which shows that the test time does not cut short the wait
        // for the first answer.
        tester.setTotalTestTime(2000);
        SpeedTestLog log(&tester);
        QElapsedTimer clock;
        clock.start();
        tester.startDownloadSpeedTest(QStringLiteral("http://127.0.0.1:%1/speed.bin").arg(silent.serverPort()));
        QVERIFY(log.waitForEnd(30000));
        QCOMPARE(log.withoutNotifications(), QStringList{QStringLiteral("error:%1").arg(int(QNetworkReply::TimeoutError))});
        // A coarse timer may fire up to 5 % early.
        QVERIFY(clock.elapsed() >= 9500);

        // The next node is measured as usual.
        log.clear();
        tester.startDownloadSpeedTest(m_server.url(QStringLiteral("/small?size=1000")));
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.withoutNotifications(), (QStringList{"started", "finished"}));
    }

    void stopWhileIdleEmitsNothing()
    {
        UNetworkSpeedTester tester;
        tester.init();
        SpeedTestLog log(&tester);
        tester.stopDownloadSpeedTest();
        // Gives queued signals and timers a chance to arrive before the log is found empty.
        QTest::qWait(200);
        QVERIFY(log.events.isEmpty());
    }

private:
    HttpStandIn m_server;
};

QTEST_GUILESS_MAIN(TestUNetworkSpeedTester)
#include "tst_unetworkspeedtester.moc"

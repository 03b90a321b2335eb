#include "runnerlog.h"
#include "standintool.h"
#include "utracerouteprocess.h"

#include <QtTest>

class TestUTraceRouteProcess : public QObject
{
    Q_OBJECT

private slots:
    void validation_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("runs");

        QTest::newRow("address") << "1.2.3.4" << true;
        QTest::newRow("highest address") << "255.255.255.255" << true;
        QTest::newRow("leading zeros") << "01.02.03.04" << false;
        QTest::newRow("host name") << "ab.example.com" << true;
        QTest::newRow("octet over 255") << "256.1.1.1" << false;
        QTest::newRow("three octets") << "1.2.3" << false;
        QTest::newRow("one-letter label") << "a.example.com" << true;
        QTest::newRow("no dot") << "localhost" << false;
        QTest::newRow("short top level") << "example.c" << false;
        QTest::newRow("trailing dot") << "ab.example.com." << false;
        QTest::newRow("underscore") << "ab_c.example.com" << false;
        QTest::newRow("option") << "-I" << false;
    }

    void validation()
    {
        QFETCH(QString, target);
        QFETCH(bool, runs);
        StandInTool tool({QStringLiteral("traceroute")});
        QVERIFY(tool.isValid());

        UTraceRouteProcess runner(target);
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        if (runs) {
            QVERIFY(log.events.contains(QStringLiteral("finished")));
            QCOMPARE(tool.arguments(), QStringList{target});
        } else {
            QCOMPARE(log.events, QStringList{QStringLiteral("fail:1")});
            QCOMPARE(tool.arguments(), QStringList{QStringLiteral("<not run>")});
        }
    }

    void realTraceOfLoopback()
    {
        UTraceRouteProcess runner(QStringLiteral("127.0.0.1"));
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        QVERIFY2(log.events.contains(QStringLiteral("success")), qPrintable(log.events.join('\n')));
        QVERIFY(!log.lines().isEmpty());
        QVERIFY(log.lines().first().startsWith(QLatin1String("traceroute to 127.0.0.1")));
        QVERIFY(!log.lines().filter(QRegularExpression(QStringLiteral("^ ?1 .*127\\.0\\.0\\.1"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUTraceRouteProcess)
#include "tst_utracerouteprocess.moc"

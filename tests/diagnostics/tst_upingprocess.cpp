/*
 * Checks UPingProcess first with a StandInTool in place of ping, then with the real ping on the
 * loopback address. The runner validates target and count when it is started: bad input ends in a
 * single fail:1 with ping never run, good input in a ping call whose arguments are compared one by
 * one. A RunnerLog is attached before each start and collects the events and output lines.
 */
#include "runnerlog.h"
#include "standintool.h"
#include "upingprocess.h"

#include <QtTest>

class TestUPingProcess : public QObject
{
    Q_OBJECT

private slots:
    void validation_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("runs");

        // The limits are tested from both sides: 1 and 1024 are accepted, 0 and 1025 are not.
        QTest::newRow("count 1") << "127.0.0.1" << 1 << true;
        QTest::newRow("count 1024") << "ab.example.com" << 1024 << true;
        QTest::newRow("count 0") << "127.0.0.1" << 0 << false;
        QTest::newRow("count 1025") << "127.0.0.1" << 1025 << false;
        QTest::newRow("empty target") << "" << 4 << false;
        QTest::newRow("option as target") << "-f" << 4 << false;
        QTest::newRow("option after target") << "127.0.0.1 -f" << 4 << false;
        QTest::newRow("second target") << "127.0.0.1 127.0.0.2" << 4 << false;
        QTest::newRow("one-letter label") << "a.example.com" << 4 << true;
        QTest::newRow("octal-looking address") << "010.0.0.1" << 4 << false;
        // Five labels of 50 letters and a dot, plus "com", make 5 * 51 + 3 = 258 characters. The
        // labels stay within the limit of 63, so the total length is what fails.
        QTest::newRow("name over 253 characters") << QString(50, 'a').append('.').repeated(5) + "com" << 4 << false;
    }

    void validation()
    {
        QFETCH(QString, target);
        QFETCH(int, count);
        QFETCH(bool, runs);
        StandInTool tool({QStringLiteral("ping")});
        QVERIFY(tool.isValid());

        UPingProcess runner(target, count);
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        if (runs) {
            QVERIFY(log.events.contains(QStringLiteral("finished")));
            // The "--" ends the options, so ping cannot take the target for one.
            QCOMPARE(tool.arguments(),
                     (QStringList{"-c", QString::number(count), "-W", "4", "--", target}));
        } else {
            QCOMPARE(log.events, QStringList{QStringLiteral("fail:1")});
            QCOMPARE(tool.arguments(), QStringList{QStringLiteral("<not run>")});
        }
    }

    void defaultCountIsFour()
    {
        StandInTool tool({QStringLiteral("ping")});
        UPingProcess runner;
        runner.setTarget(QStringLiteral("127.0.0.1"));
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        // The first 4 is the default count; the second belongs to -W and stays the same for other
        // counts.
        QCOMPARE(tool.arguments(), (QStringList{"-c", "4", "-W", "4", "--", "127.0.0.1"}));
    }

    void realPingOfLoopback()
    {
        UPingProcess runner(QStringLiteral("127.0.0.1"), 2);
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.events.last(), QStringLiteral("finished"));
        QVERIFY2(log.events.contains(QStringLiteral("success")), qPrintable(log.events.join('\n')));
        // Matches the reply lines but not the heading of ping, which names the address without
        // "from".
        const QStringList replies = log.lines().filter(QStringLiteral("from 127.0.0.1"));
        QCOMPARE(replies.size(), 2);
        QVERIFY(log.lines().filter(QStringLiteral("2 packets transmitted, 2 received")).size() == 1);
        // An event must carry a single line, with line ends and tabs already removed.
        for (const QString &line : log.lines())
            QVERIFY(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\t')));
    }
};

QTEST_GUILESS_MAIN(TestUPingProcess)
#include "tst_upingprocess.moc"

#include "runnerlog.h"
#include "standintool.h"
#include "ucommandprocess.h"
#include "ulocalzone.h"
#include "zonevariable.h"

#include <QtTest>

namespace {

// Runs the stand-in directly, so the base class is tested on its own.
class StandInProcess : public UCommandProcess
{
public:
    using UCommandProcess::UCommandProcess;

    bool valid = true;
    QString program = QStringLiteral("ping");
    // A blank inside one argument and an empty one would both be lost if the arguments were joined
    // to a command line and split again.
    QStringList arguments{QStringLiteral("one two"), QString()};

protected:
    bool isValid() const override { return valid; }
    Command command() const override { return {program, arguments}; }
};

}

class TestUCommandProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_tool.isValid());
    }

    // QtTest calls this before each data row too, so every row sets up the tool anew.
    void init()
    {
        m_tool.reset();
    }

    // The exit column holds an exit code or the word crash. The place of "started" in the expected
    // list is not checked, only that it comes once.
    void outputAndOutcome_data()
    {
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QString>("exit");
        QTest::addColumn<QStringList>("expected");

        const QString ok = QStringLiteral("success");
        const QString exitCodeError = QStringLiteral("fail:0");
        const QString crash = QStringLiteral("fail:3");

        // Complete lines lose their tabs as well as their line end.
        QTest::newRow("CRLF lines and tabs")
            << QByteArray("Reply from 127.0.0.1:\tbytes=32\r\nsecond\tline\r\n") << QByteArray() << "0"
            << QStringList{"started", "line:Reply from 127.0.0.1:bytes=32", "line:secondline", ok, "finished"};
        // Blank is judged after tabs and line end are gone: "\t\r\n" is dropped, but a single
        // space still arrives as a line.
        QTest::newRow("blank lines are dropped")
            << QByteArray("\r\nfirst\n\n\t\r\n \nlast\n") << QByteArray() << "0"
            << QStringList{"started", "line:first", "line: ", "line:last", ok, "finished"};
        // The rest after the last line break is passed on unchanged, so its tab and its final \r
        // stay.
        QTest::newRow("last line without line end arrives as read")
            << QByteArray("whole\r\nrest\tof\r\nit\tends\r") << QByteArray() << "0"
            << QStringList{"started", "line:whole", "line:restof", "line:it\tends\r", ok, "finished"};
        QTest::newRow("standard error is never read")
            << QByteArray() << QByteArray("ping: unknown host\n") << "2"
            << QStringList{"started", exitCodeError, "finished"};
        QTest::newRow("non-zero exit code")
            << QByteArray("partial\n") << QByteArray() << "1"
            << QStringList{"started", "line:partial", exitCodeError, "finished"};
        // Output from before the crash, even the unfinished line, is delivered ahead of the
        // failure.
        QTest::newRow("crash")
            << QByteArray("before the crash\nunfinished") << QByteArray() << "crash"
            << QStringList{"started", "line:before the crash", "line:unfinished", crash, "finished"};
        // The escaped bytes are the UTF-8 form of the two Chinese characters expected below, three
        // bytes each.
        QTest::newRow("UTF-8 output")
            << QByteArray("\xe6\x9d\xa5\xe8\x87\xaa 127.0.0.1\n") << QByteArray() << "0"
            << QStringList{"started", QStringLiteral("line:来自 127.0.0.1"), ok, "finished"};
    }

    void outputAndOutcome()
    {
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(QString, exit);
        QFETCH(QStringList, expected);
        m_tool.setStdout(out);
        m_tool.setStderr(err);
        m_tool.setExit(exit);

        StandInProcess runner;
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        // The start notice and the first output may come in either order.
        QCOMPARE(log.events.count(QStringLiteral("started")), 1);
        log.events.removeOne(QStringLiteral("started"));
        expected.removeOne(QStringLiteral("started"));
        QCOMPARE(log.events, expected);
        QVERIFY(!runner.isRunning());
        QCOMPARE(m_tool.arguments(), (QStringList{QStringLiteral("one two"), QString()}));
    }

    void refusedParametersStartNothing()
    {
        StandInProcess runner;
        runner.valid = false;
        RunnerLog log(&runner);
        runner.start();
        // No event loop has run yet, so the refusal must be reported within start() itself.
        QCOMPARE(log.events, QStringList{QStringLiteral("fail:1")});
        QVERIFY(!runner.isRunning());
        QCOMPARE(m_tool.arguments(), QStringList{QStringLiteral("<not run>")});
    }

    void missingProgramFailsWithoutFinished()
    {
        StandInProcess runner;
        runner.program = QStringLiteral("helvane-no-such-tool");
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.events, QStringList{QStringLiteral("fail:3")});
        // Gives a late "finished" or second failure time to show up before the events are compared
        // again.
        QTest::qWait(100);
        QCOMPARE(log.events, QStringList{QStringLiteral("fail:3")});
        QVERIFY(!runner.isRunning());

        // Released: the same runner can run again.
        runner.program = QStringLiteral("ping");
        runner.start();
        QTRY_VERIFY(log.events.contains(QStringLiteral("finished")));
    }

    void secondStartWhileRunning()
    {
        m_tool.setStdout("first run\n");
        m_tool.setSleep(0.5);
        StandInProcess runner;
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(runner.isRunning());
        runner.start();
        // The second start() is refused at once, while the events of the first run still wait for
        // the event loop, so the failure comes first in the log. The sleep keeps the first run
        // alive meanwhile, and it must still end normally.
        QCOMPARE(log.events.first(), QStringLiteral("fail:2"));
        QTRY_VERIFY_WITH_TIMEOUT(log.events.contains(QStringLiteral("finished")), 60000);
        log.events.removeOne(QStringLiteral("started"));
        QCOMPARE(log.events, (QStringList{"fail:2", "line:first run", "success", "finished"}));

        // Idle again: it can be started once more.
        runner.start();
        QTRY_COMPARE_WITH_TIMEOUT(log.events.count(QStringLiteral("finished")), 2, 60000);
    }

    // The tool runs in the environment the user started the program with,
    // not with the zone the program pinned for itself.
    void toolSeesTheUsersZone_data()
    {
        ZoneVariable::addRows();
    }

    void toolSeesTheUsersZone()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, zone);
        // The row's value has to be in place before pin(), as it is the one the tool is expected
        // to see.
        const ZoneVariable user(set, zone);
        ULocalZone::pin();

        StandInProcess runner;
        runner.program = QStringLiteral("printenv");
        runner.arguments = QStringList{QStringLiteral("TZ")};
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        // printenv prints nothing and fails for a variable that is not set.
        QCOMPARE(log.lines(), set ? QStringList{QString::fromUtf8(zone)} : QStringList());
        QCOMPARE(log.events.contains(QStringLiteral("success")), set);
    }

    void ownerMayDeleteOnFinished()
    {
        m_tool.setStdout("line\n");
        auto *runner = new StandInProcess;
        QPointer<StandInProcess> guard(runner);
        // Deletes the runner from within its own signal, so the base class must not touch the
        // object after emitting finished. The guard turns null once it is gone.
        connect(runner, &UCommandProcess::finished, this, [runner] { delete runner; });
        runner->start();
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 60000);
    }

private:
    StandInTool m_tool{{QStringLiteral("ping")}};
};

QTEST_GUILESS_MAIN(TestUCommandProcess)
#include "tst_ucommandprocess.moc"

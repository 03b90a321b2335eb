/*
 * Carries requirements through URequireRunner from the map they are read from to the reply that
 * would be posted. Most cases build a URequireAnalyze, start its task under a plain QObject and
 * wait for the answer's send signal; the bandwidth and remote answers are built directly and read
 * without a task. The tools and the server live as long as the test object, so what the tools
 * print and record must be cleared between rows. Spies are attached before start(), because an
 * answer may be sent before start() returns.
 */
#include "httpstandin.h"
#include "postedreply.h"
#include "standintool.h"
#include "umessageitem.h"
#include "ureplyanalyze.h"
#include "urequireanalyze.h"
#include "urequirerunner.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

// The task of each requirement type with stand-in console tools first on
// PATH and a local HTTP server for the page probes: the answer that asks to
// be posted, once, with the output the task gave.
class TestURequireRunner : public QObject
{
    Q_OBJECT

private:
    // It must be listening before the rows of answersOnce are built, because they take its host
    // and URLs. QtTest runs initTestCase ahead of the data functions, which gives that order.
    HttpStandIn m_server;
    StandInTool m_tools{{QStringLiteral("ping"), QStringLiteral("traceroute"), QStringLiteral("nslookup")}};

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_tools.isValid());
        // The query decodes to "A : 1<BR>SITE_SERVER_ALIAS : web7". The fetch-ipl row expects the
        // value after SITE_SERVER_ALIAS, web7, as its env.
        m_server.setTestTimeRoute(QStringLiteral("/?body=A%20%3A%201%3CBR%3ESITE_SERVER_ALIAS%20%3A%20web7"));
    }

    // QtTest calls this before each data row as well, so the arguments recorded in one row cannot
    // pass for those of the next. Rows that expect "<not run>" depend on it.
    void init() { m_tools.reset(); }

    void answersOnce_data()
    {
        QTest::addColumn<QVariantMap>("element");
        QTest::addColumn<QByteArray>("toolOutput");
        QTest::addColumn<QByteArray>("toolErrors");
        QTest::addColumn<QString>("exitCode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("resultPattern");
        QTest::addColumn<QStringList>("toolArguments");

        const QString host = m_server.host();
        // Shared by the four rows that follow the plain ping. Its count of 2 changes only the
        // value after -c, while -W stays at 4 as in the row with count 4. The "--" ends the
        // options, so what follows can only be read as a host.
        const QVariantMap ping{{"type", "ping"}, {"name", "gate"}, {"ip", "10.1.2.3"}, {"count", 2}};
        const QStringList pingArguments{"-c", "2", "-W", "4", "--", "10.1.2.3"};
        // The blank line is dropped from the result and the last line is kept although it has no
        // line end. The warning on standard error is left out, because the run succeeded and wrote
        // output.
        QTest::newRow("ping")
            << QVariantMap{{"type", "ping"}, {"name", "gate"}, {"ip", "10.1.2.3"}, {"count", 4}}
            << QByteArray("PING 10.1.2.3\n\n64 bytes from 10.1.2.3\nlast line") << QByteArray("a warning\n") << "0"
            << "ping gate" << "^PING 10\\.1\\.2\\.3\\n64 bytes from 10\\.1\\.2\\.3\\nlast line$"
            << QStringList{"-c", "4", "-W", "4", "--", "10.1.2.3"};
        // A run that failed or wrote nothing says so, with its errors.
        QTest::newRow("ping that fails: what it wrote, its errors, its status")
            << ping << QByteArray("unreachable\n") << QByteArray("no answer\r\n\tat all\n") << "1" << "ping gate"
            << "^unreachable\\nno answer\\nat all\\nThe tool exited with status 1$" << pingArguments;
        // The order of the parts is fixed: standard output, then the errors, then the sentence
        // about missing output, then the status. With no output the result starts at the errors.
        QTest::newRow("ping that writes nothing")
            << ping << QByteArray() << QByteArray("ping: connect: Network is unreachable\n") << "2" << "ping gate"
            << "^ping: connect: Network is unreachable\\nThe tool wrote nothing on its standard output\\n"
               "The tool exited with status 2$"
            << pingArguments;
        // Status 0 is reported too when there was no output, so a silent success does not give an
        // empty result.
        QTest::newRow("ping that writes nothing and succeeds")
            << ping << QByteArray() << QByteArray() << "0" << "ping gate"
            << "^The tool wrote nothing on its standard output\\nThe tool exited with status 0$" << pingArguments;
        // What was written before the crash is kept. A crashed process has no meaningful exit
        // status, so a sentence of its own takes the place of the number.
        QTest::newRow("ping that crashes")
            << ping << QByteArray("partial\n") << QByteArray() << "crash" << "ping gate"
            << "^partial\\nThe tool ended abnormally$" << pingArguments;
        // The leading blank and the double blanks survive, so lines are not trimmed or squeezed.
        QTest::newRow("trace") << QVariantMap{{"type", "trace"}, {"name", "route"}, {"ip", "10.9.8.7"}}
                               << QByteArray(" 1  10.9.8.7  0.1 ms\n") << QByteArray() << "0" << "trace route"
                               << "^ 1  10\\.9\\.8\\.7  0\\.1 ms$" << QStringList{"10.9.8.7"};
        // The tab after "Name:" is removed, not turned into a blank, which gives
        // "Name:game.example".
        QTest::newRow("nslookup")
            << QVariantMap{{"type", "nslookup"}, {"name", "look"}, {"domainname", "game.example"}}
            << QByteArray("Name:\tgame.example\nAddress: 10.0.0.1\n") << QByteArray() << "0" << "nslookup look"
            << "^Name:game\\.example\\nAddress: 10\\.0\\.0\\.1$" << QStringList{"game.example"};
        // An address that starts with a hyphen could be read by ping as an option. The arguments
        // stay "<not run>", which shows that the refusal comes before the tool is launched.
        QTest::newRow("ping refused before it runs")
            << QVariantMap{{"type", "ping"}, {"name", "gate"}, {"ip", "-f"}, {"count", 4}} << QByteArray() << QByteArray() << "0"
            << "ping gate" << "^The detection was not run: its parameters are not valid$"
            << QStringList{"<not run>"};
        // The blank makes the domain name invalid, and the answer uses the same sentence as for a
        // refused ping.
        QTest::newRow("nslookup refused before it runs")
            << QVariantMap{{"type", "nslookup"}, {"name", "look"}, {"domainname", "a b"}} << QByteArray() << QByteArray() << "0"
            << "nslookup look" << "^The detection was not run: its parameters are not valid$"
            << QStringList{"<not run>"};
        // This type asks the local server and runs no tool. The time differs from run to run, so
        // the pattern only asks for digits, a dot, or an exponent such as 1.2e-05, inside a quoted
        // string.
        QTest::newRow("fetch-ipl") << QVariantMap{{"type", "fetch-ipl"}, {"domainname", host}} << QByteArray()
                                   << QByteArray() << "0" << QString("Detection %1 website connection").arg(host)
                                   << R"(^\{"env":"web7","timeused":"[0-9.e-]+","success":true\}$)"
                                   << QStringList{"<not run>"};
        // The title is still built when the domain is missing, with nothing in its place, hence
        // the two blanks in a row.
        QTest::newRow("fetch-ipl without a domain")
            << QVariantMap{{"type", "fetch-ipl"}} << QByteArray() << QByteArray() << "0" << "Detection  website connection"
            << "^The detection was not run: its parameters are not valid$" << QStringList{"<not run>"};
        QTest::newRow("mg_connect_source")
            << QVariantMap{{"type", "mg_connect_source"},
                           {"domainname", "mg.example"},
                           {"url", m_server.url("/source?body=I%20am%20MG2.")}}
            << QByteArray() << QByteArray() << "0" << "mg.example detect connection source" << "^I am MG2$"
            << QStringList{"<not run>"};
    }

    void answersOnce()
    {
        QFETCH(QVariantMap, element);
        QFETCH(QByteArray, toolOutput);
        QFETCH(QByteArray, toolErrors);
        QFETCH(QString, exitCode);
        QFETCH(QString, title);
        QFETCH(QString, resultPattern);
        QFETCH(QStringList, toolArguments);
        m_tools.setStdout(toolOutput);
        m_tools.setStderr(toolErrors);
        m_tools.setExit(exitCode);

        // Parent of the answer and of whatever the task creates. Its list of children later shows
        // what is left, and its destructor frees the rest if a check ends the function early.
        QObject item;
        URequireAnalyze require(element, nullptr);
        // The answer deletes itself once it is posted. A QPointer then turns null, where a plain
        // pointer would dangle and could not be tested.
        QPointer<UMessageItem> answer = URequireRunner::createAnswer(31, &require, URequireRunner::title(&require), &item);
        QSignalSpy send(answer.data(), &UMessageItem::send);
        QVERIFY(URequireRunner::start(&require, answer, &item));
        // The 30 seconds are only an upper limit for slow machines; the wait ends with the first
        // send.
        QTRY_COMPARE_WITH_TIMEOUT(send.count(), 1, 30000);

        QCOMPARE(answer->user(), UMessageItem::TestingTool);
        const QVariantMap reply = postedReply(answer);
        // QVariantMap keeps its keys sorted, so the list is alphabetical, and comparing it whole
        // also catches an extra key. The outer parentheses keep the commas in the braces from
        // splitting the macro's arguments.
        QCOMPARE(reply.keys(), (QStringList{"id", "message", "require", "result"}));
        QCOMPARE(reply.value("id").toString(), QStringLiteral("31"));
        QCOMPARE(reply.value("message").toString(), title);
        QCOMPARE(reply.value("require").toMap(), require.toMap());
        const QString result = reply.value("result").toString();
        QVERIFY2(QRegularExpression(resultPattern).match(result).hasMatch(), qPrintable(result));
        QCOMPARE(m_tools.arguments(), toolArguments);

        // Nothing more arrives, and the task has gone.
        QTest::qWait(300);
        // The count is read after 300 ms of event loop, in which a second send would have shown
        // up.
        QCOMPARE(send.count(), 1);
        // The one child left is the answer itself; a task object still alive would make it two.
        QCOMPARE(item.children().size(), 1);

        // Posted: the answer goes by itself.
        answer->handleSendSuccess(77);
        // The event loop runs while this waits, so the answer may be deleted after
        // handleSendSuccess has returned.
        QTRY_VERIFY(answer.isNull());
    }

    void toolThatCannotStart()
    {
        // Nothing named traceroute on the search path.
        const QByteArray path = qgetenv("PATH");
        // Put back even when a check below fails, for the cases after it.
        const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
        // PATH is replaced, not extended, so a traceroute installed on the machine is not found
        // either.
        qputenv("PATH", QFile::encodeName(m_tools.directory() + QStringLiteral("/nowhere")));
        QObject item;
        URequireAnalyze require(QVariantMap{{"type", "trace"}, {"name", "route"}, {"ip", "10.9.8.7"}}, nullptr);
        UMessageItem *answer = URequireRunner::createAnswer(5, &require, URequireRunner::title(&require), &item);
        QSignalSpy send(answer, &UMessageItem::send);
        QVERIFY(URequireRunner::start(&require, answer, &item));
        QTRY_COMPARE_WITH_TIMEOUT(send.count(), 1, 30000);
        // A tool that cannot be started has its own wording, apart from the one for parameters
        // that are not valid.
        QCOMPARE(postedReply(answer).value("result").toString(),
                 QStringLiteral("The detection was not run: the tool could not be started"));
        QTest::qWait(300);
        // One failed start must give one answer, even if the process reports its failure in more
        // than one way.
        QCOMPARE(send.count(), 1);
    }

    void bandwidthAnswer_data()
    {
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("title");
        QTest::newRow("finished") << true << "speed detect speed is finished";
        // The title ends in a blank after the address. The comparison is exact, so trimming it
        // would fail here.
        QTest::newRow("failed") << false << "speed detect speed failed, please check detect url : http://f.example/a ";
    }

    void bandwidthAnswer()
    {
        QFETCH(bool, success);
        QFETCH(QString, title);
        URequireAnalyze require(QVariantMap{{"type", "bandwidth"}, {"name", "speed"}, {"file", "http://f.example/a"},
                                            {"samples", 3}},
                                nullptr);
        // createBandwidthAnswer takes no ID, so the 44 in the reply has to come from the
        // requirement and must be set before the answer is built.
        require.setMessageId(44);
        // No download runs: the signals are emitted by hand in the order of a real test, and the
        // requirement collects its measurement from them.
        emit require.downloadSpeedTestStarted();
        emit require.notifyCurrentDownloadBps(1000.5, 50);
        if (success)
            emit require.downloadSpeedTestFinished(900.25);
        QObject item;
        UMessageItem *answer = URequireRunner::createBandwidthAnswer(&require, success, &item);
        const QVariantMap reply = postedReply(answer);
        QCOMPARE(reply.value("id").toString(), QStringLiteral("44"));
        QCOMPARE(reply.value("message").toString(), title);
        QCOMPARE(reply.value("require").toMap(), require.toMap());
        const QVariantMap measurement = reply.value("result").toMap();
        QCOMPARE(measurement.value("name").toString(), QStringLiteral("speed"));
        QCOMPARE(measurement.value("average").toDouble(), success ? 900.25 : 0.0);
        // A finished test has the samples 0, 1000.5, 0. Without the finished signal the closing 0
        // is absent and the average stays 0.
        QCOMPARE(measurement.value("samples").toList(),
                 success ? (QVariantList{0, 1000.5, 0}) : (QVariantList{0, 1000.5}));
        QCOMPARE(answer->user(), UMessageItem::TestingTool);
    }

    void remoteAnswer()
    {
        URequireAnalyze require(QVariantMap{{"type", "remote"}, {"name", "help"}, {"file", "http://f.example/r"},
                                            {"hash", "abc"}},
                                nullptr);
        QObject item;
        // The result is JSON text and is posted as that text, not parsed into a map.
        UMessageItem *answer = URequireRunner::createRemoteAnswer(8, &require, R"({"download":true})", &item);
        const QVariantMap reply = postedReply(answer);
        QCOMPARE(reply.value("id").toString(), QStringLiteral("8"));
        QCOMPARE(reply.value("message").toString(), QStringLiteral("Downloading remote is finished"));
        QCOMPARE(reply.value("result").toString(), QStringLiteral(R"({"download":true})"));
        QCOMPARE(reply.value("require").toMap(), require.toMap());
    }

    void typesWithoutTask_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("bandwidth runs in the queue") << "bandwidth";
        QTest::newRow("remote runs in its panel") << "remote";
    }

    void typesWithoutTask()
    {
        QFETCH(QString, type);
        QObject item;
        URequireAnalyze require(QVariantMap{{"type", type}, {"name", "n"}}, nullptr);
        UMessageItem answer;
        QSignalSpy send(&answer, &UMessageItem::send);
        // For both types hasTask() and start() must agree: no task, nothing created under the
        // item, and nothing sent. The caller has to run these types another way.
        QVERIFY(!URequireRunner::hasTask(require.requireType()));
        QVERIFY(!URequireRunner::start(&require, &answer, &item));
        QCOMPARE(item.children().size(), 0);
        QTest::qWait(100);
        QCOMPARE(send.count(), 0);
        // A title is available even for a type without a task.
        QCOMPARE(URequireRunner::title(&require), type + QStringLiteral(" n"));
    }

    // Answered at once: this client cannot run it.
    void unknownTypeAnswered()
    {
        QObject item;
        URequireAnalyze require(QVariantMap{{"type", "teleport"}, {"name", "n"}}, nullptr);
        UMessageItem answer;
        QSignalSpy send(&answer, &UMessageItem::send);
        // An unknown type counts as having a task, so the caller goes on to start() and the
        // refusal reaches whoever asked.
        QVERIFY(URequireRunner::hasTask(require.requireType()));
        QVERIFY(URequireRunner::start(&require, &answer, &item));
        // Compared without waiting: the answer is sent inside start(), so the spy had to be
        // attached before it.
        QCOMPARE(send.count(), 1);
        QCOMPARE(answer.raw()->reply()->result().value("result").toString(),
                 QStringLiteral("This client cannot run requirements of type teleport"));
        QCOMPARE(URequireRunner::title(&require), QStringLiteral("teleport n"));
    }
};

// A QCoreApplication is enough: it gives the event loop that processes, sockets and timers need,
// and the test runs without a display.
QTEST_GUILESS_MAIN(TestURequireRunner)
#include "tst_urequirerunner.moc"

#include "postedreply.h"
#include "standinelevation.h"
#include "standinstate.h"
#include "udnsprocess.h"
#include "umessageitem.h"
#include "ureplyanalyze.h"
#include "usuggestanalyze.h"
#include "usuggestrunner.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A DNS suggestion applied through the stand-in pkexec and the companion
// tool as the install step puts it: the answer that reports it, once, and
// the suggestion's status.
class TestUSuggestRunner : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandinElevation> m_elevation;
    // Renewed for each row, so that runs() lists only the launches of that row.
    std::unique_ptr<StandinState> m_state;
    // Serves only to form the path of a tool that does not exist.
    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        m_elevation = std::make_unique<StandinElevation>();
        if (!m_elevation->isValid())
            QSKIP(qPrintable(m_elevation->error()));
        UDnsProcess::setToolPath(m_elevation->toolPath());
    }

    void cleanupTestCase() { m_elevation.reset(); }

    void init()
    {
        m_state = std::make_unique<StandinState>();
        // Environment variables outlive a case and are inherited by child processes. Without this,
        // the delay of oneChangeAtATime or the exit code of an earlier row would carry over.
        qunsetenv("HELVANE_STANDIN_PKEXEC_EXIT");
        qunsetenv("HELVANE_STANDIN_PKEXEC_SLEEP");
    }

    void cleanup() { m_state.reset(); }

    void outcome_data()
    {
        QTest::addColumn<QString>("pkexecExit");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("alternate");
        QTest::addColumn<bool>("toolPresent");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("pkexecRuns");

        QTest::newRow("set") << "0" << "8.8.8.8" << "8.8.4.4" << true << "Success" << int(USuggestAnalyze::Success) << 1;
        QTest::newRow("tool failed") << "1" << "8.8.8.8" << "8.8.4.4" << true << "Fail" << int(USuggestAnalyze::Fail) << 1;
        // pkexec exits with 126 when the user dismisses the authentication dialog. It did run, so
        // one run is expected, and the reply does not tell this apart from a failed tool.
        QTest::newRow("prompt dismissed") << "126" << "8.8.8.8" << "8.8.4.4" << true << "Fail" << int(USuggestAnalyze::Fail)
                                          << 1;
        // The text starts with a good address but has to be one as a whole. It is refused before
        // pkexec, so the user sees no prompt for it.
        QTest::newRow("not an address") << "0" << "8.8.8.8" << "8.8.4.4; reboot" << true << "Fail"
                                        << int(USuggestAnalyze::Fail) << 0;
        QTest::newRow("tool missing") << "0" << "8.8.8.8" << "8.8.4.4" << false << "Fail" << int(USuggestAnalyze::Fail) << 0;
        // Dotted IPv4, but no server can answer there: refused before the tool.
        const QStringList unusable = {"0.0.0.0", "255.255.255.255", "224.0.0.0", "224.0.0.251", "239.255.255.255"};
        for (const QString &address : unusable) {
            QTest::newRow(qPrintable("preferred " + address))
                << "0" << address << "8.8.4.4" << true << "Fail" << int(USuggestAnalyze::Fail) << 0;
            QTest::newRow(qPrintable("alternate " + address))
                << "0" << "8.8.8.8" << address << true << "Fail" << int(USuggestAnalyze::Fail) << 0;
        }
        // Their neighbours are servers.
        QTest::newRow("next to refused addresses") << "0" << "223.255.255.255" << "240.0.0.0" << true << "Success"
                                                   << int(USuggestAnalyze::Success) << 1;
        QTest::newRow("next to refused addresses, again") << "0" << "0.0.0.1" << "255.255.255.254" << true
                                                          << "Success" << int(USuggestAnalyze::Success) << 1;
    }

    void outcome()
    {
        QFETCH(QString, pkexecExit);
        QFETCH(QString, preferred);
        QFETCH(QString, alternate);
        QFETCH(bool, toolPresent);
        QFETCH(QString, result);
        QFETCH(int, status);
        QFETCH(int, pkexecRuns);
        // Must be set before start(), because a child process gets the environment as it is when
        // it is launched.
        qputenv("HELVANE_STANDIN_PKEXEC_EXIT", pkexecExit.toUtf8());
        // The tool path is static, so a changed path would stay in force for all later rows. It is
        // copied here before it can change.
        const QString tool = UDnsProcess::toolPath();
        // Put back even when a check below fails, for the rows after it.
        const auto restoreTool = qScopeGuard([&tool] { UDnsProcess::setToolPath(tool); });
        if (!toolPresent)
            UDnsProcess::setToolPath(m_folder.filePath(QStringLiteral("absent")));

        QObject item;
        USuggestAnalyze suggest(QVariantMap{{"type", "DNS"}, {"name", "fast"}, {"preferred", preferred},
                                            {"alternate", alternate}},
                                nullptr);
        // A QPointer, because the answer deletes itself at the end of the case and has to be seen
        // to go.
        QPointer<UMessageItem> answer = USuggestRunner::createAnswer(12, &suggest, &item);
        QSignalSpy send(answer.data(), &UMessageItem::send);
        USuggestRunner::start(&suggest, answer, &item);
        QTRY_COMPARE_WITH_TIMEOUT(send.count(), 1, 30000);

        // Compared without waiting: the status must be settled by the time the answer is sent.
        QCOMPARE(int(suggest.settingStatus()), status);
        const QVariantMap reply = postedReply(answer);
        QCOMPARE(reply.value("id").toString(), QStringLiteral("12"));
        QCOMPARE(reply.value("message").toString(), QStringLiteral("Setting DNS server"));
        QCOMPARE(reply.value("result").toString(), result);
        // The suggestion is echoed with exactly its four members; its status is not among them.
        QCOMPARE(reply.value("suggest").toMap(),
                 (QVariantMap{{"type", "DNS"}, {"name", "fast"}, {"preferred", preferred}, {"alternate", alternate}}));
        QCOMPARE(answer->user(), UMessageItem::TestingTool);

        const QList<QStringList> runs = m_state->runs(QStringLiteral("pkexec"));
        QCOMPARE(runs.size(), pkexecRuns);
        // Rows refused early have no run, and first() must not be called on an empty list.
        if (pkexecRuns) {
            // The first recorded argument is left out of the comparison. The rest must match
            // exactly, including the order of the two options.
            QCOMPARE(runs.first().mid(1), (QStringList{"SetAllDnsManually", "--preferred-dns-server", preferred,
                                                       "--alternate-dns-server", alternate}));
        }
        // The tool is gone, and nothing more is sent.
        QTRY_COMPARE(item.children().size(), 1);
        QCOMPARE(send.count(), 1);
        answer->handleSendSuccess(90);
        QTRY_VERIFY(answer.isNull());
    }

    // Two suggestions applied at once: the second's tool starts once the
    // first's has ended, and each is answered with its own outcome.
    void oneChangeAtATime()
    {
        // Keeps the first run busy for a while, so that a second one started too early would
        // overlap it.
        qputenv("HELVANE_STANDIN_PKEXEC_SLEEP", "1");
        QObject item;
        const auto suggestion = [](const QString &preferred) {
            return QVariantMap{{"type", "DNS"}, {"name", "fast"}, {"preferred", preferred}, {"alternate", "8.8.4.4"}};
        };
        USuggestAnalyze first(suggestion("8.8.8.8"), nullptr);
        USuggestAnalyze second(suggestion("9.9.9.9"), nullptr);
        // Both are started before the event loop runs again, so the second request arrives while
        // the first is still pending.
        USuggestRunner::start(&first, USuggestRunner::createAnswer(12, &first, &item), &item);
        USuggestRunner::start(&second, USuggestRunner::createAnswer(13, &second, &item), &item);
        // Waiting for the second alone is enough: the first has to end before it, so its status is
        // then compared directly.
        QTRY_COMPARE_WITH_TIMEOUT(second.settingStatus(), USuggestAnalyze::Success, 30000);
        QCOMPARE(first.settingStatus(), USuggestAnalyze::Success);
        const QList<QStringList> runs = m_state->runs(QStringLiteral("pkexec"));
        QCOMPARE(runs.size(), 2);
        // Index 3 is the preferred address: the command is at 1 and its option at 2. value() gives
        // an empty string for a short list where at() would fail.
        QCOMPARE(runs.at(0).value(3), QStringLiteral("8.8.8.8"));
        QCOMPARE(runs.at(1).value(3), QStringLiteral("9.9.9.9"));
        // The order of the runs does not show that they were apart, so the overlap marker must be
        // absent as well.
        QVERIFY(!QFile::exists(m_state->path() + QStringLiteral("/pkexec-overlapped")));
    }

    void incompleteSuggestionIsNotEchoed()
    {
        QObject item;
        // An empty alternate server is allowed: the change is made and succeeds, but the reply
        // then has no "suggest" entry.
        USuggestAnalyze suggest(QVariantMap{{"type", "DNS"}, {"name", "fast"}, {"preferred", "8.8.8.8"},
                                            {"alternate", ""}},
                                nullptr);
        UMessageItem *answer = USuggestRunner::createAnswer(12, &suggest, &item);
        QSignalSpy send(answer, &UMessageItem::send);
        USuggestRunner::start(&suggest, answer, &item);
        QTRY_COMPARE_WITH_TIMEOUT(send.count(), 1, 30000);
        QCOMPARE(suggest.settingStatus(), USuggestAnalyze::Success);
        QVERIFY(!postedReply(answer).contains("suggest"));
        // The empty alternate is still passed as an argument of its own, so its option is not left
        // without a value.
        QCOMPARE(m_state->runs(QStringLiteral("pkexec")).first().last(), QString());
    }
};

QTEST_GUILESS_MAIN(TestUSuggestRunner)
#include "tst_usuggestrunner.moc"

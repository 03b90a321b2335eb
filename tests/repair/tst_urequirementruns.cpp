#include "httpstandin.h"
#include "postedreply.h"
#include "standintool.h"
#include "umessageitem.h"
#include "uremotesupportrun.h"
#include "urepairitem.h"
#include "urequireanalyze.h"
#include "urequirementruns.h"

#include <QtTest>

using Event = UTroubleshootingContainer::Event;

namespace {

const int Patience = 60000;

Event engineerEvent(int id, const QVariantMap &requirement)
{
    Event e;
    e.id = id;
    e.create = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
    e.source = 2;
    e.raw = {{"require", QVariantList{requirement}}};
    return e;
}

QStringList postedTitles(const QSignalSpy &spy)
{
    QStringList titles;
    for (const QList<QVariant> &arguments : spy)
        titles << postedReply(arguments.at(0).value<UMessageItem *>()).value("message").toString();
    return titles;
}

QVariantMap foreground(QVariantMap requirement)
{
    requirement.insert("foreground", true);
    return requirement;
}

// What the remote-support panel does once the page made its row: hands the
// requirement's run what the requirement says, and starts it.
URemoteSupportRun *startRemoteRun(URequirementRuns *runs, URequireAnalyze *require)
{
    URemoteSupportRun *run = runs->remoteRun(require);
    run->setUrl(require->file());
    run->setFileHash(require->hash());
    run->setAutoDownload(require->autoDownload());
    run->start();
    return run;
}

} // namespace

// What a ticket's requirements start, when, and how their answers settle
// them, with the ticket item that owns the runs, stand-in console tools and a
// local server for measurements. Nothing is posted: the tests post by hand.
class TestURequirementRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void whatStartsWithRow_data();
    void whatStartsWithRow();
    void answerSettles_data();
    void answerSettles();
    void retiredDuringDownload();
    void runningWhileTaskRuns_data();
    void runningWhileTaskRuns();

private:
    HttpStandIn m_pages;
    StandInTool m_tools{{QStringLiteral("ping")}};
};

void TestURequirementRuns::initTestCase()
{
    QVERIFY(m_pages.start());
    QVERIFY(m_tools.isValid());
    qRegisterMetaType<UMessageItem *>();
}

void TestURequirementRuns::init()
{
    m_tools.reset();
    m_tools.setStdout("64 bytes from 10.1.2.3\n");
}

void TestURequirementRuns::whatStartsWithRow_data()
{
    QTest::addColumn<QVariantMap>("requirement");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<QStringList>("posted");

    const QVariantMap ping{{"type", "ping"}, {"name", "a"}, {"ip", "10.1.2.3"}};
    const QVariantMap remote{{"type", "remote"}, {"name", "help"}, {"file", "http://127.0.0.1:9/r.bin"}};
    const QVariantMap bandwidth{{"type", "bandwidth"}, {"name", "node"}};
    const int sending = URequireAnalyze::Sending;
    const int success = URequireAnalyze::Success;
    const int failed = URequireAnalyze::Failed;

    QTest::newRow("shown ping") << foreground(ping) << sending << false << QStringList{"ping a"};
    QTest::newRow("answered ping") << foreground(ping) << success << false << QStringList();
    QTest::newRow("ping whose answer failed") << foreground(ping) << failed << false << QStringList();
    QTest::newRow("background ping ran when it came") << ping << sending << false << QStringList{"ping a"};
    // Without an address the measurement fails at once.
    QTest::newRow("shown measurement") << foreground(bandwidth) << sending << false
                                       << QStringList{"node detect speed failed, please check detect url :  "};
    QTest::newRow("type this client does not know")
        << foreground({{"type", "whois"}, {"name", "w"}, {"ip", "10.1.2.3"}}) << sending << false
        << QStringList{"whois w"};
    // Each opening's panel runs it anew while it is unanswered.
    QTest::newRow("remote in its panel") << foreground(remote) << sending << true << QStringList();
    QTest::newRow("answered remote") << foreground(remote) << success << false << QStringList();
    QTest::newRow("background remote waits for a click") << remote << sending << false << QStringList();
}

// The row is made twice in one opening of the ticket, then in a new one.
void TestURequirementRuns::whatStartsWithRow()
{
    QFETCH(QVariantMap, requirement);
    QFETCH(int, status);
    QFETCH(bool, panel);
    QFETCH(QStringList, posted);

    URepairItem item;
    QSignalSpy send(&item, &URepairItem::sendMessage);
    item.settingMessages({engineerEvent(5, requirement)});
    URequireAnalyze *require = item.messageItems().at(0)->raw()->requireItems().at(0);
    require->setOperatingStatus(URequireAnalyze::OperatingStatus(status));

    URequirementRuns *runs = item.requirementRuns();
    QCOMPARE(runs->rowShown(require), panel);
    // Made again in the same opening, scrolled back into sight: nothing
    // starts anew.
    QCOMPARE(runs->rowShown(require), false);
    runs->pageOpened();
    QCOMPARE(runs->rowShown(require), panel);
    QCOMPARE(runs->hasWaitingAnswer(), !posted.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(postedTitles(send), posted, Patience);
    for (const QList<QVariant> &arguments : send)
        QCOMPARE(postedReply(arguments.at(0).value<UMessageItem *>()).value("id").toString(), QStringLiteral("5"));

    // Started once in the ticket's life, whoever asks; remote support is
    // its panel's to run.
    if (!panel)
        QVERIFY(!runs->start(require));
    QVERIFY(!runs->rowShown(nullptr));
    QTest::qWait(100);
    QCOMPARE(postedTitles(send), posted);
}

void TestURequirementRuns::answerSettles_data()
{
    QTest::addColumn<QVariantMap>("requirement");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("status");

    const QVariantMap ping = foreground({{"type", "ping"}, {"name", "a"}, {"ip", "10.1.2.3"}});
    const QVariantMap bandwidth = foreground({{"type", "bandwidth"}, {"name", "node"}});
    // Nothing listens there: the run reports its failed download.
    const QVariantMap remote =
        foreground({{"type", "remote"}, {"name", "help"}, {"file", "http://127.0.0.1:9/r"}, {"autoDownload", true}});

    QTest::newRow("task posted") << ping << false << int(URequireAnalyze::Success);
    QTest::newRow("task refused") << ping << true << int(URequireAnalyze::Failed);
    // A measurement counts once the service's copy is back; a download once
    // it has ended, as its panel shows.
    QTest::newRow("measurement posted") << bandwidth << false << int(URequireAnalyze::Sending);
    QTest::newRow("measurement refused") << bandwidth << true << int(URequireAnalyze::Failed);
    QTest::newRow("download report posted") << remote << false << int(URequireAnalyze::Success);
    QTest::newRow("download report refused") << remote << true << int(URequireAnalyze::Failed);
}

// The ticket has left the list meanwhile: it goes once the answer no longer
// waits, whatever became of it.
void TestURequirementRuns::answerSettles()
{
    QFETCH(QVariantMap, requirement);
    QFETCH(bool, refused);
    QFETCH(int, status);

    QPointer<URepairItem> item(new URepairItem);
    QSignalSpy send(item, &URepairItem::sendMessage);
    item->settingMessages({engineerEvent(5, requirement)});
    URequireAnalyze *require = item->messageItems().at(0)->raw()->requireItems().at(0);
    URequirementRuns *runs = item->requirementRuns();
    QSignalSpy retired(runs, &URequirementRuns::retired);
    if (runs->rowShown(require))
        startRemoteRun(runs, require);
    runs->retire();
    QVERIFY(send.count() == 1 || send.wait(Patience));
    QVERIFY(runs->hasWaitingAnswer());
    QCOMPARE(retired.count(), 0);

    auto *answer = send.first().first().value<UMessageItem *>();
    if (refused)
        answer->handleSendFail(0, 403);
    else
        answer->handleSendSuccess(42);
    QCOMPARE(int(require->operatingStatus()), status);
    QVERIFY(retired.wait(Patience));
    QCOMPARE(send.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), Patience);
}

// The ticket leaves the list while its remote-support program downloads,
// with no panel left to show it: it goes once the result has been posted.
void TestURequirementRuns::retiredDuringDownload()
{
    const QByteArray program("#!/bin/sh\n");
    QFile served(m_pages.folder() + QStringLiteral("/served-retired"));
    QVERIFY(served.open(QIODevice::WriteOnly) && served.write(program) == program.size());
    served.close();
    const QString name = QStringLiteral("retiredhelper%1.sh").arg(QCoreApplication::applicationPid());
    const QString file = m_pages.url(QLatin1Char('/') + name + QStringLiteral("?file=served-retired&delay=1000"));
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Md5).toHex());

    QPointer<URepairItem> item(new URepairItem);
    QSignalSpy send(item, &URepairItem::sendMessage);
    item->settingMessages({engineerEvent(5, foreground({{"type", "remote"}, {"name", "help"}, {"file", file},
                                                        {"hash", hash}, {"autoDownload", true}}))});
    URequireAnalyze *require = item->messageItems().at(0)->raw()->requireItems().at(0);
    URequirementRuns *runs = item->requirementRuns();
    QSignalSpy retired(runs, &URequirementRuns::retired);
    QVERIFY(runs->rowShown(require));
    URemoteSupportRun *run = startRemoteRun(runs, require);
    QCOMPARE(runs->remoteRun(require), run);
    QCOMPARE(run->phase(), URemoteSupportRun::Downloading);
    runs->retire();
    QVERIFY(runs->hasWaitingAnswer());

    QVERIFY(send.wait(Patience));
    QCOMPARE(retired.count(), 0);
    auto *answer = send.first().first().value<UMessageItem *>();
    QCOMPARE(postedReply(answer).value("message").toString(), QStringLiteral("Downloading remote is finished"));
    QCOMPARE(require->operatingStatus(), URequireAnalyze::Success);
    answer->handleSendSuccess(42);
    QVERIFY(retired.wait(Patience));
    QCOMPARE(send.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), Patience);
    QVERIFY(QFile::remove(QDir::home().filePath(name)));
}

void TestURequirementRuns::runningWhileTaskRuns_data()
{
    QTest::addColumn<QVariantMap>("requirement");
    QTest::addColumn<QString>("posted");

    QTest::newRow("ping") << foreground({{"type", "ping"}, {"name", "a"}, {"ip", "10.1.2.3"}}) << "ping a";
    QTest::newRow("measurement")
        << foreground({{"type", "bandwidth"}, {"name", "node"}, {"file", m_pages.url("/speed?size=50000000")},
                       {"samples", 3}})
        << "node detect speed is finished";
}

// Running from the start of the task to its end, when its answer asks to
// be posted.
void TestURequirementRuns::runningWhileTaskRuns()
{
    QFETCH(QVariantMap, requirement);
    QFETCH(QString, posted);
    m_tools.setSleep(1);

    URepairItem item;
    item.settingMessages({engineerEvent(5, requirement)});
    URequireAnalyze *require = item.messageItems().at(0)->raw()->requireItems().at(0);
    QVERIFY(!require->isRunning());
    QSignalSpy running(require, &URequireAnalyze::runningChanged);
    QStringList endedBefore;
    connect(&item, &URepairItem::sendMessage, this, [&](UMessageItem *answer) {
        endedBefore << postedReply(answer).value("message").toString();
        QVERIFY(!require->isRunning());
    });

    item.requirementRuns()->rowShown(require);
    QTRY_COMPARE_WITH_TIMEOUT(running.count(), 2, Patience);
    QCOMPARE(running.at(0).at(0).toBool(), true);
    QCOMPARE(running.at(1).at(0).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(endedBefore, QStringList{posted}, Patience);
    QCOMPARE(require->operatingStatus(), URequireAnalyze::Sending);
}

QTEST_MAIN(TestURequirementRuns)
#include "tst_urequirementruns.moc"

#include "httpstandin.h"
#include "servicefixture.h"
#include "standinelevation.h"
#include "standinstate.h"
#include "standintool.h"
#include "udnsprocess.h"
#include "uhelvaneapimanager.h"
#include "umessageitem.h"
#include "urepaircontroller.h"
#include "urepairitem.h"
#include "urequireanalyze.h"
#include "urequirementruns.h"
#include "usuggestanalyze.h"

#include <QApplication>
#include <QtTest>

#include <memory>

// A ticket's requirements and suggestions answered end to end: the
// engineer's event on the stand-in ticket service, the client's tasks with
// stand-in console tools and local pages, the automatic comments it posts,
// and the service's copies of them coming back.
class TestRequirementRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyTypeAnsweredOnce();
    void failedToolSaysWhy();
    void failureBeforeRunAnswered_data();
    void failureBeforeRunAnswered();
    void bandwidthOneAfterTheOther();
    void bandwidthWithoutFileIsAnswered();
    void dnsSuggestion_data();
    void dnsSuggestion();
    void backgroundRequirementsAllRun();
    void failedAnswer_data();
    void failedAnswer();
    void timedOutAnswerNotRepeated();
    void slowServiceAnswerPostedOnce();

private:
    // The stored tickets as a fresh start lists them.
    QList<URepairItem *> restore();
    // The ticket as a lookup by its number shows it.
    URepairItem *lookUp(const QString &id);
    static URequireAnalyze *requirement(URepairItem *item, int messageId, int index);
    // Waits until the message's requirements at these indexes read as
    // answered, then sees that none starts again.
    static void checkNotRunAgain(URepairItem *item, int messageId, const QList<int> &indexes);

    ServiceFixture m_fixture;
    HttpStandIn m_pages;
    StandInTool m_tools{{QStringLiteral("ping"), QStringLiteral("traceroute"), QStringLiteral("nslookup")}};
    std::unique_ptr<StandinElevation> m_elevation;
    std::unique_ptr<StandinState> m_dns;
    URepairController *m_controller = nullptr;
};

namespace {

const int Patience = 60000;

} // namespace

void TestRequirementRuns::initTestCase()
{
    QVERIFY(m_fixture.service().isRunning());
    QVERIFY(m_pages.start());
    QVERIFY(m_tools.isValid());
    m_pages.setTestTimeRoute(QStringLiteral("/?body=A%20%3A%201%3CBR%3ESITE_SERVER_ALIAS%20%3A%20web7"));
    m_tools.setStdout("first line\n\nsecond line\n");

    m_elevation = std::make_unique<StandinElevation>();
    UDnsProcess::setToolPath(m_elevation->toolPath());
    qRegisterMetaType<URepairItem *>();
    qRegisterMetaType<UMessageItem *>();
}

void TestRequirementRuns::init()
{
    m_fixture.service().reset();
    ServiceFixture::clearStore();
    m_dns = std::make_unique<StandinState>();
    m_controller = new URepairController;
}

void TestRequirementRuns::cleanup()
{
    delete m_controller;
    m_controller = nullptr;
    m_dns.reset();
    m_tools.reset();
    m_tools.setStdout("first line\n\nsecond line\n");
    qunsetenv("HELVANE_STANDIN_PKEXEC_EXIT");
}

QList<URepairItem *> TestRequirementRuns::restore()
{
    QSignalSpy listed(m_controller, &URepairController::getRepairListSuccess);
    m_controller->getRepairs();
    if (!listed.wait(Patience))
        return {};
    return m_controller->repairItemList();
}

URepairItem *TestRequirementRuns::lookUp(const QString &id)
{
    QSignalSpy found(m_controller, &URepairController::getRepairSuccess);
    m_controller->getRepair(id);
    if (!found.wait(Patience))
        return nullptr;
    return found.first().first().value<URepairItem *>();
}

URequireAnalyze *TestRequirementRuns::requirement(URepairItem *item, int messageId, int index)
{
    for (UMessageItem *message : item->requireMessageItems()) {
        if (message->id() == messageId)
            return message->raw()->requireItems().value(index);
    }
    return nullptr;
}

void TestRequirementRuns::checkNotRunAgain(URepairItem *item, int messageId, const QList<int> &indexes)
{
    std::vector<std::unique_ptr<QSignalSpy>> changes;
    for (int index : indexes) {
        QTRY_VERIFY_WITH_TIMEOUT(requirement(item, messageId, index)
                                     && requirement(item, messageId, index)->operatingStatus()
                                            == URequireAnalyze::Success,
                                 Patience);
        changes.push_back(std::make_unique<QSignalSpy>(requirement(item, messageId, index),
                                                       &URequireAnalyze::operatingStatusChanged));
    }
    // A run that starts changes its requirement's status at once.
    QTest::qWait(300);
    for (const auto &changed : changes)
        QCOMPARE(changed->count(), 0);
}

void TestRequirementRuns::everyTypeAnsweredOnce()
{
    const QString id = m_fixture.addStoredTicket();

    const QString page = m_pages.host();
    const QString source = m_pages.url("/source?body=I%20am%20MG2.");
    const QString file = m_pages.url("/speed?size=50000000");
    const QJsonArray requires{
        QJsonObject{{"type", "ping"}, {"name", "gateway"}, {"ip", "10.1.2.3"}, {"count", 4}},
        QJsonObject{{"type", "trace"}, {"name", "route"}, {"ip", "10.9.8.7"}},
        QJsonObject{{"type", "nslookup"}, {"name", "look"}, {"domainname", "game.example"}},
        QJsonObject{{"type", "fetch-ipl"}, {"domainname", page}},
        QJsonObject{{"type", "mg_connect_source"}, {"domainname", "mg.example"}, {"url", source}},
        QJsonObject{{"type", "bandwidth"}, {"name", "node"}, {"file", file}, {"samples", 3}},
        QJsonObject{{"type", "whois"}, {"name", "who"}, {"ip", "10.0.0.5"}},
        // After the background trace in target order: that one still runs.
        QJsonObject{{"type", "trace"}, {"name", "shown"}, {"ip", "10.99.9.9"}, {"foreground", true}},
    };
    const int asked = m_fixture.service().addEngineerEvent(
        id, {{"message", "Please run these"}, {"source", 2}, {"raw", QJsonObject{{"require", requires}}}});

    QList<URepairItem *> items = restore();
    QCOMPARE(items.size(), 1);
    URepairItem *item = items.first();
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), 7, Patience);
    // No eighth answer follows.
    QTest::qWait(500);
    QCOMPARE(m_fixture.comments(id).size(), 7);

    // Each answer names the message, what was run and its outcome, and
    // carries the requirement as the client read it; scalars as text.
    QMap<QString, QVariantMap> replies;
    for (const QJsonValue &comment : m_fixture.comments(id)) {
        QCOMPARE(ServiceFixture::parameter(comment.toObject(), "autoReply"), QStringLiteral("1"));
        QCOMPARE(ServiceFixture::parameter(comment.toObject(), "message"), QString());
        const QVariantMap payload = ServiceFixture::payload(comment);
        QCOMPARE(payload.keys(), QStringList{"reply"});
        const QVariantMap reply = payload.value("reply").toMap();
        QCOMPARE(reply.value("id").toString(), QString::number(asked));
        replies.insert(reply.value("message").toString(), reply);
    }
    const QString lines = QStringLiteral("first line\nsecond line");
    QCOMPARE(replies.value("ping gateway").value("result").toString(), lines);
    QCOMPARE(replies.value("ping gateway").value("require").toMap(),
             (QVariantMap{{"type", "ping"}, {"ip", "10.1.2.3"}, {"name", "gateway"}, {"count", "4"}}));
    QCOMPARE(replies.value("trace route").value("result").toString(), lines);
    QCOMPARE(replies.value("trace route").value("require").toMap(),
             (QVariantMap{{"type", "trace"}, {"ip", "10.9.8.7"}, {"name", "route"}}));
    QCOMPARE(replies.value("nslookup look").value("result").toString(), lines);
    QCOMPARE(replies.value("nslookup look").value("require").toMap(),
             (QVariantMap{{"type", "nslookup"}, {"domainname", "game.example"}, {"name", "look"}}));

    const QVariantMap fetch = replies.value(QStringLiteral("Detection %1 website connection").arg(page));
    QVERIFY(QRegularExpression(R"(^\{"env":"web7","timeused":"[0-9.e-]+","success":true\}$)")
                .match(fetch.value("result").toString())
                .hasMatch());
    QCOMPARE(fetch.value("require").toMap(), (QVariantMap{{"type", "fetch-ipl"}, {"domainname", page}}));

    const QVariantMap probe = replies.value("mg.example detect connection source");
    QVERIFY(probe.value("result").toString().contains("MG2"));
    // The address goes back in its display form.
    QCOMPARE(probe.value("require").toMap(), (QVariantMap{{"type", "mg_connect_source"},
                                                          {"domainname", "mg.example"},
                                                          {"url", QUrl(source).toString()}}));

    const QVariantMap speed = replies.value("node detect speed is finished");
    const QVariantMap measured = speed.value("result").toMap();
    QCOMPARE(measured.keys(), (QStringList{"average", "name", "samples"}));
    QCOMPARE(measured.value("name").toString(), QStringLiteral("node"));
    QVERIFY(measured.value("average").toString().toDouble() > 0);
    QVERIFY(measured.value("samples").toList().size() >= 3);
    QCOMPARE(speed.value("require").toMap(),
             (QVariantMap{{"type", "bandwidth"}, {"file", file}, {"name", "node"}, {"samples", "3"}}));

    // A type this client does not know is answered as such.
    QCOMPARE(replies.value("whois who").value("result").toString(),
             QStringLiteral("This client cannot run requirements of type whois"));
    QCOMPARE(replies.value("whois who").value("require").toMap(),
             (QVariantMap{{"type", "whois"}, {"ip", "10.0.0.5"}, {"name", "who"}}));

    // Posted answers settle their requirements; a measurement waits for the
    // service's copy of its answer.
    for (int index : {0, 1, 2, 3, 4, 6})
        QCOMPARE(requirement(item, asked, index)->operatingStatus(), URequireAnalyze::Success);
    URequireAnalyze *bandwidth = requirement(item, asked, 5);
    QCOMPARE(bandwidth->operatingStatus(), URequireAnalyze::Sending);
    item->reload();
    QTRY_COMPARE_WITH_TIMEOUT(bandwidth->operatingStatus(), URequireAnalyze::Success, Patience);
    QCOMPARE(item->messageItems().size(), 1);

    // A new start reads the answers back and runs nothing again.
    delete m_controller;
    m_controller = new URepairController;
    items = restore();
    QCOMPARE(items.size(), 1);
    item = items.first();
    checkNotRunAgain(item, asked, {0, 1, 2, 3, 4, 5, 6});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_fixture.comments(id).size(), 7);
    QCOMPARE(item->messageItems().size(), 1);
}

// Every console tool's answer names its requirement and has a result: a
// tool that wrote nothing and failed is answered with its standard error and
// how it ended.
void TestRequirementRuns::failedToolSaysWhy()
{
    m_tools.setStdout(QByteArray());
    m_tools.setStderr("ping: connect: Network is unreachable\n");
    m_tools.setExit("2");
    const QString result = QStringLiteral("ping: connect: Network is unreachable\n"
                                          "The tool wrote nothing on its standard output\n"
                                          "The tool exited with status 2");

    const QString id = m_fixture.addTicket().value("id").toString();
    const QJsonArray requires{
        QJsonObject{{"type", "ping"}, {"name", "gateway"}, {"ip", "10.1.2.3"}},
        QJsonObject{{"type", "trace"}, {"name", "route"}, {"ip", "10.9.8.7"}},
        QJsonObject{{"type", "nslookup"}, {"name", "look"}, {"domainname", "game.example"}},
    };
    const int asked = m_fixture.service().addEngineerEvent(
        id, {{"message", "Please run these"}, {"source", 2}, {"raw", QJsonObject{{"require", requires}}}});

    URepairItem *item = lookUp(id);
    QVERIFY(item);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), 3, Patience);
    QStringList types;
    for (const QJsonValue &comment : m_fixture.comments(id)) {
        const QVariantMap reply = ServiceFixture::payload(comment).value("reply").toMap();
        QCOMPARE(reply.value("id").toString(), QString::number(asked));
        QCOMPARE(reply.value("result").toString(), result);
        types << reply.value("require").toMap().value("type").toString();
    }
    types.sort();
    QCOMPARE(types, (QStringList{"nslookup", "ping", "trace"}));
    // Their copies settle them and are not shown.
    item->reload();
    for (int index : {0, 1, 2})
        QTRY_COMPARE_WITH_TIMEOUT(requirement(item, asked, index)->operatingStatus(), URequireAnalyze::Success,
                                  Patience);
    QCOMPARE(item->messageItems().size(), 1);
}

void TestRequirementRuns::failureBeforeRunAnswered_data()
{
    QTest::addColumn<QJsonObject>("unrunnable");
    QTest::addColumn<QString>("title");

    QTest::newRow("ping target taken for an option")
        << QJsonObject{{"type", "ping"}, {"name", "option"}, {"ip", "-f"}} << "ping option";
    QTest::newRow("fetch without a domain")
        << QJsonObject{{"type", "fetch-ipl"}, {"name", "nowhere"}} << "Detection  website connection";
}

// Requirements that fail before anything runs are answered at once, while
// the item is still being made from the ticket: the answer must still reach
// the service.
void TestRequirementRuns::failureBeforeRunAnswered()
{
    QFETCH(QJsonObject, unrunnable);
    QFETCH(QString, title);

    const QString id = m_fixture.addTicket().value("id").toString();
    const QJsonObject valid{{"type", "ping"}, {"name", "gateway"}, {"ip", "10.1.2.3"}};
    const QJsonObject raw{{"require", QJsonArray{unrunnable, valid}}};
    const int asked =
        m_fixture.service().addEngineerEvent(id, {{"message", "Please run these"}, {"source", 2}, {"raw", raw}});

    URepairItem *item = lookUp(id);
    QVERIFY(item);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), 2, Patience);
    QMap<QString, QString> results;
    for (const QJsonValue &comment : m_fixture.comments(id)) {
        const QVariantMap reply = ServiceFixture::payload(comment).value("reply").toMap();
        QCOMPARE(reply.value("id").toString(), QString::number(asked));
        results.insert(reply.value("message").toString(), reply.value("result").toString());
    }
    QCOMPARE(results.size(), 2);
    QCOMPARE(results.value(title), QStringLiteral("The detection was not run: its parameters are not valid"));
    QCOMPARE(results.value("ping gateway"), QStringLiteral("first line\nsecond line"));
    for (int index : {0, 1})
        QTRY_COMPARE_WITH_TIMEOUT(requirement(item, asked, index)->operatingStatus(), URequireAnalyze::Success,
                                  Patience);

    // A new start reads the answers back and runs nothing again.
    delete m_controller;
    m_controller = new URepairController;
    item = lookUp(id);
    QVERIFY(item);
    checkNotRunAgain(item, asked, {0, 1});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_fixture.comments(id).size(), 2);
}

void TestRequirementRuns::bandwidthOneAfterTheOther()
{
    const QString id = m_fixture.addStoredTicket();
    // Queued in the order of their addresses. Six seconds each: the five
    // filings below must end while the measurements still run.
    const QJsonArray requires{
        QJsonObject{{"type", "bandwidth"}, {"name", "near"}, {"file", m_pages.url("/a-near?size=50000000")}, {"samples", 8}},
        QJsonObject{{"type", "bandwidth"}, {"name", "far"}, {"file", m_pages.url("/b-far?size=50000000")}, {"samples", 8}},
    };
    const int asked = m_fixture.service().addEngineerEvent(id, {{"raw", QJsonObject{{"require", requires}}}});

    const QList<URepairItem *> items = restore();
    QCOMPARE(items.size(), 1);
    QPointer<URepairItem> item = items.first();
    URequireAnalyze *near = requirement(item, asked, 0);
    URequireAnalyze *far = requirement(item, asked, 1);
    QVERIFY(near && far);
    // The second starts only once the first has its measurement.
    bool nearMeasuredFirst = false;
    connect(far, &URequireAnalyze::downloadSpeedTestStarted, this,
            [&] { nearMeasuredFirst = near->average() > 0 && far->sampleValues().size() == 1; });
    QVERIFY(item->requirementRuns()->hasWaitingAnswer());

    // Dropped from the list while measuring: it stays until both answers are
    // posted, then goes.
    for (int i = 0; i < 5; ++i) {
        QSignalSpy filed(m_controller, &URepairController::addRepairSuccess);
        m_controller->addRepair(2, 0, "user@example.com", "more", "player", "http://example.com/", QVariantMap());
        QVERIFY(filed.wait(Patience));
    }
    QVERIFY(!m_controller->repairItemList().contains(item.data()));
    QVERIFY(item);
    QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), Patience);

    QVERIFY(nearMeasuredFirst);
    const QJsonArray posted = m_fixture.comments(id);
    QCOMPARE(posted.size(), 2);
    QCOMPARE(ServiceFixture::payload(posted.at(0)).value("reply").toMap().value("message").toString(),
             QStringLiteral("near detect speed is finished"));
    QCOMPARE(ServiceFixture::payload(posted.at(1)).value("reply").toMap().value("message").toString(),
             QStringLiteral("far detect speed is finished"));
}

void TestRequirementRuns::bandwidthWithoutFileIsAnswered()
{
    const QString id = m_fixture.addStoredTicket();
    const QJsonArray requires{
        QJsonObject{{"type", "bandwidth"}, {"name", "nofile"}, {"file", ""}, {"samples", 3}},
        QJsonObject{{"type", "bandwidth"}, {"name", "node"}, {"file", m_pages.url("/node?size=50000000")},
                    {"samples", 3}},
    };
    m_fixture.service().addEngineerEvent(id, {{"raw", QJsonObject{{"require", requires}}}});

    QCOMPARE(restore().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), 2, Patience);
    // No third answer follows.
    QTest::qWait(500);
    const QJsonArray posted = m_fixture.comments(id);
    QCOMPARE(posted.size(), 2);
    QCOMPARE(ServiceFixture::payload(posted.at(0)).value("reply").toMap().value("message").toString(),
             QStringLiteral("nofile detect speed failed, please check detect url :  "));
    QCOMPARE(ServiceFixture::payload(posted.at(1)).value("reply").toMap().value("message").toString(),
             QStringLiteral("node detect speed is finished"));
}

void TestRequirementRuns::dnsSuggestion_data()
{
    QTest::addColumn<QString>("pkexecExit");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("status");

    QTest::newRow("set") << "0" << "Success" << int(USuggestAnalyze::Success);
    QTest::newRow("prompt dismissed") << "126" << "Fail" << int(USuggestAnalyze::Fail);
}

void TestRequirementRuns::dnsSuggestion()
{
    QFETCH(QString, pkexecExit);
    QFETCH(QString, result);
    QFETCH(int, status);
    if (!m_elevation->isValid())
        QSKIP(qPrintable(m_elevation->error()));
    qputenv("HELVANE_STANDIN_PKEXEC_EXIT", pkexecExit.toUtf8());

    const QString id = m_fixture.addStoredTicket();
    const QJsonObject dns{{"type", "DNS"}, {"name", "fast"}, {"preferred", "8.8.8.8"}, {"alternate", "8.8.4.4"}};
    const int suggested = m_fixture.service().addEngineerEvent(
        id, {{"message", "Try these servers"}, {"raw", QJsonObject{{"suggest", QJsonArray{dns}}}}});

    const QList<URepairItem *> items = restore();
    QCOMPARE(items.size(), 1);
    URepairItem *item = items.first();
    QCOMPARE(item->suggestMessageItems().size(), 1);
    UMessageItem *message = item->suggestMessageItems().first();
    USuggestAnalyze *suggest = message->raw()->suggestItems().first();
    QCOMPARE(suggest->settingStatus(), USuggestAnalyze::NotSet);
    // Nothing is changed before the user asks for it.
    QTest::qWait(300);
    QVERIFY(m_fixture.comments(id).isEmpty());

    item->optimizeDns(suggested, suggest);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), 1, Patience);
    QCOMPARE(int(suggest->settingStatus()), status);
    const QVariantMap payload = ServiceFixture::payload(m_fixture.comments(id).first());
    QCOMPARE(payload.keys(), QStringList{"reply"});
    const QVariantMap reply = payload.value("reply").toMap();
    QCOMPARE(reply.value("id").toString(), QString::number(suggested));
    QCOMPARE(reply.value("message").toString(), QStringLiteral("Setting DNS server"));
    QCOMPARE(reply.value("result").toString(), result);
    QCOMPARE(reply.value("suggest").toMap(), dns.toVariantMap());

    // The service's copy confirms it; the message has its answer.
    item->reload();
    QTRY_VERIFY_WITH_TIMEOUT(item->suggestMessageItems().isEmpty(), Patience);
    QCOMPARE(int(suggest->settingStatus()), status);
    QCOMPARE(item->messageItems().size(), 1);
    QCOMPARE(m_fixture.comments(id).size(), 1);
}

// A foreground requirement is the ticket page's; those after it, and each
// of two with one type and target, are still answered in the background.
void TestRequirementRuns::backgroundRequirementsAllRun()
{
    const QString id = m_fixture.addTicket().value("id").toString();
    const QJsonArray requires{
        QJsonObject{{"type", "ping"}, {"name", "shown"}, {"ip", "10.1.1.1"}, {"foreground", true}},
        QJsonObject{{"type", "ping"}, {"name", "behind"}, {"ip", "10.1.1.2"}},
        QJsonObject{{"type", "trace"}, {"name", "one"}, {"ip", "10.2.2.2"}},
        QJsonObject{{"type", "trace"}, {"name", "two"}, {"ip", "10.2.2.2"}},
    };
    const int asked = m_fixture.service().addEngineerEvent(
        id, {{"message", "Please run these"}, {"source", 2}, {"raw", QJsonObject{{"require", requires}}}});

    URepairItem *item = lookUp(id);
    QVERIFY(item);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), 3, Patience);
    QStringList titles;
    for (const QJsonValue &comment : m_fixture.comments(id))
        titles << ServiceFixture::payload(comment).value("reply").toMap().value("message").toString();
    titles.sort();
    QCOMPARE(titles, (QStringList{"ping behind", "trace one", "trace two"}));
    for (int index : {1, 2, 3})
        QTRY_COMPARE_WITH_TIMEOUT(requirement(item, asked, index)->operatingStatus(), URequireAnalyze::Success,
                                  Patience);
    QCOMPARE(requirement(item, asked, 0)->operatingStatus(), URequireAnalyze::Sending);

    // The service's copies of the answers come back: nothing runs again.
    QSignalSpy content(item, &URepairItem::statusChanged);
    item->reload();
    QVERIFY(content.wait(Patience));
    checkNotRunAgain(item, asked, {1, 2, 3});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_fixture.comments(id).size(), 3);
}

void TestRequirementRuns::failedAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("retried");

    QTest::newRow("refused") << 403 << "{}" << false;
    QTest::newRow("ticket gone") << 404 << R"({"error":3003})" << false;
    QTest::newRow("invalid parameter") << 400 << R"({"error":3002})" << false;
    QTest::newRow("not an image") << 400 << R"({"error":4005})" << false;
    QTest::newRow("fault of the service") << 500 << "{}" << true;
    QTest::newRow("sent too often") << 400 << R"({"error":4001})" << true;
}

// An automatic answer is posted again only while that can still help, at
// growing intervals and a limited number of times; then its requirement
// has failed and the ticket waits for it no longer.
void TestRequirementRuns::failedAnswer()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(bool, retried);

    const QString id = m_fixture.addTicket().value("id").toString();
    const QJsonObject ping{{"type", "ping"}, {"name", "gateway"}, {"ip", "10.1.2.3"}};
    const int asked = m_fixture.service().addEngineerEvent(
        id, {{"message", "Please ping"}, {"source", 2}, {"raw", QJsonObject{{"require", QJsonArray{ping}}}}});
    m_fixture.service().setNextReply(
        {{"path", "/comment$"}, {"status", status}, {"body", body}, {"count", 2 * UMessageItem::ResendLimit}});

    URepairItem *item = lookUp(id);
    QVERIFY(item);
    item->reloadTimer()->stop();
    URequireAnalyze *require = requirement(item, asked, 0);
    QVERIFY(require);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), 1, Patience);

    if (retried) {
        QList<UMessageItem *> answers;
        for (UMessageItem *child : item->findChildren<UMessageItem *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->user() == UMessageItem::TestingTool)
                answers << child;
        }
        QCOMPARE(answers.size(), 1);
        auto *timer = answers.first()->findChild<QTimer *>();
        QVERIFY(timer);
        int interval = UMessageItem::ResendInterval;
        for (int post = 1; post <= UMessageItem::ResendLimit; ++post) {
            QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), Patience);
            QCOMPARE(timer->interval(), interval);
            QCOMPARE(require->operatingStatus(), URequireAnalyze::Sending);
            interval = qMin(2 * interval, UMessageItem::MaxResendInterval);
            // The wait passes at once.
            timer->stop();
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
            QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), post + 1, Patience);
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(require->operatingStatus(), URequireAnalyze::Failed, Patience);
    QTRY_VERIFY(!item->requirementRuns()->hasWaitingAnswer());
    QCOMPARE(m_fixture.comments(id).size(), retried ? 1 + UMessageItem::ResendLimit : 1);

    // Nor does anything start it again; a start would post at once, and
    // the service fails the post at once.
    QVERIFY(!item->requirementRuns()->start(require));
    QTest::qWait(500);
    QCOMPARE(m_fixture.comments(id).size(), retried ? 1 + UMessageItem::ResendLimit : 1);
    QCOMPARE(require->operatingStatus(), URequireAnalyze::Failed);

    // Nor after a new start, which reads the requirement from the ticket
    // again and finds no answer there.
    delete m_controller;
    m_controller = new URepairController;
    item = lookUp(id);
    QVERIFY(item);
    QCOMPARE(requirement(item, asked, 0)->operatingStatus(), URequireAnalyze::Failed);
    QTest::qWait(500);
    QCOMPARE(m_fixture.comments(id).size(), retried ? 1 + UMessageItem::ResendLimit : 1);
    QVERIFY(!item->requirementRuns()->hasWaitingAnswer());
}

// The post of an answer outlasts the time-out, and the service keeps it all
// the same: once its copy is back, the answer is not posted again.
void TestRequirementRuns::timedOutAnswerNotRepeated()
{
    const QString id = m_fixture.addTicket().value("id").toString();
    const QJsonObject ping{{"type", "ping"}, {"name", "gateway"}, {"ip", "10.1.2.3"}};
    const int asked = m_fixture.service().addEngineerEvent(
        id, {{"message", "Please ping"}, {"source", 2}, {"raw", QJsonObject{{"require", QJsonArray{ping}}}}});
    m_controller->apiManager()->setTimeout(1);
    m_fixture.service().setNextReply({{"path", "/comment$"}, {"delay", 3}});

    URepairItem *item = lookUp(id);
    QVERIFY(item);
    item->reloadTimer()->stop();
    URequireAnalyze *require = requirement(item, asked, 0);
    QVERIFY(require);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.service().ticket(id).value("events").toArray().size(), 2, Patience);
    QVERIFY(item->requirementRuns()->hasWaitingAnswer());

    // The reload brings the service's copy of the answer.
    item->reload();
    QTRY_COMPARE_WITH_TIMEOUT(require->operatingStatus(), URequireAnalyze::Success, Patience);
    QTRY_VERIFY(!item->requirementRuns()->hasWaitingAnswer());
    QCOMPARE(m_fixture.comments(id).size(), 1);
}

// The service takes every post and read but answers too late, with the
// ticket's reloads running: the answer is not posted again while no read
// has shown that the service did not keep it.
void TestRequirementRuns::slowServiceAnswerPostedOnce()
{
    const QString id = m_fixture.addTicket().value("id").toString();
    const QJsonObject ping{{"type", "ping"}, {"name", "gateway"}, {"ip", "10.1.2.3"}};
    const int asked = m_fixture.service().addEngineerEvent(
        id, {{"message", "Please ping"}, {"source", 2}, {"raw", QJsonObject{{"require", QJsonArray{ping}}}}});
    m_tools.setSleep(1);
    URepairItem *item = lookUp(id);
    QVERIFY(item);
    QVERIFY(item->reloadTimer()->isActive());
    item->reloadTimer()->setInterval(500);
    URequireAnalyze *require = requirement(item, asked, 0);
    QVERIFY(require);

    m_controller->apiManager()->setTimeout(1);
    // Long enough for the answer, its wait and a post again to time out.
    m_fixture.service().setNextReply({{"path", "^/api/v1/troubleshooting/[^/]+(/comment)?$"}, {"hold", 3}, {"window", 8}});
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), 1, Patience);
    UMessageItem *answer = nullptr;
    for (UMessageItem *child : item->findChildren<UMessageItem *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->user() == UMessageItem::TestingTool)
            answer = child;
    }
    QVERIFY(answer);
    auto *wait = answer->findChild<QTimer *>();
    QVERIFY(wait);
    QTRY_VERIFY_WITH_TIMEOUT(wait->isActive(), Patience);
    // Its wait passes at once: the reads still time out.
    wait->stop();
    QVERIFY(QMetaObject::invokeMethod(wait, "timeout"));

    // Once the service answers in time again, a reload brings the copy.
    QTRY_COMPARE_WITH_TIMEOUT(require->operatingStatus(), URequireAnalyze::Success, Patience);
    QTRY_VERIFY(!item->requirementRuns()->hasWaitingAnswer());
    QCOMPARE(m_fixture.comments(id).size(), 1);
    QCOMPARE(m_fixture.service().ticket(id).value("events").toArray().size(), 2);
}

QTEST_MAIN(TestRequirementRuns)
#include "tst_requirementruns.moc"

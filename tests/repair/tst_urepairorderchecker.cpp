#include "servicefixture.h"
#include "uhelvanenetworkreply.h"
#include "umachineidentity.h"
#include "urepairorderchecker.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QtTest>

// The order checker against the stand-in service. Day names come from the
// system locale; ctest runs this once with LC_ALL=C and once in Chinese.
class TestURepairOrderChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void checksAtOnceAndEveryThirtySeconds();
    void serviceMaintenanceTexts_data();
    void serviceMaintenanceTexts();
    void serviceMaintenanceGatesOtherChecks();
    void gameMaintenanceList();
    void unreadableTimesAreLeftOut();
    void recentTicketDecidesSendable();
    void failedCheckOnlyReportsError();
    void verifyUrl();

private:
    static bool chinese() { return QLocale::system().name().startsWith("zh"); }
    // Waits until the service has count requests and the checker has
    // handled every answer.
    void waitForRequests(const URepairOrderChecker &checker, int count);
    // What the service was asked, in text order.
    QStringList requestedTargets();
    // What one check asks while the service is not under maintenance.
    static QStringList fullCheck();

    ServiceFixture m_fixture;
    StandInService &m_service = m_fixture.service();
};

void TestURepairOrderChecker::initTestCase()
{
    // The Chinese run must really see a Chinese system locale.
    QCOMPARE(chinese(), qEnvironmentVariable("LC_ALL").startsWith("zh"));
    QVERIFY(m_fixture.isReady());
}

void TestURepairOrderChecker::init()
{
    m_service.reset();
}

void TestURepairOrderChecker::waitForRequests(const URepairOrderChecker &checker, int count)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_service.requests().size(), count, 60000);
    // Each call goes once its answer has been handled.
    QTRY_VERIFY_WITH_TIMEOUT(checker.findChildren<UHelvaneNetworkReply *>().isEmpty(), 60000);
}

QStringList TestURepairOrderChecker::requestedTargets()
{
    QStringList targets;
    for (const QJsonValue &request : m_service.requests())
        targets << request["target"].toString();
    targets.sort();
    return targets;
}

QStringList TestURepairOrderChecker::fullCheck()
{
    return {"/api/v1/?", "/api/v1/maintenance?", "/api/v1/troubleshooting/recent/" + machineIdentity() + "?"};
}

void TestURepairOrderChecker::checksAtOnceAndEveryThirtySeconds()
{
    QElapsedTimer clock;
    clock.start();
    URepairOrderChecker checker;
    waitForRequests(checker, 3);
    QCOMPARE(requestedTargets(), fullCheck());

    QTRY_COMPARE_WITH_TIMEOUT(m_service.requests().size(), 6, 90000);
    QVERIFY2(clock.elapsed() >= 29000, qPrintable(QString::number(clock.elapsed())));
}

void TestURepairOrderChecker::serviceMaintenanceTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");

    // Day names in the program's language, whatever the system's (this
    // test runs under a C and a Chinese system). 2015-06-01 was a Monday.
    QTest::newRow("over midnight") << "zh_CN" << "2015-06-01 23:00:00" << "2015-06-02 01:00:00"
                                   << "06/01(周一) 23:00" << "06/02(周二) 01:00";
    QTest::newRow("same day") << "zh_CN" << "2015-06-01 23:00:00" << "2015-06-01 23:30:00"
                              << "06/01(周一) 23:00" << "23:30";
    QTest::newRow("in English") << "en_US" << "2015-06-01 23:00:00" << "2015-06-02 01:00:00"
                                << "06/01(Mon) 23:00" << "06/02(Tue) 01:00";
    QTest::newRow("UTC time is not converted") << "zh_CN" << "2015-06-07T08:05:00Z" << "2015-06-07T09:00:00Z"
                                               << "06/07(周日) 08:05" << "09:00";
}

void TestURepairOrderChecker::serviceMaintenanceTexts()
{
    QFETCH(QString, language);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, startText);
    QFETCH(QString, endText);

    const QLocale previous;
    QLocale::setDefault(QLocale(language));
    auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
    m_service.setServiceMaintenance(start, end);
    URepairOrderChecker checker;
    QSignalSpy underMaintenance(&checker, &URepairOrderChecker::troubleshootingSystemUnderMaintenance);
    QVERIFY(underMaintenance.wait(60000));
    QCOMPARE(underMaintenance.first().at(0).toString(), startText);
    QCOMPARE(underMaintenance.first().at(1).toString(), endText);
}

void TestURepairOrderChecker::serviceMaintenanceGatesOtherChecks()
{
    m_service.setServiceMaintenance("2015-06-01 23:00:00", "2015-06-01 23:30:00");
    URepairOrderChecker checker;
    QSignalSpy underMaintenance(&checker, &URepairOrderChecker::troubleshootingSystemUnderMaintenance);
    QSignalSpy finished(&checker, &URepairOrderChecker::troubleshootingSystemMaintenanceFinished);
    QVERIFY(underMaintenance.wait(60000));
    waitForRequests(checker, 3);

    // While the service is down only the service itself is asked, and it
    // is reported at every check.
    m_service.clearRequests();
    checker.periodicCheckTask();
    QTRY_COMPARE_WITH_TIMEOUT(underMaintenance.count(), 2, 60000);
    QCOMPARE(m_service.requests().size(), 1);
    QCOMPARE(m_service.lastRequest().value("target").toString(), QStringLiteral("/api/v1/?"));

    // The check that asked only for the service tells whoever waits for
    // its maintenance list, once the check is under way.
    QSignalSpy listFailed(&checker, &URepairOrderChecker::maintenanceInfoFailed);
    checker.periodicCheckTask();
    QCOMPARE(listFailed.count(), 0);
    QVERIFY(listFailed.wait(60000));
    QCOMPARE(listFailed.first().at(0).toInt(), 503);
    QTRY_COMPARE_WITH_TIMEOUT(underMaintenance.count(), 3, 60000);

    // The end is reported once, at the change, and what the checks left
    // out meanwhile is asked for at once.
    m_service.endServiceMaintenance();
    m_service.clearRequests();
    checker.periodicCheckTask();
    QVERIFY(finished.wait(60000));
    waitForRequests(checker, 3);
    QCOMPARE(requestedTargets(), fullCheck());
    checker.periodicCheckTask();
    waitForRequests(checker, 6);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(underMaintenance.count(), 3);
    // The check that found the end had not asked for the list either.
    QCOMPARE(listFailed.count(), 2);
}

void TestURepairOrderChecker::gameMaintenanceList()
{
    m_service.setGameMaintenance({QJsonObject{{"category", 1000},
                                              {"start", "2015-06-01 23:00:00"},
                                              {"end", "2015-06-01 23:30:00"}},
                                  QJsonObject{{"category", 12},
                                              {"start", "2015-06-01 23:00:00"},
                                              {"end", "2015-06-02 01:00:00"}}});
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
    URepairOrderChecker checker;
    QSignalSpy updated(&checker, &URepairOrderChecker::maintenanceInfoUpdated);
    QVERIFY(updated.wait(60000));
    const QVariantList list = updated.first().at(0).toList();
    QCOMPARE(list.size(), 2);
    const QVariantMap portal = list[0].toMap();
    QCOMPARE(portal.value(checker.property("CATEGORY_KEY").toString()).toInt(), 1000);
    QCOMPARE(portal.value("startTime").toString(), QStringLiteral("06/01(周一) 23:00"));
    QCOMPARE(portal.value("endTime").toString(), QStringLiteral("23:30"));
    QCOMPARE(list[1].toMap().value(checker.property("END_TIME_KEY").toString()).toString(),
             QStringLiteral("06/02(周二) 01:00"));
    QCOMPARE(checker.property("START_TIME_KEY").toString(), QStringLiteral("startTime"));

    m_service.setGameMaintenance({});
    checker.periodicCheckTask();
    QVERIFY(updated.wait(60000));
    QVERIFY(updated.last().at(0).toList().isEmpty());
}

// An entry counts only when both of its times read and it does not end
// before it starts; the others are dropped, whatever their game.
void TestURepairOrderChecker::unreadableTimesAreLeftOut()
{
    const QJsonValue good = QStringLiteral("2015-06-01 23:00:00");
    const QJsonValue later = QStringLiteral("2015-06-02 01:00:00");
    const QList<QPair<QJsonValue, QJsonValue>> unreadable = {
        {QStringLiteral(""), later},
        {good, QStringLiteral("")},
        {QJsonValue::Null, later},
        {good, QJsonValue::Null},
        {QStringLiteral("soon"), later},
        {good, QStringLiteral("2015-13-45 99:00:00")},
        {good, QStringLiteral("2015-06-01 22:59:59")},
        {QJsonValue(), later},
    };
    QJsonArray games;
    int category = 1;
    for (const auto &times : unreadable) {
        QJsonObject entry{{"category", category++}};
        if (!times.first.isUndefined())
            entry.insert("start", times.first);
        entry.insert("end", times.second);
        games.append(entry);
    }
    // A span of no length still reads.
    games.append(QJsonObject{{"category", 12}, {"start", good}, {"end", good}});
    games.append(QJsonObject{{"category", 1000}, {"start", QJsonValue::Null}, {"end", later}});
    m_service.setGameMaintenance(games);

    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
    URepairOrderChecker checker;
    QSignalSpy updated(&checker, &URepairOrderChecker::maintenanceInfoUpdated);
    QVERIFY(updated.wait(60000));
    const QVariantList list = updated.first().at(0).toList();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].toMap().value("category").toInt(), 12);
    QCOMPARE(list[0].toMap().value("endTime").toString(), QStringLiteral("23:00"));
}

void TestURepairOrderChecker::recentTicketDecidesSendable()
{
    m_service.setRecentIds({"10001"}, machineIdentity());
    URepairOrderChecker checker;
    QSignalSpy sendable(&checker, &URepairOrderChecker::repairOrderSendableUpdated);
    QVERIFY(sendable.wait(60000));
    QCOMPARE(sendable.last().at(0).toBool(), false);

    m_service.setRecentIds({}, machineIdentity());
    checker.periodicCheckTask();
    QVERIFY(sendable.wait(60000));
    QCOMPARE(sendable.last().at(0).toBool(), true);
}

void TestURepairOrderChecker::failedCheckOnlyReportsError()
{
    m_service.replyNext(500, "{}", "/maintenance");
    URepairOrderChecker checker;
    QSignalSpy errors(&checker, &URepairOrderChecker::networkError);
    QSignalSpy updated(&checker, &URepairOrderChecker::maintenanceInfoUpdated);
    QSignalSpy sendable(&checker, &URepairOrderChecker::repairOrderSendableUpdated);
    QSignalSpy listFailed(&checker, &URepairOrderChecker::maintenanceInfoFailed);
    QVERIFY(errors.wait(60000));
    QVERIFY(sendable.count() == 1 || sendable.wait(60000));
    waitForRequests(checker, 3);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().at(0).toInt(), 299);
    QCOMPARE(errors.first().at(1).toString(), QStringLiteral("Operation failed, please try again later"));
    QCOMPARE(updated.count(), 0);
    // Whoever waits for the list hears that it did not come.
    QCOMPARE(listFailed.count(), 1);
    QCOMPARE(listFailed.first(), errors.first());
}

void TestURepairOrderChecker::verifyUrl()
{
    m_service.setKnownHosts({"game.example.org"});
    URepairOrderChecker checker;
    waitForRequests(checker, 3);
    QSignalSpy verified(&checker, &URepairOrderChecker::verifyUrlFinished);
    QSignalSpy errors(&checker, &URepairOrderChecker::networkError);

    checker.verifyUrl("game.example.org/start");
    QVERIFY(verified.wait(60000));
    QCOMPARE(verified.last(), (QVariantList{true, "game.example.org/start"}));
    checker.verifyUrl("unknown.example.org");
    QVERIFY(verified.wait(60000));
    QCOMPARE(verified.last(), (QVariantList{false, "unknown.example.org"}));

    // Two checks under way at once: each verdict names the text it judged,
    // whichever comes first.
    verified.clear();
    checker.verifyUrl("unknown.example.org/other");
    checker.verifyUrl("game.example.org");
    QTRY_COMPARE_WITH_TIMEOUT(verified.count(), 2, 60000);
    QMap<QString, bool> verdicts;
    for (const QVariantList &arguments : qAsConst(verified))
        verdicts.insert(arguments.at(1).toString(), arguments.at(0).toBool());
    QCOMPARE(verdicts, (QMap<QString, bool>{{"unknown.example.org/other", false}, {"game.example.org", true}}));

    m_service.replyNext(400, "{\"error\":3002}", "/host/");
    checker.verifyUrl("game.example.org");
    QVERIFY(errors.wait(60000));
    QCOMPARE(errors.last().at(0).toInt(), 3002);
    QCOMPARE(verified.count(), 2);
}

QTEST_GUILESS_MAIN(TestURepairOrderChecker)
#include "tst_urepairorderchecker.moc"

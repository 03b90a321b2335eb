/*
 * Runs ULoadRepairs against a local test service and checks the list of stored tickets it
 * delivers: its order, its retries, its error reports and what a second load does. Before each
 * test the store and the service are emptied; a test then stores tickets through the fixture,
 * starts a load inside a Load, whose spies record the signals, and compares the records with the
 * tokens and requests the fixture knows. The damaged store test goes one level up, through
 * URepairController, over a settings file it has rewritten entry by entry.
 */
#include "bstorage.h"
#include "servicefixture.h"
#include "uhelvaneapimanager.h"
#include "uloadrepairs.h"
#include "urepaircontroller.h"
#include "urepairitem.h"

#include <QSettings>
#include <QtTest>

using Record = UTroubleshootingContainer::Troubleshooting;
using Records = QList<Record>;

class TestULoadRepairs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void restoresInStoredOrder();
    void unknownTicketKeepsItsPlace();
    void retries_data();
    void retries();
    void errorReportedOnce();
    void nothingStored();
    void loadAgainStartsOver();
    void makesItsOwnClient();
    void damagedStoreListsWhatItHolds_data();
    void damagedStoreListsWhatItHolds();

private:
    // Three tickets on the service, stored oldest first; ids newest first.
    QStringList storeThree();

    // Lives as long as the test object, so the service keeps running between tests and init() has
    // to empty it.
    ServiceFixture m_fixture;
    // Made once in initTestCase() and owned by the test object through its parent; the loads share
    // it, except in makesItsOwnClient().
    UHelvaneApiManager *m_apiManager = nullptr;
};

namespace {

QStringList idsOf(const Records &records)
{
    QStringList ids;
    for (const Record &record : records)
        ids << record.id;
    return ids;
}

// A loader with a record of what it emitted.
struct Load
{
    // Constructing a Load does not start the loader, so the spies are in place before a test calls
    // load().
    explicit Load(UHelvaneApiManager *apiManager)
        : loader(apiManager)
    {
    }

    // What the first success carried, once it came.
    Records records()
    {
        // QSignalSpy::wait() waits for a new emission, so a success that has already come must
        // skip it or cost the whole minute. After a timeout the empty list makes the id comparison
        // of the caller fail.
        if (success.isEmpty() && !success.wait(60000))
            return Records();
        return success.first().first().value<Records>();
    }

    // Declared before the spies because members are built in this order and each spy connects to
    // the loader.
    ULoadRepairs loader;
    QSignalSpy success{&loader, &ULoadRepairs::success};
    QSignalSpy error{&loader, &ULoadRepairs::error};
    QSignalSpy fail{&loader, &ULoadRepairs::fail};
    QSignalSpy finish{&loader, &ULoadRepairs::finish};
};

} // namespace

void TestULoadRepairs::initTestCase()
{
    QVERIFY(m_fixture.service().isRunning());
    // The spies keep signal arguments as QVariant, from which records() takes the list back.
    qRegisterMetaType<Records>();
    m_apiManager = new UHelvaneApiManager(this);
}

void TestULoadRepairs::init()
{
    // Tests count requests exactly and nothingStored() expects none at all, so nothing may carry
    // over from the test before.
    m_fixture.service().reset();
    ServiceFixture::clearStore();
}

QStringList TestULoadRepairs::storeThree()
{
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        // Prepending turns the order of creation into the expected order of the list: tickets
        // stored as A, B, C give C, B, A.
        ids.prepend(m_fixture.addStoredTicket({{"status", 2}, {"url", "http://example.com/"}}));
    }
    return ids;
}

void TestULoadRepairs::restoresInStoredOrder()
{
    const QStringList ids = storeThree();
    // The newest answers last, the oldest first.
    m_fixture.service().delayNext(1.0, "/troubleshooting/" + ids.at(0) + "$");
    // Together with the delay above, the answers come in the order third, second, first: at once,
    // after half a second and after a second.
    m_fixture.service().delayNext(0.5, "/troubleshooting/" + ids.at(1) + "$");

    Load run(m_apiManager);
    run.loader.load();

    const Records records = run.records();
    // A list built in the order of arrival would be the exact reverse and fail here.
    QCOMPARE(idsOf(records), ids);
    for (const Record &record : records) {
        QCOMPARE(record.token, m_fixture.tokenOf(record.id));
        QCOMPARE(record.status, 2);
    }
    QCOMPARE(run.finish.count(), 1);
    QCOMPARE(run.error.count(), 0);

    // Each ticket was asked for once, with its token and not as being read.
    const QJsonArray requests = m_fixture.requestsTo("GET", "/troubleshooting/[^/]+");
    QCOMPARE(requests.size(), 3);
    for (const QJsonValue &request : requests) {
        // The id is the last section of the path, which gives the token to expect for this
        // request.
        const QString id = request.toObject().value("path").toString().section('/', -1);
        QCOMPARE(ServiceFixture::parameter(request.toObject(), "token"), m_fixture.tokenOf(id));
        QCOMPARE(ServiceFixture::parameter(request.toObject(), "reading"), QStringLiteral("0"));
    }
}

void TestULoadRepairs::unknownTicketKeepsItsPlace()
{
    QStringList ids = storeThree();
    // Stored on the client but unknown to the service. Being stored last, it belongs at the head
    // of the list.
    ServiceFixture::storeTicket("99999", "lost-token");
    ids.prepend("99999");

    Load run(m_apiManager);
    run.loader.load();

    const Records records = run.records();
    QCOMPARE(idsOf(records), ids);
    // The record of a ticket that was not found carries its id alone: no token, no valid date,
    // status 0.
    QVERIFY(records.first().token.isEmpty());
    QVERIFY(!records.first().create.isValid());
    QCOMPARE(records.first().status, 0);
    // The second argument of success lists the tickets that could not be read. One that was not
    // found is not among them.
    QCOMPARE(run.success.first().at(1).toStringList(), QStringList());
    QCOMPARE(records.at(1).token, m_fixture.tokenOf(ids.at(1)));
    QCOMPARE(run.error.count(), 0);
    // Not found is final: no retry.
    QCOMPARE(m_fixture.requestsTo("GET", "/troubleshooting/99999").size(), 1);
}

void TestULoadRepairs::retries_data()
{
    QTest::addColumn<QJsonObject>("failures");
    // Requests expected for the failing ticket, the first try included; 0 makes the test accept
    // two or three.
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("loaded");

    // Tries one to three fail and the fourth is answered; with a count of 4 in the next row, the
    // last try fails as well.
    QTest::newRow("three failures, fourth try loads") << QJsonObject{{"count", 3}} << 4 << true;
    QTest::newRow("four failures give up on that ticket") << QJsonObject{{"count", 4}} << 4 << false;
    // The retries are spaced: two seconds of errors cost one or two of
    // them (0 below), not all.
    QTest::newRow("a short outage passes") << QJsonObject{{"window", 2.0}} << 0 << true;
}

void TestULoadRepairs::retries()
{
    QFETCH(QJsonObject, failures);
    QFETCH(int, requests);
    QFETCH(bool, loaded);

    const QStringList ids = storeThree();
    // The middle ticket fails, so its neighbours on both sides show that the rest of the list is
    // not affected.
    const QString failing = ids.at(1);
    // The closing $ ends the pattern at this id, so a longer id with the same beginning does not
    // take up the failures.
    failures.insert("path", QString("/troubleshooting/" + failing + "$"));
    failures.insert("status", 500);
    failures.insert("body", "{}");
    m_fixture.service().setNextReply(failures);

    Load run(m_apiManager);
    run.loader.load();

    const Records records = run.records();
    QCOMPARE(idsOf(records), ids);
    const int asked = m_fixture.requestsTo("GET", "/troubleshooting/" + failing).size();
    if (requests > 0)
        QCOMPARE(asked, requests);
    else
        QVERIFY2(asked == 2 || asked == 3, qPrintable(QString::number(asked)));
    // A ticket that could not be read keeps its token: its reloads need it.
    QCOMPARE(records.at(1).token, m_fixture.tokenOf(failing));
    // A valid creation date is the sign that the record was filled from an answer and not just
    // from the store.
    QCOMPARE(records.at(1).create.isValid(), loaded);
    QCOMPARE(run.success.first().at(1).toStringList(), loaded ? QStringList() : QStringList{failing});
    QCOMPARE(records.at(0).token, m_fixture.tokenOf(ids.at(0)));
    QCOMPARE(records.at(2).token, m_fixture.tokenOf(ids.at(2)));
    QCOMPARE(run.error.count(), loaded ? 0 : 1);
    if (!loaded)
        QCOMPARE(run.error.first().first().toInt(), 299);
    // Giving up on one ticket is reported through error; fail stays silent and the load still
    // finishes once.
    QCOMPARE(run.fail.count(), 0);
    QCOMPARE(run.finish.count(), 1);
}

void TestULoadRepairs::errorReportedOnce()
{
    const QStringList ids = storeThree();
    // Eight failures are four tries for each of the two tickets, so both are given up while the
    // middle one loads.
    m_fixture.service().setNextReply({{"path", QString("/troubleshooting/(" + ids.at(0) + "|" + ids.at(2) + ")$")},
                                      {"status", 500}, {"body", "{}"}, {"count", 8}});

    Load run(m_apiManager);
    run.loader.load();

    const Records records = run.records();
    QCOMPARE(idsOf(records), ids);
    QVERIFY(!records.at(0).create.isValid());
    QVERIFY(records.at(1).create.isValid());
    QVERIFY(!records.at(2).create.isValid());
    // Two tickets were given up, yet the load reports a single error.
    QCOMPARE(run.error.count(), 1);
}

void TestULoadRepairs::nothingStored()
{
    Load run(m_apiManager);
    run.loader.load();
    // No signal is expected, so there is nothing to wait for but time.
    QTest::qWait(300);
    QCOMPARE(run.success.count() + run.error.count() + run.finish.count(), 0);
    QVERIFY(m_fixture.service().requests().isEmpty());
}

void TestULoadRepairs::loadAgainStartsOver()
{
    const QStringList ids = storeThree();
    m_fixture.service().delayNext(1.0, "/troubleshooting/" + ids.at(0) + "$");

    Load run(m_apiManager);
    run.loader.load();
    // Called before the event loop has run, so no answer to the first load can have been handled
    // yet.
    run.loader.load();

    QCOMPARE(idsOf(run.records()), ids);
    QTRY_COMPARE_WITH_TIMEOUT(run.finish.count(), 1, 60000);
    // The first load's answer, held back a second, would have come by now.
    QTest::qWait(1500);
    // A late answer that still counted for the first load would show as a second success or
    // finish.
    QCOMPARE(run.success.count(), 1);
    QCOMPARE(run.finish.count(), 1);
}

void TestULoadRepairs::makesItsOwnClient()
{
    const QStringList ids = storeThree();
    Load run(nullptr);
    run.loader.load();
    QCOMPARE(idsOf(run.records()), ids);
    // Without a manager passed in, the loader has exactly one of its own, as its child and
    // therefore destroyed with it.
    QCOMPARE(run.loader.findChildren<UHelvaneApiManager *>().size(), 1);
}

void TestULoadRepairs::damagedStoreListsWhatItHolds_data()
{
    // Where the stored tickets stand, newest first; entries that hold an
    // empty id; the count.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("emptyIds");
    QTest::addColumn<QString>("count");

    // 2147483647 is the largest 32-bit signed int, so neither the count nor the entry number
    // leaves room for one more.
    QTest::newRow("largest count, last entry alone") << QStringList{"2147483647"} << QStringList() << "2147483647";
    // Entries 7 and 4 hold tickets, 6 has an empty id, and 5, 3, 2 and 1 do not exist; the list
    // must be 7, then 4.
    QTest::newRow("holes and an empty id") << QStringList{"7", "4"} << QStringList{"6"} << "7";
    QTest::newRow("count past every entry") << QStringList() << QStringList() << "40";
}

// The real list over a store whose count or entries were damaged: what is
// listed is what the store holds, nothing is asked for without an id, and
// reading leaves the file as it was.
void TestULoadRepairs::damagedStoreListsWhatItHolds()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, emptyIds);
    QFETCH(QString, count);

    // Tickets with their tokens as the store protects them, moved to the
    // entries of the row.
    QStringList ids;
    for (int n = 0; n < entries.size(); ++n)
        ids.prepend(m_fixture.addStoredTicket());
    const QString path = BStorage::instance()->filePath();
    QList<QVariant> tokens;
    {
        QSettings store(path, QSettings::IniFormat);
        // Counts down so that the tokens line up with ids: with two tickets, token_2 belongs to
        // ids.at(0).
        for (int entry = entries.size(); entry > 0; --entry)
            tokens << store.value(QStringLiteral("Troubleshooting/token_%1").arg(entry));
    }
    // Has to follow the reading of the tokens, which would be gone otherwise.
    ServiceFixture::clearStore();
    {
        // QSettings writes pending values at the latest when it is destroyed, so the block must
        // end before the file is read below.
        QSettings store(path, QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Troubleshooting"));
        store.setValue(QStringLiteral("count"), count);
        for (int n = 0; n < entries.size(); ++n) {
            // In the row with holes, ids.at(0) goes to id_7 and ids.at(1) to id_4.
            store.setValue(QStringLiteral("id_") + entries.at(n), ids.at(n));
            store.setValue(QStringLiteral("token_") + entries.at(n), tokens.at(n));
        }
        for (const QString &entry : emptyIds) {
            store.setValue(QStringLiteral("id_") + entry, QString());
            store.setValue(QStringLiteral("token_") + entry, QString());
        }
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Hidden files are included so that a lock or temporary file left behind by reading would
    // show.
    const QStringList folderBefore = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);

    URepairController controller;
    QSignalSpy listed(&controller, &URepairController::getRepairListSuccess);
    QSignalSpy errors(&controller, &URepairController::error);
    controller.getRepairs();
    // With no ticket to list the success signal must not come, so a fixed wait replaces waiting
    // for it.
    if (ids.isEmpty()) {
        QTest::qWait(300);
        QCOMPARE(listed.count(), 0);
    } else {
        QVERIFY(listed.wait(60000));
    }
    QStringList listedIds;
    for (const URepairItem *item : controller.repairItemList()) {
        listedIds << item->id();
        QCOMPARE(item->token(), m_fixture.tokenOf(item->id()));
    }
    QCOMPARE(listedIds, ids);
    QCOMPARE(errors.count(), 0);
    // This pattern, unlike the one with + above, also matches an empty id, so a request without an
    // id would be counted.
    QCOMPARE(m_fixture.requestsTo("GET", "/troubleshooting/[^/]*").size(), ids.size());

    // Carries out pending deleteLater() calls first, so that anything written on destruction is in
    // the file when it is compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), folderBefore);
}

QTEST_MAIN(TestULoadRepairs)
#include "tst_uloadrepairs.moc"

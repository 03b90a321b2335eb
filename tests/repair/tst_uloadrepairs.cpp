#include "servicefixture.h"
#include "uhelvaneapimanager.h"
#include "uloadrepairs.h"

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

private:
    // Three tickets on the service, stored oldest first; ids newest first.
    QStringList storeThree();
    QString tokenOf(const QString &id) { return m_fixture.service().ticket(id).value("token").toString(); }

    ServiceFixture m_fixture;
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

Records waitForSuccess(QSignalSpy &success)
{
    if (success.isEmpty() && !success.wait(60000))
        return Records();
    return success.first().first().value<Records>();
}

} // namespace

void TestULoadRepairs::initTestCase()
{
    QVERIFY(m_fixture.service().isRunning());
    qRegisterMetaType<Records>();
    m_apiManager = new UHelvaneApiManager(this);
}

void TestULoadRepairs::init()
{
    m_fixture.service().reset();
    ServiceFixture::clearStore();
}

QStringList TestULoadRepairs::storeThree()
{
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject ticket = m_fixture.addTicket({{"status", 2}, {"url", "http://example.com/"}});
        ServiceFixture::storeTicket(ticket.value("id").toString(), ticket.value("token").toString());
        ids.prepend(ticket.value("id").toString());
    }
    return ids;
}

void TestULoadRepairs::restoresInStoredOrder()
{
    const QStringList ids = storeThree();
    // The newest answers last, the oldest first.
    m_fixture.service().delayNext(1.0, "/troubleshooting/" + ids.at(0) + "$");
    m_fixture.service().delayNext(0.5, "/troubleshooting/" + ids.at(1) + "$");

    ULoadRepairs loader(m_apiManager);
    QSignalSpy success(&loader, &ULoadRepairs::success);
    QSignalSpy error(&loader, &ULoadRepairs::error);
    QSignalSpy finish(&loader, &ULoadRepairs::finish);
    loader.load();

    const Records records = waitForSuccess(success);
    QCOMPARE(idsOf(records), ids);
    for (const Record &record : records) {
        QCOMPARE(record.token, tokenOf(record.id));
        QCOMPARE(record.status, 2);
    }
    QCOMPARE(finish.count(), 1);
    QCOMPARE(error.count(), 0);

    // Each ticket was asked for once, with its token and not as being read.
    const QJsonArray requests = m_fixture.requestsTo("GET", "/troubleshooting/[^/]+");
    QCOMPARE(requests.size(), 3);
    for (const QJsonValue &request : requests) {
        const QString id = request.toObject().value("path").toString().section('/', -1);
        QCOMPARE(ServiceFixture::parameter(request.toObject(), "token"), tokenOf(id));
        QCOMPARE(ServiceFixture::parameter(request.toObject(), "reading"), QStringLiteral("0"));
    }
}

void TestULoadRepairs::unknownTicketKeepsItsPlace()
{
    QStringList ids = storeThree();
    ServiceFixture::storeTicket("99999", "lost-token");
    ids.prepend("99999");

    ULoadRepairs loader(m_apiManager);
    QSignalSpy success(&loader, &ULoadRepairs::success);
    QSignalSpy error(&loader, &ULoadRepairs::error);
    loader.load();

    const Records records = waitForSuccess(success);
    QCOMPARE(idsOf(records), ids);
    QVERIFY(records.first().token.isEmpty());
    QVERIFY(!records.first().create.isValid());
    QCOMPARE(records.first().status, 0);
    QCOMPARE(records.at(1).token, tokenOf(ids.at(1)));
    QCOMPARE(error.count(), 0);
    // Not found is final: no retry.
    QCOMPARE(m_fixture.requestsTo("GET", "/troubleshooting/99999").size(), 1);
}

void TestULoadRepairs::retries_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("three failures, fourth try loads") << 3 << true;
    QTest::newRow("four failures give up on that ticket") << 4 << false;
}

void TestULoadRepairs::retries()
{
    QFETCH(int, failures);
    QFETCH(bool, loaded);

    const QStringList ids = storeThree();
    const QString failing = ids.at(1);
    m_fixture.service().setNextReply({{"path", QString("/troubleshooting/" + failing + "$")},
                                      {"status", 500}, {"body", "{}"}, {"count", failures}});

    ULoadRepairs loader(m_apiManager);
    QSignalSpy success(&loader, &ULoadRepairs::success);
    QSignalSpy error(&loader, &ULoadRepairs::error);
    QSignalSpy fail(&loader, &ULoadRepairs::fail);
    QSignalSpy finish(&loader, &ULoadRepairs::finish);
    loader.load();

    const Records records = waitForSuccess(success);
    QCOMPARE(idsOf(records), ids);
    QCOMPARE(m_fixture.requestsTo("GET", "/troubleshooting/" + failing).size(), qMin(failures + 1, 4));
    QCOMPARE(records.at(1).token, loaded ? tokenOf(failing) : QString());
    QCOMPARE(records.at(1).create.isValid(), loaded);
    QCOMPARE(records.at(0).token, tokenOf(ids.at(0)));
    QCOMPARE(records.at(2).token, tokenOf(ids.at(2)));
    QCOMPARE(error.count(), loaded ? 0 : 1);
    if (!loaded)
        QCOMPARE(error.first().first().toInt(), 299);
    QCOMPARE(fail.count(), 0);
    QCOMPARE(finish.count(), 1);
}

void TestULoadRepairs::errorReportedOnce()
{
    const QStringList ids = storeThree();
    m_fixture.service().setNextReply({{"path", QString("/troubleshooting/(" + ids.at(0) + "|" + ids.at(2) + ")$")},
                                      {"status", 500}, {"body", "{}"}, {"count", 8}});

    ULoadRepairs loader(m_apiManager);
    QSignalSpy success(&loader, &ULoadRepairs::success);
    QSignalSpy error(&loader, &ULoadRepairs::error);
    loader.load();

    const Records records = waitForSuccess(success);
    QCOMPARE(idsOf(records), ids);
    QVERIFY(!records.at(0).create.isValid());
    QVERIFY(records.at(1).create.isValid());
    QVERIFY(!records.at(2).create.isValid());
    QCOMPARE(error.count(), 1);
}

void TestULoadRepairs::nothingStored()
{
    ULoadRepairs loader(m_apiManager);
    QSignalSpy success(&loader, &ULoadRepairs::success);
    QSignalSpy error(&loader, &ULoadRepairs::error);
    QSignalSpy finish(&loader, &ULoadRepairs::finish);
    loader.load();
    QTest::qWait(300);
    QCOMPARE(success.count() + error.count() + finish.count(), 0);
    QVERIFY(m_fixture.service().requests().isEmpty());
}

void TestULoadRepairs::loadAgainStartsOver()
{
    const QStringList ids = storeThree();
    m_fixture.service().delayNext(1.0, "/troubleshooting/" + ids.at(0) + "$");

    ULoadRepairs loader(m_apiManager);
    QSignalSpy success(&loader, &ULoadRepairs::success);
    QSignalSpy finish(&loader, &ULoadRepairs::finish);
    loader.load();
    loader.load();

    QCOMPARE(idsOf(waitForSuccess(success)), ids);
    QTest::qWait(1500);
    QCOMPARE(success.count(), 1);
    QCOMPARE(finish.count(), 1);
}

void TestULoadRepairs::makesItsOwnClient()
{
    const QStringList ids = storeThree();
    ULoadRepairs loader(nullptr);
    QSignalSpy success(&loader, &ULoadRepairs::success);
    loader.load();
    QCOMPARE(idsOf(waitForSuccess(success)), ids);
    QCOMPARE(loader.findChildren<UHelvaneApiManager *>().size(), 1);
}

QTEST_MAIN(TestULoadRepairs)
#include "tst_uloadrepairs.moc"

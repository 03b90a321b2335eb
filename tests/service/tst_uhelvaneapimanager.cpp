#include "servicefixture.h"
#include "uhelvaneapimanager.h"
#include "uhelvanenetworkreply.h"
#include "umachineidentity.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Every service operation against the stand-in service: what goes on the
// wire and what comes back.
class TestUHelvaneApiManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void addTroubleshootingSendsFormAndStoresTicket();
    void addTroubleshootingReply_data();
    void addTroubleshootingReply();
    void getTroubleshooting_data();
    void getTroubleshooting();
    void ticketIdStaysOneSegment_data();
    void ticketIdStaysOneSegment();
    void dotSegmentIdIsRefused_data();
    void dotSegmentIdIsRefused();
    void addCommentWithImage();
    void addCommentWithoutRawEntry();
    void modifyStatus();
    void getEvents_data();
    void getEvents();
    void cutShortEventsAreAnError();
    void getMaintenanceInfo();
    void getRecentIds_data();
    void getRecentIds();
    void verifyUrl_data();
    void verifyUrl();
    void checkSystemMaintenance();
    void checkSystemMaintenanceOfUnreachableService();
    void addRequirementAnswer();
    void getMinimumVersion();
    void statusesOtherThanSuccess_data();
    void statusesOtherThanSuccess();

private:
    // Waits for finish(); true when no error() came before it.
    bool succeeds(UHelvaneNetworkReply *reply);
    // Adds a ticket on the service side only; the local store is not touched.
    QJsonObject newTicket();

    // Keeps the local store in the test's own folder.
    ServiceFixture m_fixture;
    // Refers into m_fixture, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    StandInService &m_service = m_fixture.service();
    QScopedPointer<UHelvaneApiManager> m_api;
    // Code and text of the latest error. The code -1 stands for no error, because 0 is itself a
    // code that the tests expect for replies that cannot be used.
    QPair<int, QString> m_error;
};

void TestUHelvaneApiManager::initTestCase()
{
    // When this fails, Qt Test runs none of the tests, so they need not check the fixture again.
    QVERIFY(m_fixture.isReady());
}

// Qt Test calls this before each row of a table as well, so rows do not see one another's requests
// or errors.
void TestUHelvaneApiManager::init()
{
    m_service.reset();
    m_service.useAsServiceHost();
    m_api.reset(new UHelvaneApiManager);
    m_error = {-1, QString()};
}

bool TestUHelvaneApiManager::succeeds(UHelvaneNetworkReply *reply)
{
    // Connected after the call has already returned its reply. This works only while error() and
    // finish() come later from the event loop; a signal sent during the call itself would be
    // missed and the wait below would run out. The reply stays owned by the caller.
    connect(reply, &UHelvaneNetworkReply::error, this,
            [this](int code, const QString &message) { m_error = {code, message}; });
    QSignalSpy finished(reply, &UHelvaneNetworkReply::finish);
    if (!finished.wait(60000))
        qWarning("no finish()");
    // A timeout leaves the count at 0 and so counts as a failure with m_error still at -1. An
    // error that came after finish() would not be noticed here.
    return finished.count() == 1 && m_error.first == -1;
}

QJsonObject TestUHelvaneApiManager::newTicket()
{
    // Carries this machine's identity, the same value the client sends with a new ticket.
    return m_service.addTicket(QJsonObject{{"identity", machineIdentity()}, {"username", "player"}});
}

void TestUHelvaneApiManager::addTroubleshootingSendsFormAndStoresTicket()
{
    // The values are chosen to be awkward: Chinese text, a blank, an ampersand, an address without
    // a scheme and with an encoded host, and a map holding a list, a number and a boolean.
    AddTroubleshootingForm form;
    form.email = "me@example.com";
    form.username = "玩家 one";
    form.category = 4;
    form.game = 12;
    form.url = "www.xn--fiqs8s.com/game?x=1";
    form.message = "lag & drops";
    form.raw = QVariantMap{{"dns", QStringList{"1.1.1.1", "8.8.8.8"}}, {"count", 2}, {"ok", true}};

    QScopedPointer<UHelvaneNetworkReply> reply(m_api->addTroubleshooting(form));
    QString id, token;
    bool storedBeforeReceivers = false;
    // Kept before anyone hears of it: a receiver may close the window.
    connect(reply.data(), &UHelvaneNetworkReply::addTroubleshootingSuccess, this,
            [&](const QString &newId, const QString &newToken) {
                id = newId;
                token = newToken;
                const QList<RecentTroubleshooting> stored = m_api->recentTroubleshootings();
                storedBeforeReceivers = !stored.isEmpty() && stored.first().id == newId;
            });
    QVERIFY(succeeds(reply.data()));
    QVERIFY(!id.isEmpty());
    QVERIFY(storedBeforeReceivers);

    const QJsonObject ticket = m_service.ticket(id);
    QCOMPARE(ticket.value("token").toString(), token);
    const QJsonObject received = m_service.lastRequest();
    QCOMPARE(received.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(received.value("target").toString(), QStringLiteral("/api/v1/troubleshooting"));
    QStringList names;
    QMap<QString, QString> values;
    for (const QJsonValue &part : received.value("parts").toArray()) {
        names << part["name"].toString();
        values.insert(part["name"].toString(), part["body"].toString());
    }
    // Comparing lists checks the order of the parts too, which is alphabetical here, and shows
    // that no further part is sent.
    QCOMPARE(names, (QStringList{"category", "domainname", "email", "game", "identity", "message",
                                 "raw", "url", "username"}));
    QCOMPARE(values.value("category"), QStringLiteral("4"));
    QCOMPARE(values.value("game"), QStringLiteral("12"));
    QCOMPARE(values.value("identity"), machineIdentity());
    QCOMPARE(values.value("domainname"), QStringLiteral("www.中国.com"));
    QCOMPARE(values.value("url"), QStringLiteral("http://www.中国.com/game?x=1"));
    QCOMPARE(values.value("username"), form.username);
    QCOMPARE(values.value("message"), form.message);
    // Numbers and booleans arrive as text, 2 as "2" and true as "true", while the list stays a
    // list. The keys are in sorted order, not in the order they were written above.
    QCOMPARE(values.value("raw"),
             QStringLiteral("{\"count\":\"2\",\"dns\":[\"1.1.1.1\",\"8.8.8.8\"],\"ok\":\"true\"}"));

    const QList<RecentTroubleshooting> stored = m_api->recentTroubleshootings();
    QVERIFY(!stored.isEmpty());
    // The newest ticket is expected at the front of the store.
    QCOMPARE(stored.first().id, id);
    QCOMPARE(stored.first().token, token);
}

void TestUHelvaneApiManager::addTroubleshootingReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("id");
    // -1 means success. 0 is expected when the reply has a success status but lacks what the
    // operation needs; any other value is the code the service sent.
    QTest::addColumn<int>("errorCode");

    QTest::newRow("200 accepted as well") << 200 << "{\"id\":\"77\",\"token\":\"tok\"}" << "77" << -1;
    // The id may come as a JSON number; 123 has to reach the receiver and the store as the text
    // "123".
    QTest::newRow("numeric id") << 201 << "{\"id\":123,\"token\":\"tok\"}" << "123" << -1;
    QTest::newRow("no token") << 201 << "{\"id\":\"78\"}" << "" << 0;
    QTest::newRow("no id") << 201 << "{\"token\":\"tok\"}" << "" << 0;
    QTest::newRow("not JSON") << 201 << "created" << "" << 0;
    // The reported code is the 4004 from the body, not the HTTP status 400.
    QTest::newRow("service error") << 400 << "{\"error\":4004}" << "" << 4004;
}

void TestUHelvaneApiManager::addTroubleshootingReply()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, id);
    QFETCH(int, errorCode);

    // The store may already hold tickets from earlier tests, so a failed call is checked against
    // this count and not against zero.
    const int storedBefore = m_api->recentTroubleshootings().size();
    m_service.replyNext(status, body.toUtf8());
    AddTroubleshootingForm form;
    form.url = "example.com";
    QScopedPointer<UHelvaneNetworkReply> reply(m_api->addTroubleshooting(form));
    QSignalSpy success(reply.data(), &UHelvaneNetworkReply::addTroubleshootingSuccess);
    // succeeds() has to run first, since it fills m_error and lets the success signal arrive for
    // the checks below.
    QCOMPARE(succeeds(reply.data()), errorCode == -1);
    QCOMPARE(m_error.first, errorCode);
    if (errorCode == -1) {
        QCOMPARE(success.count(), 1);
        QCOMPARE(success.first().at(0).toString(), id);
        QCOMPARE(m_api->recentTroubleshootings().first().id, id);
    } else {
        // A failed call must neither announce a ticket nor leave one in the store.
        QCOMPARE(success.count(), 0);
        QCOMPARE(m_api->recentTroubleshootings().size(), storedBefore);
    }
}

void TestUHelvaneApiManager::getTroubleshooting_data()
{
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<bool>("reading");

    QTest::newRow("token, reading") << true << true;
    QTest::newRow("looked up by number") << false << false;
}

void TestUHelvaneApiManager::getTroubleshooting()
{
    QFETCH(bool, withToken);
    QFETCH(bool, reading);

    const QJsonObject created = newTicket();
    const QString id = created.value("id").toString();
    // The row without a token passes a null string, the case of a ticket looked up by its number
    // alone.
    const QString token = withToken ? created.value("token").toString() : QString();
    // Sets values that a default record would not have, so the checks below prove that the fields
    // were read from the reply.
    m_service.updateTicket(id, {{"status", 3}, {"url", "http://example.com/"}});
    m_service.addEngineerEvent(id, {{"message", "hello"}});

    QScopedPointer<UHelvaneNetworkReply> reply(m_api->getTroubleshooting(id, token, reading));
    UTroubleshootingContainer::Troubleshooting record;
    connect(reply.data(), &UHelvaneNetworkReply::getTroubleshootingSuccess, this,
            [&](const UTroubleshootingContainer::Troubleshooting &ticket) { record = ticket; });
    QVERIFY(succeeds(reply.data()));
    QCOMPARE(record.id, id);
    QCOMPARE(record.status, 3);
    QCOMPARE(record.url, QStringLiteral("http://example.com/"));
    QCOMPARE(record.events.size(), 1);
    // The record carries no token, even in the row whose request sent one.
    QVERIFY(record.token.isEmpty());

    // Without a token the parameter is left out altogether, unlike the events call, which sends an
    // empty token=. The expected reading value also hangs on withToken, so a row that pairs the
    // two columns differently would need this expression changed.
    const QString query = withToken ? QStringLiteral("reading=1&token=") + token
                                    : QStringLiteral("reading=0");
    QCOMPARE(m_service.lastRequest().value("target").toString(),
             "/api/v1/troubleshooting/" + id + "?" + query);
}

void TestUHelvaneApiManager::ticketIdStaysOneSegment_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("segment");

    // Left as they are, the slash would start a new path segment and the question mark would start
    // the query, so a/b?c has to travel as a%2Fb%3Fc.
    QTest::newRow("slash and question mark") << "a/b?c" << "a%2Fb%3Fc";
    QTest::newRow("blank, hash, percent") << "1 #2%" << "1%20%232%25";
    // The character is three bytes in UTF-8, E5 8D 95, each sent as a percent code; the last 1 is
    // the plain digit of the id.
    QTest::newRow("Chinese") << "单1" << "%E5%8D%951";
    // Dots need no encoding as long as the segment is more than "." or "..".
    QTest::newRow("dots inside") << "..a" << "..a";
}

void TestUHelvaneApiManager::ticketIdStaysOneSegment()
{
    QFETCH(QString, id);
    QFETCH(QString, segment);

    // Stored under the unencoded id, so the call succeeds only if the encoded segment decodes to
    // exactly this text.
    m_service.addTicket({{"id", id}, {"token", "t"}});
    QScopedPointer<UHelvaneNetworkReply> reply(m_api->getTroubleshootingEvents(id, QDateTime(), "t", false));
    QVERIFY(succeeds(reply.data()));
    QCOMPARE(m_service.lastRequest().value("path").toString(),
             "/api/v1/troubleshooting/" + segment + "/events");
}

void TestUHelvaneApiManager::dotSegmentIdIsRefused_data()
{
    QTest::addColumn<QString>("id");
    // These two cannot be protected by encoding: a URL treats "." and ".." as steps within the
    // path and "%2E" as the same as a dot, so the request would go to another address.
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
}

void TestUHelvaneApiManager::dotSegmentIdIsRefused()
{
    QFETCH(QString, id);

    UHelvaneApiManager *api = m_api.data();
    // The five calls that put a ticket id into the path. They are kept as functions so that each
    // request starts only when its turn comes in the loop.
    const QList<std::function<UHelvaneNetworkReply *()>> calls{
        [=] { return api->getTroubleshooting(id, "t", false); },
        [=] { return api->getTroubleshootingEvents(id, QDateTime(), "t", false); },
        [=] { return api->addTroubleshootingComment(id, "m", QVariantMap(), QString(), false, "t"); },
        [=] { return api->modifyTroubleshootingStatus(id, "t"); },
        [=] { return api->addTroubleshootingRequirement(id, 1, "r", "t"); },
    };
    for (const auto &call : calls) {
        QScopedPointer<UHelvaneNetworkReply> reply(call());
        // The refusal has to arrive as error() and finish() after the call has returned, like a
        // failure from the network, because succeeds() connects only then.
        QVERIFY(!succeeds(reply.data()));
        QCOMPARE(m_error.first, 3002);
        QCOMPARE(m_error.second, QStringLiteral("Invalid parameter, please recheck"));
        // init() runs once per row, not once per call, so the error of one call has to be cleared
        // before the next; otherwise it could pass for the next one's.
        m_error = {-1, QString()};
    }
    // The ids are refused before anything is sent.
    QVERIFY(m_service.requests().isEmpty());
}

void TestUHelvaneApiManager::addCommentWithImage()
{
    const QJsonObject created = newTicket();
    const QString id = created.value("id").toString();
    QTemporaryDir dir;
    QFile image(dir.filePath("screen.png"));
    QVERIFY(image.open(QIODevice::WriteOnly));
    // Only the first bytes look like a PNG; the upload is expected to work without a picture that
    // can be decoded.
    image.write("\x89PNG not really");
    // Closing writes the buffered bytes to disk before the upload reads the file by its name.
    image.close();
    // Only what lies under the "raw" key is sent, without that key itself; entries beside it are
    // dropped.
    const QVariantMap raw{
        {"raw", QVariantMap{{"reply", QVariantMap{{"id", 5}, {"result", "ok"}, {"message", "Ping"}}}}},
        {"ignored", "not sent"}};

    QScopedPointer<UHelvaneNetworkReply> reply(m_api->addTroubleshootingComment(
        id, "see picture", raw, image.fileName(), true, created.value("token").toString()));
    int commentId = -1;
    connect(reply.data(), &UHelvaneNetworkReply::addTroubleshootingCommentSuccess, this,
            [&](int newId) { commentId = newId; });
    QVERIFY(succeeds(reply.data()));

    const QJsonArray events = m_service.ticket(id).value("events").toArray();
    // The id in the success signal is that of the event which the service has just appended to the
    // ticket.
    QCOMPARE(commentId, events.last()["id"].toInt());
    QCOMPARE(events.last()["source"].toInt(), 4);
    QCOMPARE(events.last()["attachmentAddresses"].toArray().size(), 1);

    const QJsonObject received = m_service.lastRequest();
    QCOMPARE(received.value("target").toString(), "/api/v1/troubleshooting/" + id + "/comment");
    QStringList names;
    for (const QJsonValue &part : received.value("parts").toArray())
        names << part["name"].toString();
    // The order matters for the checks by index below: 0 is autoReply and 2 is raw. The file comes
    // last, after the text parts.
    QCOMPARE(names, (QStringList{"autoReply", "message", "raw", "token", "attachments[]"}));
    const QJsonArray parts = received.value("parts").toArray();
    // The boolean travels as "1" for true and "0" for false.
    QCOMPARE(parts[0]["body"].toString(), QStringLiteral("1"));
    // Numbers turn into text in nested maps too: the id 5 is sent as "5", and the keys come out
    // sorted.
    QCOMPARE(parts[2]["body"].toString(),
             QStringLiteral("{\"reply\":{\"id\":\"5\",\"message\":\"Ping\",\"result\":\"ok\"}}"));
}

void TestUHelvaneApiManager::addCommentWithoutRawEntry()
{
    const QString id = newTicket().value("id").toString();
    // A map without a "raw" key, no image and a null token: the smallest comment that can be sent.
    QScopedPointer<UHelvaneNetworkReply> reply(
        m_api->addTroubleshootingComment(id, "text only", QVariantMap{{"other", 1}}, QString(),
                                         false, QString()));
    QVERIFY(succeeds(reply.data()));
    const QJsonArray parts = m_service.lastRequest().value("parts").toArray();
    // The four text parts are sent even when they have nothing to say: raw becomes an empty object
    // and token an empty body. Only the attachment part is left out when there is no image.
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts[0]["body"].toString(), QStringLiteral("0"));
    QCOMPARE(parts[2]["body"].toString(), QStringLiteral("{}"));
    QCOMPARE(parts[3]["name"].toString(), QStringLiteral("token"));
    QCOMPARE(parts[3]["body"].toString(), QString());
}

void TestUHelvaneApiManager::modifyStatus()
{
    const QJsonObject created = newTicket();
    const QString id = created.value("id").toString();
    QScopedPointer<UHelvaneNetworkReply> reply(
        m_api->modifyTroubleshootingStatus(id, created.value("token").toString()));
    QSignalSpy success(reply.data(), &UHelvaneNetworkReply::modifyTroubleshootingStatusSuccess);
    QVERIFY(succeeds(reply.data()));
    QCOMPARE(success.count(), 1);
    // The request carries no status, as the check of its body below shows; the service itself
    // moves the ticket to 6.
    QCOMPARE(m_service.ticket(id).value("status").toInt(), 6);

    const QJsonObject received = m_service.lastRequest();
    QCOMPARE(received.value("method").toString(), QStringLiteral("PATCH"));
    QCOMPARE(received.value("target").toString(), "/api/v1/troubleshooting/" + id + "/status");
    QCOMPARE(received.value("body").toString(), "token=" + created.value("token").toString());
}

void TestUHelvaneApiManager::getEvents_data()
{
    QTest::addColumn<QDateTime>("since");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("messages");

    // A null time leaves the since parameter out, and both events come back. The token is null in
    // this test and is still sent as an empty parameter.
    QTest::newRow("all") << QDateTime() << "reading=1&token=" << QStringList{"old", "new"};
    // The time equals that of the second event, so this row also shows that the limit is
    // inclusive: the event of 12:00:05 is kept and the one of 12:00:00 is dropped. In the query
    // the blank becomes %20 and each colon %3A.
    QTest::newRow("since")
        << QDateTime(QDate(2015, 6, 1), QTime(12, 0, 5))
        << "reading=1&since=2015-06-01%2012%3A00%3A05&token=" << QStringList{"new"};
}

void TestUHelvaneApiManager::getEvents()
{
    QFETCH(QDateTime, since);
    QFETCH(QString, query);
    QFETCH(QStringList, messages);

    const QString id = m_service.addTicket().value("id").toString();
    m_service.addEngineerEvent(id, {{"message", "old"}, {"create", "2015-06-01 12:00:00"}});
    // Nested data that has to survive the way through JSON and come back as an equal QVariantMap.
    const QJsonObject raw{{"require", QJsonArray{QJsonObject{{"type", "ping"}, {"ip", "127.0.0.1"}}}}};
    m_service.addEngineerEvent(
        id, {{"message", "new"}, {"create", "2015-06-01 12:00:05"}, {"raw", raw}});

    QScopedPointer<UHelvaneNetworkReply> reply(m_api->getTroubleshootingEvents(id, since, QString(), true));
    QList<UTroubleshootingContainer::Event> events;
    connect(reply.data(), &UHelvaneNetworkReply::getTroubleshootingEventsSuccess, this,
            [&](const QList<UTroubleshootingContainer::Event> &list) { events = list; });
    QVERIFY(succeeds(reply.data()));
    QStringList received;
    for (const UTroubleshootingContainer::Event &event : events)
        received << event.message;
    QCOMPARE(received, messages);
    // In both rows the last event is the newer one, the only one that was given raw data.
    QCOMPARE(events.last().raw, raw.toVariantMap());
    QCOMPARE(events.last().source, 2);
    QCOMPARE(m_service.lastRequest().value("target").toString(),
             "/api/v1/troubleshooting/" + id + "/events?" + query);
}

void TestUHelvaneApiManager::cutShortEventsAreAnError()
{
    const QString id = m_service.addTicket().value("id").toString();
    // The first event whole, the rest lost with the connection.
    const QString body = QStringLiteral("[{\"id\":1,\"message\":\"first\"},{\"id\":2,\"message\":\"%1\"}]")
                             .arg(QString(2000, QLatin1Char('x')));
    // The opening bracket, the first event and the comma take 28 bytes, so 40 bytes end inside the
    // second event, after {"id":2,"mes. The 2000 filler characters make the full body far longer
    // than what is sent.
    m_service.setNextReply({{"path", "/events"}, {"status", 200}, {"body", body}, {"sent", 40}});
    QScopedPointer<UHelvaneNetworkReply> reply(m_api->getTroubleshootingEvents(id, QDateTime(), QString(), true));
    QSignalSpy delivered(reply.data(), &UHelvaneNetworkReply::getTroubleshootingEventsSuccess);
    QVERIFY(!succeeds(reply.data()));
    // A broken connection is reported with Qt's own network error number.
    QCOMPARE(m_error.first, int(QNetworkReply::RemoteHostClosedError));
    // The first event did arrive whole, but a partial list must not be handed on as if it were the
    // full answer.
    QCOMPARE(delivered.count(), 0);
}

void TestUHelvaneApiManager::getMaintenanceInfo()
{
    // The two times of the first window use different separators, a blank and a T, and both must
    // be read. The second window has no times at all.
    m_service.setGameMaintenance({QJsonObject{{"category", 1000},
                                              {"start", "2015-06-01 23:00:00"},
                                              {"end", "2015-06-02T01:00:00"}},
                                  QJsonObject{{"category", 7}}});
    QScopedPointer<UHelvaneNetworkReply> reply(m_api->getMaintenanceInfo());
    QList<UTroubleshootingContainer::MaintenanceInfo> windows;
    connect(reply.data(), &UHelvaneNetworkReply::sendMaintenanceInfoList, this,
            [&](const QList<UTroubleshootingContainer::MaintenanceInfo> &list) { windows = list; });
    QVERIFY(succeeds(reply.data()));
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows[0].category, 1000);
    // The times carry no zone and are taken as local time.
    QCOMPARE(windows[0].start, QDateTime(QDate(2015, 6, 1), QTime(23, 0)));
    QCOMPARE(windows[0].end, QDateTime(QDate(2015, 6, 2), QTime(1, 0)));
    // A window without a start is still delivered, with a null time, and is not treated as an
    // error.
    QVERIFY(windows[1].start.isNull());
    // The target ends in a bare question mark because the query is there but empty; other calls
    // without parameters are checked the same way.
    QCOMPARE(m_service.lastRequest().value("target").toString(), QStringLiteral("/api/v1/maintenance?"));
}

void TestUHelvaneApiManager::getRecentIds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("ids");

    // A list may mix texts and numbers, and a lone text counts as a list of one. An object gives
    // an empty list, which is still a success with this status.
    QTest::newRow("empty") << "[]" << QStringList();
    QTest::newRow("texts and numbers") << "[\"10001\", 10002]" << QStringList{"10001", "10002"};
    QTest::newRow("lone text") << "\"10003\"" << QStringList{"10003"};
    QTest::newRow("object") << "{\"id\":\"1\"}" << QStringList();
}

void TestUHelvaneApiManager::getRecentIds()
{
    QFETCH(QString, body);
    QFETCH(QStringList, ids);

    m_service.replyNext(200, body.toUtf8());
    QScopedPointer<UHelvaneNetworkReply> reply(m_api->getRecentTroubleshootingId());
    QSignalSpy success(reply.data(), &UHelvaneNetworkReply::getRecentTroubleshootingIdSuccess);
    QVERIFY(succeeds(reply.data()));
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.first().at(0).toStringList(), ids);
    // The request names no ticket; the service finds them by the machine's identity in the path.
    QCOMPARE(m_service.lastRequest().value("target").toString(),
             "/api/v1/troubleshooting/recent/" + machineIdentity() + "?");
}

void TestUHelvaneApiManager::verifyUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("known");

    // The address is reduced to its host before the lookup, so a missing scheme, a path or a query
    // must not change the key.
    QTest::newRow("known host, typed without scheme")
        << "game.example.org/play?x=1" << "game.example.org" << true;
    // The key has to be the one of the host in small letters.
    QTest::newRow("known host in capitals") << "https://GAME.example.org" << "game.example.org"
                                            << true;
    QTest::newRow("unknown host") << "http://other.example.org/" << "other.example.org" << false;
}

void TestUHelvaneApiManager::verifyUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(bool, known);

    // The service's own keys, then only one host known.
    const QString key =
        m_service.setKnownHosts({"game.example.org", "other.example.org"}).value(host).toString();
    m_service.setKnownHosts({"game.example.org"});

    QScopedPointer<UHelvaneNetworkReply> reply(m_api->verifyUrl(url));
    QSignalSpy verdict(reply.data(), &UHelvaneNetworkReply::verifyUrlFinish);
    // An unknown host is an answer and not a failure: verifyUrlFinish carries false, and no error
    // comes.
    QVERIFY(succeeds(reply.data()));
    QCOMPARE(verdict.count(), 1);
    QCOMPARE(verdict.first().at(0).toBool(), known);
    QCOMPARE(m_service.lastRequest().value("target").toString(), "/api/v1/host/" + key + "?");
}

void TestUHelvaneApiManager::checkSystemMaintenance()
{
    // With no maintenance set, the probe ends in the finished signal alone.
    QScopedPointer<UHelvaneNetworkReply> open(m_api->checkSystemMaintenance());
    QSignalSpy finished(open.data(), &UHelvaneNetworkReply::troubleshootingSystemMaintenanceFinished);
    QVERIFY(succeeds(open.data()));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_service.lastRequest().value("target").toString(), QStringLiteral("/api/v1/?"));

    // From here on the service is closed. The probe still succeeds, but reports the window through
    // another signal, so its receiver has to listen to both.
    m_service.setServiceMaintenance("2015-06-01 23:00:00", "2015-06-02 01:00:00");
    QScopedPointer<UHelvaneNetworkReply> closed(m_api->checkSystemMaintenance());
    QDateTime start, end;
    connect(closed.data(), &UHelvaneNetworkReply::troubleshootingSystemUnderMaintenance, this,
            [&](const QDateTime &from, const QDateTime &to) {
                start = from;
                end = to;
            });
    QVERIFY(succeeds(closed.data()));
    QCOMPARE(start, QDateTime(QDate(2015, 6, 1), QTime(23, 0)));
    QCOMPARE(end, QDateTime(QDate(2015, 6, 2), QTime(1, 0)));

    // Under maintenance every other call carries the service's code.
    QScopedPointer<UHelvaneNetworkReply> other(m_api->getMinimumVersionSupport());
    QVERIFY(!succeeds(other.data()));
    // The code equals the HTTP status for an unavailable service, 503.
    QCOMPARE(m_error.first, 503);
}

void TestUHelvaneApiManager::checkSystemMaintenanceOfUnreachableService()
{
    // Listening without naming a port lets the system choose a free one. The port is read while
    // the server is open, and closing it leaves an address where nothing answers.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    qputenv("HELVANE_SERVICE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(closed.serverPort()));
    closed.close();
    QScopedPointer<UHelvaneNetworkReply> reply(m_api->checkSystemMaintenance());
    QSignalSpy finished(reply.data(), &UHelvaneNetworkReply::troubleshootingSystemMaintenanceFinished);
    // A service that cannot be reached is not reported as an error by this call: it ends like a
    // probe that found no maintenance.
    QVERIFY(succeeds(reply.data()));
    QCOMPARE(finished.count(), 1);
}

void TestUHelvaneApiManager::addRequirementAnswer()
{
    const QJsonObject created = newTicket();
    const QString id = created.value("id").toString();
    // The ticket needs an open requirement with the id that the answer names; its replied flag is
    // the one checked at the end.
    m_service.updateTicket(id, {{"requirements", QJsonArray{QJsonObject{{"id", 5}, {"replied", false}}}}});
    QScopedPointer<UHelvaneNetworkReply> reply(
        m_api->addTroubleshootingRequirement(id, 5, "pinged: 0% loss", QString()));
    QSignalSpy success(reply.data(), &UHelvaneNetworkReply::addTroubleshootingRequirementSuccess);
    QVERIFY(succeeds(reply.data()));
    QCOMPARE(success.count(), 1);
    const QJsonObject received = m_service.lastRequest();
    QCOMPARE(received.value("target").toString(), "/api/v1/troubleshooting/" + id + "/requirement/5");
    // The text is encoded as form data: the colon becomes %3A, a blank %20 and the percent sign
    // %25. The null token is still sent, as an empty value.
    QCOMPARE(received.value("body").toString(), QStringLiteral("reply=pinged%3A%200%25%20loss&token="));
    // Shows that the answer reached the requirement itself and was not merely accepted.
    QVERIFY(m_service.ticket(id).value("requirements")[0]["replied"].toBool());
}

void TestUHelvaneApiManager::getMinimumVersion()
{
    m_service.setMinimumVersion("1.7.0");
    QScopedPointer<UHelvaneNetworkReply> reply(m_api->getMinimumVersionSupport());
    QSignalSpy success(reply.data(), &UHelvaneNetworkReply::getMinimumVersionSupportSuccess);
    QVERIFY(succeeds(reply.data()));
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.first().at(0).toString(), QStringLiteral("1.7.0"));
    QCOMPARE(m_service.lastRequest().value("target").toString(), QStringLiteral("/api/v1/version/min?"));
}

// A reply the operation cannot take as its success, whatever status came:
// a redirect, another 2xx whose body is not what the operation reads, an
// empty id. Kept as the Part has them: bodies of the success status that
// the reader makes empty values of, and the statuses of operations that read
// no body.
void TestUHelvaneApiManager::statusesOtherThanSuccess_data()
{
    // The name selects the entry of the calls table in the test, so both have to be spelled alike.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    // -1: the success signal came and no error.
    QTest::addColumn<int>("errorCode");

    const QString page = QStringLiteral("<html><body>Moved</body></html>");
    const QString ticket = QStringLiteral("{\"id\":\"42\",\"status\":1,\"events\":[]}");
    // For a comment the id decides: any row without a usable one fails, even with 200 or 201, and
    // 0 does not count as an id. A 202 with the id 9 passes.
    QTest::newRow("comment 302") << "comment" << 302 << "" << 0;
    QTest::newRow("comment 202 page") << "comment" << 202 << page << 0;
    QTest::newRow("comment 200 page") << "comment" << 200 << page << 0;
    QTest::newRow("comment 201 without id") << "comment" << 201 << "{}" << 0;
    QTest::newRow("comment 201 id 0") << "comment" << 201 << "{\"id\":0}" << 0;
    QTest::newRow("comment 202 with id") << "comment" << 202 << "{\"id\":9}" << -1;
    // The body is a readable ticket, so this row shows that a redirect is refused for its status
    // alone. The same body with 203 is accepted.
    QTest::newRow("ticket 302") << "ticket" << 302 << ticket << 0;
    QTest::newRow("ticket 200 without id") << "ticket" << 200 << "{}" << 0;
    QTest::newRow("ticket 200 page") << "ticket" << 200 << page << 0;
    QTest::newRow("ticket 203 readable") << "ticket" << 203 << ticket << -1;
    QTest::newRow("new ticket 302") << "new ticket" << 302 << "" << 0;
    QTest::newRow("address check 302") << "address check" << 302 << "" << 0;
    QTest::newRow("address check 301") << "address check" << 301 << "" << 0;
    // This call and the status change read no body, so an empty one is enough with 200.
    QTest::newRow("address check 200") << "address check" << 200 << "" << -1;
    QTest::newRow("status change 303") << "status change" << 303 << "" << 0;
    QTest::newRow("status change 200") << "status change" << 200 << "" << -1;
    // With 202 the events must really be a list: an HTML page or an object fails and [] passes.
    // With 200 the same page is a success with nothing in it.
    QTest::newRow("events 202 page") << "events" << 202 << page << 0;
    QTest::newRow("events 202 object") << "events" << 202 << "{}" << 0;
    QTest::newRow("events 202 list") << "events" << 202 << "[]" << -1;
    QTest::newRow("events 200 page") << "events" << 200 << page << -1;
    QTest::newRow("events 307") << "events" << 307 << "[]" << 0;
    QTest::newRow("maintenance 202 page") << "maintenance" << 202 << page << 0;
    QTest::newRow("recent 202 page") << "recent" << 202 << page << 0;
    QTest::newRow("recent 302") << "recent" << 302 << "[]" << 0;
    QTest::newRow("minimum version 202 page") << "minimum version" << 202 << page << 0;
    QTest::newRow("minimum version 302") << "minimum version" << 302 << "{\"version\":\"9.0.0\"}" << 0;
    QTest::newRow("minimum version 200 page") << "minimum version" << 200 << page << -1;
    QTest::newRow("requirement answer 302") << "requirement answer" << 302 << "" << 0;
    // The probe takes a redirect as it takes an unreachable service: there is no maintenance
    // window to report, so it finishes without an error.
    QTest::newRow("service probe 302") << "service probe" << 302 << "" << -1;
}

void TestUHelvaneApiManager::statusesOtherThanSuccess()
{
    QFETCH(QString, operation);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(int, errorCode);

    UHelvaneApiManager *api = m_api.data();
    AddTroubleshootingForm form;
    form.url = "example.com";
    using Call = std::function<UHelvaneNetworkReply *()>;
    // Pairs a call with its success signal. The signals differ in their arguments, so they are
    // named with SIGNAL(), which gives one type that QSignalSpy accepts. The names are only
    // matched at run time: a signature that does not fit the signal leaves the spy empty. The
    // calls are wrapped in functions so that building the table sends nothing.
    const QHash<QString, QPair<Call, const char *>> calls{
        {"new ticket", {[=] { return api->addTroubleshooting(form); },
                        SIGNAL(addTroubleshootingSuccess(QString, QString))}},
        {"ticket", {[=] { return api->getTroubleshooting("42", "t", false); },
                    SIGNAL(getTroubleshootingSuccess(UTroubleshootingContainer::Troubleshooting))}},
        {"comment", {[=] { return api->addTroubleshootingComment("42", "m", QVariantMap(), QString(), false, "t"); },
                     SIGNAL(addTroubleshootingCommentSuccess(int))}},
        {"status change", {[=] { return api->modifyTroubleshootingStatus("42", "t"); },
                           SIGNAL(modifyTroubleshootingStatusSuccess())}},
        {"events", {[=] { return api->getTroubleshootingEvents("42", QDateTime(), "t", false); },
                    SIGNAL(getTroubleshootingEventsSuccess(QList<UTroubleshootingContainer::Event>))}},
        {"maintenance", {[=] { return api->getMaintenanceInfo(); },
                         SIGNAL(sendMaintenanceInfoList(QList<UTroubleshootingContainer::MaintenanceInfo>))}},
        {"recent", {[=] { return api->getRecentTroubleshootingId(); },
                    SIGNAL(getRecentTroubleshootingIdSuccess(QStringList))}},
        {"address check", {[=] { return api->verifyUrl("example.com"); }, SIGNAL(verifyUrlFinish(bool))}},
        {"service probe", {[=] { return api->checkSystemMaintenance(); },
                           SIGNAL(troubleshootingSystemMaintenanceFinished())}},
        {"requirement answer", {[=] { return api->addTroubleshootingRequirement("42", 1, "r", "t"); },
                                SIGNAL(addTroubleshootingRequirementSuccess())}},
        {"minimum version", {[=] { return api->getMinimumVersionSupport(); },
                             SIGNAL(getMinimumVersionSupportSuccess(QString))}},
    };
    // A row with a misspelt name stops here; value() would otherwise return an empty function, and
    // calling that throws.
    QVERIFY(calls.contains(operation));

    const int storedBefore = m_api->recentTroubleshootings().size();
    // The Location header is sent with every row. For the redirects it tempts the client to go
    // elsewhere, which the request count at the end would help to show.
    m_service.setNextReply({{"status", status},
                            {"body", body},
                            {"headers", QJsonObject{{"Location", "https://example.com/elsewhere"}}}});
    QScopedPointer<UHelvaneNetworkReply> reply(calls.value(operation).first());
    QSignalSpy success(reply.data(), calls.value(operation).second);
    QCOMPARE(succeeds(reply.data()), errorCode == -1);
    QCOMPARE(m_error.first, errorCode);
    // Exactly one of the two outcomes is allowed: the success signal once and no error, or an
    // error and no success signal.
    QCOMPARE(success.count(), errorCode == -1 ? 1 : 0);
    if (errorCode == 0)
        QCOMPARE(m_error.second, QStringLiteral("Operation failed, please try again later"));
    // The only new ticket among the rows is answered with a redirect, so the store must not grow
    // in any of them.
    QCOMPARE(m_api->recentTroubleshootings().size(), storedBefore);
    // One request per call: a refused reply is neither repeated nor followed to another address on
    // the same service.
    QCOMPARE(m_service.requests().size(), 1);
}

// A QCoreApplication is enough here: the network replies and the waiting spies need an event loop
// but no window.
QTEST_GUILESS_MAIN(TestUHelvaneApiManager)
#include "tst_uhelvaneapimanager.moc"

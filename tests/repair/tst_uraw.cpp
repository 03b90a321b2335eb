/*
 * Feeds nested maps to URaw::setMap() and checks what comes out: the message, the reply object,
 * the suggest and require lists, the signals and the map that toMap() writes back. The slots that
 * need a filled object start from fullPayload(), and several then apply a second map to see what
 * is replaced, kept or announced. Each slot makes its own URaw, so they share nothing but the
 * constant payloads and the QML registrations done once at the start. Replaced children go by
 * deferred deletion, so a check that one is gone must call flushDeletes() first.
 */
#include "uraw.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

class TestURaw : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void setMapReadsEveryMember();
    void emptyMapChangesNothing();
    void requireEntriesPerElement();
    void wrongTypesIgnored_data();
    void wrongTypesIgnored();
    void emptyReplyObject();
    void toMap_data();
    void toMap();
    void childDeletedFromOutside();
    void replyChangeRelayed();
    void listProperties();
    void destructionClearsWithSignals();
};

namespace {

const QVariantMap pingElement{{"type", "ping"}, {"ip", "10.0.0.1"}, {"name", "gw"}};
const QVariantMap dnsElement{{"type", "DNS"}, {"name", "n"}, {"preferred", "1.1.1.1"},
                             {"alternate", "8.8.8.8"}};
// Uses pingElement, so it must stay below it: constants at namespace scope are initialised in the
// order in which they are defined in the file.
const QVariantMap replyElement{{"id", "7"}, {"result", "Success"}, {"message", "m"},
                               {"require", pingElement}};

// One suggest element against two require elements, so a test that compares sizes would notice if
// the two lists were mixed up.
QVariantMap fullPayload()
{
    return QVariantMap{{"message", "hello"},
                       {"reply", replyElement},
                       {"suggest", QVariantList{dnsElement}},
                       {"require", QVariantList{pingElement, pingElement}}};
}

// Lets deleteLater() of replaced children run.
void flushDeletes()
{
    // No event loop runs inside these slots, so a posted deletion would stay pending. The null
    // receiver covers all objects of this thread, and the event type leaves other posted events in
    // the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// As the main window registers them.
void TestURaw::initTestCase()
{
    qmlRegisterType<URaw>("URaw", 1, 0, "URaw");
    qmlRegisterType<UReplyAnalyze>("UReplyAnalyze", 1, 0, "UReplyAnalyze");
    // The name and version must match the import in listProperties(), which needs this type for
    // its Success enum value.
    qmlRegisterType<URequireAnalyze>("URequireAnalyze", 1, 0, "URequireAnalyze");
    qmlRegisterType<USuggestAnalyze>("USuggestAnalyze", 1, 0, "USuggestAnalyze");
}

void TestURaw::setMapReadsEveryMember()
{
    URaw raw;
    raw.setMap(QVariant(fullPayload()));
    QCOMPARE(raw.message(), QStringLiteral("hello"));
    QCOMPARE(raw.reply()->id(), QStringLiteral("7"));
    // Inside a reply, "require" stays a plain map; the elements of the top-level "require" become
    // objects of their own.
    QCOMPARE(raw.reply()->require(), pingElement);
    QCOMPARE(raw.suggestItems().size(), 1);
    QCOMPARE(raw.suggestItems().at(0)->preferred(), QStringLiteral("1.1.1.1"));
    QCOMPARE(raw.requireItems().size(), 2);
    QCOMPARE(raw.requireItems().at(1)->ip(), QStringLiteral("10.0.0.1"));
    // The casts give the initializer list one element type, without which the loop would not
    // compile. The parent check matters because the children are owned, and deleted, through raw.
    for (QObject *child : {static_cast<QObject *>(raw.reply()),
                           static_cast<QObject *>(raw.suggestItems().at(0)),
                           static_cast<QObject *>(raw.requireItems().at(0))})
        QCOMPARE(child->parent(), &raw);
}

void TestURaw::emptyMapChangesNothing()
{
    URaw raw;
    raw.setMap(fullPayload());
    // Pointers are kept, not copies of the content, so a rebuild with equal values would fail the
    // comparisons below as well.
    UReplyAnalyze *reply = raw.reply();
    const auto suggestions = raw.suggestItems();
    const auto requirements = raw.requireItems();
    QSignalSpy requireSpy(&raw, &URaw::requireListChanged);

    raw.setMap(QVariantMap());
    raw.setMap(QVariant());
    raw.setMap(QVariant(QStringLiteral("text")));
    QCOMPARE(raw.message(), QStringLiteral("hello"));
    QCOMPARE(raw.reply(), reply);
    QCOMPARE(raw.suggestItems(), suggestions);
    QCOMPARE(raw.requireItems(), requirements);
    QCOMPARE(requireSpy.count(), 0);
}

void TestURaw::requireEntriesPerElement()
{
    URaw raw;
    QSignalSpy requireSpy(&raw, &URaw::requireListChanged);
    QSignalSpy messageSpy(&raw, &URaw::messageChanged);

    // Three elements, of which only the first has a "type". The second loses even its "ip", and
    // the number 5 is no map at all, yet both still yield an entry with empty texts.
    raw.setMap(QVariantMap{{"require", QVariantList{pingElement, QVariantMap{{"ip", "1.2.3.4"}}, 5}}});
    QCOMPARE(requireSpy.count(), 3);
    const auto requirements = raw.requireItems();
    QCOMPARE(requirements.size(), 3);
    QCOMPARE(requirements.at(0)->type(), QStringLiteral("ping"));
    for (int i : {1, 2}) {
        QVERIFY(requirements.at(i)->type().isEmpty());
        QVERIFY(requirements.at(i)->ip().isEmpty());
        QCOMPARE(requirements.at(i)->count(), 4);
    }

    QPointer<URequireAnalyze> first = requirements.at(0);
    raw.setMap(QVariantMap{{"message", "only"}});
    // One signal for each entry added and one for each removed: 3 + 3 = 6, although the second map
    // has no "require" key.
    QCOMPARE(requireSpy.count(), 6);
    QVERIFY(raw.requireItems().isEmpty());
    QCOMPARE(raw.message(), QStringLiteral("only"));
    QCOMPARE(messageSpy.count(), 1);
    flushDeletes();
    QVERIFY(first.isNull());

    // Without "message" the earlier text stays.
    raw.setMap(QVariantMap{{"require", QVariantList{pingElement}}});
    QCOMPARE(raw.message(), QStringLiteral("only"));
}

void TestURaw::wrongTypesIgnored_data()
{
    // Each payload has at least one key, so setMap() does not skip it as it skips an empty map.
    // Even the row with null members therefore clears the earlier content.
    QTest::addColumn<QVariantMap>("payload");
    QTest::newRow("suggest not an array") << QVariantMap{{"suggest", dnsElement}};
    QTest::newRow("require not an array") << QVariantMap{{"require", "ping"}};
    QTest::newRow("reply not an object") << QVariantMap{{"reply", QVariantList{replyElement}}};
    QTest::newRow("reply a text") << QVariantMap{{"reply", "Success"}};
    QTest::newRow("null members")
        << QVariantMap{{"suggest", QVariant()}, {"require", QVariant()}, {"reply", QVariant()}};
}

void TestURaw::wrongTypesIgnored()
{
    QFETCH(QVariantMap, payload);

    URaw raw;
    raw.setMap(fullPayload());
    raw.setMap(payload);
    // The earlier content is cleared, nothing new is read.
    QVERIFY(raw.suggestItems().isEmpty());
    QVERIFY(raw.requireItems().isEmpty());
    QVERIFY(raw.reply()->message().isEmpty());
    QVERIFY(raw.reply()->map().isEmpty());
}

void TestURaw::emptyReplyObject()
{
    URaw raw;
    raw.setMap(QVariantMap{{"reply", QVariantMap()}});
    // Must come before the first reply() call: that getter creates an empty reply, and toMap()
    // would then write a "reply" entry too.
    QCOMPARE(raw.toMap(), (QVariantMap{{"raw", QVariantMap()}}));

    UReplyAnalyze *reply = raw.reply();
    QVERIFY(reply);
    QCOMPARE(reply->parent(), &raw);
    QVERIFY(reply->id().isEmpty());
    QCOMPARE(raw.reply(), reply);
}

void TestURaw::toMap_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("touchReply");
    QTest::addColumn<QVariantMap>("replyMessage");
    QTest::addColumn<QVariantMap>("payload");

    QTest::newRow("fresh") << QString() << false << QVariantMap() << QVariantMap();
    // The reply getter creates an empty reply, written as an invalid value.
    QTest::newRow("after reply getter") << QString() << true << QVariantMap()
                                        << QVariantMap{{"reply", QVariant()}};
    QTest::newRow("screenshot message")
        << "Remote is screenshot success" << false << QVariantMap()
        << QVariantMap{{"message", "Remote is screenshot success"}};
    const QVariantMap dnsAnswer{{"id", "12"}, {"message", "Setting DNS server"},
                                {"result", "Success"}, {"suggest", dnsElement}};
    QTest::newRow("dns answer") << QString() << true << dnsAnswer
                                << QVariantMap{{"reply", dnsAnswer}};
}

void TestURaw::toMap()
{
    QFETCH(QString, message);
    QFETCH(bool, touchReply);
    QFETCH(QVariantMap, replyMessage);

    URaw raw;
    // In rows without a message this sets a null string, and the expected payload then has no
    // "message" entry.
    raw.setMessage(message);
    if (touchReply) {
        UReplyAnalyze *reply = raw.reply();
        reply->setId(replyMessage.value("id").toString());
        reply->setMessage(replyMessage.value("message").toString());
        reply->setResult(replyMessage.value("result").toString());
        // In the row with an empty replyMessage every lookup yields an empty string, so the
        // setters run with nothing to store and the reply must still count as empty.
        const QVariantMap suggest = replyMessage.value("suggest").toMap();
        reply->setDnsSuggest(suggest.value("type").toString(), suggest.value("name").toString(),
                             suggest.value("preferred").toString(),
                             suggest.value("alternate").toString());
    }
    const QVariantMap map = raw.toMap();
    QCOMPARE(map.keys(), QStringList{"raw"});
    QTEST(map.value("raw").toMap(), "payload");
}

void TestURaw::childDeletedFromOutside()
{
    URaw raw;
    raw.setMap(fullPayload());
    QSignalSpy suggestSpy(&raw, &URaw::suggestListChanged);
    QSignalSpy requireSpy(&raw, &URaw::requireListChanged);

    // A direct delete, not one made by URaw: the entry must leave its list at once, and no list
    // signal is sent for it.
    delete raw.suggestItems().at(0);
    delete raw.requireItems().at(0);
    QVERIFY(raw.suggestItems().isEmpty());
    QCOMPARE(raw.requireItems().size(), 1);
    QCOMPARE(suggestSpy.count(), 0);
    QCOMPARE(requireSpy.count(), 0);

    UReplyAnalyze *reply = raw.reply();
    delete reply;
    UReplyAnalyze *fresh = raw.reply();
    QVERIFY(fresh);
    // Checks the content and not that the pointer differs, since the new reply may be allocated at
    // the address just freed.
    QVERIFY(fresh->message().isEmpty());
}

void TestURaw::replyChangeRelayed()
{
    URaw raw;
    raw.setMap(QVariantMap{{"reply", replyElement}});
    QSignalSpy replySpy(&raw, &URaw::replyChanged);
    QPointer<UReplyAnalyze> old = raw.reply();

    // The replacement itself is silent.
    raw.setMap(QVariantMap{{"reply", QVariantMap{{"result", "r2"}, {"message", "m2"}}}});
    QCOMPARE(replySpy.count(), 0);
    // Compared before flushDeletes(), while the old reply still exists, so the two addresses
    // cannot coincide by chance.
    QVERIFY(raw.reply() != old);
    flushDeletes();
    QVERIFY(old.isNull());

    raw.reply()->setMessage(QStringLiteral("m3"));
    QCOMPARE(replySpy.count(), 1);
    raw.reply()->setResult(QStringLiteral("r3"));
    QCOMPARE(replySpy.count(), 2);

    // A reply made by the getter is not relayed.
    URaw other;
    QSignalSpy otherSpy(&other, &URaw::replyChanged);
    other.reply()->setMessage(QStringLiteral("x"));
    QCOMPARE(otherSpy.count(), 0);
}

// What the bubble reads from QML: lengths, elements and their enums.
void TestURaw::listProperties()
{
    URaw raw;
    raw.setMap(fullPayload());
    raw.requireItems().at(0)->setOperatingStatus(URequireAnalyze::Success);
    QQmlEngine engine;
    // raw is declared before the engine and so destroyed after it; the bindings cannot outlive the
    // object they read.
    engine.rootContext()->setContextProperty(QStringLiteral("raw"), &raw);
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\n"
                      "import URequireAnalyze 1.0\n"
                      "QtObject {\n"
                      "  property int suggestions: raw.suggestList.length\n"
                      "  property int requirements: raw.requireList.length\n"
                      "  property string preferred: raw.suggestList[0].preferred\n"
                      "  property string ip: raw.requireList[1].ip\n"
                      "  property bool done: raw.requireList[0].operatingStatus\n"
                      "                      === URequireAnalyze.Success\n"
                      "  property string replyId: raw.reply.id\n"
                      "}",
                      QUrl());
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("suggestions").toInt(), 1);
    QCOMPARE(object->property("requirements").toInt(), 2);
    QCOMPARE(object->property("preferred").toString(), QStringLiteral("1.1.1.1"));
    QCOMPARE(object->property("ip").toString(), QStringLiteral("10.0.0.1"));
    QCOMPARE(object->property("done").toBool(), true);
    QCOMPARE(object->property("replyId").toString(), QStringLiteral("7"));
}

void TestURaw::destructionClearsWithSignals()
{
    // On the heap so that the test decides when the destructor runs. The spies outlive the object
    // and keep what it emits while it is being destroyed.
    auto *raw = new URaw;
    raw->setMap(fullPayload());
    QSignalSpy suggestSpy(raw, &URaw::suggestListChanged);
    QSignalSpy requireSpy(raw, &URaw::requireListChanged);
    QPointer<URequireAnalyze> requirement = raw->requireItems().at(0);
    delete raw;
    QCOMPARE(suggestSpy.count(), 1);
    // One signal for each of the two entries. The children are gone as soon as delete returns, so
    // no flushDeletes() is needed here.
    QCOMPARE(requireSpy.count(), 2);
    QVERIFY(requirement.isNull());
}

// A core application is enough: the QML document holds a plain QtObject and opens no window.
QTEST_GUILESS_MAIN(TestURaw)
#include "tst_uraw.moc"

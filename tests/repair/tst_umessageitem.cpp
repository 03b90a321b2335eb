/*
 * Checks UMessageItem, one message of a ticket conversation, from being filled to being sent. Some
 * tests fill an item from an Event, through the constructor or settingContent(), and read back its
 * sender, pictures, status rows and raw payload. Others call the handlers for a finished post or
 * DNS change and watch the send signal and the send status. The rest cover change signals, access
 * from QML and translated operation names. No service is involved: events are built in place or
 * parsed from a data file.
 */
#include "umessageitem.h"
#include "testpaths.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTranslator>
#include <QtTest>

using Event = UTroubleshootingContainer::Event;
using Change = UTroubleshootingContainer::Change;

class TestUMessageItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void freshMessage();
    void sender_data();
    void sender();
    void fillFromEvent();
    void statusListFollowsEvent();
    void attachmentUrls_data();
    void attachmentUrls();
    void eventsFromJson();
    void appendOperatingInfo();
    void sendOutcome();
    void resendAfterFailedAutomaticPost();
    void dnsAnswer_data();
    void dnsAnswer();
    void dnsChangeWithoutTool();
    void rawDestroyedFromOutside();
    void settersEmitOnlyOnChange();
    void readFromQml();
    void operationText_data();
    void operationText();
};

namespace {

Change change(const QString &name, const QString &origin, const QString &modified)
{
    Change c;
    c.nameString = name;
    c.originString = origin;
    c.modifiedString = modified;
    return c;
}

// Flattens each status row to "name|origin|modified" so that a whole list can be compared at once.
// An empty origin leaves two bars together, as in "Engineer||Lin".
QStringList statusTexts(const UMessageItem &item)
{
    QStringList texts;
    for (const URepairStatus *status : item.statusItems())
        texts << status->name() + QLatin1Char('|') + status->origin() + QLatin1Char('|')
                     + status->modified();
    return texts;
}

// Reads the text that operating info and DNS answers end up in; it is empty as long as nothing was
// added.
QString resultText(UMessageItem &item)
{
    return item.raw()->reply()->result().value(QStringLiteral("result")).toString();
}

} // namespace

void TestUMessageItem::initTestCase()
{
    // Needed by readFromQml(): its import and the enum names it uses resolve only once the type is
    // registered.
    qmlRegisterType<UMessageItem>("UMessageItem", 1, 0, "UMessageItem");
    qmlRegisterType<URepairStatus>("URepairStatus", 1, 0, "URepairStatus");
    qmlRegisterType<URaw>("URaw", 1, 0, "URaw");
}

void TestUMessageItem::freshMessage()
{
    // The item takes its time while being built and shows it in whole seconds. Reading the clock
    // on both sides allows for the second changing in between.
    const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    UMessageItem item;
    const QString after = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");

    // -1 stands for a message that has no id from the service yet.
    QCOMPARE(item.id(), -1);
    QCOMPARE(item.user(), UMessageItem::User);
    QCOMPARE(item.title(), QStringLiteral("You"));
    QCOMPARE(item.sendStatus(), UMessageItem::Sending);
    QVERIFY(item.raw());
    QCOMPARE(item.raw()->parent(), &item);
    // Even without content the map keeps its outer "raw" key, with an empty map under it.
    QCOMPARE(item.raw()->toMap(), (QVariantMap{{"raw", QVariantMap()}}));
    QVERIFY(item.statusItems().isEmpty());
    QVERIFY(item.property("time").toString() == before
            || item.property("time").toString() == after);
}

void TestUMessageItem::sender_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("title");
    QTest::newRow("system") << 1 << int(UMessageItem::System) << "Helvane System";
    QTest::newRow("customer service") << 2 << int(UMessageItem::CustomerService)
                                      << "Customer Service";
    QTest::newRow("user") << 3 << int(UMessageItem::User) << "You";
    QTest::newRow("testing tool") << 4 << int(UMessageItem::TestingTool) << "Testing Tool";
    // Sources outside 1 to 4 fall back to the user, tried here with one above the range and one
    // below.
    QTest::newRow("unknown source") << 7 << int(UMessageItem::User) << "You";
    QTest::newRow("zero source") << 0 << int(UMessageItem::User) << "You";
}

void TestUMessageItem::sender()
{
    QFETCH(int, source);
    Event event;
    event.source = source;
    UMessageItem item(event, nullptr);
    // The cast matches the int column, since QTEST needs the same type on both sides.
    QTEST(int(item.user()), "user");
    QTEST(item.title(), "title");
}

void TestUMessageItem::fillFromEvent()
{
    Event event;
    event.id = 41;
    event.message = QStringLiteral("hello");
    event.create = QDateTime(QDate(2015, 6, 1), QTime(12, 0));
    event.attachmentAddresses = QStringList{"https://127.0.0.1/a.png"};
    event.source = 2;
    event.raw = QVariantMap{{"message", "payload"}};

    UMessageItem item;
    // The spies watch an item that already exists, so what they count comes from settingContent()
    // and not from construction.
    QSignalSpy time(&item, &UMessageItem::timeChanged);
    QSignalSpy status(&item, &UMessageItem::sendStatusChanged);
    item.settingContent(event);
    QCOMPARE(item.id(), 41);
    QCOMPARE(item.message(), QStringLiteral("hello"));
    // The property is formatted text, not a date, which is why it is compared as a string.
    QCOMPARE(item.property("time").toString(), QStringLiteral("2015-06-01 12:00:00"));
    QCOMPARE(item.attachments(), event.attachmentAddresses);
    // A message filled from an event is already on the service, so the status goes from Sending to
    // Success, with one signal.
    QCOMPARE(item.sendStatus(), UMessageItem::Success);
    QCOMPARE(item.raw()->message(), QStringLiteral("payload"));
    QCOMPARE(time.count(), 1);
    QCOMPARE(status.count(), 1);

    // An empty payload leaves the raw object as it was.
    event.raw.clear();
    item.settingContent(event);
    QCOMPARE(item.raw()->message(), QStringLiteral("payload"));
}

void TestUMessageItem::attachmentUrls_data()
{
    QTest::addColumn<bool>("fromEvent");
    QTest::addColumn<QStringList>("attachments");
    QTest::addColumn<QList<QUrl>>("urls");

    QTest::newRow("event: web addresses only")
        << true
        << QStringList{"http://127.0.0.1:8080/a.png", "HTTPS://Example.com/b.jpg?x=1#y", "file:///etc/passwd",
                       "pictures/c.png", "/home/user/d.png", "qrc:/source/image/redCross.png",
                       "ftp://example.com/e.png", "http:f.png", ""}
        << QList<QUrl>{QUrl("http://127.0.0.1:8080/a.png"), QUrl("https://example.com/b.jpg?x=1#y")};
    // A file the client picked itself is shown if its path is absolute. Here #, ? and %20 are part
    // of the file name and must not be read as fragment, query or escape; the relative path is
    // dropped.
    QTest::newRow("client: its own files")
        << false << QStringList{"/tmp/shot #1?%20.png", "relative.png"}
        << QList<QUrl>{QUrl::fromLocalFile("/tmp/shot #1?%20.png")};
}

// What the conversation may show: the service names pictures by address,
// the user picks files.
void TestUMessageItem::attachmentUrls()
{
    QFETCH(bool, fromEvent);
    QFETCH(QStringList, attachments);
    QFETCH(QList<QUrl>, urls);

    UMessageItem item;
    QSignalSpy changed(&item, &UMessageItem::attachmentsChanged);
    // The way in decides how the list is read: settingContent() takes addresses from the service,
    // setAttachments() takes local files.
    if (fromEvent) {
        Event event;
        event.source = 2;
        event.attachmentAddresses = attachments;
        item.settingContent(event);
    } else {
        item.setAttachments(attachments);
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(item.attachmentUrls(), urls);
    // Filtering affects the URLs alone; the stored list keeps the dropped entries too.
    QCOMPARE(item.attachments(), attachments);
    const QVariant property = item.property("attachmentUrls");
    QCOMPARE(property.value<QList<QUrl>>(), urls);
    // The way back to a path must give the exact file name. value(0) returns an empty URL for an
    // empty list, where at(0) would abort.
    if (!fromEvent)
        QCOMPARE(item.attachmentUrls().value(0).toLocalFile(), attachments.first());
}

// Every reload fills the message again from its event: the list must end
// up holding the event's changes once.
void TestUMessageItem::statusListFollowsEvent()
{
    Event event;
    event.changes = {change("Status", "Pending", "Processing"), change("Engineer", "", "Lin")};

    UMessageItem item;
    QSignalSpy spy(&item, &UMessageItem::statusListChanged);
    item.settingContent(event);
    // One signal for each row that is appended.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(statusTexts(item), (QStringList{"Status|Pending|Processing", "Engineer||Lin"}));
    for (URepairStatus *status : item.statusItems())
        QCOMPARE(status->parent(), &item);

    item.settingContent(event);
    // The same changes again leave the list alone and emit nothing.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(item.statusItems().size(), 2);

    // QPointer turns null when its object is destroyed, which shows below that the replaced row
    // was really deleted.
    QPointer<URepairStatus> old = item.statusItems().at(0);
    event.changes.append(change("Status", "Processing", "Resolved"));
    item.settingContent(event);
    // A differing event rebuilds the list from the start: the 2 signals so far plus 3 for the new
    // rows make 5.
    QCOMPARE(spy.count(), 5);
    QCOMPARE(statusTexts(item), (QStringList{"Status|Pending|Processing", "Engineer||Lin",
                                             "Status|Processing|Resolved"}));
    // Replaced rows go through deferred deletion, which needs the event loop; none runs here, so
    // the deletion is triggered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());

    // An event without changes keeps the list.
    event.changes.clear();
    item.settingContent(event);
    QCOMPARE(item.statusItems().size(), 3);
    QCOMPARE(spy.count(), 5);
}

// Events as the service sends them, read by the records parser.
void TestUMessageItem::eventsFromJson()
{
    // Read from the source tree, so the test does not depend on the directory it is started in.
    QFile file(TestPaths::sourceDir() + "/tests/repair/data/events.json");
    QVERIFY(file.open(QIODevice::ReadOnly));
    UTroubleshootingContainer container;
    const QList<Event> events = container.parseEvents(file.readAll());
    QCOMPARE(events.size(), 3);

    UMessageItem request(events.at(0), nullptr);
    QCOMPARE(request.user(), UMessageItem::CustomerService);
    QCOMPARE(request.statusItems().size(), 2);
    QCOMPARE(request.attachments(), QStringList{"https://127.0.0.1/a.png"});
    // Incomplete requirements are kept: the third has no name and the fourth no type, and both
    // still count towards the four.
    const auto requirements = request.raw()->requireItems();
    QCOMPARE(requirements.size(), 4);
    QCOMPARE(requirements.at(0)->type(), QStringLiteral("ping"));
    QCOMPARE(requirements.at(0)->count(), 7);
    QCOMPARE(requirements.at(0)->foreground(), false);
    QCOMPARE(requirements.at(1)->samples(), 8);
    QCOMPARE(requirements.at(1)->foreground(), true);
    QVERIFY(requirements.at(2)->name().isEmpty());
    QVERIFY(requirements.at(3)->type().isEmpty());
    QCOMPARE(request.raw()->suggestItems().size(), 1);
    QCOMPARE(request.raw()->suggestItems().at(0)->preferred(), QStringLiteral("1.1.1.1"));
    QVERIFY(request.raw()->suggestItems().at(0)->alternate().isEmpty());

    UMessageItem answer(events.at(1), nullptr);
    QCOMPARE(answer.title(), QStringLiteral("Testing Tool"));
    QCOMPARE(answer.attachments(), QStringList{"https://127.0.0.1/b.png"});
    QVERIFY(answer.statusItems().isEmpty());
    UReplyAnalyze *reply = answer.raw()->reply();
    QCOMPARE(reply->id(), QStringLiteral("41"));
    QCOMPARE(reply->require().value("type").toString(), QStringLiteral("ping"));
    // The reply repeats the requirement it answers. Parsed again, it must equal the one in the
    // first event, although it has been through JSON twice.
    URequireAnalyze echo;
    QVERIFY(echo.setMap(reply->require()));
    QVERIFY(echo.isSame(*requirements.at(0)));

    UMessageItem odd(events.at(2), nullptr);
    QCOMPARE(odd.user(), UMessageItem::User);
    // A single Chinese character, to show that text outside ASCII survives the parser.
    QCOMPARE(odd.message(), QString(QChar(0x4e2d)));
    // The same map as that of a fresh message: this event added nothing to the raw object.
    QCOMPARE(odd.raw()->toMap(), (QVariantMap{{"raw", QVariantMap()}}));
}

void TestUMessageItem::appendOperatingInfo()
{
    UMessageItem item;
    item.appendOperatingInfo(QString());
    QVERIFY(item.raw()->reply()->result().isEmpty());
    item.appendOperatingInfo(QStringLiteral("a"));
    // An empty text between two others must not leave a blank line: the result is "a\nb", not
    // "a\n\nb".
    item.appendOperatingInfo(QString());
    item.appendOperatingInfo(QStringLiteral("b"));
    QCOMPARE(resultText(item), QStringLiteral("a\nb"));
}

void TestUMessageItem::sendOutcome()
{
    UMessageItem item;
    QSignalSpy send(&item, &UMessageItem::send);
    // An id of -1 is no success: the id and the status both stay as they were.
    item.handleSendSuccess(-1);
    QCOMPARE(item.id(), -1);
    QCOMPARE(item.sendStatus(), UMessageItem::Sending);

    item.handleSendSuccess(12);
    QCOMPARE(item.id(), 12);
    QCOMPARE(item.sendStatus(), UMessageItem::Success);

    UMessageItem user;
    // The sender is still the default, User, and for it a failed post shows as Fail at once.
    user.handleSendFail();
    QCOMPARE(user.sendStatus(), UMessageItem::Fail);
    QTest::qWait(50);
    QCOMPARE(send.count(), 0);
}

void TestUMessageItem::resendAfterFailedAutomaticPost()
{
    UMessageItem item;
    item.setUser(UMessageItem::TestingTool);
    QSignalSpy send(&item, &UMessageItem::send);
    QSignalSpy status(&item, &UMessageItem::sendStatusChanged);

    // For a message of the testing tool a failure is not shown. The status stays Sending and a
    // timer of 15000 ms, that is 15 seconds, leads to the next attempt.
    item.handleSendFail();
    // The timer is a child of the item, so it goes away with it and can be found without an
    // accessor.
    auto *timer = item.findChild<QTimer *>();
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 15000);
    QCOMPARE(send.count(), 0);
    QCOMPARE(item.sendStatus(), UMessageItem::Sending);

    // Let the delay pass at once.
    timer->stop();
    // The timer was stopped first, so this hand-made timeout is the only one and the count of one
    // send is certain.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(send.count(), 1);
    QVERIFY(!timer->isActive());

    // A second failure starts the next delay.
    item.handleSendFail();
    // The same timer object is started again, so repeated failures do not pile up timers.
    QVERIFY(timer->isActive());
    QCOMPARE(status.count(), 0);
}

void TestUMessageItem::dnsAnswer_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result");
    QTest::newRow("success") << 0 << "Success";
    // Every code other than 0 in this table gives the same "Fail"; the kind of error does not
    // reach the result.
    for (int code = 1; code <= 4; ++code)
        QTest::addRow("code %d", code) << code << "Fail";
}

void TestUMessageItem::dnsAnswer()
{
    QFETCH(int, code);

    UMessageItem item;
    item.setUser(UMessageItem::TestingTool);
    // The suggestion is set beforehand because the handler adds its message and result to the
    // existing reply, which must keep it.
    item.raw()->reply()->setDnsSuggest("DNS", "fast", "1.1.1.1", "8.8.8.8");
    QSignalSpy send(&item, &UMessageItem::send);
    item.handleSettingDnsMessage(static_cast<UDnsProcess::DnsProcessError>(code));
    // The answer is ready to post as soon as the change ends, so the handler itself asks for
    // sending, once.
    QCOMPARE(send.count(), 1);
    QCOMPARE(item.raw()->reply()->message(), QStringLiteral("Setting DNS server"));
    QTEST(resultText(item), "result");
    const QVariantMap payload = item.raw()->toMap().value("raw").toMap();
    // Members that were never set are left out of the payload. QVariantMap sorts its keys, hence
    // the alphabetical lists.
    QCOMPARE(payload.keys(), QStringList{"reply"});
    QCOMPARE(payload.value("reply").toMap().keys(),
             (QStringList{"message", "result", "suggest"}));
}

// Wired to a real DNS change as the ticket item wires it.
void TestUMessageItem::dnsChangeWithoutTool()
{
    QTemporaryDir dir;
    // Points to a file that does not exist in a fresh directory, so the change fails and no tool
    // can touch the DNS settings of the machine.
    UDnsProcess::setToolPath(dir.filePath(QStringLiteral("missing")));
    UDnsProcess process;
    UMessageItem item;
    // Connected before the change starts, so a failure reported at once is not missed.
    connect(&process, &UDnsProcess::finished, &item, &UMessageItem::handleSettingDnsMessage);
    QSignalSpy send(&item, &UMessageItem::send);
    process.setAllDnsManually(QStringLiteral("1.1.1.1"), QString());
    // Runs the event loop until the signal has come, whether the failure is reported at once or
    // later.
    QTRY_COMPARE(send.count(), 1);
    QCOMPARE(resultText(item), QStringLiteral("Fail"));
}

void TestUMessageItem::rawDestroyedFromOutside()
{
    UMessageItem item;
    // The item must notice that its raw object is gone. The next raw() call makes a new one with
    // the item as parent, instead of returning a dangling pointer.
    delete item.raw();
    URaw *fresh = item.raw();
    QVERIFY(fresh);
    QCOMPARE(fresh->parent(), &item);
    item.appendOperatingInfo(QStringLiteral("x"));
    QCOMPARE(resultText(item), QStringLiteral("x"));
}

void TestUMessageItem::settersEmitOnlyOnChange()
{
    UMessageItem item;
    QSignalSpy id(&item, &UMessageItem::idChanged);
    QSignalSpy message(&item, &UMessageItem::messageChanged);
    QSignalSpy user(&item, &UMessageItem::userChanged);
    QSignalSpy title(&item, &UMessageItem::titleChanged);
    QSignalSpy time(&item, &UMessageItem::timeChanged);

    // The second pass sets the same values again, so a count of 1 below means that it emitted
    // nothing.
    for (int i = 0; i < 2; ++i) {
        item.setId(5);
        item.setMessage(QStringLiteral("m"));
        item.setUser(UMessageItem::System);
        item.setTime(QDateTime(QDate(2015, 6, 1), QTime(12, 0)));
    }
    QCOMPARE(id.count(), 1);
    QCOMPARE(message.count(), 1);
    QCOMPARE(user.count(), 1);
    // The title was never set directly: it follows the sender kind, and so changes once with it.
    QCOMPARE(title.count(), 1);
    // Time is the exception: setTime() emits on every call, even for an equal value.
    QCOMPARE(time.count(), 2);

    // A sender kind outside the table keeps the title.
    item.setUser(9);
    QCOMPARE(user.count(), 2);
    QCOMPARE(title.count(), 1);
    QCOMPARE(item.title(), QStringLiteral("Helvane System"));
    QCOMPARE(int(item.user()), 9);
}

void TestUMessageItem::readFromQml()
{
    Event event;
    event.source = 4;
    event.changes = {change("Status", "Pending", "Processing")};
    UMessageItem item(event, nullptr);

    // Created after the item and therefore destroyed before it, so no binding outlives the object
    // it reads.
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("item"), &item);
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\n"
                      "import UMessageItem 1.0\n"
                      "QtObject {\n"
                      "  property bool automatic: item.user === UMessageItem.TestingTool\n"
                      "  property bool sent: item.sendStatus === UMessageItem.Success\n"
                      "  property string modified: item.statusList[0].modified\n"
                      "  property int rows: item.statusList.length\n"
                      "}",
                      QUrl());
    // The bindings are evaluated on creation. The scoped pointer, declared last, deletes the
    // object before the component and the engine go.
    QScopedPointer<QObject> object(component.create());
    // create() returns null when the QML does not load, for instance on a missing import; the
    // message then gives the reason.
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("automatic").toBool(), true);
    QCOMPARE(object->property("sent").toBool(), true);
    QCOMPARE(object->property("modified").toString(), QStringLiteral("Processing"));
    QCOMPARE(object->property("rows").toInt(), 1);
}

void TestUMessageItem::operationText_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("add") << 1 << "add" << QStringLiteral("\u6DFB\u52A0");
    QTest::newRow("edit") << 2 << "edit" << QStringLiteral("\u7F16\u8F91");
    QTest::newRow("append") << 3 << "append" << QStringLiteral("\u8FFD\u52A0");
    // Operations run from 1 to 3; the numbers just outside, 0 and 4, give an empty text instead of
    // reading past the table.
    QTest::newRow("below the table") << 0 << "" << "";
    QTest::newRow("above the table") << 4 << "" << "";
}

void TestUMessageItem::operationText()
{
    QFETCH(int, operation);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // No translator is installed yet, so the source text itself is expected.
    QCOMPARE(UMessageItem::operationText(operation), english);

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/zv_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    // The text is looked up at each call, so a translator installed after the first call still
    // takes effect.
    const QString translated = UMessageItem::operationText(operation);
    // Removed before the comparison, because a failing QCOMPARE leaves the function at once.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(translated, chinese);
}

QTEST_GUILESS_MAIN(TestUMessageItem)
#include "tst_umessageitem.moc"

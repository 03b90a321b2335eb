/*
 * Exercises URepairItem, the object behind one repair ticket, from the outside. Records and event
 * lists go in through the constructor, settingContent() and settingMessages(); results are read
 * back from getters, timers and signal spies. The small builder functions at the top produce
 * events, tasks and the client's echoed answers, so a test spells out just what differs. Several
 * tests use targets that begin with a dash: these are answered at once without starting a tool,
 * which lets posted answers be counted right after the call. The tests build their own items and
 * share nothing but the metatype registration made in initTestCase().
 */
#include "postedreply.h"
#include "umessageitem.h"
#include "urepairitem.h"
#include "urequireanalyze.h"
#include "urequirementruns.h"
#include "usuggestanalyze.h"

#include <QtTest>

using Event = UTroubleshootingContainer::Event;
using Record = UTroubleshootingContainer::Troubleshooting;

namespace {

// Base for the times in the builders, in local time. Expected texts such as "03-10" and "10:00"
// follow from it, so changing it means changing them too.
const QDateTime Morning(QDate(2026, 3, 10), QTime(10, 0));

// The default source, 2, is customer service, one of the senders whose requirements and
// suggestions are accepted as tasks. Echoes are mostly built with source 4, the testing tool.
Event ticketEvent(int id, const QDateTime &time, const QVariantMap &raw = QVariantMap(), int source = 2)
{
    Event e;
    e.id = id;
    e.create = time;
    e.source = source;
    e.message = QStringLiteral("event %1").arg(id);
    e.raw = raw;
    return e;
}

// The default status, 1, is an open one, so the item reloads at OpenReloadInterval. The resolve
// time lies 7200 s after 10:00 and therefore reads 12:00:00.
Record record(const QList<Event> &events = {}, int status = 1)
{
    Record r;
    r.id = QStringLiteral("10001");
    r.token = QStringLiteral("secret");
    r.category = 2;
    r.game = 0;
    r.status = status;
    r.url = QStringLiteral("http://example.com/");
    r.create = Morning;
    r.update = Morning.addSecs(600);
    r.resolve = Morning.addSecs(7200);
    r.events = events;
    return r;
}

// Keeps order and duplicates, so one comparison checks both the content and the sequence. A
// message without a number shows up as -1.
QList<int> ids(const QList<UMessageItem *> &messages)
{
    QList<int> list;
    for (const UMessageItem *message : messages)
        list << message->id();
    return list;
}

// Without a "foreground" flag the requirement counts as a background one and starts as soon as
// settingMessages() takes it, unless the same merge also brings its answer.
QVariantMap ping(const QString &ip)
{
    return {{"type", "ping"}, {"ip", ip}, {"name", "gateway"}};
}

// A ping as the client's answer echoes it.
QVariantMap echoedPing(const QString &ip)
{
    QVariantMap requirement = ping(ip);
    // The count comes back as text although ping() names none. consumedEchoesAgainOnReload()
    // expects this still to match the held requirement.
    requirement.insert("count", "4");
    return requirement;
}

// Started by the ticket page only, so that nothing runs here.
QVariantMap shownPing(const QString &ip)
{
    QVariantMap requirement = ping(ip);
    // Needed where the target is a valid address: as a background ping it would really be started
    // by the merge.
    requirement.insert("foreground", true);
    return requirement;
}

// An event carries its requirements as a list, even a single one, while the echo built by
// requireEcho() carries one plain map.
QVariantMap requires(const QVariantMap &requirement)
{
    return {{"require", QVariantList{requirement}}};
}

// Both addresses come from a block reserved for documentation. The preferred one takes part in
// matching an echo, see suggestEchoSetsStatus().
QVariantMap suggestDns()
{
    return {{"suggest", QVariantList{QVariantMap{{"type", "DNS"}, {"name", "n"},
                                                 {"preferred", "192.0.2.1"},
                                                 {"alternate", "192.0.2.2"}}}}};
}

// The client's own answer as the service returns it.
QVariantMap requireEcho(int id, const QVariantMap &requirement)
{
    // The id is that of the message being answered, as text, not that of the event carrying the
    // echo. The "result" key matters: a reply without it is shown as an ordinary message.
    return {{"reply", QVariantMap{{"id", QString::number(id)}, {"message", "ping gateway"},
                                  {"result", "ok"}, {"require", requirement}}}};
}

QVariantMap suggestEcho(int id)
{
    // The suggestion is lifted out of the list suggestDns() builds, so the echo matches the held
    // one until a test alters a field.
    return {{"reply", QVariantMap{{"id", QString::number(id)}, {"message", "Setting DNS server"},
                                  {"result", "Success"},
                                  {"suggest", suggestDns().value("suggest").toList().value(0)}}}};
}

// Gives the titles in the order of posting. The spy holds bare pointers that are followed here, so
// call this while the answers still exist.
QStringList postedTitles(const QSignalSpy &spy)
{
    QStringList titles;
    for (const QList<QVariant> &arguments : spy)
        titles << postedReply(arguments.at(0).value<UMessageItem *>()).value("message").toString();
    return titles;
}

using Inserts = QList<QPair<int, int>>;

// Pairs the announced index with the message's id. The id is read now and not when the signal
// came, so a message numbered in between shows its new number.
Inserts inserts(const QSignalSpy &spy)
{
    Inserts list;
    for (const QList<QVariant> &arguments : spy)
        list << qMakePair(arguments.at(0).toInt(), arguments.at(1).value<UMessageItem *>()->id());
    return list;
}

} // namespace

// Lets lists of events serve as a test data column. The macro has to stand at global scope and
// ahead of the first addColumn() and QFETCH that use the type.
Q_DECLARE_METATYPE(QList<Event>)

class TestURepairItem : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() first and then the other slots in the order declared. A slot
    // ending in _data is no test itself: it fills the table for the slot it is named after, which
    // then runs once per row.
    void initTestCase();
    void createdByQml();
    void createdFromRecord();
    void recordWithoutCreationTimeStaysStill();
    void updateTimeText_data();
    void updateTimeText();
    void statusChanges();
    void statusOutsideRange_data();
    void statusOutsideRange();
    void sameRecordTwice();
    void readingFetchesEventsOnce();
    void timersDriveReloadAndClock();
    void merge_data();
    void merge();
    void pageFollowsEveryChange_data();
    void pageFollowsEveryChange();
    void knownEventsNeitherSortNorAnnounce();
    void typedMessageStaysLast();
    void consumedEchoesAgainOnReload();
    void senderDecidesTasks_data();
    void senderDecidesTasks();
    void pendingRegisterHandedOver();
    void createAndSend();
    void removeAndRelease();
    void retireWaitsForAutomaticMessages();
    void backgroundRuns_data();
    void backgroundRuns();
    void requireEchoMarksDone_data();
    void requireEchoMarksDone();
    void suggestEchoSetsStatus_data();
    void suggestEchoSetsStatus();
    void remoteResultPosted();
    void requirementStartsOnce_data();
    void requirementStartsOnce();
};

void TestURepairItem::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant, so the pointer type has to be registered
    // before a spy watches a signal that carries it.
    qRegisterMetaType<UMessageItem *>();
}

// Constructed without a record, the item must be empty and idle: texts are blank, it counts as
// neither resolved nor being read, and neither timer runs.
void TestURepairItem::createdByQml()
{
    URepairItem item;
    QVERIFY(item.id().isEmpty());
    QVERIFY(item.status().isEmpty());
    QVERIFY(item.createTime().isEmpty());
    QVERIFY(item.resolveTime().isEmpty());
    QVERIFY(!item.isResolved());
    QVERIFY(!item.isReading());
    QVERIFY(!item.reloadTimer()->isActive());
    QVERIFY(!item.clockTimer()->isActive());
    QVERIFY(item.messageItems().isEmpty());
}

// One pass over what the constructor takes from a record, including its events, which are merged
// without a separate settingMessages() call.
void TestURepairItem::createdFromRecord()
{
    URepairItem item(record({ticketEvent(1, Morning)}, 7), nullptr);
    QCOMPARE(item.id(), QStringLiteral("10001"));
    QCOMPARE(item.token(), QStringLiteral("secret"));
    QCOMPARE(item.url(), QStringLiteral("http://example.com/"));
    // Category and status arrive as numbers and are offered as texts: category 2 and status 7 give
    // the two names expected here.
    QCOMPARE(item.category(), QStringLiteral("Unable Open Page"));
    QCOMPARE(item.statusCode(), 7);
    QCOMPARE(item.status(), QStringLiteral("Resolved"));
    QVERIFY(item.isResolved());
    QCOMPARE(item.createTime(), QStringLiteral("03-10"));
    QCOMPARE(item.resolveTime(), QStringLiteral("2026-03-10 12:00:00"));
    QCOMPARE(item.updateDateTime(), Morning.addSecs(600));
    QCOMPARE(ids(item.messageItems()), QList<int>{1});
    // A resolved ticket still reloads and still ticks; it just uses the interval for closed
    // tickets.
    QVERIFY(item.reloadTimer()->isActive());
    QVERIFY(item.clockTimer()->isActive());
    QCOMPARE(item.reloadTimer()->interval(), URepairItem::ClosedReloadInterval);
    QCOMPARE(item.clockTimer()->interval(), URepairItem::ClockInterval);
}

// The id is taken over, but a record holding nothing else must not set the timers going.
void TestURepairItem::recordWithoutCreationTimeStaysStill()
{
    Record idOnly;
    idOnly.id = QStringLiteral("10002");
    URepairItem item(idOnly, nullptr);
    QCOMPARE(item.id(), QStringLiteral("10002"));
    QVERIFY(item.createTime().isEmpty());
    QVERIFY(!item.reloadTimer()->isActive());
    QVERIFY(!item.clockTimer()->isActive());
}

void TestURepairItem::updateTimeText_data()
{
    QTest::addColumn<QDateTime>("update");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");

    // Anything below 60 s gives the same text, so 59 s is the last second before minutes are
    // counted.
    QTest::newRow("30 s") << Morning << Morning.addSecs(30) << "Just a moment";
    QTest::newRow("59 s") << Morning << Morning.addSecs(59) << "Just a moment";
    // Minutes are whole and rounded down: 3599 s is 59 full minutes and 59 s, hence "59 mins ago".
    QTest::newRow("60 s") << Morning << Morning.addSecs(60) << "1 mins ago";
    QTest::newRow("300 s") << Morning << Morning.addSecs(300) << "5 mins ago";
    QTest::newRow("3599 s") << Morning << Morning.addSecs(3599) << "59 mins ago";
    // From a full hour on, the text is the time of the update itself, here 10:00, and no longer a
    // distance.
    QTest::newRow("3600 s") << Morning << Morning.addSecs(3600) << "10:00";
    // 23:58 to 00:01 is 3 minutes, yet the date is shown: a change of day outranks the count of
    // minutes.
    QTest::newRow("yesterday, minutes before midnight")
        << QDateTime(QDate(2026, 3, 9), QTime(23, 58)) << QDateTime(QDate(2026, 3, 10), QTime(0, 1))
        << "03-09";
    // A negative distance, here -120 s, is treated like a very short one, so clocks that disagree
    // give no odd text.
    QTest::newRow("future") << Morning.addSecs(120) << Morning << "Just a moment";
    // An invalid update time yields an empty text and not a distance from nowhere.
    QTest::newRow("unknown") << QDateTime() << Morning << "";
}

void TestURepairItem::updateTimeText()
{
    QFETCH(QDateTime, update);
    QFETCH(QDateTime, now);
    QFETCH(QString, text);

    Record r = record();
    r.update = update;
    URepairItem item(r, nullptr);
    // The current time is passed in, so the rows do not depend on when the test runs.
    QCOMPARE(item.updateTimeAt(now), text);
}

void TestURepairItem::statusChanges()
{
    // Walks through 3, 7, 2 and 6, that is open, closed, open again and closed.
    URepairItem item(record({}, 3), nullptr);
    QSignalSpy resolved(&item, &URepairItem::isResolvedChanged);
    QCOMPARE(item.reloadTimer()->interval(), URepairItem::OpenReloadInterval);

    // Crossing from open to closed is announced once and switches the reload interval. The timer
    // has to be running afterwards, or the ticket would never be refreshed again.
    item.settingContent(record({}, 7));
    QCOMPARE(resolved.count(), 1);
    QCOMPARE(resolved.at(0).at(0).toBool(), true);
    QCOMPARE(item.reloadTimer()->interval(), URepairItem::ClosedReloadInterval);
    QVERIFY(item.reloadTimer()->isActive());

    // The way back works too: a resolved ticket can be reopened by a later record and returns to
    // the shorter-lived state with its own interval.
    item.settingContent(record({}, 2));
    QCOMPARE(resolved.count(), 2);
    QCOMPARE(resolved.at(1).at(0).toBool(), false);
    QVERIFY(!item.isResolved());
    QCOMPARE(item.status(), QStringLiteral("Processing"));
    QCOMPARE(item.reloadTimer()->interval(), URepairItem::OpenReloadInterval);

    // Changes the item without a record from the service: status 2 becomes 6, cancelled, which
    // counts as resolved just as 7 does.
    item.settingProcessStatus();
    QCOMPARE(item.statusCode(), 6);
    QCOMPARE(item.status(), QStringLiteral("Cancelled"));
    QVERIFY(item.isResolved());
}

// Codes with no text of their own, on both sides of the known ones.
void TestURepairItem::statusOutsideRange_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("0") << 0;
    QTest::newRow("11") << 11;
    QTest::newRow("negative") << -3;
}

void TestURepairItem::statusOutsideRange()
{
    QFETCH(int, code);
    // Starts from a known, closed status, so that a fallback to some default would show.
    URepairItem item(record({}, 7), nullptr);
    QSignalSpy status(&item, &URepairItem::statusChanged);
    item.settingContent(record({}, code));
    // The code itself is stored as received, but text, resolved state and interval keep what
    // status 7 gave them, and nothing is announced.
    QCOMPARE(item.statusCode(), code);
    QCOMPARE(item.status(), QStringLiteral("Resolved"));
    QVERIFY(item.isResolved());
    QCOMPARE(item.reloadTimer()->interval(), URepairItem::ClosedReloadInterval);
    QCOMPARE(status.count(), 0);
}

// Guards against needless page updates: a reload that brings nothing new must stay silent apart
// from the status.
void TestURepairItem::sameRecordTwice()
{
    const Record r = record({ticketEvent(1, Morning)}, 4);
    URepairItem item(r, nullptr);
    // This spy counts statusChanged alone. That signal is sent for each record with a known
    // status, changed or not, hence 2 for two identical records.
    QSignalSpy all(&item, &URepairItem::statusChanged);
    QList<QSignalSpy *> others{
        new QSignalSpy(&item, &URepairItem::idChanged),
        new QSignalSpy(&item, &URepairItem::urlChanged),
        new QSignalSpy(&item, &URepairItem::gameChanged),
        new QSignalSpy(&item, &URepairItem::categoryChanged),
        new QSignalSpy(&item, &URepairItem::createTimeChanged),
        new QSignalSpy(&item, &URepairItem::updateTimeChanged),
        new QSignalSpy(&item, &URepairItem::resolveTimeChanged),
        new QSignalSpy(&item, &URepairItem::isResolvedChanged),
        new QSignalSpy(&item, &URepairItem::insertMessage),
    };
    // Event 1 has been held since construction, so it is recognised by its id and insertMessage
    // stays at 0 as well.
    item.settingContent(r);
    item.settingContent(r);
    QCOMPARE(all.count(), 2);
    for (QSignalSpy *spy : others) {
        QCOMPARE(spy->count(), 0);
        delete spy;
    }
}

void TestURepairItem::readingFetchesEventsOnce()
{
    URepairItem item(record(), nullptr);
    QSignalSpy fetch(&item, &URepairItem::updateReapirEvent);
    QSignalSpy reading(&item, &URepairItem::readingChanged);

    // The step from not reading to reading asks for the events. Repeating the same value does
    // nothing, so two calls give one request.
    item.setReading(true);
    item.setReading(true);
    QCOMPARE(fetch.count(), 1);
    QCOMPARE(fetch.at(0).at(0).toString(), QStringLiteral("10001"));
    // The request carries the ticket's id and its last known update time, 600 s after its
    // creation.
    QCOMPARE(fetch.at(0).at(1).toDateTime(), Morning.addSecs(600));

    // Leaving the page fetches nothing; coming back fetches anew.
    item.setReading(false);
    QCOMPARE(fetch.count(), 1);
    item.setReading(true);
    QCOMPARE(fetch.count(), 2);
    // Three real changes, on, off and on; the repeated call at the start is not counted.
    QCOMPARE(reading.count(), 3);
}

void TestURepairItem::timersDriveReloadAndClock()
{
    URepairItem item(record(), nullptr);
    QSignalSpy reload(&item, &URepairItem::reloadRepair);
    QSignalSpy clock(&item, &URepairItem::updateTimeChanged);

    // Shortened from outside so that the test need not wait for the real intervals. Two ticks of
    // each show that the timers repeat and are not single-shot.
    item.reloadTimer()->setInterval(20);
    item.clockTimer()->setInterval(20);
    QTRY_VERIFY(reload.count() >= 2);
    QTRY_VERIFY(clock.count() >= 2);
    QCOMPARE(reload.at(0).at(0).toString(), QStringLiteral("10001"));
    // A clock tick repeats the unchanged update time: what has moved on is the present, which the
    // relative text is measured against.
    QCOMPARE(clock.at(0).at(0).toDateTime(), Morning.addSecs(600));

    // The answer to a reload sets the interval again.
    item.settingContent(record());
    QCOMPARE(item.reloadTimer()->interval(), URepairItem::OpenReloadInterval);
}

void TestURepairItem::merge_data()
{
    // The first list is merged into an empty item, then the second. "order" holds the ids
    // afterwards and "announced" the pairs of index and id.
    QTest::addColumn<QList<Event>>("first");
    QTest::addColumn<QList<Event>>("second");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<Inserts>("announced");

    // The signals are those of the second merge.
    const QDateTime t = Morning;
    // A named constant, since a bare pair of braces has no type to be stored under the column's.
    const QList<Event> none;
    // Announced front to back, so that a page inserting each where it is
    // told ends in the conversation's order.
    QTest::newRow("first record sorts by id")
        << none << QList<Event>{ticketEvent(3, t.addSecs(3)), ticketEvent(1, t.addSecs(1)), ticketEvent(2, t.addSecs(2))}
        << QList<int>{1, 2, 3} << Inserts{{0, 1}, {1, 2}, {2, 3}};
    // The service's clock is not ours, nor always right: numbers decide.
    QTest::newRow("later id with earlier time")
        << none << QList<Event>{ticketEvent(11, t), ticketEvent(10, t.addSecs(300))}
        << QList<int>{10, 11} << Inserts{{0, 10}, {1, 11}};
    // The same two events as in the row before but arriving the other way round: neither arrival
    // nor time may change the result.
    QTest::newRow("earlier id with later time")
        << none << QList<Event>{ticketEvent(10, t.addSecs(300)), ticketEvent(11, t)}
        << QList<int>{10, 11} << Inserts{{0, 10}, {1, 11}};
    // Event 2 is 60 s older than both held ones and still lands at index 1, between their numbers.
    // The held ones are not announced again.
    QTest::newRow("new event between held ones")
        << QList<Event>{ticketEvent(1, t), ticketEvent(3, t)} << QList<Event>{ticketEvent(2, t.addSecs(-60))}
        << QList<int>{1, 2, 3} << Inserts{{1, 2}};
    // Two events with one id in a single list are both new here, as nothing was held before;
    // neither swallows the other.
    QTest::newRow("equal ids and times stay")
        << none << QList<Event>{ticketEvent(5, t), ticketEvent(5, t)} << QList<int>{5, 5}
        << Inserts{{0, 5}, {1, 5}};
    QTest::newRow("held events dropped, new ones inserted")
        << QList<Event>{ticketEvent(1, t), ticketEvent(2, t.addSecs(1))}
        << QList<Event>{ticketEvent(1, t), ticketEvent(2, t.addSecs(1)), ticketEvent(3, t.addSecs(2))}
        << QList<int>{1, 2, 3} << Inserts{{2, 3}};
    // Event 1 is matched by the held one and drops out. No 4 is held, so both 4s go in, at index 1
    // and then 2.
    QTest::newRow("two new events with one id both kept")
        << QList<Event>{ticketEvent(1, t)}
        << QList<Event>{ticketEvent(1, t), ticketEvent(4, t.addSecs(4)), ticketEvent(4, t.addSecs(4))}
        << QList<int>{1, 4, 4} << Inserts{{1, 4}, {2, 4}};
    // Matching goes by count and not by mere presence: two 4s arrive, one is held, so one new
    // message remains. It is placed behind its equal, at index 1.
    QTest::newRow("a held message takes one event away")
        << QList<Event>{ticketEvent(4, t)} << QList<Event>{ticketEvent(4, t), ticketEvent(4, t)}
        << QList<int>{4, 4} << Inserts{{1, 4}};
    // A missing id is no reason to show the event anew on each reload: it is held under 0 and
    // found there.
    QTest::newRow("event without id is matched as 0")
        << QList<Event>{ticketEvent(0, t)} << QList<Event>{ticketEvent(0, t)} << QList<int>{0} << Inserts();
    // An event whose raw data has a "message" of its own at the top level is neither shown nor
    // announced.
    QTest::newRow("payload message hides the event")
        << none << QList<Event>{ticketEvent(1, t), ticketEvent(2, t, {{"message", "Remote is screenshot success"}})}
        << QList<int>{1} << Inserts{{0, 1}};
    // The echo is matched to message 1 and disappears. As it comes in the same merge, the
    // background ping to a valid address is not started.
    QTest::newRow("requirement echo consumed")
        << none
        << QList<Event>{ticketEvent(1, t, requires(ping("10.0.0.1"))),
                        ticketEvent(2, t, requireEcho(1, ping("10.0.0.1")), 4)}
        << QList<int>{1} << Inserts{{0, 1}};
    QTest::newRow("suggestion echo consumed")
        << none << QList<Event>{ticketEvent(1, t, suggestDns()), ticketEvent(2, t, suggestEcho(1), 4)}
        << QList<int>{1} << Inserts{{0, 1}};
    // A reply that lacks "result" is kept as an ordinary message, even though it names a
    // requirement.
    QTest::newRow("reply without result is no echo")
        << none
        << QList<Event>{ticketEvent(1, t, {{"reply", QVariantMap{{"id", "0"}, {"message", "m"},
                                                           {"require", ping("10.0.0.1")}}}})}
        << QList<int>{1} << Inserts{{0, 1}};
    // An empty list means that nothing new came, not that the conversation was emptied.
    QTest::newRow("empty list changes nothing")
        << QList<Event>{ticketEvent(1, t)} << none << QList<int>{1} << Inserts();
}

void TestURepairItem::merge()
{
    QFETCH(QList<Event>, first);
    QFETCH(QList<Event>, second);
    QFETCH(QList<int>, order);
    QFETCH(Inserts, announced);

    URepairItem item;
    QSignalSpy insert(&item, &URepairItem::insertMessage);
    item.settingMessages(first);
    // Drops what the first merge announced, so that just the second one is compared.
    insert.clear();
    item.settingMessages(second);
    QCOMPARE(ids(item.messageItems()), order);
    QCOMPARE(inserts(insert), announced);
}

void TestURepairItem::pageFollowsEveryChange_data()
{
    // Fixed seeds, so a failing row can be repeated with exactly the same events.
    QTest::addColumn<quint32>("seed");

    QTest::newRow("first") << 1u;
    QTest::newRow("second") << 2u;
    QTest::newRow("third") << 3u;
}

// Whatever arrives, a page that applies each announcement where it is told
// shows the conversation as it stands: numbered messages by number, then
// the unnumbered ones in the order they were made.
void TestURepairItem::pageFollowsEveryChange()
{
    QFETCH(quint32, seed);

    QRandomGenerator random(seed);
    URepairItem item;
    QList<UMessageItem *> page;
    // Plays the part of the page: a separate list changed by nothing but the signals. Clamping the
    // index keeps a wrong one from running out of the list, so it surfaces as a difference in the
    // comparison below.
    connect(&item, &URepairItem::insertMessage, this,
            [&page](int index, UMessageItem *message) { page.insert(qBound(0, index, page.size()), message); });
    connect(&item, &URepairItem::moveMessage, this, [&page](int index, UMessageItem *message) {
        // The message is already in the list here, so the last valid index is size - 1, where an
        // insertion allows size.
        page.move(page.indexOf(message), qBound(0, index, page.size() - 1));
    });
    connect(&item, &URepairItem::removeMessage, this, [&page](UMessageItem *message) { page.removeAll(message); });

    QList<UMessageItem *> typed;
    int serial = 0;
    for (int round = 0; round < 8; ++round) {
        typed << item.createMessage();
        QList<Event> events;
        for (int i = 0; i < 15; ++i) {
            // Number and time are drawn independently, so they often contradict each other. With
            // 120 events over all rounds and 200 possible numbers, ids also repeat within a list
            // and between rounds.
            Event event = ticketEvent(random.bounded(200), Morning.addSecs(random.bounded(600)));
            // A running number gives each event a text of its own, even where ids collide.
            event.message = QString::number(serial++);
            events << event;
        }
        item.settingMessages(events);
        // One of ours gets its number, as a post's answer gives it.
        UMessageItem *numbered = typed.takeAt(random.bounded(typed.size()));
        // The number may already belong to a shown event. That exercises removeMessage as well as
        // moveMessage.
        numbered->handleSendSuccess(random.bounded(200));
        // Compares pointers and not ids, so two messages with equal numbers in swapped places
        // would be noticed.
        QCOMPARE(page, item.messageItems());

        const QList<UMessageItem *> shown = item.messageItems();
        QList<UMessageItem *> pending;
        for (int i = 0; i < shown.size(); ++i) {
            // A negative id marks a message without a number. After the first such message no
            // numbered one may follow; among numbered ones equal neighbours are allowed, since ids
            // can repeat.
            if (shown.at(i)->id() < 0)
                pending << shown.at(i);
            else
                QVERIFY2(pending.isEmpty() && (i == 0 || shown.at(i - 1)->id() <= shown.at(i)->id()),
                         qPrintable(QString::number(i)));
        }
        QCOMPARE(pending, typed);
    }
}

void TestURepairItem::knownEventsNeitherSortNorAnnounce()
{
    URepairItem item;
    const QList<Event> events{ticketEvent(1, Morning), ticketEvent(2, Morning.addSecs(1))};
    item.settingMessages(events);
    // Put the list out of order: a sort would swap it back.
    item.messageItems().at(0)->setTime(Morning.addSecs(60));

    // Created after the first merge, so it sees just what the repeated list causes, which must be
    // nothing.
    QSignalSpy insert(&item, &URepairItem::insertMessage);
    item.settingMessages(events);
    QCOMPARE(ids(item.messageItems()), (QList<int>{1, 2}));
    QCOMPARE(insert.count(), 0);
}

void TestURepairItem::typedMessageStaysLast()
{
    URepairItem item;
    item.settingMessages({ticketEvent(10, Morning), ticketEvent(11, Morning.addSecs(60))});
    // Has no number until the service answers, hence the -1 in the lists expected below.
    UMessageItem *typed = item.createMessage();
    typed->setTime(Morning.addSecs(600));

    QSignalSpy insert(&item, &URepairItem::insertMessage);
    item.settingMessages({ticketEvent(12, Morning.addSecs(300))});
    QCOMPARE(ids(item.messageItems()), (QList<int>{10, 11, 12, -1}));
    QCOMPARE(item.messageItems().last(), typed);
    // Event 12 goes in at index 2, ahead of the typed message, and the typed one is not announced
    // a second time.
    QCOMPARE(inserts(insert), (Inserts{{2, 12}}));

    // Also when its time, or the service's, says otherwise.
    typed->setTime(Morning.addSecs(30));
    // One event is far later and one far earlier than the rest. Both are placed by number, still
    // in front of the typed message.
    item.settingMessages({ticketEvent(13, Morning.addSecs(900)), ticketEvent(14, Morning.addSecs(-900))});
    QCOMPARE(ids(item.messageItems()), (QList<int>{10, 11, 12, 13, 14, -1}));

    // Numbered, it stands by its number; the event shown with that number
    // was its copy and goes.
    UMessageItem *copy = item.messageItems().at(2);
    QSignalSpy move(&item, &URepairItem::moveMessage);
    QSignalSpy remove(&item, &URepairItem::removeMessage);
    // Before this call the typed message stands at index 5 and the event numbered 12 at index 2.
    // The event is removed and the typed message takes over index 2, so the page sees one removal
    // and one move.
    typed->handleSendSuccess(12);
    QCOMPARE(ids(item.messageItems()), (QList<int>{10, 11, 12, 13, 14}));
    // Checks the object and not just its number: what survives is the message the user typed, not
    // the service's copy.
    QCOMPARE(item.messageItems().at(2), typed);
    QCOMPARE(remove.count(), 1);
    QCOMPARE(remove.first().at(0).value<UMessageItem *>(), copy);
    QCOMPARE(move.count(), 1);
    QCOMPARE(move.first().at(0).toInt(), 2);
}

void TestURepairItem::consumedEchoesAgainOnReload()
{
    URepairItem item;
    QVariantMap raw = requires(shownPing("10.0.0.1"));
    // Inserting a map into a map merges their keys, so a single event carries both a requirement
    // and a suggestion.
    raw.insert(suggestDns());
    const QList<Event> events{ticketEvent(1, Morning, raw),
                              ticketEvent(2, Morning, requireEcho(1, echoedPing("10.0.0.1")), 4),
                              ticketEvent(3, Morning, suggestEcho(1), 4)};
    QSignalSpy insert(&item, &URepairItem::insertMessage);
    item.settingMessages(events);
    // Echoes 2 and 3 were consumed and are not among the held messages, so a reload brings them up
    // as if new. They have to be consumed again and not appear in the conversation.
    item.settingMessages(events);
    URaw *settled = item.messageItems().at(0)->raw();
    QCOMPARE(settled->requireItems().at(0)->operatingStatus(), URequireAnalyze::Success);
    QCOMPARE(settled->suggestItems().at(0)->settingStatus(), USuggestAnalyze::Success);
    QCOMPARE(ids(item.messageItems()), QList<int>{1});
    // One announcement over both merges, that of event 1.
    QCOMPARE(insert.count(), 1);
}

void TestURepairItem::senderDecidesTasks_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("system") << 1 << true;
    QTest::newRow("customer service") << 2 << true;
    QTest::newRow("user") << 3 << false;
    QTest::newRow("testing tool") << 4 << false;
    QTest::newRow("unknown") << 7 << false;
    QTest::newRow("none") << 0 << false;
}

void TestURepairItem::senderDecidesTasks()
{
    QFETCH(int, source);
    QFETCH(bool, accepted);

    // A target taken for an option is answered at once, without a tool.
    URepairItem item;
    QSignalSpy send(&item, &URepairItem::sendMessage);
    // Not marked as foreground, so an accepted requirement is run by the merge itself and its
    // answer is already posted when the call returns.
    QVariantMap raw = requires(ping("-a"));
    raw.insert(suggestDns());
    item.settingMessages({ticketEvent(5, Morning, raw, source)});

    // The message is shown whoever sent it. The sender decides whether its requirements and
    // suggestions become tasks.
    QCOMPARE(item.messageItems().size(), 1);
    UMessageItem *message = item.messageItems().first();
    QCOMPARE(message->raw()->requireItems().size(), accepted ? 1 : 0);
    QCOMPARE(message->raw()->suggestItems().size(), accepted ? 1 : 0);
    QCOMPARE(item.requireMessageItems().size(), accepted ? 1 : 0);
    QCOMPARE(item.suggestMessageItems().size(), accepted ? 1 : 0);
    QCOMPARE(postedTitles(send), accepted ? QStringList{"ping gateway"} : QStringList());

    // Echoes count from any sender.
    item.settingMessages({ticketEvent(6, Morning, requireEcho(5, echoedPing("-a")), source)});
    if (accepted)
        QCOMPARE(message->raw()->requireItems().at(0)->operatingStatus(), URequireAnalyze::Success);
    QCOMPARE(item.messageItems().size(), 1);
}

void TestURepairItem::pendingRegisterHandedOver()
{
    // Targets taken for options: each is answered at once, in the order run.
    URepairItem item;
    QSignalSpy send(&item, &URepairItem::sendMessage);
    const QVariantMap lookup{{"type", "nslookup"}, {"domainname", "-a.test"}, {"name", "look"}};
    // Names differ between the entries so that the posted titles reveal the order in which they
    // ran.
    QVariantMap second = ping("-2");
    second.insert("name", "second");
    // Two messages in one merge, the second with three tasks, which are not listed in the order
    // they will be run.
    item.settingMessages({ticketEvent(9, Morning, requires(ping("-9"))),
                          ticketEvent(10, Morning, {{"require", QVariantList{ping("-1"), second, lookup}}})});
    // Ids in text order, then types in key order, then targets.
    QCOMPARE(postedTitles(send), (QStringList{"nslookup look", "ping gateway", "ping second", "ping gateway"}));
    QCOMPARE(postedReply(send.at(3).at(0).value<UMessageItem *>()).value("id").toString(), QStringLiteral("9"));
    // The list of messages with requirements follows the numbers, unlike the order of running.
    QCOMPARE(ids(item.requireMessageItems()), (QList<int>{9, 10}));

    // Held events are not registered again; an answer in the same merge as
    // its requirement leaves nothing to run.
    send.clear();
    // Message 9 is already held and message 11 arrives together with its answer, so nothing may be
    // posted for either.
    item.settingMessages({ticketEvent(9, Morning, requires(ping("-9"))),
                          ticketEvent(11, Morning, requires(ping("-11"))),
                          ticketEvent(12, Morning, requireEcho(11, ping("-11")), 4)});
    QCOMPARE(send.count(), 0);
    // Message 11 stays listed although its requirement has been answered.
    QCOMPARE(ids(item.requireMessageItems()), (QList<int>{9, 10, 11}));
}

void TestURepairItem::createAndSend()
{
    URepairItem item;
    item.settingMessages({ticketEvent(1, Morning)});
    QSignalSpy insert(&item, &URepairItem::insertMessage);
    QSignalSpy send(&item, &URepairItem::sendMessage);

    UMessageItem *message = item.createMessage();
    // The item is the parent, so the message is destroyed along with it at the latest.
    QCOMPARE(message->parent(), &item);
    QCOMPARE(message->id(), -1);
    QCOMPARE(message->user(), UMessageItem::User);
    QCOMPARE(message->sendStatus(), UMessageItem::Sending);
    QCOMPARE(item.messageItems().last(), message);
    QCOMPARE(insert.count(), 1);
    QCOMPARE(insert.at(0).at(0).toInt(), 1);

    // A null message is ignored and not passed on to the listeners of sendMessage.
    item.sendingMessage(nullptr);
    QCOMPARE(send.count(), 0);
    // Two ways lead to the same signal: the direct call, and the message's own send(), which the
    // item forwards. That makes 2.
    item.sendingMessage(message);
    emit message->send();
    QCOMPARE(send.count(), 2);
    QCOMPARE(send.at(1).at(0).value<UMessageItem *>(), message);
}

void TestURepairItem::removeAndRelease()
{
    URepairItem item;
    QVariantMap raw = requires(shownPing("10.0.0.1"));
    raw.insert(suggestDns());
    item.settingMessages({ticketEvent(1, Morning, raw), ticketEvent(2, Morning)});
    UMessageItem *first = item.messageItems().at(0);
    QCOMPARE(item.requireMessageItems(), QList<UMessageItem *>{first});

    // Null is accepted and leaves the list as it is.
    item.removeMessageItem(nullptr);
    item.removeMessageItem(first);
    QCOMPARE(ids(item.messageItems()), QList<int>{2});
    // The message leaves the list at once but is deleted later, by the event loop. That is why it
    // can still be tracked here and why the next check has to wait.
    QPointer<UMessageItem> gone(first);
    QTRY_VERIFY(gone.isNull());
    // The lists of messages with open tasks must let go of it too, or they would keep pointers to
    // a deleted object.
    QVERIFY(item.requireMessageItems().isEmpty());
    QVERIFY(item.suggestMessageItems().isEmpty());

    // Deleted behind the item's back, without removeMessageItem(): the item has to notice the
    // destruction itself.
    delete item.messageItems().at(0);
    QVERIFY(item.messageItems().isEmpty());
}

void TestURepairItem::retireWaitsForAutomaticMessages()
{
    // On the heap and tracked by a QPointer, because retire() ends in the item deleting itself.
    QPointer<URepairItem> idle(new URepairItem(record(), nullptr));
    idle->retire();
    QVERIFY(!idle->reloadTimer()->isActive());
    QTRY_VERIFY(idle.isNull());

    QPointer<URepairItem> busy(new URepairItem(record({ticketEvent(1, Morning, {}, 4)}), nullptr));
    auto *answer = new UMessageItem(busy);
    answer->setUser(UMessageItem::TestingTool);
    // Hands over an answer that has not been posted yet. As long as such a one waits, the item
    // must outlive retire().
    busy->requirementRuns()->adoptAnswer(answer);
    QVERIFY(busy->requirementRuns()->hasWaitingAnswer());
    busy->retire();
    // The timers stop at once, even though the deletion is put off: a retired ticket no longer
    // asks the service for news.
    QVERIFY(!busy->reloadTimer()->isActive());
    QVERIFY(!busy->clockTimer()->isActive());
    // Lets the event loop run, so that a deletion already scheduled would have taken effect before
    // the check.
    QTest::qWait(50);
    QVERIFY(!busy.isNull());

    // With the answer posted and gone, nothing holds the retired item any longer and it deletes
    // itself.
    answer->handleSendSuccess(7);
    answer->deleteLater();
    QTRY_VERIFY(busy.isNull());
}

void TestURepairItem::backgroundRuns_data()
{
    QTest::addColumn<QVariantList>("requirements");
    QTest::addColumn<QStringList>("posted");

    // A ping target that does not validate is answered at once, without
    // running a tool.
    const QVariantMap a{{"type", "ping"}, {"ip", "-a"}, {"name", "a"}};
    const QVariantMap b{{"type", "ping"}, {"ip", "-b"}, {"name", "b"}};
    QVariantMap foregroundA = a;
    foregroundA.insert("foreground", true);
    QVariantMap foregroundB = b;
    foregroundB.insert("foreground", true);
    QVariantMap countedA = a;
    countedA.insert("count", 10);

    QTest::newRow("background ping") << QVariantList{a} << QStringList{"ping a"};
    // Foreground entries are skipped one by one; one at the front does not keep the rest of the
    // list from running.
    QTest::newRow("foreground first leaves the rest to run") << QVariantList{foregroundA, b} << QStringList{"ping b"};
    QVariantMap secondA = a;
    secondA.insert("name", "a2");
    // Same type and same target, yet two answers are due: entries must not be merged into one by
    // those two values.
    QTest::newRow("one type and target twice") << QVariantList{a, secondA} << QStringList{"ping a", "ping a2"};
    QTest::newRow("foreground after a background one") << QVariantList{a, foregroundB} << QStringList{"ping a"};
    QTest::newRow("each entry read on its own") << QVariantList{countedA, b} << QStringList{"ping a", "ping b"};
    // An unknown type is still answered, so that the sender gets a reply.
    QTest::newRow("type this client does not know")
        << QVariantList{QVariantMap{{"type", "whois"}, {"name", "w"}, {"ip", "192.0.2.1"}}} << QStringList{"whois w"};
    // A "remote" entry is not started by the merge, although it lacks the foreground flag.
    QTest::newRow("remote is left to its panel")
        << QVariantList{QVariantMap{{"type", "remote"}, {"file", "http://192.0.2.1/r.bin"}}} << QStringList();
    // Without a type nothing is run and no answer is posted.
    QTest::newRow("element without type")
        << QVariantList{QVariantMap{{"ip", "-a"}}} << QStringList();
}

void TestURepairItem::backgroundRuns()
{
    QFETCH(QVariantList, requirements);
    QFETCH(QStringList, posted);

    URepairItem item;
    QSignalSpy send(&item, &URepairItem::sendMessage);
    item.settingMessages({ticketEvent(5, Morning, {{"require", requirements}})});
    QCOMPARE(postedTitles(send), posted);
    for (const QList<QVariant> &arguments : send) {
        auto *answer = arguments.at(0).value<UMessageItem *>();
        // An answer belongs to the item but is not part of the conversation shown. Its reply names
        // message 5, the one that asked.
        QCOMPARE(answer->parent(), &item);
        QCOMPARE(answer->user(), UMessageItem::TestingTool);
        QCOMPARE(postedReply(answer).value("id").toString(), QStringLiteral("5"));
        QVERIFY(!item.messageItems().contains(answer));
    }
    // Nothing runs a second time when the same events come again.
    item.settingMessages({ticketEvent(5, Morning, {{"require", requirements}})});
    // Message 5 is held by now, so its requirements are not registered afresh and the count stays.
    QCOMPARE(send.count(), posted.size());
}

void TestURepairItem::requireEchoMarksDone_data()
{
    QTest::addColumn<QVariantMap>("held");
    QTest::addColumn<int>("repliedId");
    QTest::addColumn<QVariantMap>("echo");
    QTest::addColumn<bool>("done");

    // The count is a number here and text in the echo, so matching has to compare values
    // regardless of type.
    const QVariantMap held{{"type", "ping"}, {"ip", "10.0.0.1"}, {"name", "gateway"}, {"count", 4},
                           {"foreground", true}};
    // The service returns every scalar as text.
    const QVariantMap posted{{"type", "ping"}, {"ip", "10.0.0.1"}, {"name", "gateway"}, {"count", "4"}};
    QVariantMap otherCount = posted;
    otherCount.insert("count", "5");
    QVariantMap withoutType = posted;
    withoutType.remove("type");
    QVariantMap heldWithHash = held;
    // Neither this field nor the foreground flag is in the echo. What an echo leaves out does not
    // speak against a match.
    heldWithHash.insert("hash", "0cc175b9c0f1b6a831c399e269772661");
    heldWithHash.insert("foreground", true);
    const QVariantMap remote{{"type", "remote"}, {"file", "http://192.0.2.1/r.bin"}, {"autoDownload", true},
                             {"hash", "0cc175b9c0f1b6a831c399e269772661"}, {"name", "help"}};
    // The opposite case: the echo spells out flags the held requirement never set, as "false" or
    // empty, which must agree with the defaults.
    const QVariantMap remoteEcho{{"type", "remote"}, {"file", "http://192.0.2.1/r.bin"},
                                 {"autoDownload", "true"}, {"autoExecute", "false"},
                                 {"autoScreenshot", "false"}, {"minimumVersion", ""},
                                 {"hash", "0cc175b9c0f1b6a831c399e269772661"}, {"foreground", "false"},
                                 {"name", "help"}};

    QTest::newRow("as posted") << held << 5 << posted << true;
    QTest::newRow("fields the answer leaves out") << heldWithHash << 5 << posted << true;
    QTest::newRow("remote with its flags") << remote << 5 << remoteEcho << true;
    // A field present on both sides with different values, 4 and "5", is a mismatch.
    QTest::newRow("another count") << held << 5 << otherCount << false;
    QTest::newRow("another message") << held << 6 << posted << false;
    QTest::newRow("without type") << held << 5 << withoutType << false;
}

void TestURepairItem::requireEchoMarksDone()
{
    QFETCH(QVariantMap, held);
    QFETCH(int, repliedId);
    QFETCH(QVariantMap, echo);
    QFETCH(bool, done);

    URepairItem item;
    // Message 6 exists but carries no requirement. The row that replies to it must not mark the
    // one in message 5.
    item.settingMessages({ticketEvent(5, Morning, requires(held)), ticketEvent(6, Morning)});
    URequireAnalyze *require = item.requireMessageItems().at(0)->raw()->requireItems().at(0);
    // Sending is the state before an answer, so an echo that does not match leaves exactly this
    // value behind.
    QCOMPARE(require->operatingStatus(), URequireAnalyze::Sending);
    item.settingMessages({ticketEvent(7, Morning, requireEcho(repliedId, echo), 4)});
    QCOMPARE(require->operatingStatus(), done ? URequireAnalyze::Success : URequireAnalyze::Sending);
}

void TestURepairItem::suggestEchoSetsStatus_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<int>("status");

    // The result text decides between Success and Fail, but only once the suggestion itself has
    // matched. With a different preferred address the status stays NotSet.
    QTest::newRow("set") << "Success" << "192.0.2.1" << int(USuggestAnalyze::Success);
    QTest::newRow("failed") << "Fail" << "192.0.2.1" << int(USuggestAnalyze::Fail);
    QTest::newRow("another suggestion") << "Success" << "192.0.2.9" << int(USuggestAnalyze::NotSet);
}

void TestURepairItem::suggestEchoSetsStatus()
{
    QFETCH(QString, result);
    QFETCH(QString, preferred);
    QFETCH(int, status);

    URepairItem item;
    item.settingMessages({ticketEvent(3, Morning, suggestDns())});
    // value(0) gives null for an empty list, so a suggestion that was not registered fails the
    // check below and does not crash the test.
    UMessageItem *message = item.suggestMessageItems().value(0);
    QVERIFY(message);
    USuggestAnalyze *suggest = message->raw()->suggestItems().at(0);

    QVariantMap echo = suggestEcho(3);
    // toMap() returns copies, so the changed maps have to be put back from the inside out, or the
    // echo would go in unaltered.
    QVariantMap reply = echo.value("reply").toMap();
    QVariantMap suggested = reply.value("suggest").toMap();
    suggested.insert("preferred", preferred);
    reply.insert("suggest", suggested);
    reply.insert("result", result);
    echo.insert("reply", reply);
    item.settingMessages({ticketEvent(4, Morning, echo, 4)});

    QCOMPARE(int(suggest->settingStatus()), status);
    // An answered message leaves the list; the next echo finds nothing.
    QCOMPARE(item.suggestMessageItems().contains(message), status == USuggestAnalyze::NotSet);
}

void TestURepairItem::remoteResultPosted()
{
    URepairItem item;
    // The merge starts nothing for a remote requirement, so the answer counted below comes from
    // the explicit call.
    item.settingMessages({ticketEvent(8, Morning, requires({{"type", "remote"}, {"file", "http://192.0.2.1/r.bin"}}))});
    URequireAnalyze *require = item.requireMessageItems().at(0)->raw()->requireItems().at(0);
    QSignalSpy send(&item, &URepairItem::sendMessage);

    // Without a requirement there is nothing to answer, so the finished download is dropped
    // silently.
    item.handleRemoteDownloadFinished(8, nullptr, "{}");
    QCOMPARE(send.count(), 0);
    item.handleRemoteDownloadFinished(8, require, R"({"success":true})");
    QCOMPARE(send.count(), 1);
    auto *answer = send.at(0).at(0).value<UMessageItem *>();
    QCOMPARE(answer->user(), UMessageItem::TestingTool);
    const QVariantMap reply = postedReply(answer);
    QCOMPARE(reply.value("id").toString(), QStringLiteral("8"));
    QCOMPARE(reply.value("message").toString(), QStringLiteral("Downloading remote is finished"));
    // The result text is passed on as it is, not parsed or rebuilt.
    QCOMPARE(reply.value("result").toString(), QStringLiteral(R"({"success":true})"));
    // The full requirement goes along with the answer; it is what an echo is later matched
    // against.
    QCOMPARE(reply.value("require").toMap(), require->toMap());

    // Posted: it goes, and a dropped item with it.
    QPointer<UMessageItem> gone(answer);
    // A posted answer is no longer needed and gets deleted. It was never in the conversation, so
    // nothing has to be removed there.
    answer->handleSendSuccess(21);
    QTRY_VERIFY(gone.isNull());
}

void TestURepairItem::requirementStartsOnce_data()
{
    QTest::addColumn<QVariantMap>("requirement");
    QTest::addColumn<QString>("posted");

    // Neither runs a tool: the ping target does not validate, the
    // measurement has no address; both are answered as failed.
    QTest::newRow("ping") << QVariantMap{{"type", "ping"}, {"ip", "-a"}, {"name", "a"}, {"foreground", true}}
                          << "ping a";
    // The foreground flag, set in both rows, keeps the merge from starting the requirement, so the
    // row being shown is what starts it.
    QTest::newRow("bandwidth") << QVariantMap{{"type", "bandwidth"}, {"name", "node"}, {"foreground", true}}
                               << "node detect speed failed, please check detect url :  ";
}

// The ticket page starts a foreground requirement each time it shows it.
void TestURepairItem::requirementStartsOnce()
{
    QFETCH(QVariantMap, requirement);
    QFETCH(QString, posted);

    URepairItem item;
    QSignalSpy send(&item, &URepairItem::sendMessage);
    item.settingMessages({ticketEvent(5, Morning, requires(requirement))});
    URequireAnalyze *require = item.requireMessageItems().at(0)->raw()->requireItems().at(0);
    QCOMPARE(send.count(), 0);

    URequirementRuns *runs = item.requirementRuns();
    // Two calls in a row, before the event loop has run: the second must find the requirement
    // already started.
    runs->rowShown(require);
    runs->rowShown(require);
    // Waits, since the answer need not be posted within the call itself.
    QTRY_COMPARE(send.count(), 1);
    QCOMPARE(postedTitles(send), QStringList{posted});
    // The answer is not posted yet; showing the row again runs nothing.
    runs->rowShown(require);
    // Gives a wrongly started second run time to post its answer before the count is checked.
    QTest::qWait(200);
    QCOMPARE(send.count(), 1);

    // The same requirement in another message is a requirement of its own.
    item.settingMessages({ticketEvent(6, Morning, requires(requirement))});
    // Type, target and name equal those of message 5. It runs all the same, so what has been
    // started is not remembered by these values alone.
    runs->rowShown(item.requireMessageItems().at(1)->raw()->requireItems().at(0));
    QTRY_COMPARE(send.count(), 2);
}

// Supplies main() with an application object, which timers and deferred deletion depend on. The
// moc output is included below because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(TestURepairItem)
#include "tst_urepairitem.moc"

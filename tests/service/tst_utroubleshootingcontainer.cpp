/*
 * Checks how UTroubleshootingContainer turns JSON bodies into tickets, events, changes,
 * requirements and maintenance entries. Two tests read well-formed bodies from fixture files and
 * compare field by field; the others build small bodies inline to pin what odd input yields. The
 * common rule is that a missing or unsuitable member leaves its field at a default, such as 0, an
 * empty text or a null date, and that a body with the wrong root gives an empty result. Expected
 * values depend on the fixtures, so the two have to change together.
 */
#include "testpaths.h"
#include "utroubleshootingcontainer.h"

#include <QtTest>

using Container = UTroubleshootingContainer;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(TestPaths::sourceDir() + QStringLiteral("/tests/service/data/") + name);
    // Ends the whole run. An empty body parses to an empty result without complaint, so going on
    // would hide the real cause behind failed comparisons.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

}

class TestUTroubleshootingContainer : public QObject
{
    Q_OBJECT

private slots:
    void parsesTicket()
    {
        Container container;
        const Container::Troubleshooting ticket = container.parseTroubleshooting(fixture("ticket.json"));

        QCOMPARE(ticket.id, QStringLiteral("1234"));
        QVERIFY(ticket.token.isEmpty());
        QCOMPARE(ticket.category, 2);
        QCOMPARE(ticket.game, 17);
        QCOMPARE(ticket.status, 3);
        QCOMPARE(ticket.url, QStringLiteral("http://www.example.com/play"));
        // The expected value is built in local time as well, so the test passes in whatever time
        // zone it runs.
        QCOMPARE(ticket.create, QDateTime(QDate(2015, 6, 1), QTime(12, 0), Qt::LocalTime));
        // QDateTime compares points in time, so on a machine set to UTC the check above could not
        // tell local time from UTC. The time specification is checked on its own for that reason.
        QCOMPARE(ticket.create.timeSpec(), Qt::LocalTime);
        QCOMPARE(ticket.update, QDateTime(QDate(2015, 6, 2), QTime(8, 30), Qt::UTC));
        QCOMPARE(ticket.update.timeSpec(), Qt::UTC);
        QVERIFY(ticket.resolve.isNull());

        // Checked before the elements are read: a failing QCOMPARE returns here, while at() with
        // an index out of range would abort or read outside the list.
        QCOMPARE(ticket.events.size(), 2);
        const Container::Event &first = ticket.events.at(0);
        QCOMPARE(first.id, 501);
        QCOMPARE(first.type, 1);
        QCOMPARE(first.source, 2);
        QCOMPARE(first.user, QStringLiteral("Engineer"));
        QCOMPARE(first.message, QStringLiteral("Please run a ping."));
        // The offset is 8 hours, or 28800 seconds, so 12:05 stands for 04:05 UTC. The comparison
        // covers that instant, not the way it is stored.
        QCOMPARE(first.create, QDateTime(QDate(2015, 6, 1), QTime(12, 5), Qt::OffsetFromUTC, 8 * 3600));
        QCOMPARE(first.attachmentAddresses,
                 (QStringList{"https://files.example.com/a.png", "https://files.example.com/b.png"}));
        // Event has no field for "require"; it is reached through raw, with its nested maps and
        // lists converted to variants.
        const QVariantList require = first.raw.value("require").toList();
        QCOMPARE(require.size(), 1);
        QCOMPARE(require.at(0).toMap().value("ip").toString(), QStringLiteral("10.0.0.1"));
        QCOMPARE(require.at(0).toMap().value("count").toInt(), 4);
        QCOMPARE(first.changes.size(), 1);
        const Container::Change &change = first.changes.at(0);
        QCOMPARE(change.name, QStringLiteral("status"));
        QCOMPARE(change.nameString, QStringLiteral("Status"));
        QCOMPARE(change.origin, 1);
        QCOMPARE(change.originString, QStringLiteral("New"));
        QCOMPARE(change.modified, 3);
        QCOMPARE(change.modifiedString, QStringLiteral("Processing"));

        const Container::Event &second = ticket.events.at(1);
        QCOMPARE(second.id, 502);
        QCOMPARE(second.type, 0);
        QCOMPARE(second.message, QString(QChar(0x4e2d)));
        QCOMPARE(second.attachmentAddresses, QStringList{"https://files.example.com/c.png"});
        QVERIFY(second.changes.isEmpty());
        // raw is empty although this event has an id, a message and an attachment, so it is no
        // full copy of the event and code must not look for those fields there.
        QVERIFY(second.raw.isEmpty());
        QVERIFY(second.create.isNull());

        QCOMPARE(ticket.requirements.size(), 4);
        const Container::Requirement &requirement = ticket.requirements.at(0);
        QCOMPARE(requirement.id, 7);
        QCOMPARE(requirement.requirement.value("type").toString(), QStringLiteral("tracert"));
        QCOMPARE(requirement.reply, QStringLiteral("done"));
        QVERIFY(requirement.replied);
        QVERIFY(!ticket.requirements.at(1).replied);
        QVERIFY(!ticket.requirements.at(2).replied);
        QVERIFY(ticket.requirements.at(3).replied);
    }

    void ticketOfOddBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("requirements");

        QTest::newRow("empty object") << QByteArray("{}") << "" << 0 << 0 << 0;
        // A ticket wrapped in an array is not unwrapped; the id inside it is ignored.
        QTest::newRow("array root") << QByteArray("[{\"id\":1}]") << "" << 0 << 0 << 0;
        QTest::newRow("not JSON") << QByteArray("<html>") << "" << 0 << 0 << 0;
        QTest::newRow("empty body") << QByteArray() << "" << 0 << 0 << 0;
        // A number sent as text is accepted for status, and an id need not be numeric.
        QTest::newRow("status as text") << QByteArray("{\"status\":\"3\",\"id\":\"A-7\"}") << "A-7" << 3 << 0 << 0;
        // Rounded to the nearest integer, 2.6 to 3, and not cut down to 2.
        QTest::newRow("status rounded") << QByteArray("{\"status\":2.6}") << "" << 3 << 0 << 0;
        // Greater than 2147483647, the largest 32-bit int, so the id must be carried as text
        // without passing through an int.
        QTest::newRow("large id") << QByteArray("{\"id\":123456789012}") << "123456789012" << 0 << 0 << 0;
        QTest::newRow("real id") << QByteArray("{\"id\":0.3}") << "0.3" << 0 << 0 << 0;
        QTest::newRow("null id") << QByteArray("{\"id\":null}") << "" << 0 << 0 << 0;
        QTest::newRow("flag id") << QByteArray("{\"id\":true}") << "true" << 0 << 0 << 0;
        QTest::newRow("object id") << QByteArray("{\"id\":{\"a\":1}}") << "" << 0 << 0 << 0;
        // Text has a length in script terms, three for "abc", yet it must not yield three
        // requirements.
        QTest::newRow("lists of the wrong kind")
            << QByteArray("{\"events\":null,\"requirements\":\"abc\"}") << "" << 0 << 0 << 0;
        // A length member does not make an object a list. Trusting it would create a hundred
        // million events from a tiny body.
        QTest::newRow("object with a length")
            << QByteArray("{\"events\":{\"length\":100000000},\"requirements\":{\"length\":3}}")
            << "" << 0 << 0 << 0;
        // Elements that are no objects are not skipped: the two events and the one requirement
        // stay in the lists with default fields, so the counts match the body.
        QTest::newRow("lists of scalars")
            << QByteArray("{\"events\":[1,null],\"requirements\":[\"x\"]}") << "" << 0 << 2 << 1;
        // A token in the body is not taken over; the field stays empty after parsing.
        QTest::newRow("token in the body")
            << QByteArray("{\"id\":\"5\",\"token\":\"secret\"}") << "5" << 0 << 0 << 0;
    }

    void ticketOfOddBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, id);
        QFETCH(int, status);
        QFETCH(int, events);
        QFETCH(int, requirements);

        Container container;
        const Container::Troubleshooting ticket = container.parseTroubleshooting(body);
        QCOMPARE(ticket.id, id);
        QCOMPARE(ticket.status, status);
        QCOMPARE(ticket.events.size(), events);
        QCOMPARE(ticket.requirements.size(), requirements);
        QVERIFY(ticket.token.isEmpty());
        // No row supplies a category or a creation date, so both must keep their defaults whatever
        // else the body holds.
        QCOMPARE(ticket.category, 0);
        QVERIFY(ticket.create.isNull());
        // Has work to do just for the row with lists of scalars, whose two events must be blank.
        for (const Container::Event &event : ticket.events) {
            QCOMPARE(event.id, 0);
            QVERIFY(event.message.isEmpty());
        }
    }

    void eventsOfBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<int>>("ids");

        // The ids are out of order on purpose: events keep the order of the body and are not
        // sorted.
        QTest::newRow("array") << QByteArray("[{\"id\":3},{\"id\":1},{\"id\":2}]") << QList<int>{3, 1, 2};
        QTest::newRow("object root") << QByteArray("{\"0\":{\"id\":3},\"length\":1}") << QList<int>();
        // The closing bracket is missing. The complete first event is not salvaged; a body that
        // fails to parse gives no events at all.
        QTest::newRow("not JSON") << QByteArray("[{\"id\":3}") << QList<int>();
    }

    void eventsOfBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<int>, ids);

        Container container;
        QList<int> parsed;
        for (const Container::Event &event : container.parseEvents(body))
            parsed << event.id;
        QCOMPARE(parsed, ids);
    }

    void changesOfEvent_data()
    {
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<int>("count");

        // The fragment is pasted in after "id":1, so the other rows start with a comma, and an
        // empty one leaves an event without the member.
        QTest::newRow("missing") << QByteArray() << 0;
        QTest::newRow("null") << QByteArray(",\"changes\":null") << 0;
        // A single change that is not wrapped in an array is dropped instead of being read as a
        // list of one.
        QTest::newRow("object") << QByteArray(",\"changes\":{\"name\":\"status\"}") << 0;
        QTest::newRow("two") << QByteArray(",\"changes\":[{\"name\":\"a\"},{\"name\":\"b\"}]") << 2;
    }

    void changesOfEvent()
    {
        QFETCH(QByteArray, changes);
        QFETCH(int, count);

        Container container;
        const QList<Container::Event> events =
            container.parseEvents(QByteArray("[{\"id\":1") + changes + QByteArray("}]"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0).changes.size(), count);
    }

    void maintenance()
    {
        Container container;
        const QList<Container::MaintenanceInfo> list =
            container.parseMaintenanceInfoList(fixture("maintenance.json"));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).category, 1000);
        QCOMPARE(list.at(0).start, QDateTime(QDate(2015, 6, 1), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(list.at(0).end, QDateTime(QDate(2015, 6, 1), QTime(6, 0), Qt::LocalTime));
        QCOMPARE(list.at(1).category, 12);
        QCOMPARE(list.at(1).start, QDateTime(QDate(2015, 6, 3), QTime(22, 0), Qt::UTC));
        // An entry without a usable end is kept and has a null end, so callers must test for that
        // before comparing times.
        QVERIFY(list.at(1).end.isNull());

        // A single entry outside an array gives an empty list, the same result as an empty body.
        QVERIFY(container.parseMaintenanceInfoList("{\"category\":1000}").isEmpty());
        QVERIFY(container.parseMaintenanceInfoList("").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUTroubleshootingContainer)
#include "tst_utroubleshootingcontainer.moc"

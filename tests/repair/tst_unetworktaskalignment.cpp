/*
 * Checks the register that UNetworkTaskAlignment builds from the events of a ticket. align() files
 * the tasks an event requires and removes the one a reply answers; tasks() returns what is still
 * open as nested maps: event id, task type, target, then the requirement itself. The main table
 * feeds sequences of events to a new register and compares all of it, so a leftover empty level is
 * noticed too. targetOf() supplies the innermost key and has a table of its own.
 */
#include "unetworktaskalignment.h"

#include <QtTest>

class TestUNetworkTaskAlignment : public QObject
{
    Q_OBJECT

private slots:
    void registerAndRemove_data();
    void registerAndRemove();
    void targetOf_data();
    void targetOf();
    void clear();
    void alignEvent();
};

namespace {

// The name tells apart two requirements for the same address. It is present even when empty, so it
// is part of the compared maps.
QVariantMap ping(const QString &ip, const QString &name = QString())
{
    return QVariantMap{{"type", "ping"}, {"ip", ip}, {"name", name}};
}

// One event as align() takes it: its id and its payload.
struct Step
{
    int id;
    QVariantMap raw;
};

} // namespace

// Lets QtTest carry the step list in a data column. It must stand outside the unnamed namespace
// and after the complete type.
Q_DECLARE_METATYPE(QList<Step>)

// Each row merges a sequence of events and compares the whole register.
void TestUNetworkTaskAlignment::registerAndRemove_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QVariantMap>("tasks");

    const QVariantMap gw1 = ping("10.0.0.1", "first");
    const QVariantMap gw1Again = ping("10.0.0.1", "second");
    const QVariantMap gw2 = ping("10.0.0.2");
    const QVariantMap lookup{{"type", "nslookup"}, {"domainname", "a.test"}};
    const QVariantMap custom{{"type", "reboot"}, {"name", "x"}};
    auto requires = [](const QVariantList &list) { return QVariantMap{{"require", list}}; };
    // The id is a QVariant so that rows can pass it as text or as a number. Result and message are
    // fillers that the register does not keep.
    auto reply = [](const QVariant &id, const QVariantMap &require) {
        return QVariantMap{{"reply", QVariantMap{{"id", id}, {"require", require},
                                                 {"result", "r"}, {"message", "m"}}}};
    };

    // Further requirements for a taken target get "#2", "#3" and so on. The third equals the first
    // and still has its own slot, since each one has to be answered.
    QTest::newRow("same target keeps both, in order")
        << QList<Step>{{7, requires({gw1, gw1Again, gw1})}}
        << QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.1", gw1}, {"10.0.0.1#2", gw1Again},
                                                              {"10.0.0.1#3", gw1}}}}}};
    // As the client writes it: with every member its type echoes.
    QVariantMap answered = gw1Again;
    // The requirement had no count. The reply must still be matched to the one named "second", so
    // slot "#2" goes and the first stays.
    answered.insert("count", "4");
    QTest::newRow("reply empties the slot of the requirement it answers")
        << QList<Step>{{7, requires({gw1, gw1Again})}, {8, reply("7", answered)}}
        << QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.1", gw1}}}}}};
    // No requirement is named "third", so the first slot for the address is emptied. The other one
    // keeps its key "#2" and is not renumbered.
    QTest::newRow("reply written for neither empties the first of its target")
        << QList<Step>{{7, requires({gw1, gw1Again})}, {8, reply("7", ping("10.0.0.1", "third"))}}
        << QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.1#2", gw1Again}}}}}};
    // "reboot" has no known target member, so its task is filed under an empty key.
    QTest::newRow("types and targets apart")
        << QList<Step>{{7, requires({gw1, gw2, lookup, custom})}}
        << QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.1", gw1},
                                                              {"10.0.0.2", gw2}}},
                                         {"nslookup", QVariantMap{{"a.test", lookup}}},
                                         {"reboot", QVariantMap{{"", custom}}}}}};
    // A map without type, a number and a text are skipped, but the event id is still entered, with
    // nothing under it.
    QTest::newRow("element without type gives empty entry")
        << QList<Step>{{7, requires({QVariantMap{{"ip", "10.0.0.1"}}, 3, "text"})}}
        << QVariantMap{{"7", QVariantMap()}};
    // The second event 7 takes the place of the first; the ping is not merged with the lookup.
    QTest::newRow("reused id replaces")
        << QList<Step>{{7, requires({gw1})}, {7, requires({lookup})}}
        << QVariantMap{{"7", QVariantMap{{"nslookup", QVariantMap{{"a.test", lookup}}}}}};
    QTest::newRow("negative id") << QList<Step>{{-1, requires({gw1})}} << QVariantMap();
    QTest::newRow("empty list") << QList<Step>{{7, requires({})}} << QVariantMap();
    QTest::newRow("require not a list") << QList<Step>{{7, QVariantMap{{"require", gw1}}}}
                                        << QVariantMap();
    // With gw1 still open, just the slot of gw2 goes; the type and the id above it stay.
    QTest::newRow("reply removes slot, type and id in turn")
        << QList<Step>{{7, requires({gw1, gw2})}, {8, reply("7", gw2)}}
        << QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.1", gw1}}}}}};
    // The number 7.0 must match the key "7". The first reply empties the ping type, the second the
    // last type, and then the id goes as well, leaving an empty map.
    QTest::newRow("reply removes the last slot")
        << QList<Step>{{7, requires({gw1, lookup})}, {8, reply(7.0, gw1)},
                       {9, reply("7", lookup)}}
        << QVariantMap();
    // The same target is open under ids 7 and 8; the reply names 8, so the task of 7 stays.
    QTest::newRow("reply keeps other ids")
        << QList<Step>{{7, requires({gw1})}, {8, requires({gw1})}, {9, reply("8", gw1)}}
        << QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.1", gw1}}}}}};
    // Both tasks sit under an empty key, and a reply whose target is empty removes nothing, even
    // when it repeats the task exactly.
    QTest::newRow("reply without target removes nothing")
        << QList<Step>{{7, requires({QVariantMap{{"type", "trace"}}, custom})},
                       {8, reply("7", QVariantMap{{"type", "trace"}})},
                       {9, reply("7", custom)}}
        << QVariantMap{{"7", QVariantMap{{"trace", QVariantMap{{"", QVariantMap{{"type", "trace"}}}}},
                                         {"reboot", QVariantMap{{"", custom}}}}}};
    QTest::newRow("reply naming an unregistered type")
        << QList<Step>{{7, requires({gw1})}, {8, reply("7", lookup)}}
        << QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.1", gw1}}}}}};
    QTest::newRow("reply naming an unregistered target")
        << QList<Step>{{7, requires({gw1})}, {8, reply("7", gw2)}}
        << QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.1", gw1}}}}}};
    // Three incomplete replies in a row, with no requirement, no id and an empty id; the open task
    // survives them all.
    QTest::newRow("reply without require or id")
        << QList<Step>{{7, requires({gw1})},
                       {8, QVariantMap{{"reply", QVariantMap{{"id", "7"}}}}},
                       {9, QVariantMap{{"reply", QVariantMap{{"require", gw1}}}}},
                       {10, reply("", gw1)}}
        << QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.1", gw1}}}}}};
    const QVariantMap source{{"type", "mg_connect_source"}, {"url", "http://192.0.2.1/s?q=a%20b"}};
    // The requirement has "a%20b" and the reply "a b"; they must count as the same address, or the
    // task would stay open.
    QTest::newRow("reply with the address in display form")
        << QList<Step>{{7, requires({source})},
                       {8, reply("7", QVariantMap{{"type", "mg_connect_source"}, {"url", "http://192.0.2.1/s?q=a b"}})}}
        << QVariantMap();
    QVariantMap both = requires({gw1, gw2});
    // Merges the reply into the same payload. The expected result lacks gw1, so the requirements
    // must be filed before the reply is applied.
    both.insert(reply("7", gw1));
    QTest::newRow("require and reply in one payload")
        << QList<Step>{{7, both}}
        << QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.2", gw2}}}}}};
}

void TestUNetworkTaskAlignment::registerAndRemove()
{
    QFETCH(QList<Step>, steps);

    UNetworkTaskAlignment alignment;
    // The steps share one register, so each event meets what the earlier ones left.
    for (const Step &step : steps)
        alignment.align(step.id, step.raw);
    QTEST(alignment.tasks(), "tasks");
}

void TestUNetworkTaskAlignment::targetOf_data()
{
    QTest::addColumn<QVariantMap>("element");
    QTest::addColumn<QString>("target");
    // Every possible target member is present with its own value, so the result shows which one
    // was read for a type.
    const QVariantMap all{{"domainname", "d"}, {"url", "u"}, {"file", "f"}, {"ip", "i"}};
    auto of = [&all](const char *type) {
        QVariantMap element = all;
        element.insert("type", type);
        return element;
    };
    QTest::newRow("fetch-ipl") << of("fetch-ipl") << "d";
    QTest::newRow("nslookup") << of("nslookup") << "d";
    QTest::newRow("mg_connect_source") << of("mg_connect_source") << "u";
    QTest::newRow("remote") << of("remote") << "f";
    QTest::newRow("bandwidth") << of("bandwidth") << "f";
    QTest::newRow("ping") << of("ping") << "i";
    QTest::newRow("trace") << of("trace") << "i";
    QTest::newRow("other") << of("reboot") << QString();
    QTest::newRow("absent member") << QVariantMap{{"type", "ping"}} << QString();
    // A whole number stored as a real becomes "12", without a decimal point.
    QTest::newRow("numeric member") << QVariantMap{{"type", "ping"}, {"ip", 12.0}} << "12";
    // As a double, 0.1 + 0.2 is 0.30000000000000004; the key is expected in the short form "0.3".
    QTest::newRow("inexact real") << QVariantMap{{"type", "ping"}, {"ip", 0.1 + 0.2}} << "0.3";
}

void TestUNetworkTaskAlignment::targetOf()
{
    QFETCH(QVariantMap, element);
    QTEST(UNetworkTaskAlignment::targetOf(element), "target");
}

void TestUNetworkTaskAlignment::clear()
{
    UNetworkTaskAlignment alignment;
    alignment.align(7, QVariantMap{{"require", QVariantList{ping("10.0.0.1")}}});
    // Taken before clear(). QVariantMap shares its data implicitly, so emptying the register must
    // leave this copy whole.
    const QVariantMap tasks = alignment.tasks();
    alignment.clear();
    QVERIFY(alignment.tasks().isEmpty());
    // What the ticket item took keeps its keys and elements usable.
    bool ok = false;
    // The outer keys are event ids in decimal text and convert back to the number given to
    // align().
    QCOMPARE(tasks.firstKey().toInt(&ok, 10), 7);
    QVERIFY(ok);
}

void TestUNetworkTaskAlignment::alignEvent()
{
    UTroubleshootingContainer::Event event;
    event.id = 7;
    event.raw = QVariantMap{{"require", QVariantList{ping("10.0.0.1")}}};
    UNetworkTaskAlignment alignment;
    // This overload takes id and payload from the event and must give the same register as passing
    // 7 and the map separately.
    alignment.align(event);
    QCOMPARE(alignment.tasks(),
             (QVariantMap{{"7", QVariantMap{{"ping", QVariantMap{{"10.0.0.1", ping("10.0.0.1")}}}}}}));
}

QTEST_GUILESS_MAIN(TestUNetworkTaskAlignment)
#include "tst_unetworktaskalignment.moc"

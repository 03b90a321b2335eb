/*
 * Checks how UReplyAnalyze reads a reply map, builds one again and announces changes. Reading is
 * all or nothing: a reply lacking "result" or "message" is refused and leaves the object's values
 * empty. Writing wraps the members in an outer "reply" map and has the same two requirements.
 * Table tests take their rows from the function with the same name plus _data, and each test
 * builds its own object, so no state passes between them.
 */
#include "ureplyanalyze.h"

#include <QtTest>

class TestUReplyAnalyze : public QObject
{
    Q_OBJECT

private slots:
    void setMap_data();
    void setMap();
    void setMapFromVariant();
    void map_data();
    void map();
    void setResultText();
    void setDnsSuggest();
    void setRequireInfo();
    void settersEmitOnlyOnChange();
};

namespace {
// Shared as both input and expected value, so a change here affects the rows for reading, the rows
// for writing and the signal test together.
const QVariantMap pingEcho{{"type", "ping"}, {"ip", "10.0.0.1"}, {"name", "gw"}, {"count", 4}};
const QVariantMap dnsEcho{{"type", "DNS"}, {"name", "n"}, {"preferred", "1.1.1.1"},
                          {"alternate", "8.8.8.8"}};
}

void TestUReplyAnalyze::setMap_data()
{
    // Each row below streams its values in the order of these columns, and with exactly these
    // types.
    QTest::addColumn<QVariantMap>("reply");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariantMap>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariantMap>("require");
    QTest::addColumn<QVariantMap>("suggest");

    const QVariantMap none;
    QTest::newRow("empty") << QVariantMap() << false << QString() << none << QString() << none
                           << none;
    // Without "result" it must not pass for an echo of the client's answer.
    QTest::newRow("no result")
        << QVariantMap{{"id", "7"}, {"message", "m"}, {"require", pingEcho}} << false
        << QString() << none << QString() << none << none;
    // The id "7" is present but expected empty: a refused reply hands over none of its members,
    // not even the usable ones.
    QTest::newRow("no message") << QVariantMap{{"id", "7"}, {"result", "Success"}} << false
                                << QString() << none << QString() << none << none;
    // JSON numbers arrive as doubles, so 12.0 has to come out as "12". The plain text "Success" is
    // held wrapped, as {"result": "Success"}.
    QTest::newRow("numeric id")
        << QVariantMap{{"id", 12.0}, {"result", "Success"}, {"message", "m"}} << true << "12"
        << QVariantMap{{"result", "Success"}} << "m" << none << none;
    QTest::newRow("require echo")
        << QVariantMap{{"id", "7"}, {"result", "out"}, {"message", "m"}, {"require", pingEcho}}
        << true << "7" << QVariantMap{{"result", "out"}} << "m" << pingEcho << none;
    QTest::newRow("suggest echo")
        << QVariantMap{{"id", "3"}, {"result", "Fail"}, {"message", "Setting DNS server"},
                       {"suggest", dnsEcho}}
        << true << "3" << QVariantMap{{"result", "Fail"}} << "Setting DNS server" << none
        << dnsEcho;
    // A bandwidth answer's object result is not read.
    QTest::newRow("object result")
        << QVariantMap{{"id", "5"}, {"result", QVariantMap{{"average", 1.0}}}, {"message", "m"}}
        << true << "5" << none << "m" << none << none;
    // The reply is accepted because "result" and "message" are usable. A map as id gives an empty
    // string, while a text "require" and a numeric "suggest" are dropped since they are not maps.
    QTest::newRow("wrong types ignored")
        << QVariantMap{{"id", QVariantMap{{"a", 1}}}, {"result", "r"}, {"message", "m"},
                       {"require", "text"}, {"suggest", 3}, {"other", "x"}}
        << true << QString() << QVariantMap{{"result", "r"}} << "m" << none << none;
}

void TestUReplyAnalyze::setMap()
{
    QFETCH(QVariantMap, reply);
    QFETCH(bool, read);

    UReplyAnalyze analyze;
    // A failed comparison leaves the test at once, so the getters below are checked only when the
    // return value was right.
    QCOMPARE(analyze.setMap(reply), read);
    QTEST(analyze.id(), "id");
    QTEST(analyze.result(), "result");
    QTEST(analyze.message(), "message");
    QTEST(analyze.require(), "require");
    QTEST(analyze.suggest(), "suggest");
}

// The QVariant forms accept a map and nothing else: an invalid value, text and a list are refused.
void TestUReplyAnalyze::setMapFromVariant()
{
    const QVariantMap reply{{"result", "r"}, {"message", "m"}};
    UReplyAnalyze fromVariant(QVariant(reply), nullptr);
    QCOMPARE(fromVariant.message(), QStringLiteral("m"));

    UReplyAnalyze analyze;
    QVERIFY(!analyze.setMap(QVariant()));
    QVERIFY(!analyze.setMap(QVariant(QStringLiteral("text"))));
    // The list holds a perfectly good reply, yet it is not unwrapped to find it.
    QVERIFY(!analyze.setMap(QVariant(QVariantList{reply})));
    QVERIFY(analyze.setMap(QVariant(reply)));
}

void TestUReplyAnalyze::map_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariantMap>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariantMap>("require");
    QTest::addColumn<QVariantMap>("suggest");
    QTest::addColumn<QVariantMap>("map");

    const QVariantMap none;
    const QVariantMap success{{"result", "Success"}};
    QTest::newRow("empty") << QString() << none << QString() << none << none << none;
    // The id, result and echo are all set, but without a message the whole output is empty, not a
    // partial reply. The next row shows the same for a missing result.
    QTest::newRow("no message") << "1" << success << QString() << pingEcho << none << none;
    QTest::newRow("no result") << "1" << none << "m" << pingEcho << none << none;
    // Empty id, require and suggest are left out of the reply instead of being written as empty
    // members.
    QTest::newRow("message and result only")
        << QString() << success << "m" << none << none
        << QVariantMap{{"reply", QVariantMap{{"result", "Success"}, {"message", "m"}}}};
    QTest::newRow("all members")
        << "9" << success << "Setting DNS server" << pingEcho << dnsEcho
        << QVariantMap{{"reply", QVariantMap{{"result", "Success"},
                                             {"message", "Setting DNS server"},
                                             {"id", "9"},
                                             {"require", pingEcho},
                                             {"suggest", dnsEcho}}}};
    const QVariantMap measurement{{"average", 2.5e6}, {"name", "n"},
                                  {"samples", QVariantList{0, 1.0, 0}}};
    // The result is held as {"result": measurement}, and only the inner value is written. The
    // reply therefore has one "result" level, not two.
    QTest::newRow("measurement result")
        << "4" << QVariantMap{{"result", measurement}} << "m" << none << none
        << QVariantMap{{"reply", QVariantMap{{"result", measurement}, {"message", "m"},
                                             {"id", "4"}}}};
    // A result map without its "result" member still yields the member.
    QTest::newRow("result map without result")
        << QString() << QVariantMap{{"other", 1}} << "m" << none << none
        << QVariantMap{{"reply", QVariantMap{{"result", QVariant()}, {"message", "m"}}}};
}

void TestUReplyAnalyze::map()
{
    QFETCH(QString, id);
    QFETCH(QVariantMap, result);
    QFETCH(QString, message);
    QFETCH(QVariantMap, require);
    QFETCH(QVariantMap, suggest);

    UReplyAnalyze analyze;
    analyze.setId(id);
    analyze.setResult(result);
    analyze.setMessage(message);
    analyze.setRequire(require);
    analyze.setSuggest(suggest);
    QTEST(analyze.map(), "map");
    // Reads the same value through the meta-object as well, which fails if the property is not
    // declared or not readable.
    QTEST(analyze.property("map").toMap(), "map");
}

// The text overload ignores an empty string: it neither clears the result nor emits. Had it
// cleared, the sequence "first", empty, "first" would give three signals instead of one.
void TestUReplyAnalyze::setResultText()
{
    UReplyAnalyze analyze;
    QSignalSpy spy(&analyze, &UReplyAnalyze::resultChanged);
    analyze.setResult(QStringLiteral("first"));
    analyze.setResult(QString());
    QCOMPARE(analyze.result(), (QVariantMap{{"result", "first"}}));
    analyze.setResult(QStringLiteral("first"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toMap(), (QVariantMap{{"result", "first"}}));
}

void TestUReplyAnalyze::setDnsSuggest()
{
    UReplyAnalyze analyze;
    // Message and result are set first because map() is empty without them, and the check that
    // "suggest" is missing would then prove nothing.
    analyze.setMessage(QStringLiteral("Setting DNS server"));
    analyze.setResult(QStringLiteral("Success"));
    // With no alternate server nothing is stored at all, not a suggestion with only the preferred
    // one.
    analyze.setDnsSuggest("DNS", "n", "1.1.1.1", QString());
    QVERIFY(analyze.suggest().isEmpty());
    QVERIFY(!analyze.map().value("reply").toMap().contains("suggest"));

    analyze.setDnsSuggest("DNS", "n", "1.1.1.1", "8.8.8.8");
    QCOMPARE(analyze.suggest(), dnsEcho);
    QCOMPARE(analyze.map().value("reply").toMap().value("suggest").toMap(), dnsEcho);
}

void TestUReplyAnalyze::setRequireInfo()
{
    UReplyAnalyze analyze;
    // The type decides where the second argument goes: "domainname" for nslookup, "name" for ping.
    // An nslookup without a domain name stores nothing.
    analyze.setRequireInfo("nslookup", QString(), QString());
    QVERIFY(analyze.require().isEmpty());
    analyze.setRequireInfo("nslookup", "example.test", QString());
    QCOMPARE(analyze.require(),
             (QVariantMap{{"type", "nslookup"}, {"domainname", "example.test"}}));
    // The new requirement replaces the old one whole, so no "domainname" remains beside the ping
    // members.
    analyze.setRequireInfo("ping", "gw", "10.0.0.1");
    QCOMPARE(analyze.require(), (QVariantMap{{"type", "ping"}, {"name", "gw"}, {"ip", "10.0.0.1"}}));
}

void TestUReplyAnalyze::settersEmitOnlyOnChange()
{
    UReplyAnalyze analyze;
    QSignalSpy id(&analyze, &UReplyAnalyze::idChanged);
    QSignalSpy message(&analyze, &UReplyAnalyze::messageChanged);
    QSignalSpy require(&analyze, &UReplyAnalyze::requireChanged);
    QSignalSpy suggest(&analyze, &UReplyAnalyze::suggestChanged);

    // The second pass sets equal values again and must add no signal, so each spy ends at one.
    for (int i = 0; i < 2; ++i) {
        analyze.setId(QStringLiteral("1"));
        analyze.setMessage(QStringLiteral("m"));
        analyze.setRequire(pingEcho);
        analyze.setSuggest(dnsEcho);
    }
    QCOMPARE(id.count(), 1);
    QCOMPARE(message.count(), 1);
    QCOMPARE(message.at(0).at(0).toString(), QStringLiteral("m"));
    QCOMPARE(require.count(), 1);
    QCOMPARE(suggest.count(), 1);

    // A map that differs in one member is a change.
    QVariantMap otherPing = pingEcho;
    // Replaces the count 4 with 5 in a copy, leaving the shared constant as it was for other
    // tests.
    otherPing.insert("count", 5);
    analyze.setRequire(otherPing);
    QCOMPARE(require.count(), 2);
}

// Runs with a QCoreApplication, so no display is needed. The include after it is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestUReplyAnalyze)
#include "tst_ureplyanalyze.moc"

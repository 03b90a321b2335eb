/*
 * Pins how UJsonPaser reads JSON bodies into script values, measures and lists them, and writes
 * variant maps back as JSON text. Reading tests pass bytes to parse and look at the result through
 * property, length and keys; writing tests go through toScriptValue and then stringify. Script
 * values depend on the engine that made them, so the tests keep the parser alive while they use
 * its values. Bad input has to show up as empty results, not as logged messages.
 */
#include "ujsonpaser.h"

#include <QScriptEngine>
#include <QtTest>

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry a test object
// along.
QStringList g_messages;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

}

class TestUJsonPaser : public QObject
{
    Q_OBJECT

private slots:
    void parseReadsLatin1UpToFirstZero_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariant>("member");

        QTest::newRow("plain") << QByteArray("{\"m\":\"x\"}") << QVariant(QStringLiteral("x"));
        // The explicit size keeps the bytes after the zero: 9 for the object, the zero and one
        // brace make 11. Without it QByteArray would stop at the zero itself and the row would
        // test nothing new.
        QTest::newRow("zero after the object")
            << QByteArray("{\"m\":\"x\"}\0{", 11) << QVariant(QStringLiteral("x"));
        // Reading stops at the zero, which leaves the unfinished text {"m": and therefore no
        // member.
        QTest::newRow("zero inside the object") << QByteArray("{\"m\":\0\"x\"}", 10) << QVariant();
        QTest::newRow("escape")
            << QByteArray("{\"m\":\"\\u4e2d\"}") << QVariant(QString(QChar(0x4e2d)));
        // The three bytes come back as three Latin-1 characters, not as the single character
        // U+4E2D that the escape in the row above gives.
        QTest::newRow("raw UTF-8 bytes")
            << QByteArray("{\"m\":\"\xe4\xb8\xad\"}") << QVariant(QString::fromLatin1("\xe4\xb8\xad"));
        QTest::newRow("empty body") << QByteArray() << QVariant();
        QTest::newRow("not JSON") << QByteArray("<html>") << QVariant();
        QTest::newRow("number") << QByteArray("{\"m\":1234}") << QVariant(1234);
        QTest::newRow("null") << QByteArray("{\"m\":null}") << QVariant();
    }

    void parseReadsLatin1UpToFirstZero()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariant, member);

        UJsonPaser paser;
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
        const QVariant read = paser.parse(body).property(QStringLiteral("m")).toVariant();
        // Restored before the checks, because a failing QCOMPARE returns from the function at once
        // and would leave the collector installed for later tests.
        qInstallMessageHandler(previous);

        QCOMPARE(read.toString(), member.toString());
        // An invalid variant and an empty text both convert to "", so validity is compared
        // separately. Comparing as text above keeps the numeric type of 1234 out of the test.
        QCOMPARE(read.isValid(), member.isValid());
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(QLatin1Char('\n'))));
    }

    void nesting_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("read");

        // The surrounding object counts as a level too: 511 arrays make 512 levels, which is still
        // read, while 512 arrays make 513 and the whole body is refused.
        QTest::newRow("deep") << 511 << true;
        QTest::newRow("too deep") << 512 << false;
        QTest::newRow("far too deep") << 200000 << false;
    }

    // Brackets inside strings do not count.
    void nesting()
    {
        QFETCH(int, depth);
        QFETCH(bool, read);

        // The text in "s" holds seven opening brackets and an escaped quote. Counting those
        // brackets, or ending the string at that quote, would push the 511 row over the limit.
        const QByteArray body = "{\"s\":\"[[[{{\\\"[[\",\"m\":" + QByteArray(depth, '[')
            + QByteArray(depth, ']') + "}";
        UJsonPaser paser;
        const QScriptValue value = paser.parse(body);
        QCOMPARE(value.property("s").toString() == QLatin1String("[[[{{\"[["), read);
        // However deep the nesting, the outermost array has one element, the next array. A refused
        // body has no "m", which gives length 0.
        QCOMPARE(paser.length(value.property("m")), read ? 1 : 0);
        QCOMPARE(value.property("m").toVariant().isValid(), read);
    }

    // The same parser is used twice on purpose: an error left behind by the broken text must not
    // spoil the next parse.
    void failedParseLeavesEngineUsable()
    {
        UJsonPaser paser;
        paser.parse("{broken");
        QCOMPARE(paser.length(paser.parse("[1,2]")), 2);
    }

    void lengthAndKeys_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("array of three objects") << QByteArray("[{},{\"a\":1},{}]") << 3
                                                << QStringList{"0", "1", "2"};
        // An object has length 0 even though it has keys, and its keys keep the order of the text,
        // b before a, instead of being sorted.
        QTest::newRow("object") << QByteArray("{\"b\":1,\"a\":2}") << 0 << QStringList{"b", "a"};
        // Text behaves like an array of its characters, so "ab" has length 2 and the keys 0 and 1.
        // Callers that want real arrays cannot rely on a length above 0.
        QTest::newRow("text") << QByteArray("\"ab\"") << 2 << QStringList{"0", "1"};
        QTest::newRow("number") << QByteArray("12") << 0 << QStringList();
        QTest::newRow("null") << QByteArray("null") << 0 << QStringList();
    }

    void lengthAndKeys()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, length);
        QFETCH(QStringList, keys);

        UJsonPaser paser;
        const QScriptValue value = paser.parse(body);
        QCOMPARE(paser.length(value), length);
        QCOMPARE(paser.keys(value), keys);
    }

    void lengthOfParseFailure()
    {
        UJsonPaser paser;
        QCOMPARE(paser.length(paser.parse("nope")), 0);
        QCOMPARE(paser.length(paser.parse("")), 0);
    }

    void valuesOfNoOrAnotherEngine()
    {
        UJsonPaser paser;
        UJsonPaser other;
        // Three kinds of foreign value: an invalid one, one made without an engine, and one from
        // another parser's engine. The text and the array would have length 3 in their own engine,
        // but here both count as 0.
        QCOMPARE(paser.length(QScriptValue()), 0);
        QCOMPARE(paser.length(QScriptValue(QStringLiteral("abc"))), 0);
        QCOMPARE(paser.keys(QScriptValue()), QStringList());
        QCOMPARE(paser.length(other.parse("[1,2,3]")), 0);
    }

    void writesEveryScalarAsString_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QString>("json");

        QTest::newRow("empty map") << QVariantMap() << QStringLiteral("{}");
        // QVariantMap sorts by key, so "a" is written before "b" whatever the order of insertion.
        QTest::newRow("ascending keys, flags and numbers as text")
            << QVariantMap{{"b", 1}, {"a", false}} << QStringLiteral("{\"a\":\"false\",\"b\":\"1\"}");
        // An empty map or list inside the map is written as "", whereas an empty map at the root
        // stays {} as in the first row.
        QTest::newRow("nested and empty containers")
            << QVariantMap{{"ok", true},
                           {"dns", QStringList{"8.8.8.8", "1.1.1.1"}},
                           {"nested", QVariantMap()},
                           {"count", 2},
                           {"none", QVariantList()}}
            << QStringLiteral("{\"count\":\"2\",\"dns\":[\"8.8.8.8\",\"1.1.1.1\"],"
                              "\"nested\":\"\",\"none\":\"\",\"ok\":\"true\"}");
        // A list directly inside a list is lost and becomes "", even when it has elements; maps
        // inside a list, as in the next row, are written in full.
        QTest::newRow("list of lists")
            << QVariantMap{{"l", QVariantList{QVariantList{1, 2}, QStringList{"x", "y"}}}}
            << QStringLiteral("{\"l\":[\"\",\"\"]}");
        QTest::newRow("list of maps")
            << QVariantMap{{"l", QVariantList{QVariantMap{{"y", 2}, {"x", 1.5}}, 7}}}
            << QStringLiteral("{\"l\":[{\"x\":\"1.5\",\"y\":\"2\"},\"7\"]}");
        QTest::newRow("map in map")
            << QVariantMap{{"m", QVariantMap{{"k", QVariantMap{{"z", QString()}}}}}}
            << QStringLiteral("{\"m\":{\"k\":{\"z\":\"\"}}}");
        // The sum is 0.30000000000000004 as a double and is written with 15 significant digits,
        // which gives 0.3.
        QTest::newRow("null, invalid and real")
            << QVariantMap{{"a", QVariant()}, {"b", QVariant::fromValue(nullptr)}, {"c", 0.1 + 0.2}}
            << QStringLiteral("{\"a\":\"\",\"b\":\"\",\"c\":\"0.3\"}");
        QTest::newRow("text that looks like a list stays text")
            << QVariantMap{{"t", QStringLiteral("a,b")}} << QStringLiteral("{\"t\":\"a,b\"}");
        QTest::newRow("escaping")
            << QVariantMap{{"q\"", QStringLiteral("a\"b\\c\n")}}
            << QStringLiteral("{\"q\\\"\":\"a\\\"b\\\\c\\n\"}");
        QTest::newRow("non-ASCII text")
            << QVariantMap{{"t", QString(QChar(0x4e2d))}}
            << (QStringLiteral("{\"t\":\"") + QChar(0x4e2d) + QStringLiteral("\"}"));
    }

    void writesEveryScalarAsString()
    {
        QFETCH(QVariantMap, map);
        QFETCH(QString, json);

        UJsonPaser paser;
        QCOMPARE(paser.stringify(paser.toScriptValue(map)), json);
    }

    void writtenTextReadsBack()
    {
        UJsonPaser paser;
        const QVariantMap map{{"reply", QVariantMap{{"id", 12}, {"text", "ok"}}}};
        // The parser reads Latin-1, so the text goes back in that encoding; it is plain ASCII here
        // and loses nothing. The number 12 returns as the text "12", since scalars are written as
        // strings.
        const QScriptValue read = paser.parse(paser.stringify(paser.toScriptValue(map)).toLatin1());
        QCOMPARE(read.property("reply").toVariant().toMap(),
                 (QVariantMap{{"id", "12"}, {"text", "ok"}}));
    }

    void textOfScalars_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("sum of reals") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("whole real") << QVariant(1234.0) << "1234";
        QTest::newRow("fifteen digits") << QVariant(123456789012345.0) << "123456789012345";
        // One digit more than the row above. Rounded to 15 significant digits, 1234567890123456 no
        // longer fits as a plain integer and turns into exponent form with its last digits rounded
        // to 46.
        QTest::newRow("sixteen digits") << QVariant(1234567890123456.0) << "1.23456789012346e+15";
        QTest::newRow("large") << QVariant(1e20) << "1e+20";
        QTest::newRow("negative") << QVariant(-2.5) << "-2.5";
        // Widened to a double, 0.1f is about 0.10000000149, which 15 digits would show. A float
        // therefore needs fewer digits than a double.
        QTest::newRow("float") << QVariant(0.1f) << "0.1";
        QTest::newRow("integer") << QVariant(12) << "12";
        QTest::newRow("flag") << QVariant(true) << "true";
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "abc";
        QTest::newRow("invalid") << QVariant() << "";
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}}) << "";
    }

    void textOfScalars()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(UJsonPaser::toText(value), text);
    }

    void textListOfValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("array") << QVariant(QVariantList{"a", 0.1 + 0.2, 3}) << QStringList{"a", "0.3", "3"};
        // A lone text counts as a list of one, but a map gives an empty list, just like an invalid
        // value.
        QTest::newRow("lone text") << QVariant(QStringLiteral("a")) << QStringList{"a"};
        QTest::newRow("string list") << QVariant(QStringList{"a", "b"}) << QStringList{"a", "b"};
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}}) << QStringList();
        QTest::newRow("invalid") << QVariant() << QStringList();
    }

    void textListOfValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QStringList, texts);
        QCOMPARE(UJsonPaser::toTextList(value), texts);
    }
};

QTEST_GUILESS_MAIN(TestUJsonPaser)
#include "tst_ujsonpaser.moc"

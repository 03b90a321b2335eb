/*
 * Checks how URequireAnalyze turns a requirement map into typed properties and back, gathers speed
 * samples, compares requirements and words them for display. setMap() needs a type before it reads
 * anything, and toMap() lets that type decide which members are written. Measurements are driven
 * by emitting the object's own speed test signals, whose order shapes the sample list. Table tests
 * take their rows from the matching _data function, and each run builds fresh objects.
 */
#include "urequireanalyze.h"

#include <QTranslator>
#include <QtTest>

class TestURequireAnalyze : public QObject
{
    Q_OBJECT

private slots:
    void initialValues();
    void setMap_data();
    void setMap();
    void setMapWithoutType();
    void conversions_data();
    void conversions();
    void toMap_data();
    void toMap();
    void bandwidthSampling();
    void speedTestResultBeforeMeasurement();
    void speedTestErrorKeepsAverage();
    void settersEmitOnlyOnChange();
    void isSame_data();
    void isSame();
    void wording_data();
    void wording();
};

void TestURequireAnalyze::initialValues()
{
    URequireAnalyze require;
    // The count is the one number here that does not start at 0, so a ping requirement that names
    // no count still has 4.
    QCOMPARE(require.count(), 4);
    QCOMPARE(require.samples(), 0);
    QCOMPARE(require.screenshotDelay(), 0);
    QCOMPARE(require.messageId(), 0);
    QVERIFY(require.type().isEmpty());
    QVERIFY(require.url().isEmpty());
    QVERIFY(!require.foreground());
    QVERIFY(!require.autoDownload());
    QCOMPARE(require.operatingStatus(), URequireAnalyze::Sending);
    QCOMPARE(require.average(), 0.0);
    QVERIFY(require.sampleValues().isEmpty());
}

void TestURequireAnalyze::setMap_data()
{
    QTest::addColumn<QVariantMap>("element");
    // The expected map is keyed by property name, which is not always the key in the element.
    QTest::addColumn<QVariantMap>("expected");

    QTest::newRow("ping without count")
        << QVariantMap{{"type", "ping"}, {"ip", "10.0.0.1"}, {"name", "gateway"}}
        << QVariantMap{{"type", "ping"}, {"ip", "10.0.0.1"}, {"name", "gateway"}, {"count", 4}};
    // Flags may come as booleans or as the texts "true" and "false", and the delay as a real: 5.0
    // has to read as the integer 5.
    QTest::newRow("remote")
        << QVariantMap{{"type", "remote"}, {"file", "http://127.0.0.1/r.bin"},
                       {"hash", "0123abcd"}, {"autoDownload", true}, {"autoExecute", "true"},
                       {"autoScreenshot", "false"}, {"screenshotDelay", 5.0},
                       {"minimumVersion", "1.6"}, {"foreground", true}, {"name", "help"}}
        << QVariantMap{{"type", "remote"}, {"file", "http://127.0.0.1/r.bin"},
                       {"hash", "0123abcd"}, {"autoDownload", true}, {"autoExecute", true},
                       {"autoScreenshot", false}, {"screenshotDelay", 5},
                       {"minimumVersion", "1.6"}, {"foreground", true}, {"name", "help"}};
    QTest::newRow("bandwidth")
        << QVariantMap{{"type", "bandwidth"}, {"file", "http://127.0.0.1/f"}, {"samples", "8"}}
        << QVariantMap{{"type", "bandwidth"}, {"file", "http://127.0.0.1/f"}, {"samples", 8}};
    // The element's key is "domainname" but the property is "domainName", and the url text becomes
    // a QUrl.
    QTest::newRow("connection source")
        << QVariantMap{{"type", "mg_connect_source"}, {"domainname", "a.test"},
                       {"url", "http://a.test/probe?x=1"}}
        << QVariantMap{{"type", "mg_connect_source"}, {"domainName", "a.test"},
                       {"url", QUrl("http://a.test/probe?x=1")}};
    // Keys are case-sensitive: "Type" with the value "ping" must not override "type", which stays
    // "nslookup".
    QTest::newRow("unknown keys ignored")
        << QVariantMap{{"type", "nslookup"}, {"domainname", "b.test"}, {"Type", "ping"},
                       {"extra", 1}}
        << QVariantMap{{"type", "nslookup"}, {"domainName", "b.test"}};
}

void TestURequireAnalyze::setMap()
{
    QFETCH(QVariantMap, element);
    QFETCH(QVariantMap, expected);

    URequireAnalyze require;
    QVERIFY(require.setMap(element));
    // A key that names no property reads as an invalid QVariant, so a misspelt or undeclared
    // property fails here and does not pass unnoticed.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(require.property(qPrintable(it.key())), it.value());

    // The constructor must read the element just as setMap() does. The comparison goes through
    // toMap(), so it covers only the members written for this type; for "remote" that leaves out
    // screenshotDelay.
    URequireAnalyze fromVariant{QVariant(element), nullptr};
    QCOMPARE(fromVariant.toMap(), require.toMap());
}

// Without a type the element is refused before anything is stored: the ip stays empty, the count
// stays 4 and not 9, and no signal goes out.
void TestURequireAnalyze::setMapWithoutType()
{
    URequireAnalyze require;
    QSignalSpy ip(&require, &URequireAnalyze::ipChanged);
    QVERIFY(!require.setMap(QVariantMap{{"ip", "10.0.0.1"}, {"count", 9}}));
    QVERIFY(!require.setMap(QVariantMap()));
    QVERIFY(!require.setMap(QVariant()));
    QVERIFY(!require.setMap(QVariant(7)));
    QVERIFY(require.ip().isEmpty());
    QCOMPARE(require.count(), 4);
    QCOMPARE(ip.count(), 0);
}

// QVariant's conversions with the fallbacks -1, false and "".
void TestURequireAnalyze::conversions_data()
{
    // One value is fed to integer, boolean and text fields alike; the other columns give what each
    // kind makes of it.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("text");

    // A key that is present with an unusable value gives -1. That differs from an absent key,
    // which leaves the count at 4.
    QTest::newRow("invalid") << QVariant() << -1 << false << QString();
    QTest::newRow("null pointer") << QVariant::fromValue(nullptr) << -1 << false << QString();
    QTest::newRow("number") << QVariant(7.0) << 7 << true << "7";
    // Reals are rounded, not cut off: 2.6 becomes 3, while the text form keeps 2.6.
    QTest::newRow("rounded number") << QVariant(2.6) << 3 << true << "2.6";
    // Reals become text with 15 significant digits; they round to 0.
    QTest::newRow("inexact real") << QVariant(0.1 + 0.2) << 0 << false << "0.3";
    QTest::newRow("zero") << QVariant(0.0) << 0 << false << "0";
    QTest::newRow("numeric text") << QVariant("7") << 7 << true << "7";
    // Text that is no number gives 0, not the fallback -1, because a string is a convertible type
    // even when parsing fails. As a flag it is true, since it is neither empty, "0" nor "false".
    QTest::newRow("other text") << QVariant("abc") << 0 << true << "abc";
    QTest::newRow("empty text") << QVariant("") << 0 << false << QString();
    // The comparison with "false" ignores case, and the text field keeps the spelling it was
    // given.
    QTest::newRow("false text") << QVariant("FaLsE") << 0 << false << "FaLsE";
    QTest::newRow("zero text") << QVariant("0") << 0 << false << "0";
    QTest::newRow("true") << QVariant(true) << 1 << true << "true";
    // Lists and maps have no conversion to a number, flag or text, so they take the fallbacks, as
    // an invalid value does.
    QTest::newRow("array") << QVariant(QVariantList{1, 2}) << -1 << false << QString();
    QTest::newRow("object") << QVariant(QVariantMap{{"a", 1}}) << -1 << false << QString();
}

void TestURequireAnalyze::conversions()
{
    QFETCH(QVariant, value);

    URequireAnalyze require;
    // The type "x" is there only so that setMap() accepts the element; reading the fields does not
    // depend on a known type.
    QVERIFY(require.setMap(QVariantMap{{"type", "x"},
                                       {"count", value},
                                       {"samples", value},
                                       {"screenshotDelay", value},
                                       {"foreground", value},
                                       {"autoDownload", value},
                                       {"ip", value},
                                       {"hash", value}}));
    QTEST(require.count(), "count");
    // All three integer fields share the "count" column because they follow the same conversion.
    QTEST(require.samples(), "count");
    QTEST(require.screenshotDelay(), "count");
    QTEST(require.foreground(), "flag");
    QTEST(require.autoDownload(), "flag");
    QTEST(require.ip(), "text");
    QTEST(require.hash(), "text");
}

void TestURequireAnalyze::toMap_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantMap>("map");

    // The delay is set to 5 by the test but is not among the members written for this type.
    QTest::newRow("remote") << "remote"
                            << QVariantMap{{"type", "remote"}, {"file", "F"},
                                           {"autoDownload", true}, {"autoExecute", false},
                                           {"autoScreenshot", true}, {"minimumVersion", "V"},
                                           {"hash", "H"}, {"foreground", true}, {"name", "N"}};
    // Only the domain name goes with this type; even the name is left out, unlike for nslookup.
    QTest::newRow("fetch-ipl") << "fetch-ipl"
                               << QVariantMap{{"type", "fetch-ipl"}, {"domainname", "D"}};
    QTest::newRow("bandwidth") << "bandwidth"
                               << QVariantMap{{"type", "bandwidth"}, {"file", "F"},
                                              {"name", "N"}, {"samples", 8}};
    QTest::newRow("ping") << "ping"
                          << QVariantMap{{"type", "ping"}, {"ip", "I"}, {"name", "N"},
                                         {"count", 3}};
    QTest::newRow("nslookup") << "nslookup"
                              << QVariantMap{{"type", "nslookup"}, {"domainname", "D"},
                                             {"name", "N"}};
    // The url goes back to plain text, and the key is again the lower-case "domainname" that
    // setMap() reads, so the output can be read in again.
    QTest::newRow("connection source")
        << "mg_connect_source"
        << QVariantMap{{"type", "mg_connect_source"}, {"domainname", "D"},
                       {"url", "http://u.test/p"}};
    QTest::newRow("trace") << "trace" << QVariantMap{{"type", "trace"}, {"ip", "I"}, {"name", "N"}};
    // A type without a layout of its own still yields a map, with the same members as trace: type,
    // ip and name.
    QTest::newRow("unknown") << "reboot"
                             << QVariantMap{{"type", "reboot"}, {"ip", "I"}, {"name", "N"}};
}

void TestURequireAnalyze::toMap()
{
    QFETCH(QString, type);

    // Every field set, so only the type decides what is written.
    URequireAnalyze require;
    require.setMap(QVariantMap{{"type", type}, {"ip", "I"}, {"name", "N"}, {"count", 3},
                               {"domainname", "D"}, {"url", "http://u.test/p"},
                               {"file", "F"}, {"samples", 8}, {"hash", "H"},
                               {"autoDownload", true}, {"autoExecute", false},
                               {"autoScreenshot", true}, {"screenshotDelay", 5},
                               {"minimumVersion", "V"}, {"foreground", true}});
    const QVariantMap map = require.toMap();
    QTEST(map, "map");
    // Typed in memory; the JSON writer turns them into strings.
    for (const char *key : {"count", "samples"}) {
        // Many types leave these keys out, so a missing key is skipped; whether it should be there
        // has already been settled by the comparison with the row's map.
        if (map.contains(key))
            QCOMPARE(map.value(key).userType(), int(QMetaType::Int));
    }
    for (const char *key : {"autoDownload", "autoExecute", "autoScreenshot", "foreground"}) {
        if (map.contains(key))
            QCOMPARE(map.value(key).userType(), int(QMetaType::Bool));
    }
}

// Each start and each normal finish adds a 0 to the samples, and in between only every fifth
// notification is kept, beginning with the first.
void TestURequireAnalyze::bandwidthSampling()
{
    URequireAnalyze require;
    require.setMap(QVariantMap{{"type", "bandwidth"}, {"name", "node"}});

    emit require.downloadSpeedTestStarted();
    // Sends 100 to 1200 in steps of 100. Notifications 1, 6 and 11 are kept, giving 100, 600 and
    // 1100; only the first argument is recorded.
    for (int i = 1; i <= 12; ++i)
        emit require.notifyCurrentDownloadBps(i * 100.0, i * 8.0);
    emit require.downloadSpeedTestFinished(750.0);

    // The outer zeros come from start and finish. The average is the value passed to the finish
    // signal, not one worked out from these samples.
    const QVariantList expected{0, 100.0, 600.0, 1100.0, 0};
    QCOMPARE(require.sampleValues(), expected);
    QCOMPARE(require.average(), 750.0);

    // The measurement sits under "result", the same shape that UReplyAnalyze::setResult() takes
    // for a measurement.
    const QVariantMap result = require.speedTestResult().value("result").toMap();
    QCOMPARE(result.value("average").toDouble(), 750.0);
    QCOMPARE(result.value("name").toString(), QStringLiteral("node"));
    QCOMPARE(result.value("samples").toList(), expected);

    // A second measurement continues the first one's samples and count.
    emit require.downloadSpeedTestStarted();
    // Counting goes on from 12, so the next one kept is notification 16, with 1600. A count that
    // restarted would have kept number 13, with 1300.
    for (int i = 13; i <= 16; ++i)
        emit require.notifyCurrentDownloadBps(i * 100.0, 0);
    emit require.downloadSpeedTestFinished(900.0);
    QCOMPARE(require.sampleValues(), (expected + QVariantList{0, 1600.0, 0}));
    QCOMPARE(require.average(), 900.0);
}

// The outer "result" member is present even when nothing has been measured, so a caller gets an
// average of 0 and an empty list.
void TestURequireAnalyze::speedTestResultBeforeMeasurement()
{
    URequireAnalyze require;
    const QVariantMap result = require.speedTestResult();
    QCOMPARE(result.keys(), QStringList{"result"});
    const QVariantMap measurement = result.value("result").toMap();
    QCOMPARE(measurement.value("average").toDouble(), 0.0);
    QVERIFY(measurement.value("samples").toList().isEmpty());
}

void TestURequireAnalyze::speedTestErrorKeepsAverage()
{
    URequireAnalyze require;
    emit require.downloadSpeedTestStarted();
    emit require.downloadSpeedTestFinished(42.0);
    emit require.downloadSpeedTestStarted();
    emit require.downloadSpeedTestError(QNetworkReply::TimeoutError, QStringLiteral("t"));
    QCOMPARE(require.average(), 42.0);
    // The zeros come from the first start, its finish and the second start. An error adds no
    // closing 0, and the average keeps the 42 of the last finished measurement.
    QCOMPARE(require.sampleValues(), (QVariantList{0, 0, 0}));
}

void TestURequireAnalyze::settersEmitOnlyOnChange()
{
    URequireAnalyze require;
    QSignalSpy delay(&require, &URequireAnalyze::screenshotDelayChanged);
    QSignalSpy status(&require, &URequireAnalyze::operatingStatusChanged);
    QSignalSpy count(&require, &URequireAnalyze::countChanged);
    QSignalSpy url(&require, &URequireAnalyze::urlChanged);
    QSignalSpy messageId(&require, &URequireAnalyze::messageIdChanged);

    // The delay changes from 0 to 5 and is announced once. The count is given as 4, which it
    // already was, so it stays silent.
    require.setMap(QVariantMap{{"type", "remote"}, {"screenshotDelay", 5}, {"count", 4}});
    QCOMPARE(delay.count(), 1);
    QCOMPARE(delay.at(0).at(0).toInt(), 5);
    QCOMPARE(count.count(), 0);

    require.setScreenshotDelay(5);
    require.setOperatingStatus(URequireAnalyze::Success);
    // Called directly and not through a signal, this must leave the status alone: the one status
    // signal counted below comes from the setter above.
    require.handleOperatingMessageStatusChanged();
    require.setUrl(QUrl("http://a.test"));
    require.setUrl(QUrl("http://a.test"));
    require.setMessageId(3);
    require.setMessageId(3);
    QCOMPARE(delay.count(), 1);
    QCOMPARE(status.count(), 1);
    // Reads the enum through the meta-object, where it must convert to the same integer as the
    // enumerator.
    QCOMPARE(require.property("operatingStatus").toInt(), int(URequireAnalyze::Success));
    QCOMPARE(url.count(), 1);
    QCOMPARE(messageId.count(), 1);
}

void TestURequireAnalyze::isSame_data()
{
    QTest::addColumn<QVariantMap>("other");
    QTest::addColumn<bool>("same");

    // Must hold the same values as the requirement built in isSame(); otherwise the "identical"
    // row fails and the others no longer differ in one member only.
    const QVariantMap base{{"type", "ping"}, {"hash", "h"}, {"foreground", false},
                           {"name", "n"}, {"ip", "10.0.0.1"}, {"count", 4},
                           {"domainname", "a.test"}, {"url", "http://a.test"},
                           {"file", "f"}, {"samples", 3}};
    QTest::newRow("identical") << base << true;
    // Copies the base and replaces a single member, so each row's outcome can be put down to that
    // member. Capturing by reference is enough because the lambda is used only inside this
    // function.
    auto with = [&base](const char *key, const QVariant &value) {
        QVariantMap changed = base;
        changed.insert(QLatin1String(key), value);
        return changed;
    };
    // Domain name, url, file and samples take no part in the comparison: two requirements that
    // differ only there still count as the same.
    QTest::newRow("domainname differs") << with("domainname", "b.test") << true;
    QTest::newRow("url differs") << with("url", "http://b.test") << true;
    QTest::newRow("file differs") << with("file", "g") << true;
    QTest::newRow("samples differ") << with("samples", 9) << true;
    // The six members from here on do decide: type, hash, foreground, name, ip and count. A
    // difference in one of them is enough.
    QTest::newRow("type differs") << with("type", "trace") << false;
    QTest::newRow("hash differs") << with("hash", "i") << false;
    QTest::newRow("foreground differs") << with("foreground", true) << false;
    QTest::newRow("name differs") << with("name", "m") << false;
    QTest::newRow("ip differs") << with("ip", "10.0.0.2") << false;
    QTest::newRow("count differs") << with("count", 5) << false;
}

void TestURequireAnalyze::isSame()
{
    QFETCH(QVariantMap, other);
    QFETCH(bool, same);

    URequireAnalyze a{QVariantMap{{"type", "ping"}, {"hash", "h"}, {"foreground", false},
                                  {"name", "n"}, {"ip", "10.0.0.1"}, {"count", 4},
                                  {"domainname", "a.test"}, {"url", "http://a.test"},
                                  {"file", "f"}, {"samples", 3}},
                      nullptr};
    URequireAnalyze b{other, nullptr};
    // Compared from both sides, since the answer must not depend on which requirement is asked.
    QCOMPARE(a.isSame(b), same);
    QCOMPARE(b.isSame(a), same);
}

void TestURequireAnalyze::wording_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QStringList>("chinese");
    QTest::addColumn<QString>("colour");

    QTest::newRow("ping") << "ping" << QStringList{"Detect", "connection", "rate"}
                          << QStringList{"\u68C0\u6D4B", "\u8FDE\u63A5", "\u901F\u7387"} << "#FF7E01";
    QTest::newRow("nslookup") << "nslookup" << QStringList{"Query", "network", "information"}
                              << QStringList{"\u67E5\u8BE2", "\u7F51\u7EDC", "\u4FE1\u606F"} << "#709AD1";
    // The whole phrase stands in the first place and the other two are empty, so the list keeps
    // its three entries. This type has no colour.
    QTest::newRow("bandwidth") << "bandwidth" << QStringList{"Request network test speed", "", ""}
                               << QStringList{"\u8BF7\u6C42\u6D4B\u8BD5\u7F51\u901F", "", ""} << "";
    // A type without words of its own falls back to the general ones and shares its colour with
    // nslookup.
    QTest::newRow("unknown") << "whois" << QStringList{"Detect", "connection", "connection"}
                             << QStringList{"\u68C0\u6D4B", "\u8FDE\u63A5", "\u8FDE\u63A5"} << "#709AD1";
}

// The words of a requirement's row on the ticket page, in the page's
// catalogue context.
void TestURequireAnalyze::wording()
{
    QFETCH(QString, type);
    QFETCH(QStringList, english);
    QFETCH(QStringList, chinese);
    QFETCH(QString, colour);

    URequireAnalyze require;
    QSignalSpy typeChanged(&require, &URequireAnalyze::typeChanged);
    QVERIFY(require.setMap(QVariantMap{{"type", type}}));
    QCOMPARE(typeChanged.count(), 1);
    // Checked before a translator is installed, so these are the untranslated source texts.
    QCOMPARE(require.wording(), english);
    QCOMPARE(require.aspectColour(), colour);

    QTranslator translator;
    // The catalogue is read from the program's resources, so the test fails here if it has not
    // been built in.
    QVERIFY(translator.load(QStringLiteral(":/translations/zv_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    // The same object is asked again: its words have to be looked up at each call, not stored when
    // the type was set.
    const QStringList translated = require.wording();
    // Removed before the comparison, because a failing QCOMPARE returns at once and the next row
    // has to start with the source texts again.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(translated, chinese);
}

// A QCoreApplication is enough, as translators are installed on it and no window is shown. The
// include after it supplies the meta-object code for the class defined in this source file.
QTEST_GUILESS_MAIN(TestURequireAnalyze)
#include "tst_urequireanalyze.moc"

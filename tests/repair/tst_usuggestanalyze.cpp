/*
 * Checks how a suggestion is filled from a map, when its setters signal, how the outcome of a DNS
 * change becomes its status, and which fields decide that two suggestions are the same. Each
 * function ending in _data supplies the rows for the test of the same name. A suggestion starts as
 * NotSet and leaves that state through setSettingStatus or handleSettingStatusChanged. Most cases
 * call the object directly, while dnsChangeWithoutTool drives it through the finished signal of a
 * UDnsProcess.
 */
#include "usuggestanalyze.h"

#include <QtTest>

class TestUSuggestAnalyze : public QObject
{
    Q_OBJECT

private slots:
    void setMap_data();
    void setMap();
    void setMapRejectsNonMaps();
    void settersEmitOnlyOnChange();
    void dnsOutcome_data();
    void dnsOutcome();
    void dnsChangeWithoutTool();
    void isSame_data();
    void isSame();
};

void TestUSuggestAnalyze::setMap_data()
{
    QTest::addColumn<QVariantMap>("element");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("dns") << QVariantMap{{"type", "DNS"}, {"name", "n"}, {"preferred", "1.1.1.1"},
                                        {"alternate", "8.8.8.8"}}
                         << true << QStringList{"DNS", "n", "1.1.1.1", "8.8.8.8"};
    // One missing key refuses the whole map. The three members that are present are not taken over
    // either, so a refused suggestion is never half filled.
    QTest::newRow("no alternate")
        << QVariantMap{{"type", "DNS"}, {"name", "n"}, {"preferred", "1.1.1.1"}} << false
        << QStringList{"", "", "", ""};
    // The key has to exist, but its text may be empty.
    QTest::newRow("empty member accepted")
        << QVariantMap{{"type", "DNS"}, {"name", "n"}, {"preferred", "1.1.1.1"},
                       {"alternate", ""}}
        << true << QStringList{"DNS", "n", "1.1.1.1", ""};
    // The type is stored as given and does not decide whether the map is read.
    QTest::newRow("other type read alike")
        << QVariantMap{{"type", "proxy"}, {"name", "p"}, {"preferred", "a"}, {"alternate", "b"}}
        << true << QStringList{"proxy", "p", "a", "b"};
    // Only the presence of the keys decides the return value. QVariant turns the number 1.0 into
    // "1", while a list or a map has no text form and leaves its member empty.
    QTest::newRow("member not text skipped")
        << QVariantMap{{"type", "DNS"}, {"name", QVariantList{1}}, {"preferred", 1.0},
                       {"alternate", QVariantMap{{"a", 1}}}}
        << true << QStringList{"DNS", "", "1", ""};
    QTest::newRow("empty") << QVariantMap() << false << QStringList{"", "", "", ""};
}

void TestUSuggestAnalyze::setMap()
{
    QFETCH(QVariantMap, element);
    QFETCH(bool, read);
    QFETCH(QStringList, fields);

    USuggestAnalyze suggest;
    QCOMPARE(suggest.setMap(element), read);
    QCOMPARE((QStringList{suggest.type(), suggest.name(), suggest.preferred(),
                          suggest.alternate()}),
             fields);
    // Reading a map, accepted or refused, does not touch the status.
    QCOMPARE(suggest.settingStatus(), USuggestAnalyze::NotSet);

    // The constructor has no return value to check, so its result is compared with the object
    // filled by setMap. For a refused map both are empty and therefore the same.
    USuggestAnalyze fromVariant(QVariant(element), nullptr);
    QCOMPARE(fromVariant.isSame(suggest), true);
}

void TestUSuggestAnalyze::setMapRejectsNonMaps()
{
    USuggestAnalyze suggest;
    QVERIFY(!suggest.setMap(QVariant()));
    QVERIFY(!suggest.setMap(QVariant(QStringLiteral("DNS"))));
    // A list is refused even when it holds a map; it is not unwrapped.
    QVERIFY(!suggest.setMap(QVariant(QVariantList{QVariantMap{{"type", "DNS"}}})));
}

void TestUSuggestAnalyze::settersEmitOnlyOnChange()
{
    USuggestAnalyze suggest;
    QSignalSpy type(&suggest, &USuggestAnalyze::typeChanged);
    QSignalSpy preferred(&suggest, &USuggestAnalyze::preferredChanged);
    QSignalSpy status(&suggest, &USuggestAnalyze::settingStatusChanged);

    // The first pass changes each value and signals once. The second sets the same values again
    // and must stay silent, so the counts remain 1. Fail differs from the initial NotSet, so the
    // status has a change to report as well.
    for (int i = 0; i < 2; ++i) {
        suggest.setType(QStringLiteral("DNS"));
        suggest.setPreferred(QStringLiteral("1.1.1.1"));
        suggest.setSettingStatus(USuggestAnalyze::Fail);
    }
    QCOMPARE(type.count(), 1);
    QCOMPARE(type.at(0).at(0).toString(), QStringLiteral("DNS"));
    QCOMPARE(preferred.count(), 1);
    QCOMPARE(status.count(), 1);
    // Read by name through the meta-object, the way QML reads it, so the property has to be
    // declared as well as the getter.
    QCOMPARE(suggest.property("settingStatus").toInt(), int(USuggestAnalyze::Fail));
}

void TestUSuggestAnalyze::dnsOutcome_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("status");
    QTest::newRow("success") << 0 << int(USuggestAnalyze::Success);
    // Only code 0 is a success; 1 to 4 all end in Fail, whatever went wrong.
    for (int code = 1; code <= 4; ++code)
        QTest::addRow("code %d", code) << code << int(USuggestAnalyze::Fail);
}

void TestUSuggestAnalyze::dnsOutcome()
{
    QFETCH(int, code);

    USuggestAnalyze suggest;
    QSignalSpy spy(&suggest, &USuggestAnalyze::settingStatusChanged);
    const auto outcome = static_cast<UDnsProcess::DnsProcessError>(code);
    suggest.handleSettingStatusChanged(outcome);
    // The same outcome a second time leaves the status as it is, so the spy still counts one
    // signal.
    suggest.handleSettingStatusChanged(outcome);
    // QTEST fetches the expected value from the "status" column itself, which is why it is not
    // fetched above.
    QTEST(int(suggest.settingStatus()), "status");
    QCOMPARE(spy.count(), 1);
}

// Wired to a real DNS change as the ticket item wires it.
void TestUSuggestAnalyze::dnsChangeWithoutTool()
{
    QTemporaryDir dir;
    // The new folder is empty, so the path names no file. The path is static and applies to later
    // UDnsProcess objects too; the remaining case, isSame, starts none.
    UDnsProcess::setToolPath(dir.filePath(QStringLiteral("missing")));
    UDnsProcess process;
    USuggestAnalyze suggest;
    // Connected before the change is started, so a failure reported at once is not missed.
    connect(&process, &UDnsProcess::finished, &suggest,
            &USuggestAnalyze::handleSettingStatusChanged);
    process.setAllDnsManually(QStringLiteral("1.1.1.1"), QString());
    // The status starts as NotSet, so reaching Fail proves that the finished signal arrived with
    // an error.
    QTRY_COMPARE(suggest.settingStatus(), USuggestAnalyze::Fail);
}

void TestUSuggestAnalyze::isSame_data()
{
    QTest::addColumn<QStringList>("other");
    QTest::addColumn<bool>("same");
    QTest::newRow("identical") << QStringList{"DNS", "n", "1.1.1.1", "8.8.8.8"} << true;
    // Each of the rows that expect false differs from the first suggestion in one field, so a
    // failing row names the field that was ignored. This one differs only in case: types are
    // compared exactly.
    QTest::newRow("type") << QStringList{"dns", "n", "1.1.1.1", "8.8.8.8"} << false;
    QTest::newRow("name") << QStringList{"DNS", "m", "1.1.1.1", "8.8.8.8"} << false;
    QTest::newRow("preferred") << QStringList{"DNS", "n", "1.1.1.2", "8.8.8.8"} << false;
    QTest::newRow("alternate") << QStringList{"DNS", "n", "1.1.1.1", ""} << false;
}

void TestUSuggestAnalyze::isSame()
{
    QFETCH(QStringList, other);
    QFETCH(bool, same);

    USuggestAnalyze a{QVariantMap{{"type", "DNS"}, {"name", "n"}, {"preferred", "1.1.1.1"},
                                  {"alternate", "8.8.8.8"}},
                      nullptr};
    USuggestAnalyze b{QVariantMap{{"type", other.at(0)}, {"name", other.at(1)},
                                  {"preferred", other.at(2)}, {"alternate", other.at(3)}},
                      nullptr};
    // The status plays no part.
    b.setSettingStatus(USuggestAnalyze::Success);
    QCOMPARE(a.isSame(b), same);
}

QTEST_GUILESS_MAIN(TestUSuggestAnalyze)
#include "tst_usuggestanalyze.moc"

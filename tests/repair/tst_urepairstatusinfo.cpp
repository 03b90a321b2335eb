/*
 * Checks the texts that status codes, problem types and game category ids map to, first in English
 * from data tables and then with the Chinese catalogue installed. Test slots run in declaration
 * order, so the English comparisons finish before the last test installs its translator on the
 * application object that the main macro creates.
 */
#include "urepairstatusinfo.h"

#include <QtTest>

class TestURepairStatusInfo : public QObject
{
    Q_OBJECT

private slots:
    void statusText_data();
    void statusText();
    void problemTypeText_data();
    void problemTypeText();
    void gameCategoryText_data();
    void gameCategoryText();
    void translatedTexts();
};

void TestURepairStatusInfo::statusText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Codes outside 1 to 10 give an empty text. QString comparison treats null and empty as equal,
    // so either passes.
    QTest::newRow("below range") << 0 << QString();
    QTest::newRow("negative") << -1 << QString();
    QTest::newRow("above range") << 11 << QString();
    QTest::newRow("pending") << 1 << "Pending";
    QTest::newRow("processing") << 2 << "Processing";
    QTest::newRow("network adjustment") << 3 << "Network Adjustment";
    QTest::newRow("engineer processing") << 4 << "Engineer Processing";
    QTest::newRow("waiting") << 5 << "Wating for more information";
    QTest::newRow("cancelled") << 6 << "Cancelled";
    QTest::newRow("resolved") << 7 << "Resolved";
    QTest::newRow("timeout") << 8 << "Resolved - Timeout";
    QTest::newRow("invalid") << 9 << "Resolved - Invalid";
    QTest::newRow("maintain") << 10 << "Resolved - Maintain";
}

void TestURepairStatusInfo::statusText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(URepairStatusInfo::statusText(code), text);
}

void TestURepairStatusInfo::problemTypeText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << QString();
    QTest::newRow("five") << 5 << QString();
    QTest::newRow("black screen") << 1 << "Game Black Screen";
    QTest::newRow("page") << 2 << "Unable Open Page";
    QTest::newRow("play") << 3 << "Unable Play Game";
    QTest::newRow("other") << 4 << "Other";
}

void TestURepairStatusInfo::problemTypeText()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(URepairStatusInfo::problemTypeText(type), text);
}

void TestURepairStatusInfo::gameCategoryText_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("labelled");
    // The ids have gaps, so a range check could not replace the lookup: 5 and 12 have a label,
    // while 6 between them has none.
    for (int id : {0, 1, 2, 3, 4, 5, 12, 19, 20, 21, 22, 23, 24, 99})
        QTest::addRow("listed %d", id) << id << true;
    // Ids the editor offers but the table does not know, and ids out of range.
    for (int id : {6, 27, 31, 98, 100, -5})
        QTest::addRow("unlisted %d", id) << id << false;
}

void TestURepairStatusInfo::gameCategoryText()
{
    QFETCH(int, id);
    QFETCH(bool, labelled);
    // Only the presence of a label is compared here; the exact wording is checked just for 0 and
    // 99.
    QCOMPARE(!URepairStatusInfo::gameCategoryText(id).isEmpty(), labelled);
    if (id == 0)
        QCOMPARE(URepairStatusInfo::gameCategoryText(id), QStringLiteral("Unassigned"));
    if (id == 99)
        QCOMPARE(URepairStatusInfo::gameCategoryText(id), QStringLiteral("Other"));
}

// The program's catalogue translates each word; the joining pattern and the
// brand of id 2 stay as written.
void TestURepairStatusInfo::translatedTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/zv_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);

    const QString untranslated = QStringLiteral("KV Arena");
    QCOMPARE(URepairStatusInfo::statusText(9),
             QStringLiteral("%1 - %2").arg(URepairStatusInfo::tr("Resolved"),
                                           URepairStatusInfo::tr("Invalid")));
    // The comparison above would also pass if nothing were translated, since both sides would then
    // be English. This line rules that out.
    QVERIFY(URepairStatusInfo::statusText(9) != QStringLiteral("Resolved - Invalid"));
    QVERIFY(URepairStatusInfo::statusText(9).contains(QStringLiteral(" - ")));
    QCOMPARE(URepairStatusInfo::gameCategoryText(2), untranslated);
    for (int code = 1; code <= 10; ++code) {
        const QString text = URepairStatusInfo::statusText(code);
        // CJK characters start at U+2E80, while a Latin letter such as R is U+0052, so the first
        // character shows whether the text was translated. An empty text would fail inside at(0),
        // not in the check.
        QVERIFY2(text.at(0).unicode() > 0x2e80, qPrintable(text));
    }
    for (int type = 1; type <= 4; ++type)
        QVERIFY(URepairStatusInfo::problemTypeText(type).at(0).unicode() > 0x2e80);
    // Id 2 is left out because its label begins with K, U+004B, even with the catalogue installed.
    for (int id : {0, 1, 3, 4, 5, 12, 19, 20, 21, 22, 23, 24, 99})
        QVERIFY(URepairStatusInfo::gameCategoryText(id).at(0).unicode() > 0x2e80);

    // A failed check returns before this line; the translator's destructor then removes it from
    // the application.
    QCoreApplication::removeTranslator(&translator);
}

QTEST_GUILESS_MAIN(TestURepairStatusInfo)
#include "tst_urepairstatusinfo.moc"

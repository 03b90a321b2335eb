/*
 * Checks how UDateTimeParser reads dates from text and from QVariant values, and that input it
 * cannot read gives a null QDateTime. Qt Test calls the function ending in _data first to fill a
 * table, then runs the test of the same name once for each row, which fetches its columns by name.
 */
#include "udatetimeparser.h"

#include <QtTest>

class TestUDateTimeParser : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");

        const QDate date(2015, 6, 1);
        // Text without a zone is expected as local time, so these rows hold in whatever time zone
        // the machine uses.
        const QDateTime noonLocal(date, QTime(12, 0), Qt::LocalTime);
        QTest::newRow("date alone") << "2015-06-01" << QDateTime(date, QTime(0, 0), Qt::LocalTime);
        QTest::newRow("T") << "2015-06-01T12:00:00" << noonLocal;
        QTest::newRow("blank") << "2015-06-01 12:00:00" << noonLocal;
        QTest::newRow("other separator") << "2015-06-01_12:00:00" << noonLocal;
        QTest::newRow("minutes only") << "2015-06-01T12:00" << noonLocal;
        QTest::newRow("milliseconds")
            << "2015-06-01T12:00:00.250" << QDateTime(date, QTime(12, 0, 0, 250), Qt::LocalTime);
        QTest::newRow("UTC") << "2015-06-01T12:00:00Z" << QDateTime(date, QTime(12, 0), Qt::UTC);
        QTest::newRow("east") << "2015-06-01T12:00:00+02:00"
                              << QDateTime(date, QTime(12, 0), Qt::OffsetFromUTC, 7200);
        // Offsets are in seconds east of UTC: -05:30 is -(5 * 3600 + 30 * 60) = -19800.
        QTest::newRow("west") << "2015-06-01 12:00:00-05:30"
                              << QDateTime(date, QTime(12, 0), Qt::OffsetFromUTC, -19800);
        QTest::newRow("offset without colon")
            << "2015-06-01T12:00:00+0800" << QDateTime(date, QTime(12, 0), Qt::OffsetFromUTC, 28800);
        // A zero offset must come back as Qt::UTC, not as OffsetFromUTC with 0 seconds; parse()
        // tells the two apart by timeSpec().
        QTest::newRow("zero offset") << "2015-06-01T12:00:00+00:00" << QDateTime(date, QTime(12, 0), Qt::UTC);

        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("not a date") << "yesterday" << QDateTime();
        QTest::newRow("bad month") << "2015-13-01" << QDateTime();
        QTest::newRow("separator without time") << "2015-06-01T" << QDateTime();
        QTest::newRow("bad hour") << "2015-06-01T25:00:00" << QDateTime();
        QTest::newRow("short offset") << "2015-06-01T12:00:00+2" << QDateTime();
        QTest::newRow("offset out of range") << "2015-06-01T12:00:00+24:00" << QDateTime();
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);

        const QDateTime parsed = UDateTimeParser::parse(text);
        QCOMPARE(parsed, expected);
        // Failure has to give a null value, not merely an invalid one, so nullness is compared on
        // its own.
        QCOMPARE(parsed.isNull(), expected.isNull());
        if (expected.isValid()) {
            // QDateTime equality compares instants, so 12:00+02:00 equals 10:00Z; spec and offset
            // are compared to catch a lost zone.
            QCOMPARE(parsed.timeSpec(), expected.timeSpec());
            QCOMPARE(parsed.offsetFromUtc(), expected.offsetFromUtc());
        }
    }

    void fromVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDateTime>("expected");

        const QDateTime utc(QDate(2015, 6, 1), QTime(12, 0), Qt::UTC);
        QTest::newRow("text") << QVariant(QStringLiteral("2015-06-01T12:00:00Z")) << utc;
        QTest::newRow("date-time") << QVariant(utc) << utc;
        // The digits look like a date, but a number is not read as text.
        QTest::newRow("number") << QVariant(20150601) << QDateTime();
        QTest::newRow("invalid") << QVariant() << QDateTime();
    }

    void fromVariant()
    {
        QFETCH(QVariant, value);
        QFETCH(QDateTime, expected);
        QCOMPARE(UDateTimeParser::fromVariant(value), expected);
    }
};

QTEST_GUILESS_MAIN(TestUDateTimeParser)
#include "tst_udatetimeparser.moc"

#include "ulocalzone.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

namespace {

// The UTC instants of local times around the year's clock changes, and the
// zone Qt takes for the system's.
struct LocalReading
{
    QList<qint64> instants;
    QByteArray systemZone;

    static LocalReading now()
    {
        LocalReading reading;
        for (const QDateTime &local :
             {QDateTime(QDate(2026, 1, 15), QTime(12, 0)), QDateTime(QDate(2026, 3, 29), QTime(1, 30)),
              QDateTime(QDate(2026, 3, 29), QTime(3, 30)), QDateTime(QDate(2026, 10, 25), QTime(2, 30)),
              QDateTime(QDate(2026, 7, 1), QTime(23, 59, 59))})
            reading.instants << local.toMSecsSinceEpoch();
        reading.systemZone = QTimeZone::systemTimeZoneId();
        return reading;
    }
};

}

class TestULocalZone : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_wasSet ? qputenv("TZ", m_was) : qunsetenv("TZ");
        tzset();
    }

    // Unset, TZ comes to name the zone the system had; set, it is the
    // user's choice and stays.
    void pin_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("unset") << false << QByteArray() << QByteArray(":/etc/localtime");
        QTest::newRow("named zone") << true << QByteArray("America/New_York") << QByteArray("America/New_York");
        QTest::newRow("empty means UTC") << true << QByteArray() << QByteArray();
        QTest::newRow("a file") << true << QByteArray(":/usr/share/zoneinfo/Asia/Tokyo")
                                << QByteArray(":/usr/share/zoneinfo/Asia/Tokyo");
    }

    void pin()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, expected);

        set ? qputenv("TZ", zone) : qunsetenv("TZ");
        tzset();
        const LocalReading before = LocalReading::now();

        ULocalZone::pin();

        QVERIFY(qEnvironmentVariableIsSet("TZ"));
        QCOMPARE(qgetenv("TZ"), expected);
        const LocalReading after = LocalReading::now();
        QCOMPARE(after.instants, before.instants);
        QCOMPARE(after.systemZone, before.systemZone);

        // What a started program gets is the user's zone, also after a
        // second call.
        for (int call = 0; call < 2; ++call) {
            const QProcessEnvironment user = ULocalZone::userEnvironment();
            QCOMPARE(user.contains(QStringLiteral("TZ")), set);
            QCOMPARE(user.value(QStringLiteral("TZ")).toUtf8(), zone);
            ULocalZone::pin();
        }
    }

private:
    const bool m_wasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray m_was = qgetenv("TZ");
};

QTEST_GUILESS_MAIN(TestULocalZone)
#include "tst_ulocalzone.moc"

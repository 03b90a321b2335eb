/*
 * Checks that each UDeployment getter takes its setting from an environment variable when that
 * holds a usable value and falls back to the built-in one otherwise. Every case changes the
 * variable and calls the getter again in the same process, so the getters must read the
 * environment on each call instead of keeping a first answer. The variables are process-wide,
 * which is why the tests unset them when done.
 */
#include "udeployment.h"

#include <QtTest>

#include <limits>

class TestUDeployment : public QObject
{
    Q_OBJECT

private slots:
    void environmentOverridesBuiltIn()
    {
        qunsetenv("HELVANE_SERVICE_HOST");
        const QString builtIn = UDeployment::serviceHost();
        QVERIFY(!builtIn.isEmpty());

        qputenv("HELVANE_SERVICE_HOST", "127.0.0.1:9");
        QCOMPARE(UDeployment::serviceHost(), QStringLiteral("127.0.0.1:9"));

        // An empty variable is no override.
        qputenv("HELVANE_SERVICE_HOST", "");
        QCOMPARE(UDeployment::serviceHost(), builtIn);
        qunsetenv("HELVANE_SERVICE_HOST");
    }

    void speedTestNodes()
    {
        qunsetenv("HELVANE_SPEEDTEST_NODES");
        QCOMPARE(UDeployment::speedTestNodes().size(), 6);

        qputenv("HELVANE_SPEEDTEST_NODES", " 127.0.0.1:8081, ,127.0.0.1:8082 ,");
        QCOMPARE(UDeployment::speedTestNodes(),
                 (QStringList{QStringLiteral("127.0.0.1:8081"), QStringLiteral("127.0.0.1:8082")}));
        qunsetenv("HELVANE_SPEEDTEST_NODES");
    }

    void remoteSupportMaxBytes_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<qint64>("bytes");
        // The empty array becomes an empty variable, which has to count as no override.
        QTest::newRow("built in: 256 MiB") << QByteArray() << qint64(256) * 1024 * 1024;
        QTest::newRow("override") << QByteArray("1048576") << qint64(1048576);
        QTest::newRow("beyond 32 bits") << QByteArray("8589934592") << qint64(8589934592);
        QTest::newRow("not a number") << QByteArray("lots") << qint64(256) * 1024 * 1024;
        QTest::newRow("zero") << QByteArray("0") << qint64(256) * 1024 * 1024;
        QTest::newRow("negative") << QByteArray("-1") << qint64(256) * 1024 * 1024;
    }

    void remoteSupportMaxBytes()
    {
        QFETCH(QByteArray, variable);
        QFETCH(qint64, bytes);
        qputenv("HELVANE_REMOTE_SUPPORT_MAX_BYTES", variable);
        QCOMPARE(UDeployment::remoteSupportMaxBytes(), bytes);
        qunsetenv("HELVANE_REMOTE_SUPPORT_MAX_BYTES");
    }

    void elevationTimeout_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<int>("ms");
        QTest::newRow("built in: two minutes") << QByteArray() << 120000;
        QTest::newRow("override") << QByteArray("1500") << 1500;
        QTest::newRow("not a number") << QByteArray("soon") << 120000;
        QTest::newRow("zero") << QByteArray("0") << 120000;
        // 8589934592 is 2^33. It is a valid number, so it is cut to the largest int and does not
        // fall back to 120000 as unreadable text does.
        QTest::newRow("beyond an int") << QByteArray("8589934592") << std::numeric_limits<int>::max();
    }

    void elevationTimeout()
    {
        QFETCH(QByteArray, variable);
        QFETCH(int, ms);
        qputenv("HELVANE_ELEVATION_TIMEOUT_MS", variable);
        QCOMPARE(UDeployment::elevationTimeoutMs(), ms);
        qunsetenv("HELVANE_ELEVATION_TIMEOUT_MS");
    }
};

QTEST_GUILESS_MAIN(TestUDeployment)
#include "tst_udeployment.moc"

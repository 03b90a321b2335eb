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

    // The numeric settings: a positive number overrides the built-in one.
    void numericSettings_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<qint64>("value");

        const struct
        {
            const char *name;
            qint64 builtIn;
        } settings[] = {
            {"HELVANE_REMOTE_SUPPORT_MAX_BYTES", qint64(256) * 1024 * 1024},
            {"HELVANE_PICTURE_MAX_BYTES", qint64(32) * 1024 * 1024},
            {"HELVANE_PICTURE_MAX_PIXELS", qint64(64000000)},
        };
        for (const auto &setting : settings) {
            const auto tag = [&](const char *what) -> QByteArray {
                return (QByteArray(setting.name) + ", " + what);
            };
            const QByteArray name(setting.name);
            QTest::newRow(tag("built in").constData()) << name << QByteArray() << setting.builtIn;
            QTest::newRow(tag("override").constData()) << name << QByteArray("1048576") << qint64(1048576);
            QTest::newRow(tag("beyond 32 bits").constData()) << name << QByteArray("8589934592") << qint64(8589934592);
            QTest::newRow(tag("not a number").constData()) << name << QByteArray("lots") << setting.builtIn;
            QTest::newRow(tag("zero").constData()) << name << QByteArray("0") << setting.builtIn;
            QTest::newRow(tag("negative").constData()) << name << QByteArray("-1") << setting.builtIn;
        }
    }

    void numericSettings()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, variable);
        QFETCH(qint64, value);
        qputenv(name.constData(), variable);
        const qint64 read = name == "HELVANE_REMOTE_SUPPORT_MAX_BYTES" ? UDeployment::remoteSupportMaxBytes()
                            : name == "HELVANE_PICTURE_MAX_BYTES"      ? UDeployment::pictureMaxBytes()
                                                                       : UDeployment::pictureMaxPixels();
        qunsetenv(name.constData());
        QCOMPARE(read, value);
    }

    void elevationTimeout_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<int>("ms");
        QTest::newRow("built in: two minutes") << QByteArray() << 120000;
        QTest::newRow("override") << QByteArray("1500") << 1500;
        QTest::newRow("not a number") << QByteArray("soon") << 120000;
        QTest::newRow("zero") << QByteArray("0") << 120000;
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

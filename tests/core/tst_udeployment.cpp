/*
 * Checks that environment variables override the built-in service host, speed test nodes and
 * numeric limits, and that unusable values leave the built-in ones in force. The tests set a
 * variable, read the setting through UDeployment and unset the variable again, because the
 * environment is shared by the whole process. The numeric cases come from one table, settings(),
 * which the data function expands into rows and the test function searches by name for the reader
 * to call.
 */
#include "udeployment.h"

#include <QtTest>

#include <functional>
#include <limits>

class TestUDeployment : public QObject
{
    Q_OBJECT

private slots:
    void environmentOverridesBuiltIn()
    {
        // The shell that runs the test may have set the variable, so it goes before the built-in
        // value is read.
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

        // Entries are trimmed and blank ones dropped: the lone space and the text after the last
        // comma vanish, which leaves two nodes.
        qputenv("HELVANE_SPEEDTEST_NODES", " 127.0.0.1:8081, ,127.0.0.1:8082 ,");
        QCOMPARE(UDeployment::speedTestNodes(),
                 (QStringList{QStringLiteral("127.0.0.1:8081"), QStringLiteral("127.0.0.1:8082")}));
        qunsetenv("HELVANE_SPEEDTEST_NODES");
    }

    // The numeric settings: a positive number overrides the built-in one;
    // times in milliseconds are bounded by what a timer takes.
    void numericSettings_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<qint64>("value");

        for (const Setting &setting : settings()) {
            const auto tag = [&](const char *what) -> QByteArray {
                return (QByteArray(setting.name) + ", " + what);
            };
            const QByteArray name(setting.name);
            // The empty QByteArray makes qputenv set an empty variable, so this row also shows
            // that empty means built in.
            QTest::newRow(tag("built in").constData()) << name << QByteArray() << setting.builtIn;
            QTest::newRow(tag("override").constData()) << name << QByteArray("1048576") << qint64(1048576);
            // 8589934592 is 2^33. A timer setting is expected to be cut to 2147483647, a byte or
            // pixel setting to keep the full number.
            QTest::newRow(tag("beyond 32 bits").constData())
                << name << QByteArray("8589934592") << qMin(qint64(8589934592), setting.most);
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
        // No row expects -1, so a name that matches no table entry fails the comparison.
        qint64 read = -1;
        for (const Setting &setting : settings()) {
            if (name == setting.name)
                read = setting.read();
        }
        // Unset before QCOMPARE, which returns from the function on failure and would leave the
        // variable to later tests.
        qunsetenv(name.constData());
        QCOMPARE(read, value);
    }

private:
    struct Setting
    {
        const char *name;
        qint64 builtIn;
        std::function<qint64()> read;
        // Entries that leave this out have no bound of their own; the _MS entries pass the largest
        // int.
        qint64 most = std::numeric_limits<qint64>::max();
    };

    static QList<Setting> settings()
    {
        const qint64 timer = std::numeric_limits<int>::max();
        return {
            {"HELVANE_REMOTE_SUPPORT_MAX_BYTES", qint64(256) * 1024 * 1024, UDeployment::remoteSupportMaxBytes},
            {"HELVANE_REPLY_MAX_BYTES", qint64(32) * 1024 * 1024, UDeployment::replyMaxBytes},
            {"HELVANE_PAGE_MAX_BYTES", qint64(1024) * 1024, UDeployment::pageMaxBytes},
            {"HELVANE_PICTURE_MAX_BYTES", qint64(32) * 1024 * 1024, UDeployment::pictureMaxBytes},
            {"HELVANE_PICTURE_MAX_PIXELS", qint64(64000000), UDeployment::pictureMaxPixels},
            {"HELVANE_ELEVATION_TIMEOUT_MS", 120000, UDeployment::elevationTimeoutMs, timer},
            {"HELVANE_REMOTE_SUPPORT_DEADLINE_MS", 900000, UDeployment::remoteSupportDeadlineMs, timer},
            {"HELVANE_REPLY_DEADLINE_MS", 300000, UDeployment::replyDeadlineMs, timer},
        };
    }
};

QTEST_GUILESS_MAIN(TestUDeployment)
#include "tst_udeployment.moc"

#include "udeployment.h"

#include <QtTest>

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
};

QTEST_GUILESS_MAIN(TestUDeployment)
#include "tst_udeployment.moc"

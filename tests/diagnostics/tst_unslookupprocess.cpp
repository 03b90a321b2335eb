#include "runnerlog.h"
#include "standintool.h"
#include "testpaths.h"
#include "unslookupprocess.h"

#include <QtTest>

namespace {

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

}

class TestUNslookupProcess : public QObject
{
    Q_OBJECT

private slots:
    void validation_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("arguments");

        const QStringList refused;
        QTest::newRow("domain only") << "ab.example.com" << "" << QStringList{"ab.example.com"};
        QTest::newRow("address") << "127.0.0.1" << "" << QStringList{"127.0.0.1"};
        QTest::newRow("with an option") << "ab.example.com" << "-type=A" << QStringList{"-type=A", "ab.example.com"};
        QTest::newRow("option with digits") << "ab.example.com" << "-timeout=5"
                                           << QStringList{"-timeout=5", "ab.example.com"};
        QTest::newRow("empty domain") << "" << "" << refused;
        QTest::newRow("lone dash as domain") << "-" << "" << refused;
        QTest::newRow("option as domain") << "-debug" << "" << refused;
        QTest::newRow("domain with blank") << "ab.example.com 127.0.0.1" << "" << refused;
        QTest::newRow("lone dash as extra") << "ab.example.com" << "-" << refused;
        QTest::newRow("server as extra") << "ab.example.com" << "127.0.0.1" << refused;
        QTest::newRow("two options as extra") << "ab.example.com" << "-type=A -debug" << refused;
        QTest::newRow("option and server as extra") << "ab.example.com" << "-type=A 127.0.0.1" << refused;
        QTest::newRow("dash and digits") << "ab.example.com" << "-5" << refused;
    }

    void validation()
    {
        QFETCH(QString, domain);
        QFETCH(QString, extra);
        QFETCH(QStringList, arguments);
        StandInTool tool({QStringLiteral("nslookup")});
        QVERIFY(tool.isValid());

        UNslookupProcess runner(domain, extra, nullptr);
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        if (!arguments.isEmpty()) {
            QVERIFY(log.events.contains(QStringLiteral("finished")));
            QCOMPARE(tool.arguments(), arguments);
        } else {
            QCOMPARE(log.events, QStringList{QStringLiteral("fail:1")});
            QCOMPARE(tool.arguments(), QStringList{QStringLiteral("<not run>")});
        }
    }

    // The real nslookup asks a DNS stand-in on the loopback of a network
    // namespace of its own, whose resolv.conf names that stand-in.
    void realLookupInNamespace_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("expectedLine");

        QTest::newRow("known name") << "ab.example.com" << "success" << "Address: 192.0.2.7";
        QTest::newRow("unknown name") << "zz.example.com" << "fail:0" << "NXDOMAIN";
    }

    void realLookupInNamespace()
    {
        QFETCH(QString, domain);
        QFETCH(QString, outcome);
        QFETCH(QString, expectedLine);
        if (!m_namespaceReady)
            QSKIP(qPrintable(m_skipReason));

        UNslookupProcess runner(domain, QString(), nullptr);
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        const QString all = log.events.join(QLatin1Char('\n'));
        QVERIFY2(log.events.contains(outcome), qPrintable(all));
        QCOMPARE(log.events.last(), QStringLiteral("finished"));
        QVERIFY2(!log.lines().filter(expectedLine).isEmpty(), qPrintable(all));
        // Tabs between the label and the value are dropped without a blank.
        QVERIFY2(log.lines().contains(QStringLiteral("Server:127.0.0.1")), qPrintable(all));
    }

    void initTestCase()
    {
        m_namespace = QStringLiteral("helvane-nslookup-%1").arg(QCoreApplication::applicationPid());
        if (!run(QStringLiteral("ip"), {"netns", "add", m_namespace})) {
            m_skipReason = QStringLiteral("cannot make a network namespace here (ip netns add needs root)");
            return;
        }
        m_namespaceMade = true;
        if (!run(QStringLiteral("ip"), {"-n", m_namespace, "link", "set", "lo", "up"})) {
            m_skipReason = QStringLiteral("cannot bring up loopback in the network namespace");
            return;
        }
        m_netnsEtc = QStringLiteral("/etc/netns/") + m_namespace;
        QVERIFY(QDir().mkpath(m_netnsEtc));
        QFile resolv(m_netnsEtc + QStringLiteral("/resolv.conf"));
        QVERIFY(resolv.open(QIODevice::WriteOnly));
        resolv.write("nameserver 127.0.0.1\n");
        resolv.close();

        m_dns.setProgram(QStringLiteral("ip"));
        m_dns.setArguments({"netns", "exec", m_namespace, "python3",
                            TestPaths::sourceDir() + QStringLiteral("/tests/diagnostics/data/dnsstandin.py"),
                            "--name", "ab.example.com=192.0.2.7"});
        m_dns.start();
        QVERIFY(m_dns.waitForReadyRead(30000));
        QCOMPARE(m_dns.readLine().trimmed(), QByteArray("ready"));

        // The runner finds "nslookup" on PATH; this one runs the real tool
        // inside the namespace with the arguments it was given.
        QVERIFY(m_wrapperDir.isValid());
        QFile wrapper(m_wrapperDir.filePath(QStringLiteral("nslookup")));
        QVERIFY(wrapper.open(QIODevice::WriteOnly));
        wrapper.write("#!/bin/sh\nexec ip netns exec " + m_namespace.toUtf8() + " /usr/bin/nslookup \"$@\"\n");
        wrapper.close();
        wrapper.setPermissions(wrapper.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_wrapperDir.path()) + ':' + qgetenv("PATH"));
        m_namespaceReady = true;
    }

    void cleanupTestCase()
    {
        if (m_dns.state() != QProcess::NotRunning) {
            m_dns.kill();
            m_dns.waitForFinished(10000);
        }
        if (!m_netnsEtc.isEmpty())
            QDir(m_netnsEtc).removeRecursively();
        if (m_namespaceMade)
            run(QStringLiteral("ip"), {"netns", "delete", m_namespace});
    }

private:
    QString m_namespace;
    QString m_netnsEtc;
    QString m_skipReason;
    bool m_namespaceMade = false;
    bool m_namespaceReady = false;
    QProcess m_dns;
    QTemporaryDir m_wrapperDir;
};

QTEST_GUILESS_MAIN(TestUNslookupProcess)
#include "tst_unslookupprocess.moc"

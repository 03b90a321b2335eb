#include "netnamespace.h"
#include "runnerlog.h"
#include "standintool.h"
#include "testpaths.h"
#include "unslookupprocess.h"

#include <QtTest>

class TestUNslookupProcess : public QObject
{
    Q_OBJECT

private slots:
    void validation_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("arguments");

        // An empty argument list marks a row whose input must be rejected before the tool is
        // started.
        const QStringList refused;
        QTest::newRow("domain only") << "ab.example.com" << "" << QStringList{"ab.example.com"};
        QTest::newRow("address") << "127.0.0.1" << "" << QStringList{"127.0.0.1"};
        // The option is given after the domain but must reach nslookup in front of it.
        QTest::newRow("with an option") << "ab.example.com" << "-type=A" << QStringList{"-type=A", "ab.example.com"};
        QTest::newRow("option with digits") << "ab.example.com" << "-timeout=5"
                                           << QStringList{"-timeout=5", "ab.example.com"};
        QTest::newRow("empty domain") << "" << "" << refused;
        QTest::newRow("lone dash as domain") << "-" << "" << refused;
        // nslookup would take a domain with a leading dash as an option, so it is rejected.
        QTest::newRow("option as domain") << "-debug" << "" << refused;
        QTest::newRow("domain with blank") << "ab.example.com 127.0.0.1" << "" << refused;
        QTest::newRow("lone dash as extra") << "ab.example.com" << "-" << refused;
        // A second plain argument would make nslookup ask that server instead of the configured
        // one, so the extra must be a single option.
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
        // The log is attached before the start so that it also catches a failure reported from
        // within start().
        RunnerLog log(&runner);
        runner.start();
        QVERIFY(log.waitForEnd());
        if (!arguments.isEmpty()) {
            QVERIFY(log.events.contains(QStringLiteral("finished")));
            QCOMPARE(tool.arguments(), arguments);
        } else {
            // Rejected input gives this one event, with no "finished" after it. A lookup that ran
            // and failed reports fail:0 and does end with "finished".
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

    // QtTest calls this before the test functions, wherever it stands in the class.
    void initTestCase()
    {
        if (!m_namespace.isValid()) {
            // A plain return keeps the validation rows running; QSKIP at this point would skip the
            // whole class.
            m_skipReason = QStringLiteral("cannot make a network namespace here: ") + m_namespace.error();
            return;
        }
        QVERIFY(m_namespace.setResolvConf("nameserver 127.0.0.1\n"));

        const QStringList dns = m_namespace.execCommand(
            QStringLiteral("python3"),
            {TestPaths::sourceDir() + QStringLiteral("/tests/diagnostics/data/dnsstandin.py"), "--name",
             "ab.example.com=192.0.2.7"});
        m_dns.start(dns.first(), dns.mid(1));
        QVERIFY(m_dns.waitForReadyRead(30000));
        QCOMPARE(m_dns.readLine().trimmed(), QByteArray("ready"));

        // The runner finds "nslookup" on PATH; this one runs the real tool
        // inside the namespace with the arguments it was given.
        QVERIFY(m_wrapperDir.isValid());
        QFile wrapper(m_wrapperDir.filePath(QStringLiteral("nslookup")));
        QVERIFY(wrapper.open(QIODevice::WriteOnly));
        // The absolute path keeps the wrapper from finding itself on PATH again. The quoted "$@"
        // passes the arguments on unchanged, and exec leaves no shell between the runner and the
        // tool.
        wrapper.write("#!/bin/sh\nexec ip netns exec " + m_namespace.name().toUtf8() + " /usr/bin/nslookup \"$@\"\n");
        // Closing writes out the buffered script; Linux also refuses to execute a file that is
        // still open for writing.
        wrapper.close();
        wrapper.setPermissions(wrapper.permissions() | QFileDevice::ExeOwner);
        // Put in front, so that the wrapper is found before the system's own nslookup.
        qputenv("PATH", QFile::encodeName(m_wrapperDir.path()) + ':' + qgetenv("PATH"));
        m_namespaceReady = true;
    }

    void cleanupTestCase()
    {
        // Without a namespace the DNS process was never started and there is nothing to end.
        if (m_dns.state() != QProcess::NotRunning) {
            m_dns.kill();
            m_dns.waitForFinished(10000);
        }
    }

private:
    // Declared first and therefore destroyed last, after the DNS process that runs inside it.
    NetNamespace m_namespace{QStringLiteral("hvnslookup")};
    QString m_skipReason;
    bool m_namespaceReady = false;
    QProcess m_dns;
    QTemporaryDir m_wrapperDir;
};

QTEST_GUILESS_MAIN(TestUNslookupProcess)
#include "tst_unslookupprocess.moc"

#include "netnamespace.h"
#include "standinstate.h"
#include "testpaths.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <memory>
#include <unistd.h>

// The companion tool as a real process inside a network namespace of the
// test's own, with stand-in DNS services first on PATH. d0 and d1 have IPv4
// addresses, d2 has none, d3 has one but no DNS service manages it (as a
// container bridge).
class TestParvela : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<NetNamespace> m_namespace;
    QHash<QString, int> m_indexes;

    static QString tool() { return TestPaths::binaryDir() + QStringLiteral("/parvela"); }

    // NetworkManager manages d0 (servers A and B from DHCP), d1 (one
    // server) and d2. Changes: "unmanaged" devices, "static" connections
    // (servers set by hand), and the stand-in's "fail", "drop_servers" and
    // "apply_delay_reads".
    static void networkManager(const StandinState &state, const QVariantMap &changes)
    {
        state.setRunning("nmcli", true);
        const QStringList unmanaged = changes.value("unmanaged").toStringList();
        const QList<QPair<QString, QStringList>> devices{
            {"d0", {"10.0.0.1", "10.0.0.2"}}, {"d1", {"10.0.0.1"}}, {"d2", {}}};
        for (int i = 0; i < devices.size(); ++i) {
            const QString name = devices.at(i).first;
            const QString uuid = QStringLiteral("uuid-%1").arg(i);
            if (unmanaged.contains(name))
                state.addNmDevice(name, "unmanaged", QString(), {});
            else
                state.addNmDevice(name, "connected", uuid, devices.at(i).second);
            const bool manual = changes.value("static").toStringList().contains(uuid);
            state.addNmConnection(uuid, "auto", manual ? QStringList{"10.9.9.9"} : QStringList(),
                                  devices.at(i).second);
        }
        state.addNmDevice("d3", "unmanaged", QString(), {});
        for (const QString &key : {QStringLiteral("fail"), QStringLiteral("drop_servers")})
            state.write("nmcli/" + key, changes.value(key).toStringList());
        state.write("nmcli/apply_delay_reads", {QString::number(changes.value("apply_delay_reads").toInt())});
    }

    QStringList withIndexes(QStringList arguments) const
    {
        for (QString &argument : arguments) {
            if (argument.startsWith(QLatin1Char('%')))
                argument = QString::number(m_indexes.value(argument.mid(1)));
        }
        return arguments;
    }

    // The stand-ins first on PATH, with their state, for a process of the tool.
    static QProcessEnvironment standinEnvironment(const StandinState &state)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", state.standinDirectory() + QStringLiteral(":/usr/sbin:/usr/bin:/sbin:/bin"));
        environment.insert("HELVANE_STANDIN_STATE", state.path());
        return environment;
    }

    // Runs the tool in the namespace; its exit code, or -1 when it did not
    // end normally. The tool must print nothing.
    int runTool(const StandinState &state, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(standinEnvironment(state));
        const QStringList command = m_namespace->execCommand(tool(), arguments);
        process.start(command.first(), command.mid(1));
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
        if (!output.isEmpty()) {
            qWarning() << "the tool printed" << output;
            return -1;
        }
        return process.exitCode();
    }

    // "uuid servers yes|no" for every profile change, in order.
    static QStringList nmChanges(const StandinState &state)
    {
        QStringList changes;
        for (const QStringList &run : state.runs("nmcli")) {
            if (run.value(0) == QLatin1String("connection") && run.value(1) == QLatin1String("modify"))
                changes.append(run.value(2) + QLatin1Char(' ') + run.value(4) + QLatin1Char(' ') + run.value(6));
        }
        return changes;
    }

    // Every resolvectl run that changes a link, in order.
    static QList<QStringList> resolvedChanges(const StandinState &state)
    {
        QList<QStringList> changes;
        for (const QStringList &run : state.runs("resolvectl")) {
            if (run.size() > 1)
                changes.append(run);
        }
        return changes;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(tool()));
        m_namespace = std::make_unique<NetNamespace>(QStringLiteral("hvpv"));
        if (!m_namespace->isValid())
            QSKIP(qPrintable(QStringLiteral("needs the right to create network namespaces (root): ")
                             + m_namespace->error()));
        QVERIFY(m_namespace->addLink("d0", "10.1.0.2/24"));
        QVERIFY(m_namespace->addLink("d1", "10.2.0.2/24"));
        QVERIFY(m_namespace->addLink("d2", QString()));
        QVERIFY(m_namespace->addLink("d3", "10.3.0.2/24"));
        m_indexes = m_namespace->linkIndexes();
        QVERIFY(m_indexes.value("d0") < m_indexes.value("d1"));
        QVERIFY(m_indexes.value("d1") < m_indexes.value("d2"));
        QVERIFY(m_namespace->setResolvConf("search lan\nnameserver 10.0.0.1\n"));
    }

    void cleanupTestCase() { m_namespace.reset(); }

    void networkManager_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QVariantMap>("setting");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("nothingRun");

        const QString Manual = QStringLiteral("1.1.1.1,8.8.8.8 yes");
        QTest::newRow("no verb") << QStringList() << QVariantMap() << 1 << QStringList() << true;
        QTest::newRow("unknown verb") << QStringList{"SetDns", "--preferred-dns-server", "1.1.1.1"} << QVariantMap()
                                      << 1 << QStringList() << true;
        QTest::newRow("all manually")
            << QStringList{"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server",
                           "8.8.8.8"}
            << QVariantMap() << 0 << QStringList{"uuid-0 " + Manual, "uuid-1 " + Manual} << false;
        QTest::newRow("verb and options in any case")
            << QStringList{"setalldnsmanually", "--PREFERRED-DNS-SERVER", "1.1.1.1", "--Alternate-Dns-Server",
                           "8.8.8.8"}
            << QVariantMap() << 0 << QStringList{"uuid-0 " + Manual, "uuid-1 " + Manual} << false;
        QTest::newRow("stray word skipped")
            << QStringList{"SetAllDnsManually", "stray", "--preferred-dns-server", "1.1.1.1",
                           "--alternate-dns-server", "8.8.8.8"}
            << QVariantMap() << 0 << QStringList{"uuid-0 " + Manual, "uuid-1 " + Manual} << false;
        QTest::newRow("repeated option keeps the last value")
            << QStringList{"SetAllDnsManually", "--preferred-dns-server", "2.2.2.2", "--alternate-dns-server",
                           "8.8.8.8", "--preferred-dns-server", "1.1.1.1"}
            << QVariantMap() << 0 << QStringList{"uuid-0 " + Manual, "uuid-1 " + Manual} << false;
        // d0 keeps its second server; d1 has none, so 0.0.0.0 is asked for.
        QTest::newRow("empty alternate")
            << QStringList{"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server", ""}
            << QVariantMap() << 0 << QStringList{"uuid-0 1.1.1.1,10.0.0.2 yes", "uuid-1 1.1.1.1,0.0.0.0 yes"}
            << false;
        QTest::newRow("alternate option last, without value")
            << QStringList{"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server"}
            << QVariantMap() << 0 << QStringList{"uuid-0 1.1.1.1,10.0.0.2 yes", "uuid-1 1.1.1.1,0.0.0.0 yes"}
            << false;
        QTest::newRow("0.0.0.0 not reported back")
            << QStringList{"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1"}
            << QVariantMap{{"drop_servers", QStringList{"0.0.0.0"}}} << 1
            << QStringList{"uuid-0 1.1.1.1,10.0.0.2 yes", "uuid-1 1.1.1.1,0.0.0.0 yes"} << false;
        QTest::newRow("no preferred server")
            << QStringList{"SetAllDnsManually", "--alternate-dns-server", "8.8.8.8"} << QVariantMap() << 1
            << QStringList() << true;
        QTest::newRow("only adapters without IPv4")
            << QStringList{"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1"}
            << QVariantMap{{"unmanaged", QStringList{"d0", "d1"}}} << 1 << QStringList() << false;
        QTest::newRow("change applied late")
            << QStringList{"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server",
                           "8.8.8.8"}
            << QVariantMap{{"apply_delay_reads", 2}} << 0 << QStringList{"uuid-0 " + Manual, "uuid-1 " + Manual}
            << false;
        QTest::newRow("all automatically, adapters without IPv4 too")
            << QStringList{"SetAllDnsAutomatically"} << QVariantMap() << 0
            << QStringList{"uuid-0  no", "uuid-1  no", "uuid-2  no"} << false;
        QTest::newRow("all automatically, the last adapter fails")
            << QStringList{"SetAllDnsAutomatically"}
            << QVariantMap{{"static", QStringList{"uuid-2"}}, {"fail", QStringList{"modify uuid-2"}}} << 1
            << QStringList{"uuid-0  no", "uuid-1  no", "uuid-2  no"} << false;
        QTest::newRow("all automatically, an earlier adapter fails")
            << QStringList{"SetAllDnsAutomatically"}
            << QVariantMap{{"static", QStringList{"uuid-0"}}, {"fail", QStringList{"modify uuid-0"}}} << 0
            << QStringList{"uuid-0  no", "uuid-1  no", "uuid-2  no"} << false;
        QTest::newRow("one adapter manually")
            << QStringList{"SetDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server",
                           "8.8.8.8", "--adapter-index", "%d1"}
            << QVariantMap() << 0 << QStringList{"uuid-1 " + Manual} << false;
        QTest::newRow("one adapter manually without alternate")
            << QStringList{"SetDnsManually", "--preferred-dns-server", "1.1.1.1", "--adapter-index", "%d1"}
            << QVariantMap() << 1 << QStringList() << true;
        QTest::newRow("one adapter the service does not manage")
            << QStringList{"SetDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server",
                           "8.8.8.8", "--adapter-index", "%d3"}
            << QVariantMap() << 1 << QStringList() << false;
        QTest::newRow("one adapter automatically")
            << QStringList{"SetDnsAutomatically", "--adapter-index", "%d0"} << QVariantMap() << 0
            << QStringList{"uuid-0  no"} << false;
        QTest::newRow("unknown index") << QStringList{"SetDnsAutomatically", "--adapter-index", "999"}
                                       << QVariantMap() << 1 << QStringList() << false;
        QTest::newRow("index not a number") << QStringList{"SetDnsAutomatically", "--adapter-index", "two"}
                                            << QVariantMap() << 1 << QStringList() << false;

        // Values that are not server addresses never reach a command.
        const QStringList refused{"1.1.1.1 ", "1.1.1.1 8.8.8.8", "--help", "-1", "dns.example.com", "1.1.1.256", ""};
        for (const QString &value : refused) {
            QTest::addRow("preferred \"%s\" refused", qPrintable(value))
                << QStringList{"SetAllDnsManually", "--preferred-dns-server", value, "--alternate-dns-server",
                               "8.8.8.8"}
                << QVariantMap() << 1 << QStringList() << true;
        }
        for (const QString &value : refused.mid(0, 6)) {
            QTest::addRow("alternate \"%s\" refused", qPrintable(value))
                << QStringList{"SetDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server",
                               value, "--adapter-index", "%d0"}
                << QVariantMap() << 1 << QStringList() << true;
        }
    }

    void networkManager()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QVariantMap, setting);
        QFETCH(int, exitCode);
        QFETCH(QStringList, changes);
        QFETCH(bool, nothingRun);
        StandinState state;
        networkManager(state, setting);
        QCOMPARE(runTool(state, withIndexes(arguments)), exitCode);
        QCOMPARE(nmChanges(state), changes);
        if (nothingRun)
            QCOMPARE(state.runs("nmcli").size(), 0);
        // Each change is applied to its device.
        int reapplied = 0;
        for (const QStringList &run : state.runs("nmcli"))
            reapplied += run.value(1) == QLatin1String("reapply");
        QCOMPARE(reapplied, changes.size() - setting.value("fail").toStringList().size());
    }

    void resolved()
    {
        StandinState state;
        state.setRunning("resolvectl", true);
        state.addResolvedLink(m_indexes.value("d0"), "d0", {"10.0.0.1", "10.0.0.2"});
        state.addResolvedLink(m_indexes.value("d1"), "d1", {});
        state.addResolvedLink(m_indexes.value("d2"), "d2", {});
        const QString d0 = QString::number(m_indexes.value("d0"));
        const QString d1 = QString::number(m_indexes.value("d1"));
        const QString d2 = QString::number(m_indexes.value("d2"));

        QCOMPARE(runTool(state, {"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server",
                                 ""}),
                 0);
        QCOMPARE(resolvedChanges(state),
                 QList<QStringList>({{"dns", d0, "1.1.1.1", "10.0.0.2"}, {"dns", d1, "1.1.1.1", "0.0.0.0"}}));

        state.clearLog();
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}), 0);
        QCOMPARE(resolvedChanges(state), QList<QStringList>({{"revert", d0}, {"revert", d1}, {"revert", d2}}));
    }

    // Interface names may begin with a dash or hold brackets.
    void oddAdapterNames()
    {
        QVERIFY(m_namespace->addLink("-h", "10.4.0.2/24"));
        QVERIFY(m_namespace->addLink("e)x", "10.5.0.2/24"));
        const QHash<QString, int> indexes = m_namespace->linkIndexes();
        const auto removeLinks = qScopeGuard([this] {
            m_namespace->ip({"link", "delete", "-h"});
            m_namespace->ip({"link", "delete", "e)x"});
        });

        // NetworkManager: the dashed name never reaches nmcli, where it would
        // read as an option; the device is left alone.
        {
            StandinState state;
            networkManager(state, QVariantMap());
            state.addNmDevice("-h", "connected", "uuid-h", {"10.0.0.1"});
            state.addNmConnection("uuid-h", "auto", {}, {"10.0.0.1"});
            QCOMPARE(runTool(state, {"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1",
                                     "--alternate-dns-server", "8.8.8.8"}),
                     0);
            QCOMPARE(nmChanges(state), (QStringList{"uuid-0 1.1.1.1,8.8.8.8 yes", "uuid-1 1.1.1.1,8.8.8.8 yes"}));
            for (const QStringList &run : state.runs("nmcli"))
                QVERIFY2(!run.contains("-h"), qPrintable(run.join(' ')));
        }

        // systemd-resolved: a bracket in the name hides no link.
        StandinState state;
        state.setRunning("resolvectl", true);
        state.addResolvedLink(m_indexes.value("d0"), "d0", {"10.0.0.1", "10.0.0.2"});
        state.addResolvedLink(indexes.value("e)x"), "e)x", {"10.0.5.1", "10.0.5.2"});
        const QString d0 = QString::number(m_indexes.value("d0"));
        const QString ex = QString::number(indexes.value("e)x"));
        QCOMPARE(runTool(state, {"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1"}), 0);
        QCOMPARE(resolvedChanges(state),
                 QList<QStringList>({{"dns", d0, "1.1.1.1", "10.0.0.2"}, {"dns", ex, "1.1.1.1", "10.0.5.2"}}));
        state.clearLog();
        QCOMPARE(runTool(state, {"SetDnsAutomatically", "--adapter-index", ex}), 0);
        QCOMPARE(resolvedChanges(state), QList<QStringList>({{"revert", ex}}));
    }

    void resolvConf()
    {
        StandinState state;
        QVERIFY(m_namespace->setResolvConf("search lan\nnameserver 10.0.0.1\noptions rotate\n"));
        QCOMPARE(runTool(state, {"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1"}), 0);
        QFile file(m_namespace->resolvConfPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("search lan\nnameserver 1.1.1.1\nnameserver 0.0.0.0\noptions rotate\n"));
        file.close();

        // A plain file has no automatic source: the change fails and the
        // file stays.
        QCOMPARE(runTool(state, {"SetAllDnsAutomatically"}), 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("search lan\nnameserver 1.1.1.1\nnameserver 0.0.0.0\noptions rotate\n"));
    }

    void withoutAdministratorRights()
    {
        StandinState state;
        networkManager(state, QVariantMap());
        // Let an unprivileged run log its commands, if it made any.
        QFile::setPermissions(state.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                | QFile::WriteOther | QFile::ExeOther);
        QProcess process;
        process.setProcessEnvironment(standinEnvironment(state));
        process.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", tool(), "SetAllDnsAutomatically"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(state.runs("nmcli").size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestParvela)
#include "tst_parvela.moc"

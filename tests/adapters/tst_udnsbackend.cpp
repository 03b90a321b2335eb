/*
 * Checks how the DNS backends read, change, save and restore an adapter's servers, without
 * touching the machine's own settings. A test describes what nmcli or resolvectl should report
 * through a StandinState, or writes files below a temporary root that it passes to the backend. It
 * then calls the backend and compares both the adapter fields it filled in and the exact commands
 * logged, or the bytes left in the file. The helpers at the top hold the shared fixtures, and the
 * tests rely on their order, names and indexes. State and temporary folders are locals of a test,
 * so nothing carries over to the next one.
 */
#include "standinstate.h"
#include "udnsbackend.h"
#include "unmclidnsbackend.h"
#include "uresolvconfdnsbackend.h"
#include "uresolveddnsbackend.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {

// The three names are the same so that a lookup by any of them finds the adapter. The index
// matters to the resolved tests, where it becomes the link number in commands and the name of the
// lease file. DNS and DHCP fields keep their defaults, so whatever a test finds there was put in
// by the backend.
NetworkAdapterInfo adapter(const QString &name, uint index)
{
    NetworkAdapterInfo info;
    info.friendlyName = name;
    info.adapterName = name;
    info.description = name;
    info.index = index;
    return info;
}

// d0 takes its servers from DHCP, d1 has one set by hand, d2 is not
// managed, d3 has no connection and d4 is a container's bridge, connected
// by another program.
void networkManager(const StandinState &state)
{
    state.setRunning("nmcli", true);
    // The expiry is in seconds since 1970 and the lease time in seconds, so the start of the lease
    // has to be derived from the two. Three servers are given although an adapter only holds two.
    state.addNmDevice("d0", "connected", "uuid-0", {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
                      {"dhcp_server_identifier = 10.0.0.254", "expiry = 1700000000", "dhcp_lease_time = 3600",
                       "domain_name = lan"});
    state.addNmDevice("d1", "connected", "uuid-1", {"1.1.1.1"});
    state.addNmDevice("d2", "unmanaged", "", {});
    state.addNmDevice("d3", "disconnected", "", {});
    state.addNmDevice("d4", "connected (externally)", "uuid-4", {});
    // The last list is what the connection falls back to when it is automatic: the write test
    // expects these servers again after setAutomatic. The list before it holds servers set by
    // hand, empty here and filled for uuid-1.
    state.addNmConnection("uuid-0", "auto", {}, {"10.0.0.1", "10.0.0.2", "10.0.0.3"});
    state.addNmConnection("uuid-1", "manual", {"1.1.1.1"}, {});
}

// The tests go by position: 0 is d0, 1 is d1, and those from 2 on must end up without servers. dx
// is an adapter NetworkManager has never heard of, which must not make a read fail.
QList<NetworkAdapterInfo> nmAdapters()
{
    return {adapter("d0", 2), adapter("d1", 3), adapter("d2", 4), adapter("d3", 5), adapter("dx", 6),
            adapter("d4", 7)};
}

// The query that opens both reads and writes. Terse output separates fields with colons, and
// escaping keeps a colon inside a value from being taken for a separator. Tests compare the
// arguments literally, so a change to the backend's query has to be made here too.
const QStringList DeviceStatus{"-t", "-e", "yes", "-f", "DEVICE,STATE,CON-UUID", "device", "status"};

// The links cover the forms an entry can take: plain IPv4, IPv6 with a scope, IPv4 with a port and
// TLS name, no servers, IPv6 only, and more servers than an adapter can hold. Index 6 is left free
// for the unknown adapter dx.
void resolved(const StandinState &state)
{
    state.setRunning("resolvectl", true);
    state.addResolvedLink(2, "d0", {"10.0.0.1", "fe80::1%d0", "10.0.0.2:853#dot.example"});
    state.addResolvedLink(3, "d1", {});
    state.addResolvedLink(4, "d2", {"fd00::53"});
    state.addResolvedLink(5, "d3", {"192.168.5.1", "192.168.5.2", "192.168.5.3"});
}

// Creates missing parent folders and replaces earlier content. The file is closed on return, so a
// backend called next sees all of it. QVERIFY in a helper marks the test as failed but returns
// only from the helper.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A file that can't be opened reads as empty, so a comparison with expected content fails instead
// of needing a check of its own.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestUDnsBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Lease times are shown in local time.
        qputenv("TZ", "UTC");
        // qputenv only changes the environment; tzset makes the C library take the new zone over.
        // Without a fixed zone the expected lease times would depend on where the test runs.
        tzset();
    }

    void detect_data()
    {
        QTest::addColumn<bool>("networkManager");
        QTest::addColumn<bool>("resolved");
        QTest::addColumn<QString>("backend");
        // Both services run in this row, so it tests the order of preference and not just that
        // nmcli is found.
        QTest::newRow("NetworkManager first") << true << true << "nmcli";
        QTest::newRow("resolved without NetworkManager") << false << true << "resolved";
        QTest::newRow("neither") << false << false << "resolv.conf";
    }

    void detect()
    {
        QFETCH(bool, networkManager);
        QFETCH(bool, resolved);
        QFETCH(QString, backend);
        StandinState state;
        state.setRunning("nmcli", networkManager);
        state.setRunning("resolvectl", resolved);
        const std::unique_ptr<UDnsBackend> detected = UDnsBackend::detect();
        // The file backend is the fallback, so it is also the default here: whatever is neither of
        // the two types below counts as resolv.conf.
        QString kind = QStringLiteral("resolv.conf");
        if (dynamic_cast<UNmcliDnsBackend *>(detected.get()))
            kind = QStringLiteral("nmcli");
        else if (dynamic_cast<UResolvedDnsBackend *>(detected.get()))
            kind = QStringLiteral("resolved");
        QCOMPARE(kind, backend);
    }

    void networkManagerRead()
    {
        StandinState state;
        networkManager(state);
        QList<NetworkAdapterInfo> adapters = nmAdapters();
        // readDns fills the list in place and succeeds even though some of the adapters have no
        // connection or are unknown. Success means the service answered, not that each adapter has
        // servers.
        QVERIFY(UNmcliDnsBackend().readDns(adapters));

        const NetworkAdapterInfo &d0 = adapters.at(0);
        QCOMPARE(d0.preferredDns, QStringLiteral("10.0.0.1"));
        QCOMPARE(d0.alternateDns, QStringLiteral("10.0.0.2"));
        QVERIFY(!d0.dnsStatic);
        QVERIFY(d0.dhcpEnabled);
        QCOMPARE(d0.dhcpServer, QStringLiteral("10.0.0.254"));
        // The start is the expiry minus the lease time: 1700000000 is 22:13:20 UTC, and 3600
        // seconds earlier is 21:13:20.
        QCOMPARE(d0.leaseObtained, QStringLiteral("2023-11-14 21:13:20"));
        QCOMPARE(d0.leaseExpires, QStringLiteral("2023-11-14 22:13:20"));

        const NetworkAdapterInfo &d1 = adapters.at(1);
        QCOMPARE(d1.preferredDns, QStringLiteral("1.1.1.1"));
        QVERIFY(d1.alternateDns.isEmpty());
        QVERIFY(d1.dnsStatic);
        QVERIFY(!d1.dhcpEnabled);
        QVERIFY(d1.leaseExpires.isEmpty());

        for (int i = 2; i < adapters.size(); ++i) {
            QVERIFY(adapters.at(i).preferredDns.isEmpty());
            QVERIFY(!adapters.at(i).dnsStatic);
        }

        // One status query comes first, then a device query and a connection query for a device
        // that is read: 1 + 3 * 2 = 7 runs. Using value() instead of at() lets a missing run
        // compare as an empty list and fail cleanly.
        const QList<QStringList> runs = state.runs("nmcli");
        QCOMPARE(runs.value(0), DeviceStatus);
        QCOMPARE(runs.value(1), QStringList({"-t", "-e", "yes", "-f", "IP4,DHCP4", "device", "show", "d0"}));
        QCOMPARE(runs.value(2), QStringList({"-t", "-e", "yes", "-f", "ipv4.method,ipv4.dns,ipv4.ignore-auto-dns",
                                             "connection", "show", "uuid-0"}));
        // d0, d1 and the bridge d4 are read.
        QCOMPARE(runs.size(), 7);
    }

    void networkManagerNotRunning()
    {
        StandinState state;
        state.setRunning("nmcli", false);
        QList<NetworkAdapterInfo> adapters = nmAdapters();
        // A false result lets the caller tell a service that is not there from adapters that have
        // no servers.
        QVERIFY(!UNmcliDnsBackend().readDns(adapters));
        QVERIFY(UNmcliDnsBackend().managedAdapters(adapters).isEmpty());
    }

    void networkManagerManaged()
    {
        StandinState state;
        networkManager(state);
        // Managed is narrower than readable: d4 is read by readDns, but its connection belongs to
        // another program, so it is not offered for changes. d2 and d3 have no connection that
        // could be modified. The result keeps the order of the list passed in.
        const QList<NetworkAdapterInfo> managed = UNmcliDnsBackend().managedAdapters(nmAdapters());
        QCOMPARE(managed.size(), 2);
        QCOMPARE(managed.at(0).friendlyName, QStringLiteral("d0"));
        QCOMPARE(managed.at(1).friendlyName, QStringLiteral("d1"));
    }

    // What a change replaces comes back as it was, in each service.
    void savedSettingsComeBack_data()
    {
        // The text carries two choices: its start selects the backend, and for nmcli its end
        // selects the adapter.
        QTest::addColumn<QString>("service");
        QTest::newRow("NetworkManager, DHCP") << "nmcli d0";
        QTest::newRow("NetworkManager, set by hand") << "nmcli d1";
        QTest::newRow("resolved") << "resolved";
        QTest::newRow("resolv.conf") << "resolv.conf";
    }

    void savedSettingsComeBack()
    {
        QFETCH(QString, service);
        StandinState state;
        QTemporaryDir root;
        writeFile(root.filePath("etc/resolv.conf"), "search lan\nnameserver 10.0.0.1\nnameserver 10.0.0.2\n");
        std::unique_ptr<UDnsBackend> backend;
        NetworkAdapterInfo changed = adapter("d0", 2);
        if (service.startsWith(QLatin1String("nmcli"))) {
            networkManager(state);
            backend = std::make_unique<UNmcliDnsBackend>();
            if (service.endsWith(QLatin1String("d1")))
                changed = adapter("d1", 3);
        } else if (service == QLatin1String("resolved")) {
            resolved(state);
            backend = std::make_unique<UResolvedDnsBackend>(root.path());
        } else {
            backend = std::make_unique<UResolvConfDnsBackend>(root.path());
        }
        QJsonObject before;
        QVERIFY(backend->saveSettings(changed, before));
        QVERIFY(backend->setManual(changed, QStringLiteral("9.9.9.9"), QString()));
        QJsonObject during;
        QVERIFY(backend->saveSettings(changed, during));
        // Without this check a setManual that did nothing would pass, since the settings would
        // trivially be the same at the end.
        QVERIFY(during != before);
        QVERIFY(backend->restoreSettings(changed, before));
        QJsonObject after;
        QVERIFY(backend->saveSettings(changed, after));
        QCOMPARE(after, before);
    }

    // Kept settings reach commands run as root again: what is no server
    // stops the restore before any command.
    void restoreRefusesWhatIsNoServer_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("option-like") << "--help";
        // Each half is a valid address, so the entry is only caught when the whole string is
        // checked.
        QTest::newRow("two in one") << "1.1.1.1 8.8.8.8";
        QTest::newRow("host name") << "dns.example.com";
        QTest::newRow("address out of range") << "1.1.1.256";
    }

    void restoreRefusesWhatIsNoServer()
    {
        QFETCH(QString, entry);
        StandinState state;
        // The services are up and d0 is known to both, so a refusal can't be put down to a missing
        // service or adapter.
        networkManager(state);
        state.setRunning("resolvectl", true);
        state.addResolvedLink(2, "d0", {"10.0.0.1"});
        QTemporaryDir root;
        writeFile(root.filePath("etc/resolv.conf"), "nameserver 10.0.0.1\n");
        const NetworkAdapterInfo d0 = adapter("d0", 2);
        QVERIFY(!UNmcliDnsBackend().restoreSettings(
            d0, {{"connection", "uuid-0"}, {"dns", QJsonArray{entry}}, {"ignoreAutoDns", true}}));
        // The server list is empty here, so no server entry can be the cause of the refusal.
        QVERIFY(!UNmcliDnsBackend().restoreSettings(d0, {{"connection", "--help"}, {"dns", QJsonArray()}}));
        // A good server comes first: one bad entry must refuse the whole list, not just be skipped
        // or stop the restore halfway.
        QVERIFY(!UResolvedDnsBackend(root.path()).restoreSettings(d0, {{"servers", QJsonArray{"10.0.0.1", entry}}}));
        QVERIFY(!UResolvConfDnsBackend(root.path()).restoreSettings(d0, {{"servers", QJsonArray{entry}}}));
        // Not even a status query may have run, which shows that the check comes before the first
        // command.
        QVERIFY(state.runs("nmcli").isEmpty());
        QVERIFY(state.runs("resolvectl").isEmpty());
        QCOMPARE(readFile(root.filePath("etc/resolv.conf")), QByteArray("nameserver 10.0.0.1\n"));
    }

    void networkManagerWrite_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("alternate");
        // This column is the exact modify command expected, while servers is what a read should
        // find afterwards. Both servers go into one argument joined by a comma, and an empty
        // alternate must not leave a trailing comma.
        QTest::addColumn<QStringList>("modify");
        QTest::addColumn<QStringList>("servers");
        QTest::newRow("two servers") << true << "8.8.8.8"
                                     << QStringList({"connection", "modify", "uuid-0", "ipv4.dns", "1.1.1.1,8.8.8.8",
                                                     "ipv4.ignore-auto-dns", "yes"})
                                     << QStringList({"1.1.1.1", "8.8.8.8"});
        QTest::newRow("alternate left out") << true << ""
                                            << QStringList({"connection", "modify", "uuid-0", "ipv4.dns", "1.1.1.1",
                                                            "ipv4.ignore-auto-dns", "yes"})
                                            << QStringList({"1.1.1.1"});
        QTest::newRow("automatic") << false << ""
                                   << QStringList({"connection", "modify", "uuid-0", "ipv4.dns", "",
                                                   "ipv4.ignore-auto-dns", "no"})
                                   << QStringList({"10.0.0.1", "10.0.0.2", "10.0.0.3"});
    }

    void networkManagerWrite()
    {
        QFETCH(bool, manual);
        QFETCH(QString, alternate);
        QFETCH(QStringList, modify);
        QFETCH(QStringList, servers);
        StandinState state;
        networkManager(state);
        const UNmcliDnsBackend backend;
        const NetworkAdapterInfo d0 = adapter("d0", 2);
        if (manual) {
            QVERIFY(backend.setManual(d0, QStringLiteral("1.1.1.1"), alternate));
        } else {
            // A manual change comes first so that there is something to undo. Its commands are
            // then cleared from the log, leaving only those of setAutomatic to compare.
            QVERIFY(backend.setManual(d0, QStringLiteral("1.1.1.1"), QString()));
            state.clearLog();
            QVERIFY(backend.setAutomatic(d0));
        }
        // The order matters. The status query gives the connection of d0, modify changes the
        // stored connection, and reapply brings the change to the running device, which would
        // otherwise keep its old servers.
        QCOMPARE(state.runs("nmcli"), QList<QStringList>({DeviceStatus, modify, {"device", "reapply", "d0"}}));

        QList<NetworkAdapterInfo> adapters{d0};
        QVERIFY(backend.readDns(adapters));
        QCOMPARE(adapters.first().dnsStatic, manual);
        QCOMPARE(adapters.first().preferredDns, servers.value(0));
        // With a single server value(1) is an empty string, which is what the alternate must then
        // be.
        QCOMPARE(adapters.first().alternateDns, servers.value(1));
    }

    void networkManagerWriteRefused()
    {
        StandinState state;
        networkManager(state);
        // The refusal applies to uuid-1 only, so the first two calls below fail for their own
        // reason: the adapters are not managed.
        state.write("nmcli/fail", {"modify uuid-1"});
        const UNmcliDnsBackend backend;
        // Not managed: nothing is changed.
        QVERIFY(!backend.setManual(adapter("d2", 4), QStringLiteral("1.1.1.1"), QString()));
        QVERIFY(!backend.setAutomatic(adapter("d3", 5)));
        QCOMPARE(state.runs("nmcli"), QList<QStringList>({DeviceStatus, DeviceStatus}));
        // A refused change is not applied.
        state.clearLog();
        // d1 is managed, so this gets as far as modify. Two runs are the status query and the
        // refused modify; a third would be a reapply after a failure.
        QVERIFY(!backend.setAutomatic(adapter("d1", 3)));
        QCOMPARE(state.runs("nmcli").size(), 2);
    }

    void resolvedRead()
    {
        StandinState state;
        resolved(state);
        QTemporaryDir root;
        // Lease files are named by interface index, so this one belongs to d0. Its presence is
        // what makes the servers of d0 count as automatic; the other links have servers or none,
        // but no lease.
        writeFile(root.filePath("run/systemd/netif/leases/2"),
                  "# This is private data. Do not parse.\nADDRESS=10.0.0.20\nSERVER_ADDRESS=10.0.0.254\n"
                  "DNS=10.0.0.1 10.0.0.2\n");
        QList<NetworkAdapterInfo> adapters{adapter("d0", 2), adapter("d1", 3), adapter("d2", 4), adapter("d3", 5),
                                           adapter("dx", 6)};
        QVERIFY(UResolvedDnsBackend(root.path()).readDns(adapters));

        // The servers the lease gave; ports, TLS names and IPv6 set aside.
        QCOMPARE(adapters.at(0).preferredDns, QStringLiteral("10.0.0.1"));
        QCOMPARE(adapters.at(0).alternateDns, QStringLiteral("10.0.0.2"));
        QVERIFY(!adapters.at(0).dnsStatic);
        QVERIFY(adapters.at(0).dhcpEnabled);
        QCOMPARE(adapters.at(0).dhcpServer, QStringLiteral("10.0.0.254"));
        // No servers, or IPv6 ones only.
        for (int i : {1, 2}) {
            QVERIFY(adapters.at(i).preferredDns.isEmpty());
            QVERIFY(adapters.at(i).alternateDns.isEmpty());
            QVERIFY(!adapters.at(i).dnsStatic);
        }
        // Servers without a lease were set by hand; the third is ignored.
        QCOMPARE(adapters.at(3).preferredDns, QStringLiteral("192.168.5.1"));
        QCOMPARE(adapters.at(3).alternateDns, QStringLiteral("192.168.5.2"));
        QVERIFY(adapters.at(3).dnsStatic);
        QVERIFY(!adapters.at(3).dhcpEnabled);
        QVERIFY(adapters.at(4).preferredDns.isEmpty());

        // A single query answers for all five adapters. The log is compared before managedAdapters
        // is called, so it covers the read alone.
        QCOMPARE(state.runs("resolvectl"), QList<QStringList>({{"dns"}}));
        const QList<NetworkAdapterInfo> managed = UResolvedDnsBackend(root.path()).managedAdapters(adapters);
        // The four known links count, including d1 without servers and d2 with IPv6 only, since
        // servers can be set on them. Only dx is left out.
        QCOMPARE(managed.size(), 4);
    }

    void resolvedWrite()
    {
        StandinState state;
        resolved(state);
        const UResolvedDnsBackend backend;
        QVERIFY(backend.setManual(adapter("d1", 3), QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8")));
        QVERIFY(backend.setManual(adapter("d2", 4), QStringLiteral("1.1.1.1"), QString()));
        QVERIFY(backend.setAutomatic(adapter("d3", 5)));
        // Links are addressed by index, not by name. An empty alternate is left out entirely
        // rather than passed as an empty argument, and automatic is a revert of the link.
        QCOMPARE(state.runs("resolvectl"), QList<QStringList>({{"dns", "3", "1.1.1.1", "8.8.8.8"},
                                                               {"dns", "4", "1.1.1.1"},
                                                               {"revert", "5"}}));
        QList<NetworkAdapterInfo> adapters{adapter("d1", 3), adapter("d3", 5)};
        QVERIFY(backend.readDns(adapters));
        QVERIFY(adapters.at(0).dnsStatic);
        QCOMPARE(adapters.at(0).alternateDns, QStringLiteral("8.8.8.8"));
        QVERIFY(!adapters.at(1).dnsStatic);
        // The revert takes the servers set by hand away, and with none left the adapter no longer
        // counts as static.
        QVERIFY(adapters.at(1).preferredDns.isEmpty());

        state.write("resolvectl/fail", {"dns 2"});
        QVERIFY(!backend.setManual(adapter("d0", 2), QStringLiteral("1.1.1.1"), QString()));
    }

    void resolvConfRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Content of the file in which systemd-resolved lists its real servers. Empty content in
        // either column means that the file is not created.
        QTest::addColumn<QByteArray>("resolvedServers");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("alternate");
        QTest::addColumn<bool>("dnsStatic");
        QTest::newRow("two") << QByteArray("nameserver 1.1.1.1\nnameserver 8.8.8.8\n") << QByteArray() << "1.1.1.1"
                             << "8.8.8.8" << true;
        QTest::newRow("one") << QByteArray("search lan\nnameserver 1.1.1.1\n") << QByteArray() << "1.1.1.1" << ""
                             << true;
        QTest::newRow("three") << QByteArray("nameserver 1.1.1.1\nnameserver 8.8.8.8\nnameserver 9.9.9.9\n")
                               << QByteArray() << "1.1.1.1" << "8.8.8.8" << true;
        QTest::newRow("ipv6 only") << QByteArray("nameserver fd00::1\nnameserver ::1\n") << QByteArray() << ""
                                   << "" << false;
        // Both comment signs are skipped, and tabs, leading and trailing spaces are accepted.
        // "nameservers" must not match, so the keyword has to be compared as a whole word and not
        // as a prefix.
        QTest::newRow("comments and tabs")
            << QByteArray("# nameserver 5.5.5.5\n;nameserver 6.6.6.6\nnameserver\t1.1.1.1\n  nameserver   8.8.8.8  \n"
                          "nameservers 7.7.7.7\n")
            << QByteArray() << "1.1.1.1" << "8.8.8.8" << true;
        QTest::newRow("no file") << QByteArray() << QByteArray() << "" << "" << false;
        QTest::newRow("resolved stub")
            << QByteArray("nameserver 127.0.0.53\noptions edns0 trust-ad\n")
            << QByteArray("nameserver 192.168.1.1\nnameserver 192.168.1.2\n") << "192.168.1.1" << "192.168.1.2"
            << true;
        QTest::newRow("resolved stub without its servers")
            << QByteArray("nameserver 127.0.0.53\n") << QByteArray() << "" << "" << false;
    }

    void resolvConfRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, resolvedServers);
        QFETCH(QString, preferred);
        QFETCH(QString, alternate);
        QFETCH(bool, dnsStatic);
        QTemporaryDir root;
        if (!content.isEmpty())
            writeFile(root.filePath("etc/resolv.conf"), content);
        if (!resolvedServers.isEmpty())
            writeFile(root.filePath("run/systemd/resolve/resolv.conf"), resolvedServers);
        // resolv.conf applies to the whole machine, so both adapters must get the same answer.
        QList<NetworkAdapterInfo> adapters{adapter("eth0", 2), adapter("eth1", 3)};
        QVERIFY(UResolvConfDnsBackend(root.path()).readDns(adapters));
        for (const NetworkAdapterInfo &read : qAsConst(adapters)) {
            QCOMPARE(read.preferredDns, preferred);
            QCOMPARE(read.alternateDns, alternate);
            QCOMPARE(read.dnsStatic, dnsStatic);
        }
    }

    void resolvConfWrite_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("alternate");
        QTest::addColumn<QByteArray>("after");
        // The new servers take the place of the first old nameserver line, and later ones are
        // removed. Comments and other options keep their text and order.
        QTest::newRow("servers replaced in place")
            << QByteArray("# mine\nsearch lan\nnameserver 9.9.9.9\noptions rotate\nnameserver 8.8.4.4\n")
            << "8.8.8.8" << QByteArray("# mine\nsearch lan\nnameserver 1.1.1.1\nnameserver 8.8.8.8\noptions rotate\n");
        // The last line has no newline; one must be added first, or the server would be glued to
        // "search lan".
        QTest::newRow("no servers before") << QByteArray("search lan") << ""
                                           << QByteArray("search lan\nnameserver 1.1.1.1\n");
        QTest::newRow("no file") << QByteArray() << "8.8.8.8"
                                 << QByteArray("nameserver 1.1.1.1\nnameserver 8.8.8.8\n");
    }

    void resolvConfWrite()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, alternate);
        QFETCH(QByteArray, after);
        QTemporaryDir root;
        const QString path = root.filePath("etc/resolv.conf");
        // The row without a file still needs the folder, since only writeFile would create it
        // otherwise.
        QDir().mkpath(root.filePath("etc"));
        if (!before.isEmpty()) {
            writeFile(path, before);
            // An unusual mode, readable by the group but not by others, shows whether a write
            // keeps the permissions of the file or falls back to defaults.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        }
        const UResolvConfDnsBackend backend(root.path());
        QVERIFY(backend.setManual(adapter("eth0", 2), QStringLiteral("1.1.1.1"), alternate));
        QCOMPARE(readFile(path), after);
        // Qt also reports the rights of the current user in separate flags. They are masked out,
        // since only owner, group and others are compared.
        if (!before.isEmpty())
            QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

        QList<NetworkAdapterInfo> adapters{adapter("eth0", 2)};
        QVERIFY(backend.readDns(adapters));
        QVERIFY(adapters.first().dnsStatic);
        QCOMPARE(adapters.first().preferredDns, QStringLiteral("1.1.1.1"));
        QCOMPARE(adapters.first().alternateDns, alternate);

        // A plain file has nothing to go back to.
        QVERIFY(!backend.setAutomatic(adapter("eth0", 2)));
        QCOMPARE(readFile(path), after);
    }

    void resolvConfLinkIsNotWritten()
    {
        QTemporaryDir root;
        writeFile(root.filePath("run/resolvconf/resolv.conf"), "nameserver 9.9.9.9\n");
        QDir().mkpath(root.filePath("etc"));
        // A link means that another program generates the file. Writing through it would change
        // that program's output, so setManual must refuse and leave the target as it was.
        QVERIFY(QFile::link(root.filePath("run/resolvconf/resolv.conf"), root.filePath("etc/resolv.conf")));
        const UResolvConfDnsBackend backend(root.path());
        QVERIFY(!backend.setManual(adapter("eth0", 2), QStringLiteral("1.1.1.1"), QString()));
        QCOMPARE(readFile(root.filePath("run/resolvconf/resolv.conf")), QByteArray("nameserver 9.9.9.9\n"));
        QList<NetworkAdapterInfo> adapters{adapter("eth0", 2)};
        QVERIFY(backend.readDns(adapters));
        QCOMPARE(adapters.first().preferredDns, QStringLiteral("9.9.9.9"));
        // Reading does follow the link, but the servers found count as automatic because they come
        // from the generated file. The same line in a plain file would count as static.
        QVERIFY(!adapters.first().dnsStatic);
    }
};

// The guiless main gives the tests a core application without needing a display. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestUDnsBackend)
#include "tst_udnsbackend.moc"

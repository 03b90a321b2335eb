/*
 * Tests the adapter functions on three levels: free functions and record texts on given values,
 * UNetworkAdapters over fixture trees, and the built adapterdump program inside a network
 * namespace. A Fixture ties the source, the DNS backend and the adapters to one root directory, so
 * a test picks its machine by the name of a tree. Slots ending in _data supply rows to the slot of
 * the same name, which Qt Test runs once per row. The namespace test is skipped where no namespace
 * can be created.
 */
#include "fixtureadaptersource.h"
#include "netnamespace.h"
#include "networkadapterinfo.h"
#include "testpaths.h"
#include "ulinuxadaptersource.h"
#include "unetworkadapters.h"
#include "uresolvconfdnsbackend.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <net/if_arp.h>

namespace {

// The adapter functions over one fixture tree.
struct Fixture
{
    explicit Fixture(const QString &name)
        : root(TestPaths::sourceDir() + QStringLiteral("/tests/adapters/data/") + name)
        , source(root)
        , backend(root)
        , adapters(source, backend)
    {
    }

    // Members are built in the order of declaration: source and backend need root, and adapters
    // needs both, so moving one further up would hand on a member that is not built yet.
    QString root;
    FixtureAdapterSource source;
    UResolvConfDnsBackend backend;
    UNetworkAdapters adapters;
};

// Keeps the order of the list, so one comparison checks both which adapters are present and how
// they are sorted.
QStringList names(const QList<NetworkAdapterInfo> &adapters)
{
    QStringList result;
    for (const NetworkAdapterInfo &adapter : adapters)
        result.append(adapter.friendlyName);
    return result;
}

} // namespace

class TestNetworkAdapterInfo : public QObject
{
    Q_OBJECT

private slots:
    // Covers the texts of a record and the state to which reset() returns it. A fresh record has
    // type 1, not 0, and so reads as OTHER.
    void recordTexts()
    {
        NetworkAdapterInfo adapter;
        QCOMPARE(adapter.type, uint(1));
        QCOMPARE(adapter.typeText(), QStringLiteral("OTHER"));
        // The last two numbers have no text of their own and must give UNKNOWN, which is distinct
        // from the OTHER of type 1.
        const QList<QPair<uint, QString>> types{{6, "ETHERNET"}, {9, "TOKENRING"}, {15, "FDDI"}, {23, "PPP"},
                                                 {24, "LOOPBACK"}, {28, "SLIP"}, {71, "UNKNOWN"}, {0, "UNKNOWN"}};
        for (const auto &type : types) {
            adapter.type = type.first;
            QCOMPARE(adapter.typeText(), type.second);
        }
        QCOMPARE(NetworkAdapterInfo::boolText(true), QStringLiteral("true"));
        QCOMPARE(NetworkAdapterInfo::boolText(false), QStringLiteral("false"));

        adapter.dnsStatic = true;
        adapter.preferredDns = QStringLiteral("1.1.1.1");
        // The record is changed first, with type left at 0 by the last turn of the loop, so the
        // checks below fail if reset() passes over one of these fields.
        adapter.reset();
        QVERIFY(!adapter.dnsStatic);
        QVERIFY(adapter.preferredDns.isEmpty());
        QCOMPARE(adapter.type, uint(1));
    }

    // Pairs a kernel link type with the number expected for it. Both SLIP variants share 28, and
    // links without a counterpart, such as ARPHRD_NONE and ARPHRD_SIT, fall back to 1.
    void linkTypes_data()
    {
        QTest::addColumn<uint>("linkType");
        QTest::addColumn<uint>("type");
        QTest::newRow("ethernet and wireless") << uint(ARPHRD_ETHER) << uint(6);
        QTest::newRow("token ring") << uint(ARPHRD_IEEE802_TR) << uint(9);
        QTest::newRow("fddi") << uint(ARPHRD_FDDI) << uint(15);
        QTest::newRow("ppp") << uint(ARPHRD_PPP) << uint(23);
        QTest::newRow("loopback") << uint(ARPHRD_LOOPBACK) << uint(24);
        QTest::newRow("slip") << uint(ARPHRD_SLIP) << uint(28);
        QTest::newRow("compressed slip") << uint(ARPHRD_CSLIP) << uint(28);
        QTest::newRow("tunnel without link layer") << uint(ARPHRD_NONE) << uint(1);
        QTest::newRow("ipv6 in ipv4") << uint(ARPHRD_SIT) << uint(1);
    }

    void linkTypes()
    {
        QFETCH(uint, linkType);
        QFETCH(uint, type);
        QCOMPARE(ULinuxAdapterSource::adapterType(linkType), type);
    }

    // The whole text has to be the address: four decimal octets up to 255, without leading zeros.
    // A trailing blank or line break fails, and so does a leading hyphen, which a command line
    // could take for an option.
    void dottedIpv4_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "8.8.8.8" << true;
        QTest::newRow("edges") << "255.0.0.0" << true;
        QTest::newRow("zero") << "0.0.0.0" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("octet too large") << "1.1.1.256" << false;
        QTest::newRow("three parts") << "1.1.1" << false;
        QTest::newRow("five parts") << "1.1.1.1.1" << false;
        QTest::newRow("leading zero") << "01.1.1.1" << false;
        QTest::newRow("trailing blank") << "1.1.1.1 " << false;
        QTest::newRow("blank inside") << "1.1.1.1 8.8.8.8" << false;
        QTest::newRow("line break") << "1.1.1.1\n" << false;
        QTest::newRow("option-like") << "--help" << false;
        QTest::newRow("option-like address") << "-1.1.1.1" << false;
        QTest::newRow("host name") << "dns.example.com" << false;
        QTest::newRow("ipv6") << "fd00::1" << false;
        // Starts with a digit outside ASCII, which a check for Unicode digits would let through.
        QTest::newRow("other digits") << QString::fromUtf8("\xd9\xa1.1.1.1") << false;
    }

    void dottedIpv4()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isDottedIpv4(text), valid);
    }

    // The one rule for a server that may be written, for the client's
    // check before elevating and for the companion tool alike.
    void dnsServer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("server");
        QTest::newRow("plain") << "8.8.8.8" << true;
        QTest::newRow("unspecified") << "0.0.0.0" << false;
        QTest::newRow("broadcast") << "255.255.255.255" << false;
        QTest::newRow("first multicast group") << "224.0.0.0" << false;
        QTest::newRow("multicast DNS group") << "224.0.0.251" << false;
        QTest::newRow("last multicast group") << "239.255.255.255" << false;
        QTest::newRow("below the multicast groups") << "223.255.255.255" << true;
        QTest::newRow("above the multicast groups") << "240.0.0.0" << true;
        // The neighbours of the two refused single addresses pass, so those checks must compare
        // the whole address and not just its first octet.
        QTest::newRow("next to unspecified") << "0.0.0.1" << true;
        QTest::newRow("next to broadcast") << "255.255.255.254" << true;
        QTest::newRow("no address") << "dns.example.com" << false;
        QTest::newRow("empty") << "" << false;
    }

    void dnsServer()
    {
        QFETCH(QString, text);
        QFETCH(bool, server);
        QCOMPARE(isDnsServer(text), server);
        // Without an alternate, the pair is as good as its preferred server.
        QCOMPARE(areDnsServerAddresses(text, QString()), server);
        // An alternate may be left out, so the row with the empty text expects true here, although
        // isDnsServer() gives false for it.
        QCOMPARE(areDnsServerAddresses(QStringLiteral("1.1.1.1"), text), server || text.isEmpty());
    }

    // The alternate server of a manual change, as the companion tool and
    // the diagnostics both pick it.
    void alternateFallback_data()
    {
        QTest::addColumn<QString>("adapterAlternate");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("alternate");
        QTest::newRow("asked for wins") << "10.0.0.2" << "8.8.4.4" << "8.8.4.4";
        QTest::newRow("the adapter's own") << "10.0.0.2" << "" << "10.0.0.2";
        QTest::newRow("the adapter's is the new preferred") << "1.1.1.1" << "" << "";
        QTest::newRow("the adapter has none") << "" << "" << "";
        QTest::newRow("the adapter's names no server") << "0.0.0.0" << "" << "";
        QTest::newRow("the adapter's is a multicast group") << "224.0.0.251" << "" << "";
        QTest::newRow("the adapter's is no address") << "fe80::1" << "" << "";
        QTest::newRow("the adapter's is option-like") << "--help" << "" << "";
    }

    void alternateFallback()
    {
        QFETCH(QString, adapterAlternate);
        QFETCH(QString, requested);
        QFETCH(QString, alternate);
        NetworkAdapterInfo adapter;
        // The server being replaced; no row expects it to come back as the alternate.
        adapter.preferredDns = QStringLiteral("10.0.0.1");
        adapter.alternateDns = adapterAlternate;
        QCOMPARE(alternateDnsFor(adapter, QStringLiteral("1.1.1.1"), requested), alternate);
    }

    // Compares the record of eth1 nearly field by field, then checks on the other links what has
    // to stay empty: address and gateway of an unconnected adapter, hardware address and gateway
    // of a PPP link.
    void listFromFixture()
    {
        Fixture fixture(QStringLiteral("adapters-basic"));
        QList<NetworkAdapterInfo> adapters;
        QVERIFY(fixture.adapters.list(adapters));
        // The kernel's order, by index; no loopback, no link without IPv4.
        QCOMPARE(names(adapters), QStringList({"wlan0", "ppp0", "tun0", "eth1"}));

        // The fixed positions rest on the comparison of names above: QCOMPARE leaves the slot on a
        // mismatch, so at(3) is reached only with four entries.
        const NetworkAdapterInfo &eth1 = adapters.at(3);
        QCOMPARE(eth1.index, uint(11));
        QCOMPARE(eth1.adapterName, QStringLiteral("eth1"));
        QCOMPARE(eth1.description, QStringLiteral("eth1"));
        // The bytes are written in decimal and joined by hyphens: 00:50:56:c0:00:08 becomes
        // 0-80-86-192-0-8, as 0x50 is 80, 0x56 is 86 and 0xc0 is 192.
        QCOMPARE(eth1.hardwareAddress, QStringLiteral("0-80-86-192-0-8"));
        QCOMPARE(eth1.type, uint(6));
        QCOMPARE(eth1.ipAddress, QStringLiteral("192.168.1.20"));
        QCOMPARE(eth1.ipMask, QStringLiteral("255.255.255.0"));
        // The first default route with a gateway, not the subnet route.
        QCOMPARE(eth1.gateway, QStringLiteral("192.168.1.1"));
        // resolv.conf holds for every adapter; IPv6 servers do not count,
        // a third IPv4 server is ignored.
        QCOMPARE(eth1.preferredDns, QStringLiteral("192.168.1.1"));
        QCOMPARE(eth1.alternateDns, QStringLiteral("8.8.8.8"));
        QVERIFY(eth1.dnsStatic);
        QVERIFY(!eth1.dhcpEnabled);
        QVERIFY(eth1.dhcpServer.isEmpty());

        const NetworkAdapterInfo &wlan0 = adapters.at(0);
        QCOMPARE(wlan0.hardwareAddress, QStringLiteral("60-169-244-18-171-255"));
        QVERIFY(wlan0.ipAddress.isEmpty());
        QVERIFY(wlan0.ipMask.isEmpty());
        QVERIFY(wlan0.gateway.isEmpty());
        QCOMPARE(wlan0.preferredDns, QStringLiteral("192.168.1.1"));

        const NetworkAdapterInfo &ppp0 = adapters.at(1);
        QCOMPARE(ppp0.type, uint(23));
        QVERIFY(ppp0.hardwareAddress.isEmpty());
        QCOMPARE(ppp0.ipAddress, QStringLiteral("10.64.0.2"));
        // A default route without the gateway flag names no gateway.
        QVERIFY(ppp0.gateway.isEmpty());

        // tun0 gets the fallback type, like the tunnels in linkTypes_data().
        QCOMPARE(adapters.at(2).type, uint(1));
    }

    void currentIsTheUplink()
    {
        Fixture fixture(QStringLiteral("adapters-basic"));
        NetworkAdapterInfo current;
        QVERIFY(fixture.adapters.current(current));
        // wlan0 has the smallest index but is not connected: eth1 carries the
        // traffic, and its servers are the ones in use.
        QCOMPARE(current.friendlyName, QStringLiteral("eth1"));
        QCOMPARE(current.index, uint(11));
        QCOMPARE(current.preferredDns, QStringLiteral("192.168.1.1"));
    }

    // Having no adapters is not an error: list() gives true and an empty list, while current()
    // gives false because there is no adapter to report.
    void noAdapters()
    {
        Fixture fixture(QStringLiteral("adapters-loopback-only"));
        QList<NetworkAdapterInfo> adapters;
        QVERIFY(fixture.adapters.list(adapters));
        QVERIFY(adapters.isEmpty());
        NetworkAdapterInfo current;
        // Set beforehand to show that current() clears the record even when it fails, so a caller
        // does not go on with the servers of an earlier look-up.
        current.preferredDns = QStringLiteral("stale");
        QVERIFY(!fixture.adapters.current(current));
        QVERIFY(current.preferredDns.isEmpty());
        QVERIFY(current.alternateDns.isEmpty());
    }

    // Unlike the readable but empty system of noAdapters(), this one makes list() itself give
    // false. The look-ups must fail as well, and the connection count, which has no separate error
    // result, must be 0.
    void unreadableSystem()
    {
        Fixture fixture(QStringLiteral("no-such-fixture"));
        QList<NetworkAdapterInfo> adapters;
        QVERIFY(!fixture.adapters.list(adapters));
        NetworkAdapterInfo adapter;
        QVERIFY(!fixture.adapters.current(adapter));
        QVERIFY(!fixture.adapters.findByIndex(4, adapter));
        QVERIFY(!fixture.adapters.findByName(QStringLiteral("wlan0"), adapter));
        // Gives readFriendlyName() an index to look up. It must fail here, whereas an unknown
        // index on a readable system counts as success, as fillSingleRecord() shows.
        adapter.index = 4;
        QVERIFY(!fixture.adapters.readFriendlyName(adapter));
        QCOMPARE(fixture.adapters.establishedTcpConnectionCount(), uint(0));
    }

    // The first column selects the function that find() calls. Friendly names match in any case,
    // adapter names only exactly. The loopback and a link without IPv4 must not be found by index,
    // in keeping with the list, which leaves them out.
    void find_data()
    {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("index");
        QTest::addColumn<bool>("found");
        QTest::newRow("by index") << "index" << QString() << uint(7) << true;
        QTest::newRow("index of the loopback") << "index" << QString() << uint(1) << false;
        QTest::newRow("index of a link without IPv4") << "index" << QString() << uint(3) << false;
        QTest::newRow("by name") << "name" << "eth1" << uint(11) << true;
        QTest::newRow("name in another case") << "name" << "ETH1" << uint(11) << true;
        QTest::newRow("unknown name") << "name" << "eth2" << uint(0) << false;
        QTest::newRow("empty name") << "name" << "" << uint(0) << false;
        QTest::newRow("by adapter name") << "adapter name" << "eth1" << uint(11) << true;
        QTest::newRow("adapter name in another case") << "adapter name" << "ETH1" << uint(0) << false;
    }

    void find()
    {
        QFETCH(QString, by);
        QFETCH(QString, name);
        QFETCH(uint, index);
        QFETCH(bool, found);
        Fixture fixture(QStringLiteral("adapters-basic"));
        NetworkAdapterInfo adapter;
        // Whatever is neither "index" nor "name" goes to findByAdapterName(), so a new kind of
        // look-up needs a branch of its own here.
        const bool result = by == QLatin1String("index") ? fixture.adapters.findByIndex(index, adapter)
                            : by == QLatin1String("name") ? fixture.adapters.findByName(name, adapter)
                                                          : fixture.adapters.findByAdapterName(name, adapter);
        QCOMPARE(result, found);
        // Where nothing is found, the row's index is just the input or a filler and says nothing
        // about the record.
        if (found)
            QCOMPARE(adapter.index, index);
    }

    // The readers complete a record in which just the index is set, without a call of list()
    // before them.
    void fillSingleRecord()
    {
        Fixture fixture(QStringLiteral("adapters-basic"));
        NetworkAdapterInfo adapter;
        adapter.index = 7;
        QVERIFY(fixture.adapters.readFriendlyName(adapter));
        QCOMPARE(adapter.friendlyName, QStringLiteral("ppp0"));
        QVERIFY(fixture.adapters.readDnsServers(adapter));
        QCOMPARE(adapter.preferredDns, QStringLiteral("192.168.1.1"));
        QCOMPARE(adapter.alternateDns, QStringLiteral("8.8.8.8"));

        // An index nobody has leaves the name as it was.
        adapter.index = 99;
        // Still true: the result tells whether the adapters could be read, not whether one of them
        // has this index.
        QVERIFY(fixture.adapters.readFriendlyName(adapter));
        QCOMPARE(adapter.friendlyName, QStringLiteral("ppp0"));
    }

    void tcpConnections()
    {
        // The value under the name CurrEstab of the second "Tcp:" line.
        QCOMPARE(Fixture(QStringLiteral("adapters-basic")).adapters.establishedTcpConnectionCount(), uint(3));
    }

    // Sets up two links in a namespace of its own, runs adapterdump there and compares its JSON
    // with the setup. a0 has addresses and the default route and must be the current adapter; b0
    // has neither and must still be listed, with those fields empty.
    void liveInNetworkNamespace()
    {
        NetNamespace ns(QStringLiteral("hvad"));
        if (!ns.isValid())
            QSKIP(qPrintable(QStringLiteral("needs the right to create network namespaces (root): ") + ns.error()));
        QVERIFY(ns.addLink(QStringLiteral("a0"), QStringLiteral("10.20.0.2/24")));
        QVERIFY(ns.addLink(QStringLiteral("b0"), QString()));
        // Fixed, so that the decimal text expected below is known in advance.
        QVERIFY(ns.ip({"link", "set", "a0", "address", "00:50:56:c0:00:08"}));
        // A second address on the same link; the record is expected to keep the first, 10.20.0.2.
        QVERIFY(ns.ip({"addr", "add", "10.20.0.3/24", "dev", "a0"}));
        QVERIFY(ns.ip({"route", "add", "default", "via", "10.20.0.1", "dev", "a0"}));
        QVERIFY(ns.setResolvConf("nameserver 10.20.0.53\nnameserver 10.20.0.54\nnameserver 10.20.0.55\n"));
        // The kernel assigns the indexes, so they are looked up by name instead of being written
        // into the test.
        const QHash<QString, int> indexes = ns.linkIndexes();
        QVERIFY(indexes.contains("a0") && indexes.contains("b0"));

        // Stand-in NetworkManager and resolved first on PATH, neither
        // running: the namespace's resolv.conf is the DNS source.
        QProcess dump;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), TestPaths::sourceDir()
                                                       + QStringLiteral("/tests/support/standin:/usr/sbin:/usr/bin:/sbin:/bin"));
        // A value in the environment of the test run would otherwise be inherited by the child
        // process.
        environment.remove(QStringLiteral("HELVANE_STANDIN_STATE"));
        dump.setProcessEnvironment(environment);
        const QStringList command = ns.execCommand(
            TestPaths::binaryDir() + QStringLiteral("/tests/adapters/adapterdump"), {"--connect", "2"});
        // The first entry is the program to start, the rest are its arguments.
        dump.start(command.first(), command.mid(1));
        // Also false when the program could not be started, so the exit code and the output are
        // looked at only after a real run.
        QVERIFY(dump.waitForFinished(60000));
        // adapterdump exits with 2 when it cannot open its connections, so 0 also backs the TCP
        // count checked at the end.
        QCOMPARE(dump.exitCode(), 0);
        // Output that is not JSON gives an empty object, in which "listed" reads as false, so the
        // next check catches it.
        const QJsonObject result = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();

        QVERIFY(result.value("listed").toBool());
        const QJsonArray adapters = result.value("adapters").toArray();
        // Two and not three: the loopback of the namespace is left out.
        QCOMPARE(adapters.size(), 2);
        // a0 was added before b0 and is expected first, as the list goes by index.
        const QJsonObject a0 = adapters.at(0).toObject();
        const QJsonObject b0 = adapters.at(1).toObject();
        QCOMPARE(a0.value("friendlyName").toString(), QStringLiteral("a0"));
        QCOMPARE(a0.value("index").toInt(), indexes.value("a0"));
        QCOMPARE(a0.value("hardwareAddress").toString(), QStringLiteral("0-80-86-192-0-8"));
        QCOMPARE(a0.value("type").toInt(), 6);
        QCOMPARE(a0.value("ipAddress").toString(), QStringLiteral("10.20.0.2"));
        QCOMPARE(a0.value("ipMask").toString(), QStringLiteral("255.255.255.0"));
        QCOMPARE(a0.value("gateway").toString(), QStringLiteral("10.20.0.1"));
        QCOMPARE(a0.value("preferredDns").toString(), QStringLiteral("10.20.0.53"));
        QCOMPARE(a0.value("alternateDns").toString(), QStringLiteral("10.20.0.54"));
        QVERIFY(a0.value("dnsStatic").toBool());
        QCOMPARE(b0.value("friendlyName").toString(), QStringLiteral("b0"));
        QCOMPARE(b0.value("index").toInt(), indexes.value("b0"));
        QVERIFY(b0.value("ipAddress").toString().isEmpty());
        QVERIFY(b0.value("gateway").toString().isEmpty());
        QCOMPARE(result.value("current").toInt(), indexes.value("a0"));
        // Both ends of each loopback connection.
        QCOMPARE(result.value("tcp").toInt(), 4);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The include after it brings in
// the code moc generates for the class, which is needed because Q_OBJECT stands in a source file
// here and not in a header.
QTEST_GUILESS_MAIN(TestNetworkAdapterInfo)
#include "tst_networkadapterinfo.moc"

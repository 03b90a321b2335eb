#include "privatenetwork.h"
#include "pythonstandin.h"
#include "udnslookup.h"

#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

using Record = UDnsLookup::DnsHostAddressRecord;

namespace {

const QString DnsServer = QStringLiteral("127.0.0.1");
// Takes queries and never answers them.
const QString SilentServer = QStringLiteral("127.0.0.2");

// Keeps the order, so a comparison of the texts also checks the order of the addresses.
QStringList texts(const QList<QHostAddress> &addresses)
{
    QStringList result;
    for (const QHostAddress &address : addresses)
        result << address.toString();
    return result;
}

}

// Runs in a network of its own: the stand-in DNS server on 127.0.0.1 is also
// the system's resolver there.
class TestUDnsLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        // twin.helvane.test is given twice to get two addresses, and empty.helvane.test exists
        // without any.
        QVERIFY(m_dns.start(QStringLiteral("dnsstandin.py"),
                            {"--address", DnsServer, "--name", "twin.helvane.test=127.0.0.21", "--name",
                             "twin.helvane.test=127.0.0.22", "--name", "empty.helvane.test="}));
        // Holds the port without ever reading from it, so a query runs into the resolver's timeout
        // instead of being rejected by the system.
        QVERIFY(m_silent.bind(QHostAddress(SilentServer), 53));
    }

    // A fresh record carries the text "NoError", unlike the record of a successful lookup, whose
    // error text is empty.
    void recordBeforeLookup()
    {
        const Record record;
        QCOMPARE(record.error, QDnsLookup::NoError);
        QCOMPARE(record.errorString, QStringLiteral("NoError"));
        QVERIFY(record.addresses.isEmpty());
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QDnsLookup::Error>("error");
        QTest::addColumn<QStringList>("addresses");

        const QStringList twin{"127.0.0.21", "127.0.0.22"};
        QTest::newRow("two addresses, in order") << "twin.helvane.test" << DnsServer << QDnsLookup::NoError << twin;
        QTest::newRow("system's resolver") << "twin.helvane.test" << QString() << QDnsLookup::NoError << twin;
        // The C library's resolver fails a query whose answer is empty, and
        // QDnsLookup calls that an invalid reply.
        QTest::newRow("domain without addresses")
            << "empty.helvane.test" << DnsServer << QDnsLookup::InvalidReplyError << QStringList();
        QTest::newRow("unknown domain") << "nowhere.helvane.test" << DnsServer << QDnsLookup::NotFoundError
                                        << QStringList();
        QTest::newRow("empty domain") << QString() << DnsServer << QDnsLookup::InvalidRequestError << QStringList();
    }

    void lookup()
    {
        QFETCH(QString, domain);
        QFETCH(QString, server);
        QFETCH(QDnsLookup::Error, error);
        QFETCH(QStringList, addresses);

        UDnsLookup lookup;
        QSignalSpy finished(&lookup, &UDnsLookup::finished);
        lookup.lookupHost(domain, server);
        // wait() counts only signals that arrive after it is called. Even the empty domain must
        // therefore be reported after lookupHost() has returned, unlike a refused server.
        QVERIFY(finished.wait(30000));
        // Taking the entry out leaves the spy empty, so the count after the pause below shows
        // whether a second signal came.
        const auto record = finished.takeFirst().at(0).value<Record>();
        QCOMPARE(record.domainName, domain);
        QCOMPARE(record.nameserverAddress, server);
        QCOMPARE(record.error, error);
        // The text is filled exactly when there is an error.
        QCOMPARE(record.errorString.isEmpty(), error == QDnsLookup::NoError);
        QCOMPARE(texts(record.addresses), addresses);
        QTest::qWait(100);
        QCOMPARE(finished.count(), 0);
    }

    void serverThatDoesNotAnswer()
    {
        UDnsLookup lookup;
        QSignalSpy finished(&lookup, &UDnsLookup::finished);
        lookup.lookupHost(QStringLiteral("twin.helvane.test"), SilentServer);
        // The resolver gives up after the one second of the private resolv.conf.
        QVERIFY(finished.wait(30000));
        const auto record = finished.takeFirst().at(0).value<Record>();
        QCOMPARE(record.nameserverAddress, SilentServer);
        // The test leaves open which error a timeout leads to.
        QVERIFY(record.error != QDnsLookup::NoError);
        QVERIFY(!record.errorString.isEmpty());
        QVERIFY(record.addresses.isEmpty());
    }

    // Anything but a dotted IPv4 address would either fail to parse and fall
    // back to the system's resolver, or carry more than an address.
    void refusedServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("host name") << "dns.helvane.test";
        QTest::newRow("with port") << "127.0.0.1:53";
        // The blank, like the line break in the last row, surrounds a valid address, so the text
        // must be refused as it stands and not trimmed first.
        QTest::newRow("blank in front") << " 127.0.0.1";
        QTest::newRow("short form") << "127.1";
        // A valid address, but not an IPv4 one.
        QTest::newRow("IPv6") << "::1";
        QTest::newRow("line break") << "127.0.0.1\n";
    }

    void refusedServer()
    {
        QFETCH(QString, server);
        UDnsLookup lookup;
        QSignalSpy finished(&lookup, &UDnsLookup::finished);
        lookup.lookupHost(QStringLiteral("twin.helvane.test"), server);
        // The event loop has not run, so the refusal must come from within lookupHost().
        QCOMPARE(finished.count(), 1);
        const auto record = finished.takeFirst().at(0).value<Record>();
        QCOMPARE(record.nameserverAddress, server);
        QCOMPARE(record.error, QDnsLookup::InvalidRequestError);
        QVERIFY(!record.errorString.isEmpty());
        QVERIFY(record.addresses.isEmpty());
    }

    void overlappingLookups()
    {
        UDnsLookup lookup;
        QSignalSpy finished(&lookup, &UDnsLookup::finished);
        lookup.lookupHost(QStringLiteral("twin.helvane.test"), DnsServer);
        // Starts before the first lookup is answered; each must still deliver a record of its own.
        // They may finish in either order, so the errors are kept by domain name.
        lookup.lookupHost(QStringLiteral("nowhere.helvane.test"), DnsServer);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
        QHash<QString, QDnsLookup::Error> errors;
        for (const QList<QVariant> &arguments : qAsConst(finished)) {
            const auto record = arguments.at(0).value<Record>();
            errors.insert(record.domainName, record.error);
        }
        QCOMPARE(errors.value(QStringLiteral("twin.helvane.test")), QDnsLookup::NoError);
        QCOMPARE(errors.value(QStringLiteral("nowhere.helvane.test")), QDnsLookup::NotFoundError);
    }

private:
    PythonStandIn m_dns;
    QUdpSocket m_silent;
};

// The timeout of one second and the single attempt bound the lookup at the silent server. With
// only localhost in the hosts file, the test names can be answered by DNS alone.
int main(int argc, char *argv[])
{
    return privateNetworkTestMain<TestUDnsLookup>(
        argc, argv, {"nameserver 127.0.0.1\noptions timeout:1 attempts:1\n", "127.0.0.1 localhost\n", {}});
}

#include "tst_udnslookup.moc"

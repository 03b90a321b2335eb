#include "localhostinfo.h"
#include "privatenetwork.h"

#include <QtTest>

// Runs with a host name, hosts file and resolver configuration of its own.
class TestLocalHostInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_PRIVATE_NETWORK();
    }

    void namesOfTheHost()
    {
        QCOMPARE(localHostName(), QStringLiteral("hvtest-host"));
        QCOMPARE(localDomainName(), QStringLiteral("helvane.test"));
    }

    void addressesOfTheHost()
    {
        QStringList addresses{QStringLiteral("left over")};
        QCOMPARE(localHostAddresses(addresses), 3);
        // In the order the resolver prefers them, which is not ours to test.
        addresses.sort();
        QCOMPARE(addresses, (QStringList{"10.9.9.9", "127.0.1.7", "fd00::7"}));
    }
};

int main(int argc, char *argv[])
{
    return privateNetworkTestMain<TestLocalHostInfo>(
        argc, argv,
        {"nameserver 127.0.0.1\ndomain helvane.test\n",
         "127.0.0.1 localhost\n127.0.1.7 hvtest-host\nfd00::7 hvtest-host\n10.9.9.9 hvtest-host\n",
         "hvtest-host"});
}

#include "tst_localhostinfo.moc"

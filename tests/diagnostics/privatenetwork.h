#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtTest>

// Moves the test process into network, mount and host-name namespaces of its
// own: only the loopback link, up, with /etc/resolv.conf and /etc/hosts
// replaced by the given texts. The machine's network and files stay as they
// are. Call it first in main(), before any thread starts; it needs root.
class PrivateNetwork
{
public:
    struct Setup
    {
        QByteArray resolvConf;
        QByteArray hosts;
        QByteArray hostName;
    };

    // False when the namespaces could not be entered; error() says why.
    static bool enter(const Setup &setup);
    static QString error();

private:
    static QString enterNamespaces(const Setup &setup);

    static QString s_error;
};

// For a test's initTestCase(): skips the test outside a private network.
#define SKIP_WITHOUT_PRIVATE_NETWORK()                                                                   \
    do {                                                                                                 \
        if (!PrivateNetwork::error().isEmpty())                                                          \
            QSKIP(qPrintable(QStringLiteral("no private network here: ") + PrivateNetwork::error()));   \
    } while (false)

// main() of a test that runs in a private network.
template <typename Test>
int privateNetworkTestMain(int argc, char *argv[], const PrivateNetwork::Setup &setup)
{
    PrivateNetwork::enter(setup);
    QCoreApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

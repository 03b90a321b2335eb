#pragma once

#include <QList>
#include <QString>

// One IPv4 network adapter as the client and the companion tool see it.
struct NetworkAdapterInfo
{
    // Type codes of the adapter kinds.
    enum Type : uint {
        Other = 1,
        Ethernet = 6,
        TokenRing = 9,
        Fddi = 15,
        Ppp = 23,
        Loopback = 24,
        Slip = 28,
    };

    QString friendlyName;
    uint index = 0;
    QString adapterName;
    QString description;
    // Each byte in decimal, joined by "-".
    QString hardwareAddress;
    uint type = Other;
    QString ipAddress;
    QString ipMask;
    QString gateway;
    bool dhcpEnabled = false;
    QString dhcpServer;
    // Local time, "yyyy-MM-dd HH:mm:ss".
    QString leaseObtained;
    QString leaseExpires;
    bool dnsStatic = false;
    QString preferredDns;
    QString alternateDns;

    void reset();
    QString typeText() const;
    static QString boolText(bool value);
};

// The machine's adapters in the system's order; false when they cannot be read.
bool listNetworkAdapters(QList<NetworkAdapterInfo> &adapters);
// Fill the friendly name, or the DNS fields, of a record whose index is set.
bool readAdapterFriendlyName(NetworkAdapterInfo &adapter);
bool readAdapterDnsServers(NetworkAdapterInfo &adapter);
// The adapter the system treats as current: the one that traffic to the
// public internet leaves through.
bool currentNetworkAdapter(NetworkAdapterInfo &adapter);
bool findNetworkAdapterByIndex(uint index, NetworkAdapterInfo &adapter);
// The friendly name is compared without regard to case.
bool findNetworkAdapterByName(const QString &name, NetworkAdapterInfo &adapter);
uint establishedTcpConnectionCount();

// True for four decimal numbers 0-255 joined by dots, without blanks, signs
// or leading zeros: the only DNS server text that may reach a command.
bool isDottedIpv4(const QString &text);
// A server that may be written: a dotted IPv4 address that can answer
// queries, so neither the unspecified nor the broadcast address nor a
// multicast group. The one rule for every DNS server the client or the
// companion tool sets.
bool isDnsServer(const QString &text);
// The servers of a manual change: the preferred one required, the alternate
// empty or a server too.
bool areDnsServerAddresses(const QString &preferred, const QString &alternate);
// The alternate server of a manual change: the one asked for; without it,
// the adapter's own alternate if that names a server other than the new
// preferred one; else none, and the preferred server is set alone.
QString alternateDnsFor(const NetworkAdapterInfo &adapter, const QString &preferred, const QString &requested);

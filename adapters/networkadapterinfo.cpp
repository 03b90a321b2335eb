/*
 * Turns adapter records into text, passes adapter queries on to the instance that
 * UNetworkAdapters::platform() holds, and checks DNS server text before it is used. The checks
 * build on one another: the dotted form first, then the address value, then the pair of servers.
 */
#include "networkadapterinfo.h"

#include "unetworkadapters.h"

#include <QRegularExpression>

void NetworkAdapterInfo::reset()
{
    *this = NetworkAdapterInfo();
}

QString NetworkAdapterInfo::typeText() const
{
    // The field is a plain uint, so it can hold a code outside the enum; such a code matches no
    // case and becomes UNKNOWN.
    switch (type) {
    case Other:
        return QStringLiteral("OTHER");
    case Ethernet:
        return QStringLiteral("ETHERNET");
    case TokenRing:
        return QStringLiteral("TOKENRING");
    case Fddi:
        return QStringLiteral("FDDI");
    case Ppp:
        return QStringLiteral("PPP");
    case Loopback:
        return QStringLiteral("LOOPBACK");
    case Slip:
        return QStringLiteral("SLIP");
    }
    return QStringLiteral("UNKNOWN");
}

QString NetworkAdapterInfo::boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool listNetworkAdapters(QList<NetworkAdapterInfo> &adapters)
{
    return UNetworkAdapters::platform().list(adapters);
}

bool readAdapterFriendlyName(NetworkAdapterInfo &adapter)
{
    return UNetworkAdapters::platform().readFriendlyName(adapter);
}

bool readAdapterDnsServers(NetworkAdapterInfo &adapter)
{
    return UNetworkAdapters::platform().readDnsServers(adapter);
}

bool currentNetworkAdapter(NetworkAdapterInfo &adapter)
{
    return UNetworkAdapters::platform().current(adapter);
}

bool findNetworkAdapterByIndex(uint index, NetworkAdapterInfo &adapter)
{
    return UNetworkAdapters::platform().findByIndex(index, adapter);
}

bool findNetworkAdapterByName(const QString &name, NetworkAdapterInfo &adapter)
{
    return UNetworkAdapters::platform().findByName(name, adapter);
}

uint establishedTcpConnectionCount()
{
    return UNetworkAdapters::platform().establishedTcpConnectionCount();
}

bool isDottedIpv4(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\A(?:(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){3}"
        "(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\z"));
    return pattern.match(text).hasMatch();
}

bool isDnsServer(const QString &text)
{
    if (!isDottedIpv4(text))
        return false;
    quint32 value = 0;
    for (const QString &part : text.split(QLatin1Char('.')))
        value = (value << 8) | part.toUInt();
    const bool multicast = (value >> 28) == 0xE;
    return value != 0 && value != 0xFFFFFFFF && !multicast;
}

bool areDnsServerAddresses(const QString &preferred, const QString &alternate)
{
    return isDnsServer(preferred) && (alternate.isEmpty() || isDnsServer(alternate));
}

QString alternateDnsFor(const NetworkAdapterInfo &adapter, const QString &preferred, const QString &requested)
{
    // Returned unchecked; areDnsServerAddresses is the test for it.
    if (!requested.isEmpty())
        return requested;
    return isDnsServer(adapter.alternateDns) && adapter.alternateDns != preferred ? adapter.alternateDns : QString();
}

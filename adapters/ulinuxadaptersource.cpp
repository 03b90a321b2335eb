#include "ulinuxadaptersource.h"

#include "ulinuxnetlink.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netinet/in.h>

namespace {

QByteArray readTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().trimmed();
}

QString ipv4Text(const sockaddr *address)
{
    if (!address || address->sa_family != AF_INET)
        return QString();
    char text[INET_ADDRSTRLEN] = {};
    const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(address);
    if (!inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
        return QString();
    return QString::fromLatin1(text);
}

} // namespace

ULinuxAdapterSource::ULinuxAdapterSource(const QString &root)
    : m_root(QDir::cleanPath(root))
{
}

bool ULinuxAdapterSource::listAdapters(QList<NetworkAdapterInfo> &adapters) const
{
    adapters.clear();
    const QDir links(path(QStringLiteral("sys/class/net")));
    if (!links.exists())
        return false;

    for (const QString &name : links.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString link = links.filePath(name) + QLatin1Char('/');
        bool ok = false;
        const uint index = readTrimmed(link + QStringLiteral("ifindex")).toUInt(&ok);
        const uint linkType = readTrimmed(link + QStringLiteral("type")).toUInt();
        // The loopback is never an adapter; a link with IPv4 turned off
        // has no configuration folder.
        if (!ok || linkType == ARPHRD_LOOPBACK
            || !QFile::exists(path(QStringLiteral("proc/sys/net/ipv4/conf/")) + name))
            continue;

        NetworkAdapterInfo adapter;
        adapter.friendlyName = name;
        adapter.index = index;
        adapter.adapterName = name;
        adapter.description = name;
        adapter.hardwareAddress = decimalHardwareAddress(readTrimmed(link + QStringLiteral("address")),
                                                         readTrimmed(link + QStringLiteral("addr_len")).toInt());
        adapter.type = adapterType(linkType);
        adapter.gateway = defaultGateway(name);
        adapters.append(adapter);
    }
    // The kernel lists its links by index; a folder listing has no order.
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const NetworkAdapterInfo &a, const NetworkAdapterInfo &b) { return a.index < b.index; });

    const QList<Ipv4Address> addresses = ipv4Addresses();
    for (NetworkAdapterInfo &adapter : adapters) {
        for (const Ipv4Address &address : addresses) {
            if (address.interfaceName == adapter.adapterName) {
                adapter.ipAddress = address.address;
                adapter.ipMask = address.mask;
                break;
            }
        }
    }
    return true;
}

uint ULinuxAdapterSource::establishedTcpConnectionCount() const
{
    // The kernel keeps the count itself (the MIB's CurrEstab): one read,
    // where /proc/net/tcp makes the kernel walk its whole connection table
    // on every sample, which was most of the program's idle CPU time.
    QFile snmp(path(QStringLiteral("proc/net/snmp")));
    if (!snmp.open(QIODevice::ReadOnly))
        return 0;
    // Two "Tcp:" lines: the counters' names, then their values. Read whole:
    // a file of /proc has no size, so atEnd() holds before the first read.
    QList<QByteArray> names;
    for (const QByteArray &line : snmp.readAll().split('\n')) {
        if (!line.startsWith("Tcp:"))
            continue;
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        if (names.isEmpty()) {
            names = fields;
            continue;
        }
        const int column = names.indexOf("CurrEstab");
        return column < 0 ? 0 : fields.value(column).toUInt();
    }
    return 0;
}

bool ULinuxAdapterSource::publicRouteIndex(uint &index) const
{
    // Any address of the public internet would do: the look-up sends
    // nothing.
    index = ULinuxNetlink::routeInterface(QStringLiteral("8.8.8.8"));
    return index != 0;
}

bool ULinuxAdapterSource::carriesOtherNetworks(const NetworkAdapterInfo &adapter) const
{
    // Hardware has no kind. A veth, macvlan or ipvlan is how a container
    // reaches the world, a vlan or bond is made of hardware.
    static const QStringList ownKinds{QStringLiteral("veth"), QStringLiteral("macvlan"), QStringLiteral("ipvlan"),
                                      QStringLiteral("vlan"), QStringLiteral("bond"), QStringLiteral("team")};
    const QString kind = linkKind(adapter);
    if (!kind.isEmpty())
        return !ownKinds.contains(kind);
    // Links without a kind that still are tunnels: tun devices of old
    // kernels and point-to-point protocols.
    const QString link = path(QStringLiteral("sys/class/net/")) + adapter.adapterName + QLatin1Char('/');
    switch (readTrimmed(link + QStringLiteral("type")).toUInt()) {
    case ARPHRD_NONE:
    case ARPHRD_PPP:
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
        return true;
    default:
        return QFile::exists(link + QStringLiteral("tun_flags")) || QFile::exists(link + QStringLiteral("bridge"));
    }
}

QString ULinuxAdapterSource::linkKind(const NetworkAdapterInfo &adapter) const
{
    return ULinuxNetlink::linkKind(adapter.index);
}

uint ULinuxAdapterSource::adapterType(uint linkType)
{
    switch (linkType) {
    case ARPHRD_ETHER:
        return NetworkAdapterInfo::Ethernet;
    case ARPHRD_IEEE802_TR:
        return NetworkAdapterInfo::TokenRing;
    case ARPHRD_FDDI:
        return NetworkAdapterInfo::Fddi;
    case ARPHRD_PPP:
        return NetworkAdapterInfo::Ppp;
    case ARPHRD_LOOPBACK:
        return NetworkAdapterInfo::Loopback;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
    case ARPHRD_SLIP6:
    case ARPHRD_CSLIP6:
        return NetworkAdapterInfo::Slip;
    default:
        return NetworkAdapterInfo::Other;
    }
}

QList<ULinuxAdapterSource::Ipv4Address> ULinuxAdapterSource::ipv4Addresses() const
{
    QList<Ipv4Address> addresses;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        addresses.append({QString::fromLocal8Bit(entry->ifa_name), ipv4Text(entry->ifa_addr),
                          ipv4Text(entry->ifa_netmask)});
    }
    freeifaddrs(list);
    return addresses;
}

QString ULinuxAdapterSource::path(const QString &relativePath) const
{
    return m_root + QLatin1Char('/') + relativePath;
}

QString ULinuxAdapterSource::defaultGateway(const QString &interfaceName) const
{
    QFile routes(path(QStringLiteral("proc/net/route")));
    if (!routes.open(QIODevice::ReadOnly))
        return QString();
    routes.readLine(); // column names
    while (!routes.atEnd()) {
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
        const QList<QByteArray> fields = routes.readLine().simplified().split(' ');
        if (fields.size() < 8 || QString::fromLocal8Bit(fields.at(0)) != interfaceName)
            continue;
        bool ok = false;
        const uint flags = fields.at(3).toUInt(&ok, 16);
        const uint destination = fields.at(1).toUInt(nullptr, 16);
        const uint mask = fields.at(7).toUInt(nullptr, 16);
        const uint RouteUp = 0x1;
        const uint RouteGateway = 0x2;
        if (!ok || destination != 0 || mask != 0 || (flags & (RouteUp | RouteGateway)) != (RouteUp | RouteGateway))
            continue;
        // The kernel prints the address in network byte order read as a
        // host integer, so its bytes in memory are already in order.
        in_addr gateway;
        gateway.s_addr = fields.at(2).toUInt(nullptr, 16);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &gateway, text, sizeof text))
            return QString::fromLatin1(text);
    }
    return QString();
}

QString ULinuxAdapterSource::decimalHardwareAddress(const QByteArray &sysfsAddress, int length)
{
    const QList<QByteArray> bytes = sysfsAddress.split(':');
    if (length <= 0 || bytes.size() < length)
        return QString();
    QStringList decimal;
    for (int i = 0; i < length; ++i) {
        bool ok = false;
        const uint value = bytes.at(i).toUInt(&ok, 16);
        if (!ok || value > 0xff)
            return QString();
        decimal.append(QString::number(value));
    }
    return decimal.join(QLatin1Char('-'));
}

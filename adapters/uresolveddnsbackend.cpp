/*
 * Reads and changes the DNS servers of network links by running resolvectl and parsing its list,
 * with links identified by adapter index. Reading also compares that list with the link's DHCP
 * lease file to tell servers set by hand from leased ones. Restoring reverts the link first and
 * sets the saved servers only if they do not come back by themselves.
 */
#include "uresolveddnsbackend.h"

#include "usystemcommand.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

const QString Resolvectl = QStringLiteral("resolvectl");

// A server may carry a port and a TLS name: "1.1.1.1:853#one.one.one.one".
QString serverAddress(const QString &entry)
{
    static const QRegularExpression decorated(QStringLiteral("\\A([0-9.]+)(?::[0-9]+)?(?:#.*)?\\z"));
    const QRegularExpressionMatch match = decorated.match(entry);
    return match.hasMatch() ? match.captured(1) : entry;
}

// The IPv4 servers' addresses of a link's list.
QStringList ipv4Only(const QStringList &servers)
{
    QStringList ipv4;
    for (const QString &server : servers) {
        const QString address = serverAddress(server);
        if (isDottedIpv4(address))
            ipv4.append(address);
    }
    return ipv4;
}

} // namespace

UResolvedDnsBackend::UResolvedDnsBackend(const QString &root)
    : m_root(QDir::cleanPath(root))
{
}

bool UResolvedDnsBackend::isRunning()
{
    // The exit code alone decides; the listing is not looked at.
    return USystemCommand::run(Resolvectl, {QStringLiteral("dns")});
}

bool UResolvedDnsBackend::readDns(QList<NetworkAdapterInfo> &adapters) const
{
    QHash<uint, QStringList> servers;
    if (!linkServers(servers))
        return false;
    for (NetworkAdapterInfo &adapter : adapters) {
        const QStringList linkList = ipv4Only(servers.value(adapter.index));
        takeServers(adapter, linkList);
        const QHash<QString, QString> leaseValues = lease(adapter.index);
        const QStringList leased =
            ipv4Only(leaseValues.value(QStringLiteral("DNS")).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        adapter.dnsStatic = !linkList.isEmpty() && linkList != leased;
        // A lease file with at least one value is taken as the sign of DHCP.
        adapter.dhcpEnabled = !leaseValues.isEmpty();
        adapter.dhcpServer = leaseValues.value(QStringLiteral("SERVER_ADDRESS"));
    }
    return true;
}

QList<NetworkAdapterInfo> UResolvedDnsBackend::managedAdapters(const QList<NetworkAdapterInfo> &adapters) const
{
    QHash<uint, QStringList> servers;
    if (!linkServers(servers))
        return QList<NetworkAdapterInfo>();
    // A link that is listed without servers is managed too, since linkServers keeps it with an
    // empty list.
    return adaptersWhere(adapters, [&](const NetworkAdapterInfo &adapter) { return servers.contains(adapter.index); });
}

bool UResolvedDnsBackend::setAutomatic(const NetworkAdapterInfo &adapter) const
{
    // Drops the link's settings made through resolvectl, which returns it to what its network
    // service provides.
    return USystemCommand::run(Resolvectl, {QStringLiteral("revert"), QString::number(adapter.index)});
}

bool UResolvedDnsBackend::setManual(const NetworkAdapterInfo &adapter, const QString &preferred,
                                    const QString &alternate) const
{
    return setLinkServers(adapter, givenServers(preferred, alternate));
}

QString UResolvedDnsBackend::name() const
{
    return QStringLiteral("systemd-resolved");
}

bool UResolvedDnsBackend::saveSettings(const NetworkAdapterInfo &adapter, QJsonObject &settings) const
{
    QHash<uint, QStringList> servers;
    if (!linkServers(servers) || !servers.contains(adapter.index))
        return false;
    // Saved as listed, including the IPv6 servers, ports and TLS names that readDns leaves out.
    settings = QJsonObject{{QStringLiteral("servers"), QJsonArray::fromStringList(servers.value(adapter.index))}};
    return true;
}

bool UResolvedDnsBackend::restoreSettings(const NetworkAdapterInfo &adapter, const QJsonObject &settings) const
{
    QStringList kept;
    // Filled twice: first to see whether the link still exists, then after the revert to see which
    // servers it has.
    QHash<uint, QStringList> servers;
    if (!keptServers(settings.value(QStringLiteral("servers")), kept) || !linkServers(servers))
        return false;
    // A link's settings go with the link.
    if (!servers.contains(adapter.index))
        return true;
    // The link's own network service may give it those servers again;
    // what it does not give is set as they were.
    if (!setAutomatic(adapter) || !linkServers(servers))
        return false;
    // With nothing saved the revert is enough. If the same servers came back, setting them again
    // would turn automatic servers into manual ones, so that is avoided.
    return kept.isEmpty() || servers.value(adapter.index) == kept || setLinkServers(adapter, kept);
}

bool UResolvedDnsBackend::setLinkServers(const NetworkAdapterInfo &adapter, const QStringList &servers)
{
    // With no servers after the index resolvectl only shows the link's list, so an empty list
    // cannot clear it; restoreSettings relies on the revert for that.
    return USystemCommand::run(Resolvectl, QStringList{QStringLiteral("dns"), QString::number(adapter.index)}
                                               + servers);
}

bool UResolvedDnsBackend::linkServers(QHash<uint, QStringList> &servers)
{
    servers.clear();
    QByteArray output;
    if (!USystemCommand::run(Resolvectl, {QStringLiteral("dns")}, &output))
        return false;
    // "Link 2 (eth0): 192.168.1.1 fe80::1%eth0"; the "Global:" line is not
    // an adapter's. A name may hold brackets but never a colon or a blank
    // (the kernel refuses those), so the first colon ends it.
    static const QRegularExpression linkLine(QStringLiteral("\\ALink ([0-9]+) \\([^:\\s]*\\):(.*)\\z"));
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = linkLine.match(line.trimmed());
        if (!match.hasMatch())
            continue;
        // "Link 3 (wlan0):" is stored as 3 with an empty list, so contains() tells a known link
        // without servers from an unknown one.
        servers.insert(match.captured(1).toUInt(), match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return true;
}

QHash<QString, QString> UResolvedDnsBackend::lease(uint index) const
{
    QHash<QString, QString> values;
    QFile file(m_root + QStringLiteral("/run/systemd/netif/leases/") + QString::number(index));
    // Without a lease file the hash stays empty, which readDns reads as DHCP being off.
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const int equals = line.indexOf(QLatin1Char('='));
        // Comment lines and lines without a key are skipped; the value keeps any later equals
        // signs.
        if (equals > 0 && !line.startsWith(QLatin1Char('#')))
            values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}

/*
 * Reads and changes the IPv4 DNS settings of adapters by running nmcli and parsing its terse
 * output. Reading and writing both begin by mapping device names to the UUIDs of their active
 * profiles, because the servers set by hand live in the profile and not in the device. A change is
 * written to the profile first and then reapplied to the device. Nothing is held between calls, so
 * a lookup reflects the connections at that moment.
 */
#include "unmclidnsbackend.h"

#include "usystemcommand.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

const QString Nmcli = QStringLiteral("nmcli");

// A line of terse output with escaping on: fields are split at unescaped
// colons, and "\:" and "\\" stand for the characters themselves.
QStringList splitTerse(const QString &line)
{
    // Starting with one empty field keeps last() valid and makes an empty line yield one empty
    // field. For example, "eth0:a\:b" becomes "eth0" and "a:b".
    QStringList fields{QString()};
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // The extra step past the escaped character keeps it from being tested as a separator. A
        // backslash at the very end has nothing to escape and is kept as text.
        if (c == QLatin1Char('\\') && i + 1 < line.size())
            fields.last() += line.at(++i);
        else if (c == QLatin1Char(':'))
            fields.append(QString());
        else
            fields.last() += c;
    }
    return fields;
}

// The lines of "nmcli -t -e yes ...", each split into its fields.
bool terseRows(const QStringList &arguments, QList<QStringList> &rows)
{
    // Cleared before the command runs, so a failure leaves no rows from an earlier call.
    rows.clear();
    QByteArray output;
    if (!USystemCommand::run(Nmcli, QStringList{QStringLiteral("-t"), QStringLiteral("-e"), QStringLiteral("yes")}
                                        + arguments,
                             &output))
        return false;
    // Empty lines are dropped here, since splitTerse would turn the one after the final newline
    // into a row with a single empty field.
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows.append(splitTerse(line));
    return true;
}

// "nmcli -t -e yes -f ... show" prints one "NAME:value" or "NAME[n]:value"
// line per value; the values of one name are gathered in order.
bool showFields(const QStringList &arguments, QHash<QString, QStringList> &fields)
{
    // Values are added to whatever fields already holds, so callers pass an empty hash. A failed
    // command leaves it untouched.
    QList<QStringList> rows;
    if (!terseRows(arguments, rows))
        return false;
    for (const QStringList &parts : qAsConst(rows)) {
        if (parts.size() < 2)
            continue;
        // "IP4.DNS[1]" and "IP4.DNS[2]" both gather under "IP4.DNS". Without a bracket indexOf
        // gives -1, and left(-1) returns the whole name.
        const QString name = parts.first().left(parts.first().indexOf(QLatin1Char('[')));
        // A value that held unescaped colons was split as well, so its pieces are joined again.
        fields[name].append(parts.mid(1).join(QLatin1Char(':')));
    }
    return true;
}

// A profile's DNS settings: its method, its own servers (comma-separated)
// and whether it ignores the servers DHCP gives.
bool profileFields(const QString &uuid, QHash<QString, QStringList> &fields)
{
    return showFields({QStringLiteral("-f"), QStringLiteral("ipv4.method,ipv4.dns,ipv4.ignore-auto-dns"),
                       QStringLiteral("connection"), QStringLiteral("show"), uuid},
                      fields);
}

QString localTime(qint64 secondsSinceEpoch)
{
    // The count is in UTC seconds; the text shows it in the process's local time zone.
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

bool UNmcliDnsBackend::isRunning()
{
    QByteArray output;
    // Both a zero exit code and the exact word are required. The word can be compared because
    // USystemCommand runs tools in the C locale.
    return USystemCommand::run(Nmcli, {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("RUNNING"),
                                       QStringLiteral("general")},
                               &output)
           && output.trimmed() == "running";
}

// Fails only when the list of connections cannot be read. An adapter without an active profile, or
// whose own queries fail, is passed over with its fields as they came.
bool UNmcliDnsBackend::readDns(QList<NetworkAdapterInfo> &adapters) const
{
    QHash<QString, QString> connections;
    if (!activeConnections(connections))
        return false;
    for (NetworkAdapterInfo &adapter : adapters) {
        const QString uuid = connections.value(adapter.adapterName);
        if (uuid.isEmpty())
            continue;
        QHash<QString, QStringList> device;
        QHash<QString, QStringList> profile;
        // Both queries must succeed before a field is written, so an adapter never mixes fresh
        // device values with a missing profile.
        if (!showFields({QStringLiteral("-f"), QStringLiteral("IP4,DHCP4"), QStringLiteral("device"),
                         QStringLiteral("show"), adapter.adapterName},
                        device)
            || !profileFields(uuid, profile))
            continue;
        // The servers in use, whether from the profile or from DHCP.
        takeServers(adapter, device.value(QStringLiteral("IP4.DNS")));
        adapter.dnsStatic = !profile.value(QStringLiteral("ipv4.dns")).value(0).isEmpty();
        adapter.dhcpEnabled = profile.value(QStringLiteral("ipv4.method")).value(0) == QLatin1String("auto");
        if (adapter.dhcpEnabled)
            readDhcp(adapter, device.value(QStringLiteral("DHCP4.OPTION")));
    }
    return true;
}

// A failed query gives an empty list, the same answer as when no adapter is managed.
QList<NetworkAdapterInfo> UNmcliDnsBackend::managedAdapters(const QList<NetworkAdapterInfo> &adapters) const
{
    QHash<QString, QString> connections;
    QSet<QString> external;
    if (!activeConnections(connections, &external))
        return QList<NetworkAdapterInfo>();
    // A device another program set up (a container's bridge, a VPN's
    // tunnel) shows as connected "externally": its settings are not ours
    // to change.
    return adaptersWhere(adapters, [&](const NetworkAdapterInfo &adapter) {
        return connections.contains(adapter.adapterName) && !external.contains(adapter.adapterName);
    });
}

bool UNmcliDnsBackend::setAutomatic(const NetworkAdapterInfo &adapter) const
{
    // An empty list clears the profile's own servers, and false lets the ones from DHCP count
    // again. Both are needed to undo setManual.
    return changeActiveConnection(adapter, QStringList(), false);
}

bool UNmcliDnsBackend::setManual(const NetworkAdapterInfo &adapter, const QString &preferred,
                                 const QString &alternate) const
{
    // Ignoring the automatic servers keeps DHCP's from being used beside the given ones.
    return changeActiveConnection(adapter, givenServers(preferred, alternate), true);
}

QString UNmcliDnsBackend::name() const
{
    return QStringLiteral("NetworkManager");
}

// The profile's UUID is saved with its servers, so restoreSettings can reach the same profile even
// after the device has moved to another. settings is assigned only once every query has succeeded.
bool UNmcliDnsBackend::saveSettings(const NetworkAdapterInfo &adapter, QJsonObject &settings) const
{
    QHash<QString, QString> connections;
    QHash<QString, QStringList> profile;
    if (!activeConnections(connections) || !connections.contains(adapter.adapterName)
        || !profileFields(connections.value(adapter.adapterName), profile))
        return false;
    settings = QJsonObject{
        {QStringLiteral("connection"), connections.value(adapter.adapterName)},
        {QStringLiteral("dns"), QJsonArray::fromStringList(profile.value(QStringLiteral("ipv4.dns"))
                                                               .value(0)
                                                               .split(QLatin1Char(','), Qt::SkipEmptyParts))},
        {QStringLiteral("ignoreAutoDns"),
         profile.value(QStringLiteral("ipv4.ignore-auto-dns")).value(0) == QLatin1String("yes")},
    };
    return true;
}

bool UNmcliDnsBackend::restoreSettings(const NetworkAdapterInfo &adapter, const QJsonObject &settings) const
{
    // The UUID comes from stored data and becomes an nmcli argument, so one that starts with a
    // dash is refused before it could be read as an option.
    const QString uuid = settings.value(QStringLiteral("connection")).toString();
    QStringList servers;
    if (uuid.isEmpty() || uuid.startsWith(QLatin1Char('-'))
        || !keptServers(settings.value(QStringLiteral("dns")), servers))
        return false;
    // Needed to tell whether the saved profile is still the one on this device. If eth0 was saved
    // with profile A and now runs B, A is rewritten and eth0 is not reapplied.
    QHash<QString, QString> connections;
    if (!activeConnections(connections))
        return false;
    // The profile keeps the settings while its device is away; the device
    // takes them when it is active with it.
    return changeConnection(uuid, connections.value(adapter.adapterName) == uuid ? adapter.adapterName : QString(),
                            servers, settings.value(QStringLiteral("ignoreAutoDns")).toBool());
}

bool UNmcliDnsBackend::activeConnections(QHash<QString, QString> &connections, QSet<QString> *external)
{
    connections.clear();
    QList<QStringList> rows;
    if (!terseRows({QStringLiteral("-f"), QStringLiteral("DEVICE,STATE,CON-UUID"), QStringLiteral("device"),
                    QStringLiteral("status")},
                   rows))
        return false;
    for (const QStringList &fields : qAsConst(rows)) {
        // nmcli would read a device name that begins with a dash as one of
        // its options: such a device is left alone.
        if (fields.size() < 3 || fields.at(1) == QLatin1String("unmanaged") || fields.at(2).isEmpty()
            || fields.at(0).startsWith(QLatin1Char('-')))
            continue;
        // Externally connected devices go into the map too, so readDns still reports them;
        // managedAdapters filters them out through the second set.
        connections.insert(fields.at(0), fields.at(2));
        if (external && fields.at(1) == QLatin1String("connected (externally)"))
            external->insert(fields.at(0));
    }
    return true;
}

// The UUID is looked up at the time of the change, so the profile now active is the one modified.
// Without an active profile nothing is changed and the result is false.
bool UNmcliDnsBackend::changeActiveConnection(const NetworkAdapterInfo &adapter, const QStringList &servers,
                                              bool ignoreAutomatic)
{
    QHash<QString, QString> connections;
    return activeConnections(connections) && connections.contains(adapter.adapterName)
           && changeConnection(connections.value(adapter.adapterName), adapter.adapterName, servers,
                               ignoreAutomatic);
}

// A failed modify stops before the reapply. When only the reapply fails the result is also false,
// but the profile already holds the new settings.
bool UNmcliDnsBackend::changeConnection(const QString &uuid, const QString &device, const QStringList &servers,
                                        bool ignoreAutomatic)
{
    // The profile changes at once; the device takes it on reapply.
    return USystemCommand::run(Nmcli, {QStringLiteral("connection"), QStringLiteral("modify"), uuid,
                                       QStringLiteral("ipv4.dns"), servers.join(QLatin1Char(',')),
                                       QStringLiteral("ipv4.ignore-auto-dns"),
                                       ignoreAutomatic ? QStringLiteral("yes") : QStringLiteral("no")})
           && (device.isEmpty()
               || USystemCommand::run(Nmcli, {QStringLiteral("device"), QStringLiteral("reapply"), device}));
}

void UNmcliDnsBackend::readDhcp(NetworkAdapterInfo &adapter, const QStringList &options)
{
    // Options read "name = value".
    QHash<QString, QString> values;
    for (const QString &option : options) {
        // Only the first equals sign separates, so later ones stay in the value. Lines without a
        // name before it are skipped.
        const int equals = option.indexOf(QLatin1Char('='));
        if (equals > 0)
            values.insert(option.left(equals).trimmed(), option.mid(equals + 1).trimmed());
    }
    adapter.dhcpServer = values.value(QStringLiteral("dhcp_server_identifier"));
    bool expiryKnown = false;
    // The expiry is in seconds since the epoch. A missing option is an empty string, which fails
    // to parse and leaves both lease times untouched.
    const qint64 expiry = values.value(QStringLiteral("expiry")).toLongLong(&expiryKnown);
    if (!expiryKnown)
        return;
    adapter.leaseExpires = localTime(expiry);
    bool leaseKnown = false;
    // The start of the lease is worked out backwards: an expiry of 1700003600 with a lease time of
    // 3600 gives 1700000000.
    const qint64 leaseTime = values.value(QStringLiteral("dhcp_lease_time")).toLongLong(&leaseKnown);
    if (leaseKnown)
        adapter.leaseObtained = localTime(expiry - leaseTime);
}

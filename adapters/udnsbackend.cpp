/*
 * Chooses the DNS service by asking which one runs, and holds the list and text helpers its
 * implementations share. Server lists pass through takeServers on their way into a record, while
 * kept settings pass through keptServers, which tests each entry with isServerEntry.
 */
#include "udnsbackend.h"

#include "unmclidnsbackend.h"
#include "uresolvconfdnsbackend.h"
#include "uresolveddnsbackend.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <arpa/inet.h>

std::unique_ptr<UDnsBackend> UDnsBackend::detect(const QString &root)
{
    // The order matters: NetworkManager and systemd-resolved can run together, and asking for the
    // latter first would pass over the one in charge.
    if (UNmcliDnsBackend::isRunning())
        return std::make_unique<UNmcliDnsBackend>();
    if (UResolvedDnsBackend::isRunning())
        return std::make_unique<UResolvedDnsBackend>(root);
    return std::make_unique<UResolvConfDnsBackend>(root);
}

std::unique_ptr<UDnsBackend> UDnsBackend::running(const QString &name, const QString &root)
{
    std::unique_ptr<UDnsBackend> inCharge = detect(root);
    if (inCharge->name() == name)
        return inCharge;
    // NetworkManager may hand the names to systemd-resolved, which then runs
    // beside it.
    std::unique_ptr<UDnsBackend> resolved = std::make_unique<UResolvedDnsBackend>(root);
    if (resolved->name() == name && UResolvedDnsBackend::isRunning())
        return resolved;
    // The resolv.conf backend can only come from detect, so its name gives nothing while either
    // service runs.
    return nullptr;
}

void UDnsBackend::takeServers(NetworkAdapterInfo &adapter, const QStringList &servers)
{
    adapter.preferredDns.clear();
    adapter.alternateDns.clear();
    for (const QString &server : servers) {
        if (!isDottedIpv4(server))
            continue;
        if (adapter.preferredDns.isEmpty()) {
            adapter.preferredDns = server;
        } else {
            adapter.alternateDns = server;
            return;
        }
    }
}

QStringList UDnsBackend::givenServers(const QString &preferred, const QString &alternate)
{
    QStringList servers{preferred, alternate};
    servers.removeAll(QString());
    return servers;
}

QList<NetworkAdapterInfo> UDnsBackend::adaptersWhere(const QList<NetworkAdapterInfo> &adapters,
                                                     const std::function<bool(const NetworkAdapterInfo &)> &test)
{
    QList<NetworkAdapterInfo> chosen;
    for (const NetworkAdapterInfo &adapter : adapters) {
        if (test(adapter))
            chosen.append(adapter);
    }
    return chosen;
}

bool UDnsBackend::isServerEntry(const QString &entry)
{
    // Group 1 is IPv4, group 2 bracketed IPv6 and group 3 bare IPv6. A port after IPv6 needs the
    // brackets, since its colon would otherwise read as part of the address.
    static const QRegularExpression decorated(QStringLiteral(
        "\\A(?:([0-9.]+)(?::[0-9]{1,5})?|\\[([0-9A-Fa-f:.]+)\\](?::[0-9]{1,5})?|([0-9A-Fa-f:.]+))"
        "(?:%[A-Za-z0-9_.-]+)?(?:#[A-Za-z0-9.-]+)?\\z"));
    const QRegularExpressionMatch match = decorated.match(entry);
    if (!match.hasMatch())
        return false;
    // The pattern only limits the characters, so "999.1" gets this far and is refused here.
    if (!match.captured(1).isEmpty())
        return isDottedIpv4(match.captured(1));
    const QString ipv6 = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
    in6_addr address;
    return ::inet_pton(AF_INET6, ipv6.toLatin1().constData(), &address) == 1;
}

bool UDnsBackend::keptServers(const QJsonValue &value, QStringList &servers)
{
    // After a false return the list holds the entries before the refused one and must not be used.
    // A value that is not an array counts as an empty list and succeeds.
    servers.clear();
    for (const QJsonValue &item : value.toArray()) {
        if (!isServerEntry(item.toString()))
            return false;
        servers.append(item.toString());
    }
    return true;
}

/*
 * Picks the DNS backend for the running system and holds the helpers for server lists and adapter
 * filtering.
 */
#include "udnsbackend.h"

#include "unmclidnsbackend.h"
#include "uresolvconfdnsbackend.h"
#include "uresolveddnsbackend.h"

std::unique_ptr<UDnsBackend> UDnsBackend::detect(const QString &root)
{
    // The order matters: when both services run, the nmcli backend wins. The last one is not
    // tested and serves as the fallback.
    if (UNmcliDnsBackend::isRunning())
        return std::make_unique<UNmcliDnsBackend>();
    if (UResolvedDnsBackend::isRunning())
        return std::make_unique<UResolvedDnsBackend>(root);
    return std::make_unique<UResolvConfDnsBackend>(root);
}

void UDnsBackend::takeServers(NetworkAdapterInfo &adapter, const QStringList &servers)
{
    adapter.preferredDns.clear();
    adapter.alternateDns.clear();
    for (const QString &server : servers) {
        // A skipped entry takes no slot: of one IPv6 server followed by three IPv4 ones, the first
        // two IPv4 are taken.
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
    // An empty alternate leaves a list of one; two empty texts leave an empty list.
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

#include "udnsbackend.h"

#include "unmclidnsbackend.h"
#include "uresolvconfdnsbackend.h"
#include "uresolveddnsbackend.h"

std::unique_ptr<UDnsBackend> UDnsBackend::detect(const QString &root)
{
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

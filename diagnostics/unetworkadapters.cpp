/*
 * Answers adapter queries by combining a list from the adapter source with server addresses from
 * the DNS backend. The single-adapter lookups share pick(), which walks a fresh list with a
 * caller's preference rule and then reads DNS for the winner only. A failed listing fails the
 * query, whereas a failed DNS read does so only in readDnsServers().
 */
#include "unetworkadapters.h"

#include "udnsbackend.h"
#include "ulinuxadaptersource.h"

// Both are held by reference and must outlive this object.
UNetworkAdapters::UNetworkAdapters(const UAdapterSource &source, const UDnsBackend &backend)
    : m_source(source)
    , m_backend(backend)
{
}

bool UNetworkAdapters::list(QList<NetworkAdapterInfo> &adapters) const
{
    if (!m_source.listAdapters(adapters))
        return false;
    // An adapter whose servers cannot be read is still an adapter.
    m_backend.readDns(adapters);
    return true;
}

// True means the list could be read. If no index matches, the name is left as it was.
bool UNetworkAdapters::readFriendlyName(NetworkAdapterInfo &adapter) const
{
    QList<NetworkAdapterInfo> adapters;
    if (!m_source.listAdapters(adapters))
        return false;
    for (const NetworkAdapterInfo &listed : qAsConst(adapters)) {
        if (listed.index == adapter.index) {
            adapter.friendlyName = listed.friendlyName;
            break;
        }
    }
    return true;
}

bool UNetworkAdapters::readDnsServers(NetworkAdapterInfo &adapter) const
{
    // The backend works on lists, so the adapter goes through a list of one and is copied back
    // only on success.
    QList<NetworkAdapterInfo> one{adapter};
    if (!m_backend.readDns(one))
        return false;
    adapter = one.first();
    return true;
}

bool UNetworkAdapters::current(NetworkAdapterInfo &adapter) const
{
    // A failed lookup thus leaves a reset adapter, while findByIndex() and findByName() leave the
    // caller's untouched.
    adapter.reset();
    // Whether it is connected or carries the default route plays no part.
    return pick(adapter, [](const NetworkAdapterInfo &candidate, const NetworkAdapterInfo *picked) {
        // The lowest index wins: from 3, 2, 5 the pick moves from 3 to 2 and stays there.
        return !picked || candidate.index < picked->index;
    });
}

bool UNetworkAdapters::findByIndex(uint index, NetworkAdapterInfo &adapter) const
{
    return pick(adapter, [index](const NetworkAdapterInfo &candidate, const NetworkAdapterInfo *picked) {
        return !picked && candidate.index == index;
    });
}

bool UNetworkAdapters::findByName(const QString &name, NetworkAdapterInfo &adapter) const
{
    return pick(adapter, [&name](const NetworkAdapterInfo &candidate, const NetworkAdapterInfo *picked) {
        // The first match in list order is kept, and "ETH0" finds "eth0".
        return !picked && candidate.friendlyName.compare(name, Qt::CaseInsensitive) == 0;
    });
}

uint UNetworkAdapters::establishedTcpConnectionCount() const
{
    return m_source.establishedTcpConnectionCount();
}

bool UNetworkAdapters::pick(NetworkAdapterInfo &adapter,
                            const std::function<bool(const NetworkAdapterInfo &, const NetworkAdapterInfo *)> &better) const
{
    QList<NetworkAdapterInfo> adapters;
    if (!m_source.listAdapters(adapters))
        return false;
    // Points into the local list, which must stay unchanged until the winner is copied out.
    const NetworkAdapterInfo *picked = nullptr;
    for (const NetworkAdapterInfo &candidate : qAsConst(adapters)) {
        if (better(candidate, picked))
            picked = &candidate;
    }
    if (!picked)
        return false;
    // Only the chosen adapter's servers are asked for.
    adapter = *picked;
    // The result is ignored on purpose: an adapter was found even if its servers cannot be read.
    readDnsServers(adapter);
    return true;
}

const UDnsBackend &UNetworkAdapters::backend() const
{
    return m_backend;
}

const UNetworkAdapters &UNetworkAdapters::platform()
{
    // The order matters: adapters refers to the two objects before it, and statics are destroyed
    // in reverse, so it goes first.
    static const ULinuxAdapterSource source;
    static const std::unique_ptr<UDnsBackend> backend = UDnsBackend::detect();
    static const UNetworkAdapters adapters(source, *backend);
    return adapters;
}

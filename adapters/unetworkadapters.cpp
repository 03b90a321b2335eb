/*
 * Joins the links an adapter source lists with the servers a DNS backend reads, and searches the
 * result. The finders share findFirst, which lists afresh on every call, so nothing is cached
 * between calls. Source and backend are held by reference and must outlive the object.
 */
#include "unetworkadapters.h"

#include "udnsbackend.h"
#include "ulinuxadaptersource.h"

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
    // True means that the adapters could be listed; if none has this index, the name stays as it
    // was.
    return true;
}

bool UNetworkAdapters::readDnsServers(NetworkAdapterInfo &adapter) const
{
    // The backend works on lists, so the record travels in a list of one. It is copied back only
    // on success, and a failed read leaves the caller's record unchanged.
    QList<NetworkAdapterInfo> one{adapter};
    if (!m_backend.readDns(one))
        return false;
    adapter = one.first();
    return true;
}

bool UNetworkAdapters::current(NetworkAdapterInfo &adapter) const
{
    // findFirst leaves the record alone when nothing matches, so without this a caller would still
    // see the previous adapter after a failure.
    adapter.reset();
    uint index = 0;
    // The route look-up must come first, as it sets the index. The result is also false when the
    // route's interface is not among the listed adapters.
    return m_source.publicRouteIndex(index) && findByIndex(index, adapter);
}

bool UNetworkAdapters::findByIndex(uint index, NetworkAdapterInfo &adapter) const
{
    return findFirst(adapter, [index](const NetworkAdapterInfo &candidate) { return candidate.index == index; });
}

bool UNetworkAdapters::findByName(const QString &name, NetworkAdapterInfo &adapter) const
{
    return findFirst(adapter, [&name](const NetworkAdapterInfo &candidate) {
        return candidate.friendlyName.compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool UNetworkAdapters::findByAdapterName(const QString &name, NetworkAdapterInfo &adapter) const
{
    // Case counts here, unlike in findByName: "ETH0" does not find "eth0".
    return findFirst(adapter, [&name](const NetworkAdapterInfo &candidate) { return candidate.adapterName == name; });
}

uint UNetworkAdapters::establishedTcpConnectionCount() const
{
    return m_source.establishedTcpConnectionCount();
}

bool UNetworkAdapters::carriesOtherNetworks(const NetworkAdapterInfo &adapter) const
{
    return m_source.carriesOtherNetworks(adapter);
}

bool UNetworkAdapters::findFirst(NetworkAdapterInfo &adapter,
                                 const std::function<bool(const NetworkAdapterInfo &)> &matches) const
{
    QList<NetworkAdapterInfo> adapters;
    if (!m_source.listAdapters(adapters))
        return false;
    // The first match in the source's order wins. A failed DNS read still counts as found, with
    // the DNS fields as the source left them.
    for (const NetworkAdapterInfo &candidate : qAsConst(adapters)) {
        if (matches(candidate)) {
            // Only the chosen adapter's servers are asked for.
            adapter = candidate;
            readDnsServers(adapter);
            return true;
        }
    }
    return false;
}

QString UNetworkAdapters::kind(const NetworkAdapterInfo &adapter) const
{
    // A link made by software gives its own kind, such as "veth"; an Ethernet card has none and
    // gives "ETHERNET".
    const QString made = m_source.linkKind(adapter);
    return made.isEmpty() ? adapter.typeText() : made;
}

const UDnsBackend &UNetworkAdapters::backend() const
{
    return m_backend;
}

UNetworkAdapters UNetworkAdapters::withBackend(const UDnsBackend &backend) const
{
    // The new object shares this one's source and only borrows the backend, which the caller must
    // keep alive.
    return UNetworkAdapters(m_source, backend);
}

const UNetworkAdapters &UNetworkAdapters::platform()
{
    // Built on the first call, in this order, and destroyed in reverse, so the adapters go before
    // the source and backend they refer to. The service is therefore detected once per process,
    // and a later change of service is not noticed here.
    static const ULinuxAdapterSource source;
    static const std::unique_ptr<UDnsBackend> backend = UDnsBackend::detect();
    static const UNetworkAdapters adapters(source, *backend);
    return adapters;
}

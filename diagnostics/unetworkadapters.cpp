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
    return true;
}

bool UNetworkAdapters::readDnsServers(NetworkAdapterInfo &adapter) const
{
    QList<NetworkAdapterInfo> one{adapter};
    if (!m_backend.readDns(one))
        return false;
    adapter = one.first();
    return true;
}

bool UNetworkAdapters::current(NetworkAdapterInfo &adapter) const
{
    adapter.reset();
    QList<NetworkAdapterInfo> adapters;
    if (!list(adapters) || adapters.isEmpty())
        return false;
    // Whether it is connected or carries the default route plays no part.
    const NetworkAdapterInfo *smallest = &adapters.first();
    for (const NetworkAdapterInfo &candidate : qAsConst(adapters)) {
        if (candidate.index < smallest->index)
            smallest = &candidate;
    }
    adapter = *smallest;
    return true;
}

bool UNetworkAdapters::findByIndex(uint index, NetworkAdapterInfo &adapter) const
{
    QList<NetworkAdapterInfo> adapters;
    if (!list(adapters))
        return false;
    for (const NetworkAdapterInfo &candidate : qAsConst(adapters)) {
        if (candidate.index == index) {
            adapter = candidate;
            return true;
        }
    }
    return false;
}

bool UNetworkAdapters::findByName(const QString &name, NetworkAdapterInfo &adapter) const
{
    QList<NetworkAdapterInfo> adapters;
    if (!list(adapters))
        return false;
    for (const NetworkAdapterInfo &candidate : qAsConst(adapters)) {
        if (candidate.friendlyName.compare(name, Qt::CaseInsensitive) == 0) {
            adapter = candidate;
            return true;
        }
    }
    return false;
}

uint UNetworkAdapters::establishedTcpConnectionCount() const
{
    return m_source.establishedTcpConnectionCount();
}

const UDnsBackend &UNetworkAdapters::backend() const
{
    return m_backend;
}

const UNetworkAdapters &UNetworkAdapters::platform()
{
    static const ULinuxAdapterSource source;
    static const std::unique_ptr<UDnsBackend> backend = UDnsBackend::detect();
    static const UNetworkAdapters adapters(source, *backend);
    return adapters;
}

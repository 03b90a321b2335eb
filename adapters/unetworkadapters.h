#pragma once

#include "networkadapterinfo.h"

#include <functional>

class UAdapterSource;
class UDnsBackend;

// The adapter functions over one adapter source and one DNS service. Every
// call reads the adapters anew; nothing is cached.
class UNetworkAdapters
{
public:
    UNetworkAdapters(const UAdapterSource &source, const UDnsBackend &backend);

    bool list(QList<NetworkAdapterInfo> &adapters) const;
    bool readFriendlyName(NetworkAdapterInfo &adapter) const;
    bool readDnsServers(NetworkAdapterInfo &adapter) const;
    // The adapter that traffic to the public internet leaves through.
    bool current(NetworkAdapterInfo &adapter) const;
    bool findByIndex(uint index, NetworkAdapterInfo &adapter) const;
    // The friendly name compared without regard to case.
    bool findByName(const QString &name, NetworkAdapterInfo &adapter) const;
    // The system's own name of the adapter, exactly.
    bool findByAdapterName(const QString &name, NetworkAdapterInfo &adapter) const;
    uint establishedTcpConnectionCount() const;
    bool carriesOtherNetworks(const NetworkAdapterInfo &adapter) const;
    // What made the adapter ("veth", "bridge", ...), or for hardware its
    // type ("ETHERNET", ...): never empty.
    QString kind(const NetworkAdapterInfo &adapter) const;

    const UDnsBackend &backend() const;
    // The same adapters with their DNS settings read through another service.
    UNetworkAdapters withBackend(const UDnsBackend &backend) const;

    // The running system's adapters and DNS service, detected once.
    static const UNetworkAdapters &platform();

private:
    // Lists the adapters and takes the first that matches, with its DNS
    // fields read.
    bool findFirst(NetworkAdapterInfo &adapter, const std::function<bool(const NetworkAdapterInfo &)> &matches) const;

    const UAdapterSource &m_source;
    const UDnsBackend &m_backend;
};

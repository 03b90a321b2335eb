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
    bool current(NetworkAdapterInfo &adapter) const;
    bool findByIndex(uint index, NetworkAdapterInfo &adapter) const;
    bool findByName(const QString &name, NetworkAdapterInfo &adapter) const;
    uint establishedTcpConnectionCount() const;

    const UDnsBackend &backend() const;

    // The running system's adapters and DNS service, detected once.
    static const UNetworkAdapters &platform();

private:
    // Lists the adapters and keeps the one that "better" prefers to the one
    // picked so far (none at first), with its DNS fields read.
    bool pick(NetworkAdapterInfo &adapter,
              const std::function<bool(const NetworkAdapterInfo &, const NetworkAdapterInfo *)> &better) const;

    const UAdapterSource &m_source;
    const UDnsBackend &m_backend;
};

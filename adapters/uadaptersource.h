#pragma once

#include "networkadapterinfo.h"

// Where the adapters and the TCP connection count come from: one
// implementation per platform.
class UAdapterSource
{
public:
    virtual ~UAdapterSource() = default;

    // Every IPv4 adapter in the system's order with all fields but the DNS
    // and DHCP ones; false when the adapters cannot be read.
    virtual bool listAdapters(QList<NetworkAdapterInfo> &adapters) const = 0;
    virtual uint establishedTcpConnectionCount() const = 0;
    // The index of the adapter that traffic to the public internet leaves
    // through, as the system's routing decides it; false when nothing is
    // routed there.
    virtual bool publicRouteIndex(uint &index) const = 0;
    // Whether the adapter carries other networks rather than this
    // machine's own: a tunnel, a bridge or another device the system made
    // up for them.
    virtual bool carriesOtherNetworks(const NetworkAdapterInfo &adapter) const = 0;
    // What made the adapter, as the system names it ("veth", "bridge",
    // "tun", ...); empty for hardware.
    virtual QString linkKind(const NetworkAdapterInfo &adapter) const = 0;
};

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
};

#pragma once

#include <QString>

// Questions to the kernel's routing service (rtnetlink) of this process's
// network namespace. Each asks once and waits two seconds at most.
class ULinuxNetlink
{
public:
    // The index of the interface the kernel sends a packet for the IPv4
    // address (dotted) through, policy rules included; 0 when it has no
    // route there.
    static uint routeInterface(const QString &ipv4Address);
    // What made the link ("veth", "bridge", "tun", ...); empty for a
    // hardware adapter and when the link is unknown.
    static QString linkKind(uint index);
};

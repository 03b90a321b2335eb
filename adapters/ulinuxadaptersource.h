#pragma once

#include "uadaptersource.h"

// The adapters as the Linux kernel shows them to this process's network
// namespace: links from sysfs, addresses from getifaddrs, the default
// gateway from /proc/net/route. Files are read below a root folder so that
// tests can hand it a fixture tree.
class ULinuxAdapterSource : public UAdapterSource
{
public:
    struct Ipv4Address
    {
        QString interfaceName;
        QString address;
        QString mask;
    };

    explicit ULinuxAdapterSource(const QString &root = QStringLiteral("/"));

    bool listAdapters(QList<NetworkAdapterInfo> &adapters) const override;
    // TCP connections in ESTABLISHED or CLOSE_WAIT, IPv6 ones included, as
    // the kernel counts them in /proc/net/snmp.
    uint establishedTcpConnectionCount() const override;
    // The kernel's route look-up for a public IPv4 address; policy rules
    // (a VPN's own routing table, for one) take part in it.
    bool publicRouteIndex(uint &index) const override;
    // By what made the link: hardware, and the links containers and
    // virtual LANs reach the world through, are the machine's own; bridges,
    // tunnels and other made-up links are not.
    bool carriesOtherNetworks(const NetworkAdapterInfo &adapter) const override;
    QString linkKind(const NetworkAdapterInfo &adapter) const override;

    // Kernel link type (ARPHRD_*) to adapter type code.
    static uint adapterType(uint linkType);

protected:
    // The IPv4 addresses of every interface, each interface's primary first.
    virtual QList<Ipv4Address> ipv4Addresses() const;

    QString path(const QString &relativePath) const;

private:
    QString defaultGateway(const QString &interfaceName) const;
    static QString decimalHardwareAddress(const QByteArray &sysfsAddress, int length);

    QString m_root;
};

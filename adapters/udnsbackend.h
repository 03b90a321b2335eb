#pragma once

#include "networkadapterinfo.h"

#include <QJsonObject>

#include <functional>
#include <memory>

// The system service that owns the DNS settings of the adapters: reads the
// servers in use and, run with administrator rights, changes them.
class UDnsBackend
{
public:
    virtual ~UDnsBackend() = default;

    // Fill the DNS fields, and the DHCP fields as far as the service knows
    // them, of each adapter; false when the service cannot be asked.
    virtual bool readDns(QList<NetworkAdapterInfo> &adapters) const = 0;
    // The adapters whose DNS settings this service can change.
    virtual QList<NetworkAdapterInfo> managedAdapters(const QList<NetworkAdapterInfo> &adapters) const = 0;
    // Let the adapter take its servers from DHCP again.
    virtual bool setAutomatic(const NetworkAdapterInfo &adapter) const = 0;
    // Put the given servers on the adapter; an empty alternate is left out.
    virtual bool setManual(const NetworkAdapterInfo &adapter, const QString &preferred,
                           const QString &alternate) const = 0;
    // The service's name, kept with the settings it gave.
    virtual QString name() const = 0;
    // The adapter's DNS settings as the service keeps them, all that is
    // needed to put them back exactly; false when they cannot be read.
    virtual bool saveSettings(const NetworkAdapterInfo &adapter, QJsonObject &settings) const = 0;
    // Puts back what saveSettings gave. Settings that no longer apply (an
    // adapter that is gone with its settings) need nothing and succeed.
    virtual bool restoreSettings(const NetworkAdapterInfo &adapter, const QJsonObject &settings) const = 0;

    // The service in charge on this machine: NetworkManager, then
    // systemd-resolved, then /etc/resolv.conf below root.
    static std::unique_ptr<UDnsBackend> detect(const QString &root = QStringLiteral("/"));
    // The service of that name while it runs, beside the one in charge or
    // as it; none otherwise. /etc/resolv.conf counts only while no service
    // runs.
    static std::unique_ptr<UDnsBackend> running(const QString &name, const QString &root = QStringLiteral("/"));

protected:
    // The first two IPv4 servers of a list become the preferred and the
    // alternate server; others are ignored.
    static void takeServers(NetworkAdapterInfo &adapter, const QStringList &servers);
    // The servers of a change, in order, empty ones left out.
    static QStringList givenServers(const QString &preferred, const QString &alternate);
    // A server as a service lists it: an IPv4 or IPv6 address, perhaps with
    // a port, an interface and a TLS name ("1.1.1.1:853#one.one.one.one").
    static bool isServerEntry(const QString &entry);
    // The servers of kept settings, which reach a command run as root
    // again: false unless every one is a server entry.
    static bool keptServers(const QJsonValue &value, QStringList &servers);
    static QList<NetworkAdapterInfo> adaptersWhere(const QList<NetworkAdapterInfo> &adapters,
                                                   const std::function<bool(const NetworkAdapterInfo &)> &test);
};

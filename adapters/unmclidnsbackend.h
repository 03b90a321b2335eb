#pragma once

#include "udnsbackend.h"

#include <QHash>
#include <QSet>

// DNS settings kept by NetworkManager, through its command-line client.
// A connection profile that lists servers of its own has them set by hand.
class UNmcliDnsBackend : public UDnsBackend
{
public:
    static bool isRunning();

    bool readDns(QList<NetworkAdapterInfo> &adapters) const override;
    QList<NetworkAdapterInfo> managedAdapters(const QList<NetworkAdapterInfo> &adapters) const override;
    bool setAutomatic(const NetworkAdapterInfo &adapter) const override;
    bool setManual(const NetworkAdapterInfo &adapter, const QString &preferred,
                   const QString &alternate) const override;
    QString name() const override;
    // The device's profile: its servers and whether DHCP's count.
    bool saveSettings(const NetworkAdapterInfo &adapter, QJsonObject &settings) const override;
    bool restoreSettings(const NetworkAdapterInfo &adapter, const QJsonObject &settings) const override;

private:
    // Interface name to the UUID of its active connection, for the
    // interfaces NetworkManager knows; those another program connected are
    // also named in external.
    static bool activeConnections(QHash<QString, QString> &connections, QSet<QString> *external = nullptr);
    static bool changeActiveConnection(const NetworkAdapterInfo &adapter, const QStringList &servers,
                                       bool ignoreAutomatic);
    // Rewrites the profile and, with a device named, applies it there.
    static bool changeConnection(const QString &uuid, const QString &device, const QStringList &servers,
                                 bool ignoreAutomatic);
    static void readDhcp(NetworkAdapterInfo &adapter, const QStringList &options);
};

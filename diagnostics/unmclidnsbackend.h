#pragma once

#include "udnsbackend.h"

#include <QHash>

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

private:
    // Interface name to the UUID of its active connection, for the
    // interfaces NetworkManager manages.
    static bool activeConnections(QHash<QString, QString> &connections);
    static bool changeConnection(const NetworkAdapterInfo &adapter, const QString &servers, bool ignoreAutomatic);
    static void readDhcp(NetworkAdapterInfo &adapter, const QStringList &options);
};

#pragma once

#include "udnsbackend.h"

#include <QHash>

// DNS settings kept by systemd-resolved, through resolvectl. Servers count
// as set by hand unless they are the ones the link's DHCP lease (kept by
// systemd-networkd below root) handed out.
class UResolvedDnsBackend : public UDnsBackend
{
public:
    explicit UResolvedDnsBackend(const QString &root = QStringLiteral("/"));

    static bool isRunning();

    bool readDns(QList<NetworkAdapterInfo> &adapters) const override;
    QList<NetworkAdapterInfo> managedAdapters(const QList<NetworkAdapterInfo> &adapters) const override;
    bool setAutomatic(const NetworkAdapterInfo &adapter) const override;
    bool setManual(const NetworkAdapterInfo &adapter, const QString &preferred,
                   const QString &alternate) const override;
    QString name() const override;
    // The link's list of servers, as resolved shows it.
    bool saveSettings(const NetworkAdapterInfo &adapter, QJsonObject &settings) const override;
    bool restoreSettings(const NetworkAdapterInfo &adapter, const QJsonObject &settings) const override;

private:
    // Link index to its servers as listed, for every link resolved knows.
    static bool linkServers(QHash<uint, QStringList> &servers);
    static bool setLinkServers(const NetworkAdapterInfo &adapter, const QStringList &servers);
    QHash<QString, QString> lease(uint index) const;

    QString m_root;
};

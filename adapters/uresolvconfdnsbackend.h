#pragma once

#include "udnsbackend.h"

// The last resort: the "nameserver" lines of /etc/resolv.conf below root,
// which hold for every adapter alike. A plain file cannot tell where its
// servers came from, so servers in it count as set by hand; a file that is
// a link belongs to a service and is never rewritten.
class UResolvConfDnsBackend : public UDnsBackend
{
public:
    explicit UResolvConfDnsBackend(const QString &root = QStringLiteral("/"));

    bool readDns(QList<NetworkAdapterInfo> &adapters) const override;
    QList<NetworkAdapterInfo> managedAdapters(const QList<NetworkAdapterInfo> &adapters) const override;
    // A plain file has no automatic source to go back to: always false.
    bool setAutomatic(const NetworkAdapterInfo &adapter) const override;
    bool setManual(const NetworkAdapterInfo &adapter, const QString &preferred,
                   const QString &alternate) const override;
    QString name() const override;
    // The file's "nameserver" lines, which hold for every adapter.
    bool saveSettings(const NetworkAdapterInfo &adapter, QJsonObject &settings) const override;
    bool restoreSettings(const NetworkAdapterInfo &adapter, const QJsonObject &settings) const override;

    static QStringList nameservers(const QByteArray &resolvConf);

private:
    // Replaces the "nameserver" lines and keeps every other line.
    bool writeNameservers(const QStringList &servers) const;
    QString path(const QString &relativePath) const;

    QString m_root;
};

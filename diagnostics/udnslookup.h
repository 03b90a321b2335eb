#pragma once

#include <QDnsLookup>
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

// Looks up a domain's IPv4 addresses through a given DNS server, or through
// the system's resolver when the server address is empty.
class UDnsLookup : public QObject
{
    Q_OBJECT

public:
    struct DnsHostAddressRecord
    {
        QString domainName;
        QString nameserverAddress;
        QDnsLookup::Error error = QDnsLookup::NoError;
        QString errorString = QStringLiteral("NoError");
        QList<QHostAddress> addresses;
    };

    explicit UDnsLookup(QObject *parent = nullptr);

public slots:
    // Lookups may overlap; each ends with its own finished(). A server that is
    // not a dotted IPv4 address ends the lookup at once with
    // QDnsLookup::InvalidRequestError, so that no other server is asked.
    void lookupHost(const QString &domainName, const QString &nameserverAddress);

signals:
    void finished(const UDnsLookup::DnsHostAddressRecord &record);
};

Q_DECLARE_METATYPE(UDnsLookup::DnsHostAddressRecord)

#pragma once

#include <QObject>
#include <QString>

#include "udnslookup.h"

class QNetworkAccessManager;

// Tells whether a DNS server leads to the real site of a domain: each IPv4
// address the server gives for the domain is asked for the site's time page
// over HTTPS, and the answer counts when the page carries the site's marker.
class UDnsDetect : public QObject
{
    Q_OBJECT

public:
    explicit UDnsDetect(QObject *parent = nullptr);

public slots:
    // Runs may overlap; each ends with its own finished(). An empty or
    // malformed domain, or a server that is not a dotted IPv4 address,
    // ends the run at once with isValid false.
    void detect(const QString &domainName, const QString &nameserverAddress);

signals:
    void finished(const QString &domainName, const QString &nameserverAddress, bool isValid);

private:
    void handleLookupFinished(const UDnsLookup::DnsHostAddressRecord &record);
    // Fetches the page from the address at index next; counted is whether an
    // earlier address of the run gave the marker.
    void fetchNext(QNetworkAccessManager *network, const UDnsLookup::DnsHostAddressRecord &record,
                   int next, bool counted);

    UDnsLookup *m_lookup;
};

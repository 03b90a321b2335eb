/*
 * Looks up a domain's IPv4 addresses without blocking, through a given name server or the
 * system's. Each call has its own QDnsLookup and record, so lookups may overlap; finished()
 * carries the domain and server back to tell them apart.
 */
#include "udnslookup.h"

#include "utargetcheck.h"

UDnsLookup::UDnsLookup(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<UDnsLookup::DnsHostAddressRecord>();
}

void UDnsLookup::lookupHost(const QString &domainName, const QString &nameserverAddress)
{
    DnsHostAddressRecord record;
    record.domainName = domainName;
    record.nameserverAddress = nameserverAddress;
    // A text QHostAddress cannot read becomes the null address, which
    // QDnsLookup takes for "the system's resolver".
    if (!nameserverAddress.isEmpty() && !UTargetCheck::isIpv4Address(nameserverAddress)) {
        record.error = QDnsLookup::InvalidRequestError;
        record.errorString = tr("Invalid name server address");
        // Emitted before lookupHost() returns, so receivers must already be connected.
        emit finished(record);
        return;
    }

    auto *lookup = new QDnsLookup(QDnsLookup::A, domainName, this);
    if (!nameserverAddress.isEmpty())
        lookup->setNameserver(QHostAddress(nameserverAddress));
    // The lambda fills its own copy of the record, as the local one is gone when the answer comes.
    connect(lookup, &QDnsLookup::finished, this, [this, lookup, record]() mutable {
        record.error = lookup->error();
        record.errorString = lookup->errorString();
        const QList<QDnsHostAddressRecord> found = lookup->hostAddressRecords();
        for (const QDnsHostAddressRecord &address : found)
            record.addresses << address.value();
        lookup->deleteLater();
        emit finished(record);
    });
    lookup->lookup();
}

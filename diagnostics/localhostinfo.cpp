/*
 * Thin calls into QHostInfo; a lookup that fails leaves the caller's list empty and returns 0,
 * because the list is cleared first.
 */
#include "localhostinfo.h"

#include <QHostAddress>
#include <QHostInfo>

QString localHostName()
{
    return QHostInfo::localHostName();
}

QString localDomainName()
{
    return QHostInfo::localDomainName();
}

int localHostAddresses(QStringList &addresses)
{
    addresses.clear();
    const QList<QHostAddress> found = QHostInfo::fromName(localHostName()).addresses();
    for (const QHostAddress &address : found)
        addresses << address.toString();
    return addresses.size();
}

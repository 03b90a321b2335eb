#pragma once

#include <QString>
#include <QStringList>

// The local host as the resolver sees it. Synchronous; the address lookup
// goes through the system's name services (the hosts file first).
QString localHostName();
QString localDomainName();
// The addresses the local host name resolves to, as texts; returns their count.
int localHostAddresses(QStringList &addresses);

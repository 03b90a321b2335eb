#pragma once

#include <QString>

// The key under which the ticket service is asked whether it knows a site:
// 40 lower-case hexadecimal digits derived from the host and the deployment's
// host-key suffix.
class UHostKey
{
public:
    static QString fromHost(const QString &host);
};

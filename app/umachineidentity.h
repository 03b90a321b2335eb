#pragma once

#include <QList>
#include <QString>

// What the identity needs to know of one network interface.
struct UInterfaceRecord
{
    int index = 0;
    QString hardwareAddress;
    bool loopBack = false;
};

// Opaque identity of this machine and user, sent with new tickets: 40
// lower-case hexadecimal digits.
QString machineIdentity();

// The same rule over given inputs.
QString machineIdentity(const QList<UInterfaceRecord> &interfaces,
                        const QString &hostName, const QString &userName);

#pragma once

#include <QByteArray>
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
// lower-case hexadecimal digits. It comes from the machine's own id, so it
// stays the same when network adapters come and go; only a machine without
// such an id falls back to the adapter rule.
QString machineIdentity();

// The identity for the text of a machine-id file ("/etc/machine-id") and a
// user; empty when the text holds no usable id.
QString identityFromMachineId(const QByteArray &machineIdText, const QString &userName);

// The adapter rule: the hardware address of the interface with the lowest
// index, the host name and the user name.
QString identityFromAdapters(const QList<UInterfaceRecord> &interfaces,
                             const QString &hostName, const QString &userName);

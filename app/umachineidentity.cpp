/*
 * Derives an identifier for this user on this machine: the SHA-1 of hardware address, host name
 * and user name, as 40 hex digits. One overload gathers the three values from the system and hands
 * them to the other, which depends on its arguments alone. A change in any of the three values
 * gives another identity.
 */
#include "umachineidentity.h"

#include <QCryptographicHash>
#include <QNetworkInterface>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

bool isAllZero(const QString &hardwareAddress)
{
    // An empty address also counts as all zero.
    for (const QChar c : hardwareAddress) {
        if (c != QLatin1Char('0') && c != QLatin1Char(':'))
            return false;
    }
    return true;
}

// Loopback reports 00:00:00:00:00:00 with the lowest index on Linux; taking
// it would make every machine hash the same address.
QString identityHardwareAddress(const QList<UInterfaceRecord> &interfaces)
{
    const UInterfaceRecord *chosen = nullptr;
    for (const UInterfaceRecord &record : interfaces) {
        if (record.loopBack || record.hardwareAddress.isEmpty() || isAllZero(record.hardwareAddress))
            continue;
        // The lowest index wins whatever the list order: of indexes 3 and 2, the second is taken.
        // On a tie the earlier record stays.
        if (!chosen || record.index < chosen->index)
            chosen = &record;
    }
    // With no usable interface the address part is empty, and the identity rests on host and user
    // name.
    return chosen ? chosen->hardwareAddress : QString();
}

QList<UInterfaceRecord> systemInterfaces()
{
    QList<UInterfaceRecord> records;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        records.append({interface.index(), interface.hardwareAddress(),
                        interface.flags().testFlag(QNetworkInterface::IsLoopBack)});
    }
    return records;
}

QString effectiveUserName()
{
    const passwd *entry = getpwuid(geteuid());
    // The entry lies in storage that later passwd calls may overwrite, so the name is copied at
    // once. A user without an entry gives an empty name.
    return entry ? QString::fromUtf8(entry->pw_name) : QString();
}

} // namespace

QString machineIdentity(const QList<UInterfaceRecord> &interfaces,
                        const QString &hostName, const QString &userName)
{
    // One arg() call fills all three places in a single pass, so a "%2" inside a value stays as it
    // is. Changing the order or the separators would change every identity.
    const QString text = QStringLiteral("%1_%2_%3")
                             .arg(identityHardwareAddress(interfaces), hostName, userName);
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString machineIdentity()
{
    return machineIdentity(systemInterfaces(), QSysInfo::machineHostName(), effectiveUserName());
}

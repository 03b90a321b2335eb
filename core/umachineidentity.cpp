#include "umachineidentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QNetworkInterface>
#include <QSysInfo>

#include <cctype>

#include <pwd.h>
#include <unistd.h>

namespace {

// Set apart for this program, as systemd's application-specific machine ids
// are: the service never sees the machine id itself, and nothing reveals the
// user's name. No secret: it only keys the derivation.
const QByteArray ApplicationKey = QByteArray::fromHex("614ec981be154d7d9cdb92125f3efbe6");
const int IdentityBytes = 20;

// systemd's file first, then the D-Bus copy that systems without it keep.
const char *const MachineIdFiles[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};

// 32 hexadecimal digits, not all zero, as 16 bytes; empty otherwise (such as
// "uninitialized" early in the first boot).
QByteArray machineIdBytes(const QByteArray &text)
{
    const QByteArray digits = text.trimmed();
    if (digits.size() != 32)
        return QByteArray();
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return QByteArray();
    }
    const QByteArray id = QByteArray::fromHex(digits);
    return id.count('\0') == id.size() ? QByteArray() : id;
}

QByteArray systemMachineIdText()
{
    for (const char *path : MachineIdFiles) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.read(64);
            if (!machineIdBytes(text).isEmpty())
                return text;
        }
    }
    return QByteArray();
}

bool isAllZero(const QString &hardwareAddress)
{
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
        if (!chosen || record.index < chosen->index)
            chosen = &record;
    }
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
    return entry ? QString::fromUtf8(entry->pw_name) : QString();
}

} // namespace

QString identityFromMachineId(const QByteArray &machineIdText, const QString &userName)
{
    const QByteArray key = machineIdBytes(machineIdText);
    if (key.isEmpty())
        return QString();
    // The key is fixed in length, so key and user cannot run into each other.
    const QByteArray digest = QMessageAuthenticationCode::hash(ApplicationKey + userName.toUtf8(), key,
                                                               QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(IdentityBytes).toHex());
}

QString identityFromAdapters(const QList<UInterfaceRecord> &interfaces,
                             const QString &hostName, const QString &userName)
{
    const QString text = QStringLiteral("%1_%2_%3")
                             .arg(identityHardwareAddress(interfaces), hostName, userName);
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString machineIdentity()
{
    const QString userName = effectiveUserName();
    const QString identity = identityFromMachineId(systemMachineIdText(), userName);
    if (!identity.isEmpty())
        return identity;
    return identityFromAdapters(systemInterfaces(), QSysInfo::machineHostName(), userName);
}

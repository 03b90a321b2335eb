/*
 * Joins the host's hexadecimal SHA-1, a dot, its MD5 and the suffix, then hashes that again; the
 * host's letter case changes the key.
 */
#include "uhostkey.h"

#include "udeployment.h"

#include <QCryptographicHash>

QString UHostKey::fromHost(const QString &host)
{
    const QByteArray bytes = host.toUtf8();
    const QByteArray joined = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex() + '.'
        + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()
        + UDeployment::hostKeySuffix().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toHex());
}

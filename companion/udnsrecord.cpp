/*
 * Holds the adapters' entries as one JSON object in memory, keyed by adapter name. keep() and
 * forget() change only that copy; the disk sees nothing until save() writes the whole object. Call
 * load() first: a new object is empty, and saving it as such deletes the file.
 */
#include "udnsrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

UDnsRecord::UDnsRecord()
    : UDnsRecord(QStringLiteral(HELVANE_DNS_RECORD_PATH))
{
}

UDnsRecord::UDnsRecord(const QString &path)
    : m_path(path)
{
}

QString UDnsRecord::folder() const
{
    return QFileInfo(m_path).absolutePath();
}

void UDnsRecord::load()
{
    QFile file(m_path);
    // Text that is not JSON, or "adapters" of another type, ends as an empty object too: each
    // conversion falls back to an empty value.
    m_adapters = file.open(QIODevice::ReadOnly)
                     ? QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("adapters")).toObject()
                     : QJsonObject();
}

bool UDnsRecord::isEmpty() const
{
    return m_adapters.isEmpty();
}

QStringList UDnsRecord::adapters() const
{
    return m_adapters.keys();
}

bool UDnsRecord::contains(const QString &adapter) const
{
    return m_adapters.contains(adapter);
}

QString UDnsRecord::kind(const QString &adapter) const
{
    return entry(adapter).value(QStringLiteral("kind")).toString();
}

QString UDnsRecord::service(const QString &adapter) const
{
    return entry(adapter).value(QStringLiteral("service")).toString();
}

QJsonObject UDnsRecord::settings(const QString &adapter) const
{
    return entry(adapter).value(QStringLiteral("settings")).toObject();
}

void UDnsRecord::keep(const QString &adapter, uint index, const QString &kind, const QString &service,
                      const QJsonObject &settings)
{
    if (contains(adapter))
        return;
    m_adapters.insert(adapter, QJsonObject{{QStringLiteral("index"), int(index)},
                                           {QStringLiteral("kind"), kind},
                                           {QStringLiteral("service"), service},
                                           {QStringLiteral("settings"), settings}});
}

void UDnsRecord::forget(const QString &adapter)
{
    m_adapters.remove(adapter);
}

bool UDnsRecord::save() const
{
    // A file that is already absent counts as success.
    if (m_adapters.isEmpty())
        return !QFile::exists(m_path) || QFile::remove(m_path);
    if (!makeFolder())
        return false;
    // The content goes to a temporary file that replaces the record at commit(), so a failed write
    // leaves the old record whole.
    QSaveFile file(m_path);
    const QByteArray content =
        QJsonDocument(QJsonObject{{QStringLiteral("adapters"), m_adapters}}).toJson(QJsonDocument::Indented);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit()
           && QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

QJsonObject UDnsRecord::entry(const QString &adapter) const
{
    return m_adapters.value(adapter).toObject();
}

bool UDnsRecord::makeFolder() const
{
    // mkpath() also succeeds on an existing folder, so its mode is set again at each save.
    return QDir().mkpath(folder())
           && QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

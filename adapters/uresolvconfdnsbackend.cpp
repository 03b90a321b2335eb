/*
 * Reads and rewrites the nameserver lines of one resolv.conf file below a root folder, and reports
 * the same servers for every adapter passed in. Reading follows systemd-resolved's stub address to
 * the real servers where their file exists. Writing swaps only the nameserver lines, first through
 * an atomic replacement and otherwise in place, and refuses a symbolic link.
 */
#include "uresolvconfdnsbackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>

namespace {

// Relative on purpose: path() puts the root and a slash in front.
const QString ResolvConf = QStringLiteral("etc/resolv.conf");
// systemd-resolved's stub listener; the servers behind it are in its own
// copy of the file.
const QString ResolvedStub = QStringLiteral("127.0.0.53");
const QString ResolvedServers = QStringLiteral("run/systemd/resolve/resolv.conf");

QByteArray readAll(const QString &path)
{
    // A file that is missing or cannot be opened reads as empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isNameserverLine(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    // "nameserver" has 10 characters, so index 10 must be a blank; this rejects "nameservers".
    // Because the line is trimmed first, a match also guarantees that a value follows.
    return trimmed.startsWith("nameserver") && trimmed.size() > 10 && QChar(QLatin1Char(trimmed.at(10))).isSpace();
}

} // namespace

UResolvConfDnsBackend::UResolvConfDnsBackend(const QString &root)
    : m_root(QDir::cleanPath(root))
{
}

bool UResolvConfDnsBackend::readDns(QList<NetworkAdapterInfo> &adapters) const
{
    QStringList servers = nameservers(readAll(path(ResolvConf)));
    if (servers.contains(ResolvedStub) && QFile::exists(path(ResolvedServers)))
        servers = nameservers(readAll(path(ResolvedServers)));
    // When the real list does not exist, the stub address is dropped and not shown as a server.
    servers.removeAll(ResolvedStub);
    const bool serviceOwned = QFileInfo(path(ResolvConf)).isSymLink();
    for (NetworkAdapterInfo &adapter : adapters) {
        takeServers(adapter, servers);
        // Reads preferredDns, so it must follow takeServers.
        adapter.dnsStatic = !adapter.preferredDns.isEmpty() && !serviceOwned;
    }
    return true;
}

QList<NetworkAdapterInfo> UResolvConfDnsBackend::managedAdapters(const QList<NetworkAdapterInfo> &adapters) const
{
    return adapters;
}

bool UResolvConfDnsBackend::setAutomatic(const NetworkAdapterInfo &) const
{
    return false;
}

bool UResolvConfDnsBackend::setManual(const NetworkAdapterInfo &, const QString &preferred,
                                      const QString &alternate) const
{
    return writeNameservers(givenServers(preferred, alternate));
}

QString UResolvConfDnsBackend::name() const
{
    return QStringLiteral("resolv.conf");
}

bool UResolvConfDnsBackend::saveSettings(const NetworkAdapterInfo &, QJsonObject &settings) const
{
    QFile file(path(ResolvConf));
    // Opened here and not through readAll, so that an unreadable file counts as a failure and is
    // not saved as an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    settings = QJsonObject{{QStringLiteral("servers"), QJsonArray::fromStringList(nameservers(file.readAll()))}};
    return true;
}

bool UResolvConfDnsBackend::restoreSettings(const NetworkAdapterInfo &, const QJsonObject &settings) const
{
    QStringList servers;
    return keptServers(settings.value(QStringLiteral("servers")), servers) && writeNameservers(servers);
}

bool UResolvConfDnsBackend::writeNameservers(const QStringList &nameservers) const
{
    const QString filePath = path(ResolvConf);
    if (QFileInfo(filePath).isSymLink())
        return false;

    QByteArray servers;
    for (const QString &server : nameservers)
        servers += "nameserver " + server.toLatin1() + '\n';
    QByteArray content;
    // The new servers take the place of the first nameserver line and later ones are dropped,
    // which keeps the order of all other lines. An empty list therefore just removes the old
    // servers.
    bool serversWritten = false;
    QList<QByteArray> lines = readAll(filePath).split('\n');
    // The final newline leaves an empty last piece, which would be written back as an extra blank
    // line. split() returns at least one piece, so last() is valid for an empty file too.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (const QByteArray &line : qAsConst(lines)) {
        if (!isNameserverLine(line)) {
            content += line + '\n';
        } else if (!serversWritten) {
            content += servers;
            serversWritten = true;
        }
    }
    if (!serversWritten)
        content += servers;

    // The content goes to a temporary file that takes the real name only on commit, so a failure
    // before that leaves the old file whole.
    QSaveFile replacement(filePath);
    if (replacement.open(QIODevice::WriteOnly) && replacement.write(content) == content.size()
        && replacement.commit())
        return true;
    // A file mounted in place (a container's, a network namespace's) cannot
    // be replaced by a rename; write it where it is.
    QFile inPlace(filePath);
    // The flush belongs to the result because write() may only have filled a buffer.
    return inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate) && inPlace.write(content) == content.size()
           && inPlace.flush();
}

QStringList UResolvConfDnsBackend::nameservers(const QByteArray &resolvConf)
{
    QStringList servers;
    for (const QByteArray &line : resolvConf.split('\n')) {
        if (!isNameserverLine(line))
            continue;
        // simplified() turns tabs and runs of blanks into single spaces, so field 1 is the
        // address.
        const QList<QByteArray> fields = line.simplified().split(' ');
        servers.append(QString::fromLatin1(fields.value(1)));
    }
    return servers;
}

QString UResolvConfDnsBackend::path(const QString &relativePath) const
{
    return m_root + QLatin1Char('/') + relativePath;
}

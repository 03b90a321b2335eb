/*
 * Keeps the pretended network state as text files, one entry per line, in a temporary folder that
 * child processes find through the environment. The setters lay out those files through write()
 * and append(), and runs() picks one program's lines out of the log there. PATH and the state
 * variable belong to the whole process, so a program sees them only if started while the object
 * lives.
 */
#include "standinstate.h"

#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

StandinState::StandinState()
    : m_oldPath(qgetenv("PATH"))
{
    qputenv("HELVANE_STANDIN_STATE", QFile::encodeName(m_directory.path()));
    qputenv("PATH", QFile::encodeName(standinDirectory()) + ':' + m_oldPath);
}

StandinState::~StandinState()
{
    qputenv("PATH", m_oldPath);
    qunsetenv("HELVANE_STANDIN_STATE");
}

QString StandinState::path() const
{
    return m_directory.path();
}

QString StandinState::standinDirectory() const
{
    return TestPaths::sourceDir() + QStringLiteral("/tests/support/standin");
}

void StandinState::setRunning(const QString &program, bool running) const
{
    const QString file = program + QStringLiteral("/running");
    if (running)
        write(file, {});
    else
        QFile::remove(m_directory.filePath(file));
}

void StandinState::addNmDevice(const QString &name, const QString &state, const QString &uuid,
                               const QStringList &dns, const QStringList &dhcp) const
{
    // The dash keeps the line at three fields when there is no uuid, as in "eth0 - disconnected".
    append(QStringLiteral("nmcli/devices"), name + QLatin1Char(' ') + (uuid.isEmpty() ? QStringLiteral("-") : uuid)
                                                + QLatin1Char(' ') + state);
    write(QStringLiteral("nmcli/device/%1/dns").arg(name), dns);
    write(QStringLiteral("nmcli/device/%1/dhcp").arg(name), dhcp);
}

void StandinState::addNmConnection(const QString &uuid, const QString &method, const QStringList &dns,
                                   const QStringList &automatic) const
{
    const QString folder = QStringLiteral("nmcli/connection/%1/").arg(uuid);
    write(folder + QStringLiteral("method"), {method});
    write(folder + QStringLiteral("dns"), dns);
    // Derived from the list: "yes" once the profile has servers of its own, "no" when it has none.
    write(folder + QStringLiteral("ignore"), {dns.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes")});
    write(folder + QStringLiteral("auto_dns"), automatic);
}

void StandinState::addResolvedLink(int index, const QString &name, const QStringList &dns,
                                   const QStringList &automatic) const
{
    append(QStringLiteral("resolvectl/links"), QString::number(index) + QLatin1Char(' ') + name);
    write(QStringLiteral("resolvectl/link/%1/dns").arg(index), dns);
    write(QStringLiteral("resolvectl/link/%1/auto_dns").arg(index), automatic);
}

void StandinState::write(const QString &relativePath, const QStringList &lines) const
{
    const QString filePath = m_directory.filePath(relativePath);
    // Opening a file does not create its folders, so nested paths need this first.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
}

void StandinState::append(const QString &relativePath, const QString &line) const
{
    // The old lines are read before write() truncates the file; a missing file reads as an empty
    // list, so the first append creates it.
    write(relativePath, read(relativePath) << line);
}

QStringList StandinState::read(const QString &relativePath) const
{
    QFile file(m_directory.filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    // The newline after the last line yields an empty last piece: two lines split into three
    // pieces, and the third is dropped. Even an empty file splits into one piece, so last() has an
    // element.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<QStringList> StandinState::runs(const QString &program) const
{
    QList<QStringList> result;
    for (const QString &line : read(QStringLiteral("log"))) {
        QStringList fields = line.split(QLatin1Char('\t'));
        // Takes the program's name off as it compares, so the result holds the arguments alone.
        if (fields.takeFirst() == program)
            result.append(fields);
    }
    return result;
}

void StandinState::clearLog() const
{
    QFile::remove(m_directory.filePath(QStringLiteral("log")));
}

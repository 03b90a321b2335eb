/*
 * Serves downloads from a local HTTP server and tracks the programs that run from the home folder.
 * serve() and serveWindowProgram() store content in the server's folder under a numbered name and
 * return an address whose path carries the requested name and whose query names the stored file.
 * runningPrograms() and removeHomeFile() find processes through /proc, so they depend on Linux.
 * The server starts when something is first served and is then kept.
 */
#include "remotesupportfixture.h"

#include "httpstandin.h"
#include "testfiles.h"
#include "uscreenshotcontroler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <sys/types.h>

using TestFiles::md5Of;
using TestFiles::writeFile;

RemoteSupportFixture::RemoteSupportFixture(QObject *parent)
    : QObject(parent)
{
}

RemoteSupportFixture::~RemoteSupportFixture() = default;

bool RemoteSupportFixture::startServer()
{
    if (m_server)
        return true;
    auto server = std::make_unique<HttpStandIn>();
    if (!server->start()) {
        qWarning("the local HTTP server did not start");
        return false;
    }
    // Kept after a successful start alone, so a non-null m_server means started, and a failed
    // start is tried again at the next call.
    m_server = std::move(server);
    return true;
}

// A missing option reads as 0 or false and adds nothing to the query. With m_served going to 3,
// the name "a b.exe" and {fail: 2, delay: 100} give /a%20b.exe?file=served-3&fail=2&delay=100. An
// empty string means that the server did not start or the file was not written.
QString RemoteSupportFixture::serve(const QString &name, const QString &content, const QVariantMap &options)
{
    if (!startServer())
        return QString();
    const QString stored = QStringLiteral("served-%1").arg(++m_served);
    if (!writeFile(m_server->folder() + QLatin1Char('/') + stored, content.toUtf8()))
        return QString();
    QString query = QStringLiteral("?file=") + stored;
    if (options.value(QStringLiteral("fail")).toInt() > 0)
        query += QStringLiteral("&fail=%1").arg(options.value(QStringLiteral("fail")).toInt());
    if (options.value(QStringLiteral("noLength")).toBool())
        query += QStringLiteral("&cl=0");
    if (options.value(QStringLiteral("delay")).toInt() > 0)
        query += QStringLiteral("&delay=%1").arg(options.value(QStringLiteral("delay")).toInt());
    if (options.value(QStringLiteral("stall")).toBool())
        query += QStringLiteral("&delay=300&sent=500&hold=60000");
    if (options.value(QStringLiteral("trickle")).toBool())
        query += QStringLiteral("&piece=1&pace=400");
    return m_server->url(QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name)) + query);
}

// HELVANE_BINARY_DIR must point to the build folder. The hash is taken from the same bytes that
// were stored. An empty map means a step failed, and then the process name variable is left as it
// was.
QVariantMap RemoteSupportFixture::serveWindowProgram(const QString &name)
{
    QFile program(qEnvironmentVariable("HELVANE_BINARY_DIR") + QStringLiteral("/tests/diagnostics/helvane_standin_window"));
    if (!program.open(QIODevice::ReadOnly)) {
        qWarning("the stand-in window program is missing");
        return {};
    }
    const QByteArray content = program.readAll();
    if (!startServer())
        return {};
    const QString stored = QStringLiteral("window-%1").arg(++m_served);
    if (!writeFile(m_server->folder() + QLatin1Char('/') + stored, content))
        return {};
    // The capture looks for the program by this name.
    qputenv("HELVANE_REMOTE_SUPPORT_PROCESS", name.toUtf8());
    return {{QStringLiteral("url"), m_server->url(QLatin1Char('/') + name + QStringLiteral("?file=") + stored)},
            {QStringLiteral("hash"), md5Of(content)}};
}

QString RemoteSupportFixture::md5(const QString &content) const
{
    return md5Of(content.toUtf8());
}

QStringList RemoteSupportFixture::requests() const
{
    return m_server ? m_server->requests() : QStringList();
}

void RemoteSupportFixture::clearRequests()
{
    if (m_server)
        m_server->clearRequests();
}

QString RemoteSupportFixture::homePath() const
{
    return QDir::homePath();
}

bool RemoteSupportFixture::homeFileExists(const QString &name) const
{
    return QFileInfo::exists(QDir::home().filePath(name));
}

bool RemoteSupportFixture::writeHomeFile(const QString &name, const QString &content) const
{
    return writeFile(QDir::home().filePath(name), content.toUtf8());
}

// Deletes the file first so that no new run can start from it, then kills what still runs. True
// means the file is gone, or was never there, and a look found no process left; if some linger
// past 30 seconds, it gives up with false.
bool RemoteSupportFixture::removeHomeFile(const QString &name) const
{
    const QString path = QDir::home().filePath(name);
    const bool removed = !QFileInfo::exists(path) || QFile::remove(path);
    // A run that was still starting shows up only after a first look, and a
    // killed process lingers until the kernel has torn it down: kill what is
    // there on every look until nothing is.
    QDeadlineTimer deadline(30000);
    for (QList<int> ids = programIds(name); !ids.isEmpty(); ids = programIds(name)) {
        if (deadline.hasExpired()) {
            for (int id : ids)
                qWarning("process %d of %s lingers: %s", id, qPrintable(name), qPrintable(processState(id)));
            return false;
        }
        for (int id : ids)
            ::kill(id, SIGKILL);
        QThread::msleep(20);
    }
    return removed;
}

bool RemoteSupportFixture::fileExists(const QString &path) const
{
    return QFileInfo::exists(path);
}

int RemoteSupportFixture::runningPrograms(const QString &name) const
{
    return programIds(name).size();
}

QList<int> RemoteSupportFixture::programIds(const QString &name) const
{
    const QString path = QDir::home().filePath(name);
    QList<int> ids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const int id = entry.toInt(&numeric);
        if (!numeric)
            continue;
        // A removed file reads as "<path> (deleted)".
        const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(id));
        // The kernel reports the resolved path, so a match needs a home path without symbolic
        // links. A link that cannot be read gives an empty string and matches nothing.
        if (executable != path && executable != path + QStringLiteral(" (deleted)"))
            continue;
        // A zombie no longer runs; only its parent can take it away.
        const QString state = processState(id);
        // A process that ends just before its state is read has an empty state and still counts; a
        // later look no longer finds it.
        if (!state.startsWith(QLatin1Char('Z')) && !state.startsWith(QLatin1Char('X')))
            ids << id;
    }
    return ids;
}

// Files under /proc report a size of 0, so the end is taken from an empty readLine() and not from
// the size. An empty result means the file could not be opened or held no state.
QString RemoteSupportFixture::processState(int id)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(id));
    if (!status.open(QIODevice::ReadOnly))
        return QString();
    // "State:\tS (sleeping)"
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // mid(6) cuts off "State:" and trimmed() the tab and line end, which leaves "S
        // (sleeping)".
        if (line.startsWith("State:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    }
    return QString();
}

void RemoteSupportFixture::setDownloadDeadline(int ms) const
{
    if (ms > 0)
        qputenv("HELVANE_REMOTE_SUPPORT_DEADLINE_MS", QByteArray::number(ms));
    else
        qunsetenv("HELVANE_REMOTE_SUPPORT_DEADLINE_MS");
}

void RemoteSupportFixture::setCaptureLimits(QObject *capture, int searchSeconds, int captureSeconds) const
{
    // A null object fails the cast as well and ends in the warning.
    if (auto *controler = qobject_cast<UScreenshotControler *>(capture))
        controler->setTimeLimits(searchSeconds, captureSeconds);
    else
        qWarning("not a capture object");
}

/*
 * Runs a Python script as a child process serving HTTP on loopback, and shares a temporary folder
 * with it. start() launches the script and learns the port from its first line of output; url()
 * and host() build on that port, so they mean something only once start() has returned true. The
 * route and the request log are plain files in the folder, so setting one or reading the other
 * needs no network call.
 */
#include "httpstandin.h"

#include "testpaths.h"

#include <QFile>

HttpStandIn::HttpStandIn() = default;

HttpStandIn::~HttpStandIn()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool HttpStandIn::start()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("python3"),
                    {TestPaths::sourceDir() + QStringLiteral("/tests/support/data/httpstandin.py"),
                     QStringLiteral("--dir"), m_dir.path()});
    if (!m_process.waitForStarted(30000))
        return false;
    // A read may bring only part of a line, so this goes on until a whole one is there; each wait
    // has its own 30 seconds.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000))
            return false;
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("port "))
        return false;
    // "port 8080" gives 8080 from offset 5. Text that is no number gives 0, which makes start()
    // return false.
    m_port = line.mid(5).toInt();
    return m_port > 0;
}

QString HttpStandIn::url(const QString &pathAndQuery) const
{
    return QStringLiteral("http://") + host() + pathAndQuery;
}

QString HttpStandIn::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString HttpStandIn::folder() const
{
    return m_dir.path();
}

void HttpStandIn::setTestTimeRoute(const QString &pathAndQuery)
{
    QFile file(m_dir.filePath(QStringLiteral("testtime.route")));
    if (file.open(QIODevice::WriteOnly))
        file.write(pathAndQuery.toUtf8());
}

QStringList HttpStandIn::requests() const
{
    QFile file(m_dir.filePath(QStringLiteral("requests.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void HttpStandIn::clearRequests()
{
    QFile::remove(m_dir.filePath(QStringLiteral("requests.log")));
}

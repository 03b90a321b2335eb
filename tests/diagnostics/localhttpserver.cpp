/*
 * Runs Python's http.server as a child process for as long as the object lives. The constructor
 * blocks until the server has printed its port, and url() builds addresses from it. A port of 0
 * means the start failed, so check isRunning() before using url().
 */
#include "localhttpserver.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

LocalHttpServer::LocalHttpServer(const QString &folder)
{
    // Port 0: the system picks a free one, which the server prints first.
    m_process.start(QStringLiteral("python3"),
                    {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                     QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--directory"), folder});
    static const QRegularExpression portLine(QStringLiteral("port (\\d+)"));
    QByteArray output;
    const QDeadlineTimer deadline(30000);
    // Output is collected across reads because the line may come in pieces. The 30 seconds cover
    // the whole wait, not each read.
    while (!deadline.hasExpired() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
        output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = portLine.match(QString::fromLatin1(output));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            break;
        }
    }
}

LocalHttpServer::~LocalHttpServer()
{
    m_process.kill();
    m_process.waitForFinished();
}

bool LocalHttpServer::isRunning() const
{
    return m_port > 0;
}

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

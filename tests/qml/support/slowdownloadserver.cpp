/*
 * Sends each client the headers of a large file and then a small piece of its body at every tick
 * of a timer. The constructor opens the port that fileUrl() reports, and each accepted connection
 * runs on its own socket and timer.
 */
#include "slowdownloadserver.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

const QByteArray Headers = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                           "Content-Length: 100000000\r\nConnection: close\r\n\r\n";
// At 1,024 bytes every 100 ms a client gets about 10 kB a second, so the announced 100,000,000
// bytes would take over two and a half hours.
const int ChunkBytes = 1024;
const int ChunkIntervalMs = 100;

}

SlowDownloadServer::SlowDownloadServer(QObject *parent)
    : QTcpServer(parent)
{
    listen(QHostAddress::LocalHost);
}

QString SlowDownloadServer::fileUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/slow.bin").arg(serverPort());
}

void SlowDownloadServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        // Answer once the request's head is complete.
        if (socket->property("answered").toBool() || !socket->peek(8192).contains("\r\n\r\n"))
            return;
        socket->setProperty("answered", true);
        const bool head = socket->readAll().startsWith("HEAD ");
        socket->write(Headers);
        if (head) {
            socket->disconnectFromHost();
            return;
        }
        // A child of the socket, so the ticks end when disconnection deletes it.
        auto *trickle = new QTimer(socket);
        connect(trickle, &QTimer::timeout, socket, [socket] { socket->write(QByteArray(ChunkBytes, 'x')); });
        trickle->start(ChunkIntervalMs);
    });
}

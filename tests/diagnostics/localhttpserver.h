#pragma once

#include <QProcess>
#include <QString>

// A plain HTTP file server on a free loopback port, serving one folder.
class LocalHttpServer
{
public:
    explicit LocalHttpServer(const QString &folder);
    ~LocalHttpServer();

    bool isRunning() const;
    // "http://127.0.0.1:<port>" followed by path.
    QString url(const QString &path) const;

private:
    QProcess m_process;
    int m_port = 0;
};

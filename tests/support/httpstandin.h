#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Starts data/httpstandin.py on a free loopback port for the test's lifetime.
class HttpStandIn
{
public:
    HttpStandIn();
    ~HttpStandIn();

    bool start();
    // "http://127.0.0.1:<port>" followed by pathAndQuery.
    QString url(const QString &pathAndQuery) const;
    QString host() const;
    // The server's own folder, where the files for file=NAME lie.
    QString folder() const;
    // What /testtime.php answers as.
    void setTestTimeRoute(const QString &pathAndQuery);
    QStringList requests() const;
    void clearRequests();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

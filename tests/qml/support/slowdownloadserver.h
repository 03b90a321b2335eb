#pragma once

#include <QTcpServer>

// A local HTTP server whose one large file arrives a trickle at a time, so a
// speed test against it runs for as long as its test time allows.
class SlowDownloadServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit SlowDownloadServer(QObject *parent = nullptr);

    QString fileUrl() const;

protected:
    void incomingConnection(qintptr descriptor) override;
};

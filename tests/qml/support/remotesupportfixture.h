#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class HttpStandIn;

// What the remote-support panel's tests need beside the program
// ("remoteSupport"): a local HTTP server that serves programs of known
// digest, the home folder the panel downloads into, and the stand-in window
// program the capture looks for.
class RemoteSupportFixture : public QObject
{
    Q_OBJECT

public:
    explicit RemoteSupportFixture(QObject *parent = nullptr);
    ~RemoteSupportFixture() override;

    // The address of a file named name with this content. Options: "fail"
    // (the first N requests of the address are answered 500), "noLength"
    // (the answer announces no length), "delay" (N ms before the answer
    // starts), "stall" (the answer stops after its first 500 bytes for a
    // minute) and "trickle" (a byte every 400 ms). Each call gives an
    // address of its own.
    Q_INVOKABLE QString serve(const QString &name, const QString &content, const QVariantMap &options = {});
    // The stand-in window program served under name, which becomes the
    // process name the capture looks for: {"url", "hash"}.
    Q_INVOKABLE QVariantMap serveWindowProgram(const QString &name);
    Q_INVOKABLE QString md5(const QString &content) const;
    // What the server received: "METHOD target" each.
    Q_INVOKABLE QStringList requests() const;
    Q_INVOKABLE void clearRequests();

    Q_INVOKABLE QString homePath() const;
    Q_INVOKABLE bool homeFileExists(const QString &name) const;
    Q_INVOKABLE bool writeHomeFile(const QString &name, const QString &content) const;
    // Removes the file and ends every program started from it; true when
    // nothing of it is left.
    Q_INVOKABLE bool removeHomeFile(const QString &name) const;
    Q_INVOKABLE bool fileExists(const QString &path) const;
    // Programs now running from the home folder's file of that name.
    Q_INVOKABLE int runningPrograms(const QString &name) const;

    // How long a download may take in all, in ms; 0 for the built-in time.
    Q_INVOKABLE void setDownloadDeadline(int ms) const;
    // Shorter window search and capture limits for a capture object.
    Q_INVOKABLE void setCaptureLimits(QObject *capture, int searchSeconds, int captureSeconds) const;

private:
    QList<int> programIds(const QString &name) const;
    static QString processState(int id);
    bool startServer();

    std::unique_ptr<HttpStandIn> m_server;
    int m_served = 0;
};

#pragma once

#include <QStringList>
#include <QTemporaryDir>

// The state and argument log of the stand-in nmcli, resolvectl and pkexec
// (standin/standin.sh): a temporary folder that the stand-ins find through
// HELVANE_STANDIN_STATE, with the stand-ins first on PATH while the object
// lives.
class StandinState
{
public:
    StandinState();
    ~StandinState();
    StandinState(const StandinState &) = delete;
    StandinState &operator=(const StandinState &) = delete;

    QString path() const;
    QString standinDirectory() const;

    void setRunning(const QString &program, bool running) const;
    // NetworkManager: a device (an empty uuid: no active connection) with
    // the servers it uses and its DHCP options, and a connection profile
    // with its own servers and those DHCP would give.
    void addNmDevice(const QString &name, const QString &state, const QString &uuid, const QStringList &dns,
                     const QStringList &dhcp = QStringList()) const;
    void addNmConnection(const QString &uuid, const QString &method, const QStringList &dns,
                         const QStringList &automatic) const;
    // systemd-resolved: a link, its servers and those it goes back to on
    // "revert" (what its network service gives it).
    void addResolvedLink(int index, const QString &name, const QStringList &dns,
                         const QStringList &automatic = QStringList()) const;

    // A state file, relative to the state folder, one entry per line.
    void write(const QString &relativePath, const QStringList &lines) const;
    void append(const QString &relativePath, const QString &line) const;
    QStringList read(const QString &relativePath) const;

    // Each run's arguments, in order, one list per run of that program.
    QList<QStringList> runs(const QString &program) const;
    void clearLog() const;

private:
    QTemporaryDir m_directory;
    QByteArray m_oldPath;
};

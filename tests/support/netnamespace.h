#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// A network namespace of a test's own, removed with the object. Needs the
// right to run "ip netns add" (root); isValid() is false without it.
class NetNamespace
{
public:
    explicit NetNamespace(const QString &prefix);
    ~NetNamespace();
    NetNamespace(const NetNamespace &) = delete;
    NetNamespace &operator=(const NetNamespace &) = delete;

    bool isValid() const;
    QString name() const;
    // Why the namespace could not be made, for a skip message.
    QString error() const;

    // Runs "ip -n <name> <arguments>"; true on exit code 0.
    bool ip(const QStringList &arguments) const;
    // Adds a link "name" with an address (none when empty), the other end
    // of a veth pair living in a second namespace of its own.
    bool addLink(const QString &name, const QString &addressWithPrefix);
    // Link name to index.
    QHash<QString, int> linkIndexes() const;
    // The file "ip netns exec" puts in place of /etc/resolv.conf.
    bool setResolvConf(const QByteArray &content) const;
    QString resolvConfPath() const;
    // The program and arguments that run a command inside the namespace.
    QStringList execCommand(const QString &program, const QStringList &arguments) const;

    static bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
                    QString *error = nullptr);

private:
    QString peersName() const;

    QString m_name;
    QString m_error;
    bool m_valid = false;
    bool m_peersMade = false;
};

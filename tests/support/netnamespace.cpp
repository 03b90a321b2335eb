/*
 * Builds throwaway network namespaces by running the ip command, with each call going through
 * run(). The constructor makes the test's own namespace and brings its loopback up; addLink()
 * makes a second one at its first use, to hold the far ends of the veth pairs. m_valid and
 * m_peersMade record how far this got, and the destructor goes by them when it cleans up.
 */
#include "netnamespace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

NetNamespace::NetNamespace(const QString &prefix)
    : m_name(prefix + QString::number(QCoreApplication::applicationPid()))
{
    // A namespace left behind by an earlier crashed run of the same pid.
    run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), m_name});
    // The deletion above fails when nothing was left behind, which is the normal case, so its
    // result is ignored. A new namespace starts with its loopback down, hence the second step
    // here.
    m_valid = run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), m_name}, nullptr, &m_error)
              && ip({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
}

NetNamespace::~NetNamespace()
{
    if (!m_valid)
        return;
    run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), m_name});
    if (m_peersMade)
        run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), peersName()});
    QDir(QStringLiteral("/etc/netns/") + m_name).removeRecursively();
}

bool NetNamespace::isValid() const
{
    return m_valid;
}

QString NetNamespace::name() const
{
    return m_name;
}

QString NetNamespace::error() const
{
    return m_error;
}

bool NetNamespace::ip(const QStringList &arguments) const
{
    return run(QStringLiteral("ip"), QStringList{QStringLiteral("-n"), m_name} + arguments);
}

bool NetNamespace::addLink(const QString &name, const QString &addressWithPrefix)
{
    // The peers' namespace is made once, at the first link, after deleting a stale one of the same
    // name. When that fails the flag stays false and the next call tries again.
    if (!m_peersMade) {
        run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), peersName()});
        m_peersMade = run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), peersName()});
        if (!m_peersMade)
            return false;
    }
    // Link "a0" gets the peer "pa0". Linux allows 15 characters in an interface name, so name can
    // have at most 14.
    const QString peer = QStringLiteral("p") + name;
    if (!ip({QStringLiteral("link"), QStringLiteral("add"), name, QStringLiteral("type"), QStringLiteral("veth"),
             QStringLiteral("peer"), QStringLiteral("name"), peer, QStringLiteral("netns"), peersName()}))
        return false;
    // Without an address the link and its peer both stay down, as they are brought up only below.
    if (addressWithPrefix.isEmpty())
        return true;
    // A veth end has a carrier only while both ends are up, so the peer is raised too.
    return ip({QStringLiteral("addr"), QStringLiteral("add"), addressWithPrefix, QStringLiteral("dev"), name})
           && ip({QStringLiteral("link"), QStringLiteral("set"), name, QStringLiteral("up")})
           && run(QStringLiteral("ip"), {QStringLiteral("-n"), peersName(), QStringLiteral("link"),
                                         QStringLiteral("set"), peer, QStringLiteral("up")});
}

QHash<QString, int> NetNamespace::linkIndexes() const
{
    QHash<QString, int> indexes;
    QByteArray links;
    if (!run(QStringLiteral("ip"), {QStringLiteral("-n"), m_name, QStringLiteral("-o"), QStringLiteral("link"),
                                    QStringLiteral("show")},
             &links))
        return indexes;
    // "2: a0@if3: <BROADCAST,..." or "1: lo: <LOOPBACK,...".
    for (const QByteArray &line : links.split('\n')) {
        // The first example splits into "2", " a0@if3" and the rest, and is stored as a0 with
        // index 2. The empty piece after the last newline has a single field and is skipped.
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 2)
            continue;
        const QByteArray name = fields.at(1).trimmed().split('@').first();
        indexes.insert(QString::fromLatin1(name), fields.at(0).trimmed().toInt());
    }
    return indexes;
}

bool NetNamespace::setResolvConf(const QByteArray &content) const
{
    QDir().mkpath(QStringLiteral("/etc/netns/") + m_name);
    QFile file(resolvConfPath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QString NetNamespace::peersName() const
{
    return m_name + QStringLiteral("p");
}

QString NetNamespace::resolvConfPath() const
{
    return QStringLiteral("/etc/netns/") + m_name + QStringLiteral("/resolv.conf");
}

// The first element is the program to start, the others are its arguments.
QStringList NetNamespace::execCommand(const QString &program, const QStringList &arguments) const
{
    return QStringList{QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), m_name, program}
           + arguments;
}

bool NetNamespace::run(const QString &program, const QStringList &arguments, QByteArray *output, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    // This is false for a program that could not be started as well as for a timeout. The error
    // text is taken before kill(), which can replace it with that of a crash.
    if (!process.waitForFinished(60000)) {
        if (error)
            *error = process.errorString();
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    // The error is overwritten on success too, with whatever the program wrote to stderr, so
    // callers must go by the return value and not by the text.
    if (error)
        *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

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
    m_valid = run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), m_name}, nullptr, &m_error)
              && ip({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
}

NetNamespace::~NetNamespace()
{
    if (!m_valid)
        return;
    run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), m_name});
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

bool NetNamespace::setResolvConf(const QByteArray &content) const
{
    QDir().mkpath(QStringLiteral("/etc/netns/") + m_name);
    QFile file(resolvConfPath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QString NetNamespace::resolvConfPath() const
{
    return QStringLiteral("/etc/netns/") + m_name + QStringLiteral("/resolv.conf");
}

QStringList NetNamespace::execCommand(const QString &program, const QStringList &arguments) const
{
    return QStringList{QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), m_name, program}
           + arguments;
}

bool NetNamespace::run(const QString &program, const QStringList &arguments, QByteArray *output, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        if (error)
            *error = process.errorString();
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    if (error)
        *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

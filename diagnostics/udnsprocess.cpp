#include "udnsprocess.h"

#include "helvaneconfig.h"
#include "networkadapterinfo.h"
#include "udeployment.h"
#include "ulocalzone.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <csignal>
#include <utility>
#include <sys/stat.h>

namespace {

// By its absolute path: a program of the same name earlier on the user's
// PATH must never be the one handed the tool.
const QString Pkexec = QStringLiteral("/usr/bin/pkexec");

// pkexec's own failures: the dialog was dismissed, or the user is not
// authorised or no authentication agent could ask.
const int PkexecDismissed = 126;
const int PkexecNotAuthorised = 127;

QString &processToolPath()
{
    static QString path = QStringLiteral(HELVANE_COMPANION_PATH);
    return path;
}

// The tool this process runs, and the requests waiting for it: two changes
// at once would each take the other's servers for the user's own. A tool
// whose object is gone still counts until it ends.
QPointer<QProcess> &runningTool()
{
    static QPointer<QProcess> tool;
    return tool;
}

QList<QPointer<UDnsProcess>> &waitingRequests()
{
    static QList<QPointer<UDnsProcess>> requests;
    return requests;
}

bool isToolRunning()
{
    return runningTool() && runningTool()->state() != QProcess::NotRunning;
}

// pkexec replaces itself with the tool once the user has authenticated, so
// the process still carries pkexec's name while the dialog is open.
bool isAuthenticating(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == QFileInfo(Pkexec).fileName().toLatin1();
}

} // namespace

UDnsProcess::UDnsProcess(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<UDnsProcess::DnsProcessError>();
    m_processCheckTimer.setInterval(1000);
    connect(&m_processCheckTimer, &QTimer::timeout, this, &UDnsProcess::handleprocessCheckTimerTimeout);
    m_authenticationTimer.setSingleShot(true);
    connect(&m_authenticationTimer, &QTimer::timeout, this, &UDnsProcess::handleAuthenticationTimeout);
}

UDnsProcess::~UDnsProcess()
{
    // A running tool is elevated and outside our reach; it is left to end
    // on its own.
    releaseProcess();
}

void UDnsProcess::setToolPath(const QString &path)
{
    processToolPath() = path;
}

QString UDnsProcess::toolPath()
{
    return processToolPath();
}

void UDnsProcess::setAllDnsManually(const QString &preferred, const QString &alternate)
{
    start({QStringLiteral("SetAllDnsManually"), QStringLiteral("--preferred-dns-server"), preferred,
           QStringLiteral("--alternate-dns-server"), alternate},
          {preferred, alternate});
}

void UDnsProcess::setAllDnsAutomatically()
{
    start({QStringLiteral("SetAllDnsAutomatically")});
}

void UDnsProcess::setDnsAutomatically(int adapterIndex)
{
    start({QStringLiteral("SetDnsAutomatically"), QStringLiteral("--adapter-index"), QString::number(adapterIndex)});
}

void UDnsProcess::setDnsManually(const QString &preferred, const QString &alternate, int adapterIndex)
{
    start({QStringLiteral("SetDnsManually"), QStringLiteral("--preferred-dns-server"), preferred,
           QStringLiteral("--alternate-dns-server"), alternate, QStringLiteral("--adapter-index"),
           QString::number(adapterIndex)},
          {preferred, alternate});
}

void UDnsProcess::handleprocessCheckTimerTimeout()
{
    if (!m_process || m_process->state() != QProcess::NotRunning)
        return;
    if (m_process->error() == QProcess::FailedToStart) {
        finish(ProcessStartError);
    } else if (m_process->exitStatus() != QProcess::NormalExit) {
        finish(ProcessReturnError);
    } else {
        const int exitCode = m_process->exitCode();
        if (exitCode == PkexecDismissed || exitCode == PkexecNotAuthorised)
            finish(ProcessStartError);
        else
            finish(exitCode == 0 ? NoError : ProcessReturnError);
    }
}

void UDnsProcess::start(const QStringList &arguments, const QStringList &servers)
{
    if (m_process || !m_waitingArguments.isEmpty()) {
        emit finished(ProcessRunning);
        return;
    }
    // The values go to a program running as the administrator: only server
    // addresses pass.
    if (!servers.isEmpty() && !areDnsServerAddresses(servers.first(), servers.last())) {
        emit finished(ProcessReturnError);
        return;
    }
    if (isToolRunning()) {
        m_waitingArguments = arguments;
        waitingRequests().append(this);
        return;
    }
    launch(arguments);
}

void UDnsProcess::launch(const QStringList &arguments)
{
    // Checked right before the start, however long the request waited.
    const QString tool = trustedTool(toolPath());
    if (tool.isEmpty()) {
        emit finished(ProcessNotExist);
        return;
    }

    m_process = new QProcess(this);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->setProcessEnvironment(ULocalZone::userEnvironment());
    runningTool() = m_process;
    // With the process as context, so that the next request starts even
    // after this object has let its tool go.
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), m_process,
            &UDnsProcess::startWaiting);
    connect(m_process, &QProcess::errorOccurred, m_process, [](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            startWaiting();
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(ProcessStartError);
    });
    m_process->start(Pkexec, QStringList{tool} + arguments);
    if (m_process) {
        m_processCheckTimer.start();
        m_authenticationTimer.start(UDeployment::elevationTimeoutMs());
    }
}

void UDnsProcess::startWaiting()
{
    QList<QPointer<UDnsProcess>> &waiting = waitingRequests();
    while (!isToolRunning() && !waiting.isEmpty()) {
        const QPointer<UDnsProcess> next = waiting.takeFirst();
        if (next)
            next->launch(std::exchange(next->m_waitingArguments, QStringList()));
    }
}

void UDnsProcess::finish(DnsProcessError code)
{
    m_processCheckTimer.stop();
    m_authenticationTimer.stop();
    releaseProcess();
    emit finished(code);
}

void UDnsProcess::handleAuthenticationTimeout()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    const qint64 pid = m_process->processId();
    // Once pkexec has become root, the user may no longer signal it: the
    // tool is running then, however close the dialog's end came.
    if (!isAuthenticating(pid) || ::kill(pid_t(pid), SIGTERM) != 0)
        return;
    finish(ProcessStartError);
}

void UDnsProcess::releaseProcess()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Deleting a running QProcess kills it and blocks until it ends, which
    // an elevated process may never do for us.
    process->setParent(nullptr);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
            &QObject::deleteLater);
}

QString UDnsProcess::trustedTool(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    struct stat status;
    if (::stat(QFile::encodeName(canonical).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || (status.st_mode & S_IXUSR) == 0)
        return QString();
    // Whoever may write the file or any folder above it may put another
    // program in its place between this check and pkexec's start.
    for (QString current = canonical;; current = QFileInfo(current).path()) {
        if (::lstat(QFile::encodeName(current).constData(), &status) != 0 || status.st_uid != 0
            || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return QString();
        if (current == QLatin1String("/"))
            return canonical;
    }
}

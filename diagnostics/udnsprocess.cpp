#include "udnsprocess.h"

#include "networkadapterinfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>

namespace {

// pkexec's own failures: the dialog was dismissed, or the user is not
// authorised or no authentication agent could ask.
const int PkexecDismissed = 126;
const int PkexecNotAuthorised = 127;

QString &processToolPath()
{
    static QString path;
    return path;
}

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result();
}

} // namespace

UDnsProcess::UDnsProcess(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<UDnsProcess::DnsProcessError>();
    // Until the shell has copied the tool out of the resources, the one
    // beside the program is used.
    if (processToolPath().isEmpty())
        processToolPath() = QCoreApplication::applicationDirPath() + QLatin1Char('/') + toolFileName();
    m_processCheckTimer.setInterval(1000);
    connect(&m_processCheckTimer, &QTimer::timeout, this, &UDnsProcess::handleprocessCheckTimerTimeout);
}

UDnsProcess::~UDnsProcess()
{
    // A running tool is elevated and outside our reach; it is left to end
    // on its own.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        m_process->setParent(nullptr);
        connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), m_process,
                &QObject::deleteLater);
    }
}

void UDnsProcess::setToolPath(const QString &path)
{
    processToolPath() = path;
}

QString UDnsProcess::toolPath()
{
    return processToolPath();
}

QString UDnsProcess::toolFileName()
{
    return QStringLiteral("parvela");
}

QString UDnsProcess::toolResourcePath()
{
    return QStringLiteral(":/") + toolFileName();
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
    if (m_process) {
        emit finished(ProcessRunning);
        return;
    }
    // The values go to a program running as the administrator: only server
    // addresses pass.
    if (!servers.isEmpty() && !areDnsServerAddresses(servers.first(), servers.last())) {
        emit finished(ProcessReturnError);
        return;
    }
    const QString tool = QFileInfo(toolPath()).absoluteFilePath();
    if (!isCarriedTool(tool)) {
        emit finished(ProcessNotExist);
        return;
    }
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty()) {
        emit finished(ProcessStartError);
        return;
    }

    m_process = new QProcess(this);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(ProcessStartError);
    });
    m_process->start(pkexec, QStringList{tool} + arguments);
    if (m_process)
        m_processCheckTimer.start();
}

void UDnsProcess::finish(DnsProcessError code)
{
    m_processCheckTimer.stop();
    if (m_process) {
        m_process->disconnect(this);
        m_process->deleteLater();
        m_process = nullptr;
    }
    emit finished(code);
}

bool UDnsProcess::isCarriedTool(const QString &path)
{
    // The file is started with administrator rights: it must be the very
    // tool this program carries, not one put in its place.
    static const QByteArray carried = fileDigest(toolResourcePath());
    return !carried.isEmpty() && fileDigest(path) == carried;
}

bool UDnsProcess::isUsableServer(const QString &address)
{
    if (!isDottedIpv4(address))
        return false;
    const quint32 value = QHostAddress(address).toIPv4Address();
    const bool multicast = (value >> 28) == 0xE;
    return value != 0 && value != 0xFFFFFFFF && !multicast;
}

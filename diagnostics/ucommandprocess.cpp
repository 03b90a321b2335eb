#include "ucommandprocess.h"

#include "ulocalzone.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTextCodec>

UCommandProcess::UCommandProcess(QObject *parent)
    : QObject(parent)
{
}

UCommandProcess::~UCommandProcess()
{
    // A run cut short, as when its ticket goes: nobody waits for its output.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

bool UCommandProcess::isRunning() const
{
    return m_process != nullptr;
}

void UCommandProcess::start()
{
    if (!isValid()) {
        emit fail(InvalidParameter);
        return;
    }
    if (m_process) {
        emit fail(AlreadyRunning);
        return;
    }
    const Command toRun = command();
    m_errorOutput.clear();
    m_errorLines.clear();
    m_exitCode = 0;
    m_crashed = false;

    m_process = new QProcess(this);
    m_process->setProcessEnvironment(ULocalZone::userEnvironment());
    connect(m_process, &QProcess::errorOccurred, this, &UCommandProcess::handleProcessError);
    connect(m_process, &QProcess::started, this, &UCommandProcess::handleProcessStarted);
    connect(m_process, &QProcess::readyRead, this, &UCommandProcess::handleProcessReadyRead);
    connect(m_process, &QProcess::readyReadStandardError, this, &UCommandProcess::readErrorOutput);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
            this, &UCommandProcess::handleProcessFinished);
    // Each argument reaches the tool as exactly one argument; no shell is involved.
    m_process->start(toRun.program, toRun.arguments, QIODevice::ReadWrite);
}

void UCommandProcess::handleProcessError(QProcess::ProcessError errorCode)
{
    // A crash also arrives here, but its end is reported by the finished handler.
    if (errorCode != QProcess::FailedToStart)
        return;
    QPointer<UCommandProcess> self(this);
    emit fail(StartError);
    if (self)
        releaseProcess();
}

void UCommandProcess::handleProcessStarted()
{
    emit started();
}

void UCommandProcess::handleProcessReadyRead()
{
    static const QRegularExpression lineBreaksAndTabs(QStringLiteral("[\n\t\r]"));
    QPointer<UCommandProcess> self(this);
    while (self && m_process && m_process->canReadLine()) {
        QString line = QTextCodec::codecForLocale()->toUnicode(m_process->readLine());
        line.remove(lineBreaksAndTabs);
        if (!line.isEmpty())
            emit readyRead(line);
    }
}

void UCommandProcess::handleProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    QPointer<UCommandProcess> self(this);
    // The rest (a last line without line end) goes out as it was read.
    const QString rest = QTextCodec::codecForLocale()->toUnicode(m_process->readAllStandardOutput());
    if (!rest.isEmpty())
        emit readyRead(rest);
    if (!self)
        return;
    readErrorOutput();
    static const QRegularExpression lineEnds(QStringLiteral("[\r\n]+"));
    for (QString line : QTextCodec::codecForLocale()->toUnicode(m_errorOutput).split(lineEnds)) {
        line.remove(QLatin1Char('\t'));
        if (!line.trimmed().isEmpty())
            m_errorLines << line;
    }
    m_exitCode = exitCode;
    m_crashed = exitStatus == QProcess::CrashExit;

    if (exitStatus == QProcess::CrashExit)
        emit fail(StartError);
    else if (exitCode == 0)
        emit success();
    else
        emit fail(ExitCodeError);
    if (!self)
        return;

    emit finished();
    if (self)
        releaseProcess();
}

void UCommandProcess::readErrorOutput()
{
    // Kept for the account of a failed run, up to a limit: a tool that
    // floods its standard error cannot fill the memory.
    const QByteArray read = m_process->readAllStandardError();
    m_errorOutput += read.left(ErrorOutputLimit - m_errorOutput.size());
}

void UCommandProcess::releaseProcess()
{
    if (!m_process)
        return;
    m_process->disconnect(this);
    m_process->close();
    m_process->deleteLater();
    m_process = nullptr;
}

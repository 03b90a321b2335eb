/*
 * Copies the program named by HELVANE_STANDIN_WINDOW under the wanted name and runs that copy
 * until the object is destroyed.
 */
#include "standinwindow.h"

#include <QFile>

StandInWindow::StandInWindow(const QString &executableName, const QStringList &options)
{
    const QString program = m_folder.filePath(executableName);
    // If copying fails, nothing is started and isRunning() stays false.
    if (!QFile::copy(qEnvironmentVariable("HELVANE_STANDIN_WINDOW"), program))
        return;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, options);
    m_process.waitForStarted(30000);
}

StandInWindow::~StandInWindow()
{
    m_process.kill();
    // The process has to be gone before m_folder removes its executable.
    m_process.waitForFinished();
}

bool StandInWindow::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

qint64 StandInWindow::processId() const
{
    return m_process.processId();
}

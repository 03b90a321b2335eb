#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Runs the stand-in window program under a given executable name, the way
// the remote-support program would appear in the process list.
class StandInWindow
{
public:
    StandInWindow(const QString &executableName, const QStringList &options = {});
    ~StandInWindow();

    bool isRunning() const;
    qint64 processId() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
};

#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

// Base of the console tool runners: checks the parameters, runs the tool as a
// child process, reports each line of its standard output and then the
// outcome. A run that started always ends with finished(); a run refused or
// failing to start ends with fail() alone.
class UCommandProcess : public QObject
{
    Q_OBJECT
public:
    enum CommandProcessError {
        ExitCodeError = 0,
        InvalidParameter = 1,
        AlreadyRunning = 2,
        StartError = 3
    };
    Q_ENUM(CommandProcessError)

    struct Command
    {
        QString program;
        QStringList arguments;
    };

    explicit UCommandProcess(QObject *parent = nullptr);
    ~UCommandProcess() override;

    bool isRunning() const;

public slots:
    void start();

signals:
    void started();
    void readyRead(const QString &message);
    void success();
    void fail(UCommandProcess::CommandProcessError errorCode);
    void finished();

protected:
    virtual bool isValid() const = 0;
    virtual Command command() const = 0;

protected slots:
    void handleProcessError(QProcess::ProcessError errorCode);
    void handleProcessStarted();
    void handleProcessReadyRead();
    void handleProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    void releaseProcess();

    QProcess *m_process = nullptr;
};

#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

// Base of the console tool runners: checks the parameters, runs the tool as a
// child process, reports each line of its standard output and then the
// outcome. A run that started always ends with finished(); a run refused or
// failing to start ends with fail() alone. What the tool wrote on its
// standard error and how it ended can be read from finished() on.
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
    // The lines of the last run's standard error, at most ErrorOutputLimit
    // bytes of them.
    QStringList errorLines() const { return m_errorLines; }
    // The last run's exit code; meaningless after a crash.
    int exitCode() const { return m_exitCode; }
    bool crashed() const { return m_crashed; }

    static constexpr int ErrorOutputLimit = 16 * 1024;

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
    void readErrorOutput();

    QProcess *m_process = nullptr;
    QByteArray m_errorOutput;
    QStringList m_errorLines;
    int m_exitCode = 0;
    bool m_crashed = false;
};

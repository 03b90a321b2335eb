#pragma once

#include <QObject>
#include <QTimer>

class QProcess;

// Changes the DNS servers of the machine by starting the companion tool
// with administrator rights (through polkit's pkexec) and polling for its
// exit code. Only the installed tool is ever started: a file that root owns
// in folders that only root can write, so that no other program can put
// itself in its place. The process runs one tool at a time: a request made
// while another object's tool runs waits for it to end. Reports each request
// with exactly one finished().
class UDnsProcess : public QObject
{
    Q_OBJECT

public:
    enum DnsProcessError {
        NoError = 0,
        ProcessReturnError = 1,
        ProcessRunning = 2,
        ProcessNotExist = 3,
        ProcessStartError = 4,
    };
    Q_ENUM(DnsProcessError)

    explicit UDnsProcess(QObject *parent = nullptr);
    ~UDnsProcess() override;

    // Where the tool is started from, for the whole process: the path the
    // install step puts it at, unless code of this process sets another
    // (the tests' own installed copy). Whatever the path, the tool there
    // must pass the ownership check.
    static void setToolPath(const QString &path);
    static QString toolPath();
    void setAllDnsManually(const QString &preferred, const QString &alternate);
    void setAllDnsAutomatically();
    void setDnsAutomatically(int adapterIndex);
    void setDnsManually(const QString &preferred, const QString &alternate, int adapterIndex);

signals:
    void finished(UDnsProcess::DnsProcessError code);

protected slots:
    void handleprocessCheckTimerTimeout();

private:
    void start(const QStringList &arguments, const QStringList &servers = QStringList());
    void launch(const QStringList &arguments);
    // Once the running tool has ended, the oldest waiting request starts.
    static void startWaiting();
    void finish(DnsProcessError code);
    // An authentication dialog left open must not keep the request waiting
    // for ever; a tool already running as root is waited for, as its steps
    // are bounded.
    void handleAuthenticationTimeout();
    // Lets a process that may still run end on its own and be freed then.
    void releaseProcess();
    // The tool's path with links resolved when the file and every folder
    // above it belong to root and no one else may write them; empty
    // otherwise.
    static QString trustedTool(const QString &path);

    QTimer m_processCheckTimer;
    QTimer m_authenticationTimer;
    QProcess *m_process = nullptr;
    // The request that waits for another object's tool to end.
    QStringList m_waitingArguments;
};

#pragma once

#include <QObject>
#include <QTimer>

class QProcess;

// Changes the DNS servers of the machine's adapters by starting the
// companion tool with administrator rights (through pkexec) and polling for
// its exit code. Reports each request with exactly one finished().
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

    // Where the tool is started from, for the whole process.
    static void setToolPath(const QString &path);
    static QString toolPath();
    // The tool's file name, the same at the root of the resources and in
    // the folder it is copied to.
    static QString toolFileName();
    static QString toolResourcePath();
    // A dotted IPv4 address that can answer queries: not the unspecified or
    // broadcast address, nor a multicast group.
    static bool isUsableServer(const QString &address);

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
    void finish(DnsProcessError code);
    static bool isCarriedTool(const QString &path);

    QTimer m_processCheckTimer;
    QProcess *m_process = nullptr;
};

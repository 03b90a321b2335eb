/*
 * Runs download speed tests in a worker thread and changes DNS servers from the owner's thread.
 * The constructor wires the tester's signals to this object's own, moves the tester to the worker
 * and queues its init; later settings, starts and stops are posted to it in call order. DNS
 * changes bypass the worker: the current adapter is read, its servers are backed up, and a DNS
 * process reports back through settingDnsServerFinished().
 */
#include "unetworkdiagnostic.h"

#include "networkadapterinfo.h"
#include "uhelvanesetting.h"
#include "unetworkspeedtester.h"

#include <QThread>

UNetworkDiagnostic::UNetworkDiagnostic(QObject *parent)
    : QObject(parent)
{
    // Queued signals copy their arguments, so the error code that crosses from the worker needs a
    // registered type.
    qRegisterMetaType<QNetworkReply::NetworkError>();

    m_dnsProcess = new UDnsProcess(this);
    connect(m_dnsProcess, &UDnsProcess::finished, this, &UNetworkDiagnostic::handleDnsProcessFinished);
    m_setting = new UHelvaneSetting(this);

    // It has no parent because an object with one cannot be moved to another thread.
    m_tester = new UNetworkSpeedTester;
    connect(m_tester, &UNetworkSpeedTester::downloadSpeedTestStarted,
            this, &UNetworkDiagnostic::downloadSpeedTestStarted);
    connect(m_tester, &UNetworkSpeedTester::notifyCurrentDownloadBps,
            this, &UNetworkDiagnostic::notifyCurrentDownloadBps);
    connect(m_tester, &UNetworkSpeedTester::downloadSpeedTestFinished,
            this, &UNetworkDiagnostic::downloadSpeedTestFinished);
    connect(m_tester, &UNetworkSpeedTester::downloadSpeedTestError,
            this, &UNetworkDiagnostic::downloadSpeedTestError);

    m_thread = new QThread(this);
    // The deferred deletion is carried out as the worker ends, so the tester is not deleted from
    // this thread while in use.
    connect(m_thread, &QThread::finished, m_tester, &QObject::deleteLater);
    m_tester->moveToThread(m_thread);
    connect(this, &UNetworkDiagnostic::initDiagnosisThread,
            m_tester, &UNetworkSpeedTester::init, Qt::QueuedConnection);
    connect(this, &UNetworkDiagnostic::requestDownloadSpeedTestStart,
            m_tester, &UNetworkSpeedTester::startDownloadSpeedTest, Qt::QueuedConnection);
    m_thread->start(QThread::InheritPriority);
    // Queued before any setter or start can be called, so init is the first of these calls the
    // tester handles.
    emit initDiagnosisThread();
}

UNetworkDiagnostic::~UNetworkDiagnostic()
{
    // Wait for the worker: a thread still running when the process ends
    // crashes it. The tester is released as the thread finishes.
    m_thread->quit();
    // Blocks until the worker's current work returns to its event loop. m_thread is a child and is
    // deleted soon after, which must not happen while it runs.
    m_thread->wait();
}

uint UNetworkDiagnostic::limitDownloadBps() const
{
    return m_limitDownloadBps;
}

void UNetworkDiagnostic::setLimitDownloadBps(uint bps)
{
    // The copy kept here lets the getter answer without touching the worker. The tester gets the
    // value later, but before any test started after this call.
    m_limitDownloadBps = bps;
    UNetworkSpeedTester *tester = m_tester;
    QMetaObject::invokeMethod(tester, [tester, bps] { tester->setLimitDownloadBps(bps); }, Qt::QueuedConnection);
}

uint UNetworkDiagnostic::currentBpsNotifyInterval() const
{
    return m_currentBpsNotifyInterval;
}

void UNetworkDiagnostic::setCurrentBpsNotifyInterval(uint msec)
{
    m_currentBpsNotifyInterval = msec;
    UNetworkSpeedTester *tester = m_tester;
    QMetaObject::invokeMethod(tester, [tester, msec] { tester->setCurrentBpsNotifyInterval(msec); },
                              Qt::QueuedConnection);
}

int UNetworkDiagnostic::totalTestTime() const
{
    return m_totalTestTime;
}

void UNetworkDiagnostic::setTotalTestTime(int msec)
{
    m_totalTestTime = msec;
    UNetworkSpeedTester *tester = m_tester;
    QMetaObject::invokeMethod(tester, [tester, msec] { tester->setTotalTestTime(msec); }, Qt::QueuedConnection);
}

void UNetworkDiagnostic::startDownloadSpeedTest(const QString &url)
{
    emit requestDownloadSpeedTestStart(url);
}

void UNetworkDiagnostic::stopDownloadSpeedTest()
{
    // Only queued: the tester stops once its event loop gets to the call, so test signals can
    // still arrive after this returns.
    QMetaObject::invokeMethod(m_tester, &UNetworkSpeedTester::stopDownloadSpeedTest, Qt::QueuedConnection);
}

QString UNetworkDiagnostic::getDnsServer(UNetworkDiagnostic::DnsOrder order)
{
    NetworkAdapterInfo adapter;
    if (!currentNetworkAdapter(adapter))
        return QString();
    switch (order) {
    case Preferred:
        return adapter.preferredDns;
    case Alternate:
        return adapter.alternateDns;
    }
    // Reached when the caller passes a number outside the enum.
    return QString();
}

void UNetworkDiagnostic::setDnsServer(const QString &preferredDnsServer, const QString &alternateDnsServer)
{
    NetworkAdapterInfo adapter;
    if (!currentNetworkAdapter(adapter)) {
        // Emitted before this call returns, unlike the result of the DNS process, so the receiver
        // must be connected beforehand.
        emit settingDnsServerFinished(false);
        return;
    }
    // Only an empty entry is filled, so the first servers survive repeated changes: going from A
    // to B stores A, and going on to C still leaves A. Each order is checked by itself.
    if (m_setting->dnsServer(Preferred).isEmpty())
        m_setting->setDnsServer(Preferred, adapter.preferredDns);
    if (m_setting->dnsServer(Alternate).isEmpty())
        m_setting->setDnsServer(Alternate, adapter.alternateDns);
    // Must follow the backup, which needs the servers read before the change.
    m_dnsProcess->setAllDnsManually(preferredDnsServer,
                                    alternateDnsFor(adapter, preferredDnsServer, alternateDnsServer));
}

void UNetworkDiagnostic::setDnsServer(const QString &preferredDnsServer)
{
    setDnsServer(preferredDnsServer, QString());
}

void UNetworkDiagnostic::handleDnsProcessFinished(UDnsProcess::DnsProcessError code)
{
    // Every code but NoError becomes a plain false; the kind of failure is not passed on.
    emit settingDnsServerFinished(code == UDnsProcess::NoError);
}

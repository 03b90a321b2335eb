#include "ubandwidthqueue.h"

#include "unetworkdiagnostic.h"
#include "urequireanalyze.h"

#include <algorithm>

namespace {

// Ten minutes: longer than any measurement the service has use for.
const qint64 MaxTestSeconds = 600;

}

UBandwidthQueue::UBandwidthQueue(QObject *parent)
    : QObject(parent)
{
}

UBandwidthQueue::~UBandwidthQueue()
{
    // The measurement has no parent: it would outlive the ticket otherwise.
    delete m_diagnostic;
}

void UBandwidthQueue::append(URequireAnalyze *require)
{
    if (!require)
        return;
    m_queue.append(require);
    // The queue holds requirements only while it runs.
    if (m_queue.size() == 1)
        startNextBandwidthTest(0);
}

int UBandwidthQueue::testTime(int samples)
{
    // The first and last samples are the zeros around the measurement; fewer
    // than three samples would ask for no measurement at all. The count comes
    // from the service: computed in 64 bits and held to a sane time.
    return int(std::clamp<qint64>(qint64(samples) - 2, 1, MaxTestSeconds) * 1000);
}

void UBandwidthQueue::startNextBandwidthTest(int index)
{
    if (m_queue.isEmpty())
        return;
    URequireAnalyze *require = m_queue.at(index);
    // One that is answered already, or gone with its message, is passed over
    // so that the ones behind it still run.
    if (!require || require->operatingStatus() == URequireAnalyze::Success) {
        advance();
        return;
    }
    // Without an address the measurement would start nothing and never end.
    // It is answered as failed, after the caller has returned, as the end of
    // a measurement would be.
    if (require->file().isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this] { handleDownloadSpeedTestFail(QNetworkReply::ProtocolUnknownError, QString()); },
            Qt::QueuedConnection);
        return;
    }
    UNetworkDiagnostic *diagnostic = createSpeedDiagnostic(require);
    diagnostic->setTotalTestTime(testTime(require->samples()));
    diagnostic->startDownloadSpeedTest(require->file());
}

UNetworkDiagnostic *UBandwidthQueue::createSpeedDiagnostic(URequireAnalyze *require)
{
    // Without parent: it runs its own worker thread and goes when it ends.
    auto *diagnostic = new UNetworkDiagnostic;
    m_diagnostic = diagnostic;
    // The requirement takes its samples before the queue moves on.
    connect(diagnostic, &UNetworkDiagnostic::downloadSpeedTestStarted, require,
            &URequireAnalyze::downloadSpeedTestStarted);
    connect(diagnostic, &UNetworkDiagnostic::notifyCurrentDownloadBps, require,
            &URequireAnalyze::notifyCurrentDownloadBps);
    connect(diagnostic, &UNetworkDiagnostic::downloadSpeedTestFinished, require,
            &URequireAnalyze::downloadSpeedTestFinished);
    connect(diagnostic, &UNetworkDiagnostic::downloadSpeedTestError, require,
            &URequireAnalyze::downloadSpeedTestError);
    connect(diagnostic, &UNetworkDiagnostic::downloadSpeedTestFinished, this,
            &UBandwidthQueue::handleDownloadSpeedTestFinished);
    connect(diagnostic, &UNetworkDiagnostic::downloadSpeedTestError, this,
            &UBandwidthQueue::handleDownloadSpeedTestFail);
    connect(diagnostic, &UNetworkDiagnostic::downloadSpeedTestFinished, diagnostic, &QObject::deleteLater);
    connect(diagnostic, &UNetworkDiagnostic::downloadSpeedTestError, diagnostic, &QObject::deleteLater);
    return diagnostic;
}

void UBandwidthQueue::handleDownloadSpeedTestFinished()
{
    if (URequireAnalyze *require = m_queue.value(m_index))
        emit measured(require, true);
    advance();
}

void UBandwidthQueue::handleDownloadSpeedTestFail(QNetworkReply::NetworkError error, const QString &msg)
{
    Q_UNUSED(error)
    Q_UNUSED(msg)
    if (URequireAnalyze *require = m_queue.value(m_index))
        emit measured(require, false);
    advance();
}

void UBandwidthQueue::advance()
{
    ++m_index;
    if (m_index >= m_queue.size()) {
        m_index = 0;
        m_queue.clear();
        emit idle();
        return;
    }
    startNextBandwidthTest(m_index);
}

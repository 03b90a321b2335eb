#include "unetworkdownloadspeedrecorder.h"

#include "uredirect.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {

// bytes × 8 × 10^9 ÷ ns, truncated. The product is taken in 128 bits: a
// gigabyte and more of a fast test would overflow 64.
qint64 bitsPerSecond(qint64 bytes, qint64 ns)
{
    return qint64(static_cast<__int128>(bytes) * 8 * 1000000000 / ns);
}

}

UNetworkDownloadSpeedRecorder::UNetworkDownloadSpeedRecorder(QObject *parent)
    : QObject(parent)
{
    m_collectTimer.setInterval(int(m_collectInterval));
    connect(&m_collectTimer, &QTimer::timeout, this, &UNetworkDownloadSpeedRecorder::handleCollectTimerTimeout);
    m_setupTimer.setSingleShot(true);
    m_setupTimer.setInterval(10000);
    connect(&m_setupTimer, &QTimer::timeout, this, &UNetworkDownloadSpeedRecorder::handleSetupTimeout);
}

UNetworkDownloadSpeedRecorder::~UNetworkDownloadSpeedRecorder()
{
    stop();
    clearSamples();
}

void UNetworkDownloadSpeedRecorder::setManager(QNetworkAccessManager *manager)
{
    stop();
    clearSamples();
    m_manager = manager;
}

void UNetworkDownloadSpeedRecorder::configure(qint64 readCap, qint64 collectInterval)
{
    if (isRunning())
        return;
    m_readCap = readCap;
    m_collectInterval = collectInterval;
    m_collectTimer.setInterval(int(collectInterval));
}

void UNetworkDownloadSpeedRecorder::setUrl(const QString &url)
{
    if (isRunning())
        return;
    m_url = url;
}

void UNetworkDownloadSpeedRecorder::setSetupTimeout(int msec)
{
    if (isRunning())
        return;
    m_setupTimer.setInterval(msec);
}

bool UNetworkDownloadSpeedRecorder::isRunning() const
{
    return m_headReply || m_getReply;
}

void UNetworkDownloadSpeedRecorder::start()
{
    if (!m_manager || m_url.isEmpty() || isRunning())
        return;
    // Every test gets the whole redirect allowance, and one set-up time for
    // all its redirects.
    m_redirectCount = 0;
    m_measuring = false;
    m_setupTimer.start();
    requestHead();
}

QNetworkRequest UNetworkDownloadSpeedRecorder::request() const
{
    QNetworkRequest request{QUrl(m_url)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

void UNetworkDownloadSpeedRecorder::requestHead()
{
    if (!m_manager || m_url.isEmpty() || isRunning())
        return;
    clearSamples();
    // The address comes from outside, and Qt would also read local files,
    // resources and data addresses: only the web is measured, as the first
    // address and as the target of a redirect.
    const QUrl url(m_url);
    if (!URedirect::isWebUrl(url)) {
        emit error(QNetworkReply::ProtocolUnknownError,
                   QCoreApplication::translate("QNetworkReply", "Protocol \"%1\" is unknown").arg(url.scheme()));
        return;
    }
    m_headReply = m_manager->head(request());
    connect(m_headReply, &QNetworkReply::finished, this, &UNetworkDownloadSpeedRecorder::handleHeadRequestFinished);
}

void UNetworkDownloadSpeedRecorder::handleHeadRequestFinished()
{
    QNetworkReply *reply = m_headReply;
    if (!reply)
        return;
    const QNetworkReply::NetworkError code = reply->error();
    const QString text = reply->errorString();
    m_contentLength = code == QNetworkReply::NoError
        ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
        : 0;
    reply->disconnect(this);
    reply->close();
    reply->deleteLater();
    m_headReply = nullptr;
    if (code != QNetworkReply::NoError) {
        emit error(code, text);
        return;
    }

    m_getReply = m_manager->get(request());
    connect(m_getReply, &QNetworkReply::metaDataChanged,
            this, &UNetworkDownloadSpeedRecorder::handleGetRequestMetaDataChanged);
    m_elapsed.start();
    m_collectTimer.start();
    m_getReply->setReadBufferSize(m_readCap);
}

void UNetworkDownloadSpeedRecorder::handleGetRequestMetaDataChanged()
{
    if (!m_getReply || m_getReply->error() != QNetworkReply::NoError)
        return;
    const QUrl location = URedirect::location(m_getReply);
    if (location.isEmpty()) {
        m_measuring = true;
        m_setupTimer.stop();
        emit started();
        return;
    }

    m_collectTimer.stop();
    dropGetReply(true);
    clearSamples();
    if (++m_redirectCount > m_redirectLimit) {
        emit error(QNetworkReply::UnknownNetworkError, QStringLiteral("location over the limit."));
        stop();
        return;
    }
    m_url = location.toString();
    requestHead();
}

void UNetworkDownloadSpeedRecorder::handleCollectTimerTimeout()
{
    if (!m_getReply)
        return;
    const bool finished = m_getReply->isFinished();
    QNetworkReply::NetworkError code = m_getReply->error();
    QString text = m_getReply->errorString();

    bool failing = false;
    if (finished && (code == QNetworkReply::NoError || code == QNetworkReply::RemoteHostClosedError)) {
        // A close after the announced length (or with none announced) is
        // the end of the body. Before it the body was cut short, even when
        // Qt, seeing the close only after the last byte was read, finishes
        // the reply without an error.
        const std::optional<SpeedSample> last = lastSample();
        const qint64 received = m_getReply->bytesAvailable() + (last ? last->totalBytes : 0);
        failing = received < m_contentLength;
        if (failing && code == QNetworkReply::NoError) {
            code = QNetworkReply::RemoteHostClosedError;
            text = QCoreApplication::translate("QHttp", "Connection closed");
        }
    } else {
        failing = code != QNetworkReply::NoError;
    }

    if (!failing) {
        if (m_getReply->bytesAvailable() > 0 || !finished)
            takeSample();
        // Qt's read buffer limit is not exact: a finished reply can hold more
        // than one read cap. The rest is taken at the next ticks, one cap
        // each, so that every byte counts and the rate stays capped.
        if (!finished || m_getReply->bytesAvailable() > 0)
            return;
    }

    m_collectTimer.stop();
    dropGetReply(failing);
    if (failing)
        emit error(code, text);
    else
        emit stopped();
}

void UNetworkDownloadSpeedRecorder::handleSetupTimeout()
{
    if (!isRunning() || m_measuring)
        return;
    m_collectTimer.stop();
    if (m_headReply) {
        // Ended here, not by the owner: no cancellation to report.
        m_headReply->disconnect(this);
        m_headReply->abort();
        m_headReply->deleteLater();
        m_headReply = nullptr;
    }
    dropGetReply(true);
    emit error(QNetworkReply::TimeoutError,
               QCoreApplication::translate("QNativeSocketEngine", "Network operation timed out"));
}

void UNetworkDownloadSpeedRecorder::takeSample()
{
    {
        QMutexLocker locker(&m_sampleLock);
        SpeedSample sample;
        sample.elapsedNs = qMax<qint64>(m_elapsed.nsecsElapsed(), 1);
        // The bytes are only counted, never kept.
        sample.bytes = m_getReply->skip(qMin(m_getReply->bytesAvailable(), m_readCap));
        sample.totalElapsedNs = sample.elapsedNs;
        sample.totalBytes = sample.bytes;
        if (!m_samples.isEmpty()) {
            sample.totalElapsedNs += m_samples.last().totalElapsedNs;
            sample.totalBytes += m_samples.last().totalBytes;
        }
        m_samples.append(sample);
    }
    m_elapsed.restart();
    emit collected(sampleCount());
}

void UNetworkDownloadSpeedRecorder::dropGetReply(bool abort)
{
    if (!m_getReply)
        return;
    m_getReply->disconnect(this);
    if (abort)
        m_getReply->abort();
    m_getReply->close();
    m_getReply->deleteLater();
    m_getReply = nullptr;
}

void UNetworkDownloadSpeedRecorder::stop()
{
    m_collectTimer.stop();
    m_setupTimer.stop();
    const bool wasRunning = isRunning();
    if (m_headReply) {
        // Its finished handler reports the cancellation; call it ourselves
        // should the reply not report at once.
        m_headReply->abort();
        handleHeadRequestFinished();
    }
    dropGetReply(true);
    m_redirectCount = 0;
    if (wasRunning)
        emit stopped();
}

void UNetworkDownloadSpeedRecorder::clearSamples()
{
    QMutexLocker locker(&m_sampleLock);
    m_samples.clear();
}

int UNetworkDownloadSpeedRecorder::sampleCount() const
{
    QMutexLocker locker(&m_sampleLock);
    return m_samples.size();
}

std::optional<SpeedSample> UNetworkDownloadSpeedRecorder::sampleAt(int index) const
{
    QMutexLocker locker(&m_sampleLock);
    if (index < 0)
        index = m_samples.size() - 1;
    if (index < 0 || index >= m_samples.size())
        return std::nullopt;
    return m_samples.at(index);
}

std::optional<SpeedSample> UNetworkDownloadSpeedRecorder::lastSample() const
{
    return sampleAt(-1);
}

qint64 UNetworkDownloadSpeedRecorder::bpsAt(int index) const
{
    const std::optional<SpeedSample> sample = sampleAt(index);
    return sample ? bitsPerSecond(sample->bytes, sample->elapsedNs) : 0;
}

qint64 UNetworkDownloadSpeedRecorder::averageBpsAt(int index) const
{
    const std::optional<SpeedSample> sample = sampleAt(index);
    return sample ? bitsPerSecond(sample->totalBytes, sample->totalElapsedNs) : 0;
}

qint64 UNetworkDownloadSpeedRecorder::percentAt(int index) const
{
    const std::optional<SpeedSample> sample = sampleAt(index);
    if (!sample || m_contentLength == 0)
        return 0;
    return sample->totalBytes * 100 / m_contentLength;
}

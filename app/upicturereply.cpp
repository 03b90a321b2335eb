/*
 * Collects the body of a web picture in memory and announces it with readyRead() only once it is
 * complete and within its limits. fetch() starts a reply underneath, whose signals lead to
 * takeMetaData(), takeArrivedBytes() and finishFromReply(); a redirect replaces that reply through
 * another fetch(). Good or bad, the outcome goes through finish(), which lets go of the reply
 * underneath before it reports. Since a step may end the picture or swap m_reply,
 * finishFromReply() looks at m_reply again after each one.
 */
#include "upicturereply.h"

#include "uredirect.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>

namespace {

const qint64 ReadAheadBytes = 256 * 1024;

}

UPictureReply::UPictureReply(const Fetch &fetcher, const QUrl &url, const Limits &limits, QObject *parent)
    : QNetworkReply(parent)
    , m_fetch(fetcher)
    , m_limits(limits)
{
    setOperation(QNetworkAccessManager::GetOperation);
    // QIODevice keeps no buffer of its own: the unread bytes are those of m_body from
    // m_readPosition on.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(m_limits.stallMs);
    connect(&m_stallTimer, &QTimer::timeout, this,
            [this] { fail(TimeoutError, QStringLiteral("Nothing arrived for %1 ms").arg(m_limits.stallMs)); });
    fetch(url);
}

void UPictureReply::fetch(const QUrl &url)
{
    QNetworkReply *reply = m_fetch(url);
    // Owned from here on, so it goes when this reply is deleted.
    reply->setParent(this);
    // Read no further ahead than is taken: an endless body must not flood
    // the event queue with data that is thrown away once it is too large.
    reply->setReadBufferSize(ReadAheadBytes);
    m_reply = reply;
    setRequest(reply->request());
    setUrl(url);
    // Starts over with each reply and each arrival: it limits the silence, not the whole time.
    m_stallTimer.start();
    connect(reply, &QNetworkReply::metaDataChanged, this, &UPictureReply::takeMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &UPictureReply::takeArrivedBytes);
    connect(reply, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
    connect(reply, &QNetworkReply::finished, this, &UPictureReply::finishFromReply);
}

void UPictureReply::abort()
{
    fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

qint64 UPictureReply::bytesAvailable() const
{
    return m_body.size() - m_readPosition + QNetworkReply::bytesAvailable();
}

bool UPictureReply::isSequential() const
{
    return true;
}

qint64 UPictureReply::readData(char *data, qint64 maxSize)
{
    const qint64 left = m_body.size() - m_readPosition;
    // 0 means nothing yet and -1 the end; a reader must not take a pause for the end.
    if (left <= 0)
        return isFinished() ? -1 : 0;
    const qint64 count = qMin(left, maxSize);
    std::memcpy(data, m_body.constData() + m_readPosition, size_t(count));
    m_readPosition += count;
    // Frees the memory once all is read; both values go back together so that their difference
    // stays 0.
    if (m_readPosition == m_body.size()) {
        m_body.clear();
        m_readPosition = 0;
    }
    return count;
}

void UPictureReply::takeMetaData()
{
    m_stallTimer.start();
    // Comes before the headers are copied, so that those of a redirect do not show up as the
    // picture's.
    if (redirected())
        return;
    for (const QNetworkReply::RawHeaderPair &header : m_reply->rawHeaderPairs())
        setRawHeader(header.first, header.second);
    for (const auto attribute : {QNetworkRequest::HttpStatusCodeAttribute,
                                 QNetworkRequest::HttpReasonPhraseAttribute}) {
        setAttribute(attribute, m_reply->attribute(attribute));
    }
    // Not fetched at all when it says it is too large.
    if (header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_limits.maxBytes) {
        fail(UnknownContentError, QStringLiteral("The picture is larger than %1 bytes").arg(m_limits.maxBytes));
        return;
    }
    emit metaDataChanged();
}

bool UPictureReply::redirected()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = URedirect::location(m_reply);
    // A 3xx status without a target is treated as an ordinary answer.
    if (status < 300 || status > 399 || target.isEmpty())
        return false;
    // A picture from the web stays on the web: never a file, a resource or
    // any other local source.
    if (!URedirect::isWebUrl(target)) {
        fail(ProtocolUnknownError, QStringLiteral("Redirect to a %1 address refused").arg(target.scheme()));
        return true;
    }
    // With MaxRedirects at 5 the fifth redirect is still followed; the sixth makes the count 6 and
    // fails.
    if (++m_redirects > MaxRedirects) {
        fail(TooManyRedirectsError, QStringLiteral("More than %1 redirects").arg(MaxRedirects));
        return true;
    }
    QNetworkReply *previous = m_reply;
    // Disconnected first: abort() makes the old reply finish, which would otherwise be taken for
    // the end of the picture.
    previous->disconnect(this);
    previous->abort();
    previous->deleteLater();
    m_body.clear();
    m_readPosition = 0;
    fetch(target);
    return true;
}

void UPictureReply::takeArrivedBytes()
{
    if (!m_reply)
        return;
    const QByteArray data = m_reply->readAll();
    if (data.isEmpty())
        return;
    m_stallTimer.start();
    if (m_body.size() - m_readPosition + data.size() > m_limits.maxBytes) {
        fail(UnknownContentError, QStringLiteral("The picture is larger than %1 bytes").arg(m_limits.maxBytes));
        return;
    }
    m_body.append(data);
    // Held back until the picture is known to be within its limits.
}

void UPictureReply::finishFromReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // May follow a redirect or fail; both change m_reply, and then this end is not the picture's.
    takeMetaData();
    if (m_reply != reply)
        return;
    takeArrivedBytes();
    if (!m_reply)
        return;
    if (m_reply->error() != NoError) {
        fail(m_reply->error(), m_reply->errorString());
        return;
    }
    QString text;
    if (declaresTooManyPixels(&text)) {
        fail(UnknownContentError, text);
        return;
    }
    finish(NoError, QString());
}

bool UPictureReply::declaresTooManyPixels(QString *text) const
{
    // The header alone: nothing is decoded here.
    QBuffer buffer;
    buffer.setData(m_body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        *text = QStringLiteral("Not a picture of a known size");
        return true;
    }
    // Multiplied in 64 bits: 50000 x 50000 is 2500000000, more than a 32-bit int holds.
    if (qint64(size.width()) * size.height() > m_limits.maxPixels) {
        *text = QStringLiteral("The picture declares %1 x %2 pixels, more than %3")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(m_limits.maxPixels);
        return true;
    }
    return false;
}

void UPictureReply::fail(NetworkError code, const QString &text)
{
    m_body.clear();
    m_readPosition = 0;
    finish(code, text);
}

void UPictureReply::finish(NetworkError code, const QString &text)
{
    // Only the first outcome counts: an abort() after the end sends no further signal.
    if (isFinished())
        return;
    m_stallTimer.stop();
    if (m_reply) {
        // m_reply is cleared and the signals are cut before abort(), which would otherwise lead
        // back here. The deletion is deferred because this may run inside one of that reply's own
        // signals.
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (code != NoError)
        setError(code, text);
    // State first, signals after: a slot on errorOccurred() or finished() already finds the error
    // and isFinished() set.
    setFinished(true);
    if (code != NoError)
        emit errorOccurred(code);
    else
        emit readyRead();
    emit readChannelFinished();
    emit finished();
}

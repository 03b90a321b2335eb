/*
 * Plays back a fixed body as a finished GET reply, without any network. The constructor sets
 * status and headers and queues the signals for the event loop; readers then pull the body through
 * readData, with m_read marking how far they have got.
 */
#include "cutshortreply.h"

#include <QTimer>

#include <cstring>

CutShortReply::CutShortReply(const QNetworkRequest &request, int status, qint64 announced,
                             const QByteArray &body, QObject *parent)
    : QNetworkReply(parent)
    , m_body(body)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::GetOperation);
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setHeader(QNetworkRequest::ContentLengthHeader, announced);
    // Unbuffered, so that QIODevice does not read ahead and m_read matches what the caller has
    // taken.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Everything arrives at once, after the caller has connected.
    QTimer::singleShot(0, this, [this] {
        emit metaDataChanged();
        emit readyRead();
        // Set before the signal, so that isFinished() is already true in connected slots.
        setFinished(true);
        emit finished();
    });
}

qint64 CutShortReply::bytesAvailable() const
{
    return m_body.size() - m_read + QNetworkReply::bytesAvailable();
}

qint64 CutShortReply::readData(char *data, qint64 maxSize)
{
    const qint64 n = qMin(maxSize, qint64(m_body.size()) - m_read);
    // -1 tells QIODevice that no more data will come.
    if (n <= 0)
        return -1;
    std::memcpy(data, m_body.constData() + m_read, size_t(n));
    m_read += n;
    return n;
}

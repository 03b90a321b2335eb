#include "ureplylimit.h"

#include <QNetworkReply>

#include <limits>

void UReplyLimit::watch(QNetworkReply *reply, qint64 maxBytes, QObject *context,
                        const std::function<void()> &exceeded)
{
    // One byte past the bound shows that it was passed.
    reply->setReadBufferSize(qMin(maxBytes, std::numeric_limits<qint64>::max() - 1) + 1);
    const auto check = [reply, maxBytes, exceeded] {
        if (exceeds(*reply, maxBytes))
            exceeded();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, check);
    QObject::connect(reply, &QNetworkReply::readyRead, context, check);
}

bool UReplyLimit::exceeds(const QNetworkReply &reply, qint64 maxBytes)
{
    // Qt drops the announced length of a body it unpacks; then the unpacked
    // bytes held are what counts.
    return reply.header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes
           || reply.bytesAvailable() > maxBytes;
}

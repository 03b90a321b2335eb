#include "uhelvanenetworkreply.h"

#include "uapiprocessor.h"
#include "udeployment.h"
#include "uerrormessage.h"
#include "ureplylimit.h"

#include <QNetworkReply>
#include <QTimer>

namespace {

bool isSuccessful(int status)
{
    return status >= 200 && status < 300;
}

}

UHelvaneNetworkReply::UHelvaneNetworkReply(QNetworkReply *networkReply,
                                           UApiProcessor *processor, int timeoutSeconds,
                                           QObject *parent)
    : QObject(parent)
    , m_networkReply(networkReply)
    , m_processor(processor)
{
    m_processor->setParent(this);
    if (m_networkReply) {
        connect(m_networkReply, &QNetworkReply::finished, this,
                &UHelvaneNetworkReply::analyzeReply);
        connect(m_networkReply, &QObject::destroyed, this,
                &UHelvaneNetworkReply::handleNetworkReplyDestoryed);
    } else {
        // Through the event loop, so the caller can connect first.
        QMetaObject::invokeMethod(this, &UHelvaneNetworkReply::analyzeReply,
                                  Qt::QueuedConnection);
    }
    startTimeoutTimer(timeoutSeconds);
    if (m_networkReply) {
        // The time-out counts from the last byte that went out or came in:
        // a large picture on a slow line takes long, but moves.
        connect(m_networkReply, &QNetworkReply::uploadProgress, this, &UHelvaneNetworkReply::restartTimeout);
        connect(m_networkReply, &QNetworkReply::downloadProgress, this, &UHelvaneNetworkReply::restartTimeout);
        connect(m_networkReply, &QNetworkReply::metaDataChanged, this, &UHelvaneNetworkReply::restartTimeout);
        // A service that trickles or never ends its answer is given up all
        // the same.
        UReplyLimit::watch(m_networkReply, UDeployment::replyMaxBytes(), this, [this] { giveUpTooLarge(); });
        m_deadline->start(UDeployment::replyDeadlineMs());
    }
}

UHelvaneNetworkReply::~UHelvaneNetworkReply()
{
    if (m_networkReply) {
        // The request body is our child and goes now; the reply must stop
        // reading it before it is released.
        disconnect(m_networkReply, nullptr, this, nullptr);
        m_networkReply->abort();
        m_networkReply->deleteLater();
    }
}

int UHelvaneNetworkReply::errorCodeForHttpStatus(int status)
{
    switch (status) {
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    default:
        return status > 500 ? QNetworkReply::ProtocolUnknownError
                            : QNetworkReply::UnknownContentError;
    }
}

void UHelvaneNetworkReply::analyzeReply()
{
    if (m_finished)
        return;
    if (m_processor->isRefused()) {
        reportError(m_processor->refusalCode(),
                    UErrorMessage::errorMessage(m_processor->refusalCode()));
        return;
    }
    if (!m_networkReply) {
        reportError(UErrorCode::LostReply, UErrorMessage::errorMessage(UErrorCode::LostReply));
        return;
    }
    if (m_timedOut) {
        reportError(UErrorCode::Timeout, UErrorMessage::errorMessage(UErrorCode::Timeout));
        return;
    }
    if (m_tooLarge) {
        m_httpStatus = m_networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reportError(UErrorCode::UnreadableReply, UErrorMessage::errorMessage(UErrorCode::UnreadableReply));
        return;
    }
    const QNetworkReply::NetworkError networkError = m_networkReply->error();
    if (networkError == QNetworkReply::OperationCanceledError) {
        emitFinish();
        return;
    }

    const QByteArray body = m_networkReply->readAll();
    const int status =
        m_networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_httpStatus = status;
    const bool success = m_processor->isSuccessStatusCode(status);

    // A reply cut short is no answer, whatever its status said; only a
    // request that takes even no answer at all as success (the probe of the
    // service's maintenance) goes by what came.
    const bool takesNoAnswer = m_processor->isSuccessStatusCode(0);
    const int transportError = takesNoAnswer ? QNetworkReply::NoError : transportErrorCode(m_networkReply, status, body.size());
    if (transportError != QNetworkReply::NoError) {
        reportError(transportError, UErrorMessage::errorMessage(transportError));
        return;
    }
    if (!success && !UApiProcessor::isErrorFreeReply(body)) {
        const int code = UApiProcessor::replyErrorCode(body);
        reportError(code, UErrorMessage::errorMessage(code));
        return;
    }
    if (m_processor->hasAlternativeStatusCode() && m_processor->isAlternativeStatusCode(status)) {
        m_processor->handleAlternativeReply(body);
        emitFinish();
        return;
    }
    if (networkError != QNetworkReply::NoError && !success) {
        // An error status, as the connection's own errors went above. Qt 5
        // maps HTTP statuses to other codes than the table expects.
        const int code = errorCodeForHttpStatus(status);
        reportError(code, UErrorMessage::errorMessage(code));
        return;
    }
    // Qt does not follow redirects here, and another 2xx may carry anything
    // (a proxy's page, an accepted-for-later): neither is the answer asked for.
    if (!success && (!isSuccessful(status) || !m_processor->isReadableReply(body))) {
        reportError(UErrorCode::UnreadableReply, UErrorMessage::errorMessage(UErrorCode::UnreadableReply));
        return;
    }
    m_processor->handleReply(body);
    if (m_processor->isReplyRejected()) {
        reportError(m_processor->rejectionCode(),
                    UErrorMessage::errorMessage(m_processor->rejectionCode()));
        return;
    }
    emitFinish();
}

int UHelvaneNetworkReply::transportErrorCode(const QNetworkReply *reply, int status, qint64 bodySize)
{
    // The network layer's codes come before the proxy's. The HTTP layer
    // raises its own codes only for statuses of 400 or more.
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError && (error < QNetworkReply::ProxyConnectionRefusedError || status < 400))
        return error;
    // Qt may notice the close only after the last byte that came and then
    // finishes without an error. (It drops the length of a body it unpacks.)
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool bodyExpected = status >= 200 && status != 204 && status != 304;
    if (bodyExpected && length.isValid() && bodySize < length.toLongLong())
        return QNetworkReply::RemoteHostClosedError;
    return QNetworkReply::NoError;
}

void UHelvaneNetworkReply::abort()
{
    m_timer->stop();
    m_deadline->stop();
    if (m_networkReply)
        m_networkReply->abort();
}

void UHelvaneNetworkReply::handleTimeout()
{
    m_timedOut = true;
    if (m_networkReply)
        abort();
    else
        analyzeReply(); // without a network reply no finished() would ever come
}

void UHelvaneNetworkReply::handleNetworkReplyDestoryed(QObject *)
{
    m_networkReply = nullptr;
}

void UHelvaneNetworkReply::startTimeoutTimer(int seconds)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(seconds * 1000);
    connect(m_timer, &QTimer::timeout, this, &UHelvaneNetworkReply::handleTimeout);
    m_timer->start();
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &UHelvaneNetworkReply::handleTimeout);
}

void UHelvaneNetworkReply::restartTimeout()
{
    if (!m_finished && !m_timedOut)
        m_timer->start();
}

void UHelvaneNetworkReply::giveUpTooLarge()
{
    if (m_finished || m_timedOut || m_tooLarge)
        return;
    m_tooLarge = true;
    abort();
}

void UHelvaneNetworkReply::reportError(int code, const QString &message)
{
    if (m_finished)
        return;
    emit error(code, message);
    emitFinish();
}

void UHelvaneNetworkReply::emitFinish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer->stop();
    m_deadline->stop();
    emit finish();
}

#include "umgconnectiontsource.h"

#include "udeployment.h"
#include "uredirect.h"
#include "ureplylimit.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

UMGConnectiontSource::UMGConnectiontSource(const QString &url, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_manager(new QNetworkAccessManager(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &UMGConnectiontSource::handleReplyFinish);
}

void UMGConnectiontSource::setTimeout(int msec)
{
    m_timeoutMs = msec;
}

void UMGConnectiontSource::startDetect()
{
    // The address comes from the service: only web pages are fetched, never a
    // local file or another scheme.
    QNetworkReply *reply = m_manager->get(QNetworkRequest(URedirect::isWebUrl(m_url) ? m_url : QUrl()));
    // As a child of the reply the timer goes with it, so each request has its own limit and none
    // can fire on a deleted reply.
    auto *timeout = new QTimer(reply);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    timeout->start(m_timeoutMs);
    // An aborted request ends in the error text, as a failed one does.
    UReplyLimit::watch(reply, UDeployment::pageMaxBytes(), reply, [reply] { reply->abort(); });
}

void UMGConnectiontSource::handleReplyFinish(QNetworkReply *reply)
{
    if (!reply)
        return;
    QByteArray bytes = reply->readAll();
    // Only the text before the first NUL byte is searched.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QString message = connectionSource(QString::fromLatin1(bytes));
    // A failed or aborted request gives the error text even if the part received holds a
    // statement.
    if (message.isEmpty() || reply->error() != QNetworkReply::NoError)
        message = tr("get mg connection source error, please check detect url %1").arg(m_url.toString());
    reply->deleteLater();

    // A slot on detectResult may delete this object, so finished() is sent only if it still
    // exists.
    QPointer<UMGConnectiontSource> self(this);
    emit detectResult(message);
    if (self)
        emit finished();
}

QString UMGConnectiontSource::connectionSource(const QString &page)
{
    static const QRegularExpression statement(QStringLiteral(R"((I\s*am\s*[^.]\s*\w*))"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    return statement.match(page).captured(1);
}

/*
 * Requests a fixed page from a host over HTTP and reports the server alias found in its body, with
 * the time taken, as a small JSON text. Each reply either ends the fetch or leads to the next
 * redirect target, while one timer bounds the whole chain. Answers, timeouts and refused hosts all
 * end in report, which emits result before finished; without an alias, success is false.
 */
#include "ufetchprocess.h"

#include "udeployment.h"
#include "uredirect.h"
#include "ureplylimit.h"
#include "utargetcheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

QString latin1UpToNul(QByteArray bytes)
{
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}

QString jsonStringContent(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

}

UFetchProcess::UFetchProcess(QObject *parent)
    : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(DefaultTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &UFetchProcess::giveUp);
}

UFetchProcess::UFetchProcess(const QString &host, QObject *parent)
    : UFetchProcess(parent)
{
    startFetch(host);
}

void UFetchProcess::setTimeout(int msec)
{
    // setInterval restarts a running timer, so the new bound counts from now.
    m_timeout.setInterval(msec);
}

void UFetchProcess::startFetch(const QString &host)
{
    if (host.isEmpty())
        return;
    m_elapsed.start();
    m_timeout.start();
    // The host comes from the service; it may name a site and a port, nothing
    // that changes the scheme, path or query of the request.
    if (!UTargetCheck::isHostWithOptionalPort(host)) {
        // Deferred to the event loop, as the constructor taking a host gets here before its caller
        // can connect to result.
        QTimer::singleShot(0, this, [this] { report(QString()); });
        return;
    }
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    const int colon = host.indexOf(QLatin1Char(':'));
    // Without a colon the index is -1, and left(-1) gives the whole host.
    url.setHost(host.left(colon));
    if (colon >= 0)
        url.setPort(host.mid(colon + 1).toInt());
    url.setPath(QStringLiteral("/testtime.php"));
    requestUrl(url);
}

void UFetchProcess::requestUrl(const QUrl &url)
{
    QNetworkReply *reply = m_manager->get(QNetworkRequest(url));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { handleReplyFinished(reply); });
    UReplyLimit::watch(reply, UDeployment::pageMaxBytes(), this, [this] { giveUp(); });
}

void UFetchProcess::handleReplyFinished(QNetworkReply *reply)
{
    const QString body = latin1UpToNul(reply->readAll());
    const QUrl location = URedirect::location(reply);
    reply->deleteLater();
    m_reply = nullptr;

    // A body ends the fetch even if the reply also redirects; a location is followed only when the
    // body is empty.
    if (!body.isEmpty()) {
        report(serverAlias(body));
        return;
    }
    // Only web pages are followed, and only so far.
    if (!URedirect::isWebUrl(location) || m_redirects >= RedirectLimit) {
        report(QString());
        return;
    }
    ++m_redirects;
    requestUrl(location);
}

void UFetchProcess::giveUp()
{
    if (m_reply) {
        // abort() emits finished at once, which would otherwise run handleReplyFinished and report
        // a second time.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    report(QString());
}

void UFetchProcess::report(const QString &alias)
{
    m_timeout.stop();
    // A slot connected to result may delete this object, so finished is emitted only if it still
    // exists.
    QPointer<UFetchProcess> self(this);
    emit result(resultText(alias, m_elapsed.elapsed(), !alias.isEmpty()));
    if (self)
        emit finished();
}

QString UFetchProcess::serverAlias(const QString &body)
{
    const QStringList parts = body.split(QStringLiteral("<BR>"));
    for (const QString &part : parts) {
        // "SITE_SERVER_ALIAS : web3" gives "web3"; the name must match exactly, with no other
        // whitespace around it.
        const QStringList pieces = part.split(QStringLiteral(" : "));
        if (pieces.size() >= 2 && pieces.at(0) == QLatin1String("SITE_SERVER_ALIAS"))
            return pieces.at(1);
    }
    return QString();
}

QString UFetchProcess::resultText(const QString &alias, qint64 elapsedMs, bool success)
{
    // The arguments are filled in one pass, so a "%2" inside the alias stays as it is. 1234 ms is
    // written as "1.234".
    return QStringLiteral(R"({"env":"%1","timeused":"%2","success":%3})")
        .arg(jsonStringContent(alias),
             QString::number(elapsedMs * 0.001, 'g', 6),
             success ? QStringLiteral("true") : QStringLiteral("false"));
}

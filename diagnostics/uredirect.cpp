#include "uredirect.h"

#include <QNetworkReply>

QUrl URedirect::location(const QNetworkReply *reply)
{
    const QByteArray raw = reply->rawHeader("Location").trimmed();
    if (raw.isEmpty())
        return QUrl();
    return reply->url().resolved(QUrl::fromEncoded(raw));
}

bool URedirect::isWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

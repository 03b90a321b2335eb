#pragma once

#include <QUrl>

class QNetworkReply;

// The target of a reply's Location header. Qt's parsed header drops relative
// references, which servers are allowed to send, so the raw value is resolved
// against the address that was asked for. Empty when there is no Location.
class URedirect
{
public:
    static QUrl location(const QNetworkReply *reply);
    static bool isWebUrl(const QUrl &url);
};

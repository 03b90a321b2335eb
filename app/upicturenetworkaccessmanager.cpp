/*
 * Turns the web GET requests of the QML engine into bounded picture replies and leaves other
 * requests to the base class. The reply is given a function with which it fetches the first
 * address and each redirect target.
 */
#include "upicturenetworkaccessmanager.h"

#include "uredirect.h"

UPictureNetworkAccessManager::UPictureNetworkAccessManager(const UPictureReply::Limits &limits, QObject *parent)
    : QNetworkAccessManager(parent)
    , m_limits(limits)
{
}

QNetworkReply *UPictureNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest &request,
                                                           QIODevice *outgoingData)
{
    if (operation != GetOperation || !URedirect::isWebUrl(request.url()))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    // The picture's reply sees each redirect and follows it itself.
    const auto fetch = [this, request](const QUrl &url) {
        QNetworkRequest next(request);
        next.setUrl(url);
        next.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Called on the base class by name: the override here would wrap the request in another
        // UPictureReply.
        return QNetworkAccessManager::createRequest(GetOperation, next, nullptr);
    };
    return new UPictureReply(fetch, request.url(), m_limits, this);
}

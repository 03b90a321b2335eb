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
    if (!URedirect::isWebUrl(request.url()))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    // Each redirect is shown to the picture's reply before it is followed.
    QNetworkRequest bounded(request);
    bounded.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    return new UPictureReply(QNetworkAccessManager::createRequest(operation, bounded, outgoingData), m_limits,
                             this);
}

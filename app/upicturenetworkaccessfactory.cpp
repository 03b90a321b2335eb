#include "upicturenetworkaccessfactory.h"

#include "udeployment.h"
#include "upicturenetworkaccessmanager.h"

UPictureNetworkAccessFactory::UPictureNetworkAccessFactory()
    : UPictureNetworkAccessFactory(
          UPictureReply::Limits{UDeployment::pictureMaxBytes(), UDeployment::pictureMaxPixels(), StallMs})
{
}

UPictureNetworkAccessFactory::UPictureNetworkAccessFactory(const UPictureReply::Limits &limits)
    : m_limits(limits)
{
}

QNetworkAccessManager *UPictureNetworkAccessFactory::create(QObject *parent)
{
    // Called from the engine's threads: it only reads what it was made with.
    return new UPictureNetworkAccessManager(m_limits, parent);
}

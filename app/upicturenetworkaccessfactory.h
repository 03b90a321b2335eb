#pragma once

#include "upicturereply.h"

#include <QQmlNetworkAccessManagerFactory>

// Gives the QML engine, in each thread that asks, a network access that
// bounds the pictures it fetches (UPictureNetworkAccessManager). The limits
// are the deployment's, read when the factory is made.
class UPictureNetworkAccessFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // How long a picture may send nothing before it counts as failed.
    static constexpr int StallMs = 30000;

    UPictureNetworkAccessFactory();
    explicit UPictureNetworkAccessFactory(const UPictureReply::Limits &limits);

    QNetworkAccessManager *create(QObject *parent) override;

private:
    const UPictureReply::Limits m_limits;
};

#pragma once

#include "upicturereply.h"

#include <QNetworkAccessManager>

// The network access of the QML engine. Everything it fetches over http or
// https is a picture the service named: each such request comes back as a
// bounded UPictureReply. The program's own local sources pass unchanged.
class UPictureNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit UPictureNetworkAccessManager(const UPictureReply::Limits &limits, QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    const UPictureReply::Limits m_limits;
};

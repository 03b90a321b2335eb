#pragma once

#include "uapiprocessor.h"

// GET /host/<host key>: whether the service knows the site of an address.
class UVerifyUrlProcessor : public UApiProcessor
{
    Q_OBJECT

public:
    explicit UVerifyUrlProcessor(const QString &url, QObject *parent = nullptr);

    static QString hostKey(const QString &host);

    void handleReply(const QByteArray &body) override;
    void handleAlternativeReply(const QByteArray &body) override;

signals:
    void verifyUrlFinish(bool isUrlAvailable);
};

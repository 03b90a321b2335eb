#pragma once

#include "uapiprocessor.h"

// GET /version/min: the oldest client version the service still serves.
class UMinimumVersionSupport : public UApiProcessor
{
    Q_OBJECT

public:
    explicit UMinimumVersionSupport(QObject *parent = nullptr);

    void handleReply(const QByteArray &body) override;

signals:
    void getMinimumVersionSupportSuccess(const QString &minimumVersion);
};

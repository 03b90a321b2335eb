#pragma once

#include "uapiprocessor.h"

// GET /version/min: the oldest client version the service still serves.
class UMinimumVersionSupport : public UApiProcessor
{
    Q_OBJECT

public:
    explicit UMinimumVersionSupport(QObject *parent = nullptr);

    bool isReadableReply(const QByteArray &body) const override;
    void handleReply(const QByteArray &body) override;

signals:
    void getMinimumVersionSupportSuccess(const QString &minimumVersion);

private:
    static QString version(const QByteArray &body);
};

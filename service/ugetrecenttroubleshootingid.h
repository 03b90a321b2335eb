#pragma once

#include "uapiprocessor.h"

#include <QStringList>

// GET /troubleshooting/recent/<machine identity>: this machine's recent
// tickets, which stop a new one.
class UGetRecentTroubleshootingId : public UApiProcessor
{
    Q_OBJECT

public:
    explicit UGetRecentTroubleshootingId(QObject *parent = nullptr);

    bool isReadableReply(const QByteArray &body) const override;
    void handleReply(const QByteArray &body) override;

signals:
    void getRecentTroubleshootingIdSuccess(const QStringList &ids);
};

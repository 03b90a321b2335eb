#pragma once

#include "uapiprocessor.h"

// PATCH /troubleshooting/<id>/status: the user's change of a ticket's status.
class UModifyTroubleshootingStatus : public UApiProcessor
{
    Q_OBJECT

public:
    UModifyTroubleshootingStatus(const QString &id, const QString &token,
                                 QObject *parent = nullptr);

    void handleReply(const QByteArray &body) override;

signals:
    void modifyTroubleshootingStatusSuccess();
};

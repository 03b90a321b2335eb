/*
 * Declares the request that answers one requirement; its success signal carries nothing because
 * the handler takes nothing from the body.
 */
#pragma once

#include "uapiprocessor.h"

// PATCH /troubleshooting/<id>/requirement/<requirement id>: answers one
// requirement of a ticket.
class UAddTroubleshootingRequirement : public UApiProcessor
{
    Q_OBJECT

public:
    UAddTroubleshootingRequirement(const QString &id, int requirementId, const QString &reply,
                                   const QString &token, QObject *parent = nullptr);

    void handleReply(const QByteArray &body) override;

signals:
    void addTroubleshootingRequirementSuccess();
};

/*
 * Declares the request that files a ticket from a form and reports the id and token given to it.
 */
#pragma once

#include "addtroubleshootingform.h"
#include "uapiprocessor.h"

// POST /troubleshooting: files a new ticket.
class UAddTroubleshootingProcessor : public UApiProcessor
{
    Q_OBJECT

public:
    explicit UAddTroubleshootingProcessor(const AddTroubleshootingForm &form,
                                          QObject *parent = nullptr);

    void handleReply(const QByteArray &body) override;

signals:
    // Neither value is empty when this is emitted.
    void addTroubleshootingSuccess(const QString &id, const QString &token);
};

/*
 * Declares the request that fetches one ticket and emits it as a parsed record.
 */
#pragma once

#include "uapiprocessor.h"
#include "utroubleshootingcontainer.h"

// GET /troubleshooting/<id>: one ticket.
class UGetTroubleshootingProcessor : public UApiProcessor
{
    Q_OBJECT

public:
    // An empty token is left out of the request.
    UGetTroubleshootingProcessor(const QString &id, const QString &token, bool reading,
                                 QObject *parent = nullptr);

    void handleReply(const QByteArray &body) override;

signals:
    // The record's id is never empty here.
    void getTroubleshootingSuccess(const UTroubleshootingContainer::Troubleshooting &troubleshooting);

private:
    // Created by handleReply() as a child of this object.
    UTroubleshootingContainer *m_container = nullptr;
};

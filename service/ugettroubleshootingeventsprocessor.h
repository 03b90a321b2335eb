/*
 * Declares the request for a ticket's events, which accepts only an array as a readable reply and
 * emits the parsed events.
 */
#pragma once

#include "uapiprocessor.h"
#include "utroubleshootingcontainer.h"

#include <QDateTime>

// GET /troubleshooting/<id>/events: the events of a ticket, optionally only
// those since a moment.
class UGetTroubleshootingEventsProcessor : public UApiProcessor
{
    Q_OBJECT

public:
    // A null since leaves that parameter out of the request.
    UGetTroubleshootingEventsProcessor(const QString &id, const QDateTime &since,
                                       const QString &token, bool reading,
                                       QObject *parent = nullptr);

    bool isReadableReply(const QByteArray &body) const override;
    void handleReply(const QByteArray &body) override;

signals:
    void getTroubleshootingEventsSuccess(const QList<UTroubleshootingContainer::Event> &events);

private:
    // Null until handleReply() creates it; this object is its parent and owns it.
    UTroubleshootingContainer *m_container = nullptr;
};

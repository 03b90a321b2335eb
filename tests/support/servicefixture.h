#pragma once

#include "standinservice.h"
#include "uhelvanesetting.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

// What the repair tests that talk to the ticket service share: the stand-in
// service over HTTPS, trusted as the program trusts its own, and a local
// store of their own in a temporary folder. Construct it before anything
// touches the store.
class ServiceFixture
{
public:
    ServiceFixture();

    // The private store folder exists and the service answers.
    bool isReady() const { return m_home.isValid() && m_service.isRunning(); }
    StandInService &service() { return m_service; }

    // Creates a ticket on the service; returns {"id", "token"}.
    QJsonObject addTicket(const QJsonObject &fields = QJsonObject());
    // Creates a ticket and stores it locally, as if filed here; returns its id.
    QString addStoredTicket(const QJsonObject &fields = QJsonObject());
    // The token the service holds for a ticket.
    QString tokenOf(const QString &id);

    static void clearStore();
    static void storeTicket(const QString &id, const QString &token);
    // The last five stored tickets, newest first.
    static QList<RecentTroubleshooting> storedTickets();

    // The recorded API requests whose path matches.
    QJsonArray requestsTo(const QString &method, const QString &pathPattern);
    // The recorded comments posted to a ticket.
    QJsonArray comments(const QString &id);
    // A text part of a recorded multipart request, or a query parameter of
    // a recorded GET; a null string when it is absent.
    static QString parameter(const QJsonObject &request, const QString &name);
    // The "raw" payload a recorded comment was posted with.
    static QVariantMap payload(const QJsonValue &comment);

private:
    QTemporaryDir m_home;
    StandInService m_service;
};

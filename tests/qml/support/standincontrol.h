#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

class StandInService;

// The stand-in ticket service's controls for QML tests ("standIn").
class StandInControl : public QObject
{
    Q_OBJECT

public:
    explicit StandInControl(StandInService *service, QObject *parent = nullptr);

    // Back to the service's defaults: no tickets, no maintenance, minimum
    // version 1.6.0, nothing recorded.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void setMinimumVersion(const QString &version);
    Q_INVOKABLE void setServiceMaintenance(const QString &start, const QString &end);
    Q_INVOKABLE void endServiceMaintenance();
    // How the next matching request is answered: method, path (a regular
    // expression), status, json or body, delay, close, count.
    Q_INVOKABLE void setNextReply(const QVariantMap &treatment);
    // Every API request received: method, path, query, headers, parts, ...
    Q_INVOKABLE QVariantList requests();
    Q_INVOKABLE void clearRequests();
    // Stored tickets with their token, identity, fields and raw text.
    Q_INVOKABLE QVariantList tickets();
    // The game maintenance list: {category, start, end} each.
    Q_INVOKABLE void setGameMaintenance(const QVariantList &games);
    // The recent ticket ids of every machine, in place of the service's rule.
    Q_INVOKABLE void setRecentIds(const QStringList &ids);

    // A ticket on the service (fields as the control takes them); answers
    // {"id", "token"}.
    Q_INVOKABLE QVariantMap addTicket(const QVariantMap &fields = QVariantMap());
    // A ticket on the service that the local store lists, as if filed here;
    // answers its id.
    Q_INVOKABLE QString addStoredTicket(const QVariantMap &fields = QVariantMap());
    // Lists a ticket number in the local store, known to the service or not.
    Q_INVOKABLE void storeTicket(const QString &id, const QString &token);
    // Empties the local store's ticket list.
    Q_INVOKABLE void clearStore();
    Q_INVOKABLE void updateTicket(const QString &id, const QVariantMap &fields);
    // An engineer's event (message, raw, source, changes,
    // attachmentAddresses, create); answers its id.
    Q_INVOKABLE int addEngineerEvent(const QString &ticketId, const QVariantMap &event);
    // Keeps the picture file as the service keeps posted pictures; answers
    // its address.
    Q_INVOKABLE QString addAttachment(const QString &path);
    // The comments posted to a ticket, in order: message, raw (the parsed
    // payload), autoReply (bool), files (names of the attached pictures).
    Q_INVOKABLE QVariantList comments(const QString &ticketId);
    // The recorded API requests of a method whose path (below /api/v1)
    // matches the regular expression whole.
    Q_INVOKABLE QVariantList requestsTo(const QString &method, const QString &pathPattern);

private:
    StandInService *m_service;
};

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

private:
    StandInService *m_service;
};

#pragma once

#include "utroubleshootingcontainer.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

class QTimer;
class UHelvaneApiManager;
class UHelvaneNetworkReply;

// Keeps the ticket editor informed of what can stop a new ticket: the
// service's own maintenance, the games' maintenance windows and a recent
// ticket of this machine. Asks at once and every 30 s; also verifies site
// addresses with the service on request.
class URepairOrderChecker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CATEGORY_KEY READ categoryKey CONSTANT)
    Q_PROPERTY(QString START_TIME_KEY READ startTimeKey CONSTANT)
    Q_PROPERTY(QString END_TIME_KEY READ endTimeKey CONSTANT)

public:
    explicit URepairOrderChecker(QObject *parent = nullptr);

    QString categoryKey() const;
    QString startTimeKey() const;
    QString endTimeKey() const;

signals:
    void maintenanceInfoUpdated(const QVariantList &maintenanceInfoList);
    // The maintenance list of a check did not come: its request failed, or
    // the check did not ask for it because the service is under
    // maintenance (503). Emitted after the check has begun, never within.
    void maintenanceInfoFailed(int errorCode, const QString &errorMessage);
    void networkError(int errorCode, const QString &errorMessage);
    void repairOrderSendableUpdated(bool sendable);
    // The service's recent tickets of this machine, as it listed them.
    void recentRepairsListed(const QStringList &ids);
    void troubleshootingSystemMaintenanceFinished();
    void troubleshootingSystemUnderMaintenance(const QString &start, const QString &end);
    // The service's verdict on url, the text given to verifyUrl().
    void verifyUrlFinished(bool isUrlAvailable, const QString &url);

public slots:
    void periodicCheckTask();
    void verifyUrl(const QString &url);

private slots:
    void handleError(int errorCode, const QString &errorMessage);
    void handleGetRecentTroubleshootingIdSuccess(const QStringList &ids);
    void handleTroubleshootingSystemMaintenanceFinished();
    void handleTroubleshootingSystemUnderMaintenance(const QDateTime &start, const QDateTime &end);
    void receiveMaintenanceInfoList(const QList<UTroubleshootingContainer::MaintenanceInfo> &list);

private:
    // The start as "MM/dd(ddd) hh:mm", the day name in the program's
    // language (the default locale); the end as "hh:mm" on the start's
    // date, else like the start.
    static QString startText(const QDateTime &start);
    static QString endText(const QDateTime &start, const QDateTime &end);
    // Errors go to handleError(); the reply is released after finish().
    void watch(UHelvaneNetworkReply *reply);
    // The maintenance list and the machine's recent tickets.
    void requestSendability();

    bool m_serviceUnderMaintenance = false;
    QTimer *m_timer;
    UHelvaneApiManager *m_apiManager;
};

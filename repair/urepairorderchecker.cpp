/*
 * Polls the service with a timer and turns its replies into signals with display-ready values. A
 * check asks for the service's own maintenance state and, unless that is known to be under way,
 * for the games' maintenance list and the recent tickets. The replies set and clear
 * m_serviceUnderMaintenance, which decides what the next check asks for. Each request passes
 * through watch(), which ties its errors and its lifetime to the checker.
 */
#include "urepairorderchecker.h"

#include "uerrormessage.h"
#include "uhelvaneapimanager.h"
#include "uhelvanenetworkreply.h"

#include <QLocale>
#include <QTimer>

namespace {

const int CheckIntervalMs = 30000;
const QString LongFormat = QStringLiteral("MM/dd(ddd) hh:mm");
const QString TimeFormat = QStringLiteral("hh:mm");

}

URepairOrderChecker::URepairOrderChecker(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
    , m_apiManager(new UHelvaneApiManager(this))
{
    m_timer->setInterval(CheckIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &URepairOrderChecker::periodicCheckTask);
    m_timer->start();
    // The flag is still false here, so the first check sends all three requests without waiting
    // for the timer.
    periodicCheckTask();
}

// The three keys are used to fill the maps in receiveMaintenanceInfoList() and are offered to QML
// as constants, so both sides read the same names.
QString URepairOrderChecker::categoryKey() const
{
    return QStringLiteral("category");
}

QString URepairOrderChecker::startTimeKey() const
{
    return QStringLiteral("startTime");
}

QString URepairOrderChecker::endTimeKey() const
{
    return QStringLiteral("endTime");
}

QString URepairOrderChecker::startText(const QDateTime &start)
{
    return QLocale().toString(start, LongFormat);
}

QString URepairOrderChecker::endText(const QDateTime &start, const QDateTime &end)
{
    // A window from 22:00 to 23:30 on one day ends as "23:30"; if it lasts until 02:00 the next
    // day, the end carries its own date.
    return QLocale().toString(end, end.date() == start.date() ? TimeFormat : LongFormat);
}

void URepairOrderChecker::periodicCheckTask()
{
    // Asked during maintenance too, because its reply is what clears the flag again.
    UHelvaneNetworkReply *system = m_apiManager->checkSystemMaintenance();
    connect(system, &UHelvaneNetworkReply::troubleshootingSystemUnderMaintenance, this,
            &URepairOrderChecker::handleTroubleshootingSystemUnderMaintenance);
    connect(system, &UHelvaneNetworkReply::troubleshootingSystemMaintenanceFinished, this,
            &URepairOrderChecker::handleTroubleshootingSystemMaintenanceFinished);
    watch(system);
    // The flag comes from earlier replies, as this check's answer is handled later. The first
    // check after maintenance begins can therefore still send the other requests.
    if (!m_serviceUnderMaintenance) {
        requestSendability();
        return;
    }
    // Whoever waits for this check's list must not wait for ever.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Queued, so it arrives after periodicCheckTask() has returned; with the checker as
            // context it is dropped if the checker is destroyed first.
            emit maintenanceInfoFailed(UErrorCode::ServiceMaintenance,
                                       UErrorMessage::errorMessage(UErrorCode::ServiceMaintenance));
        },
        Qt::QueuedConnection);
}

void URepairOrderChecker::requestSendability()
{
    UHelvaneNetworkReply *games = m_apiManager->getMaintenanceInfo();
    connect(games, &UHelvaneNetworkReply::sendMaintenanceInfoList, this,
            &URepairOrderChecker::receiveMaintenanceInfoList);
    // A failed list is reported twice: here as the missing list, and through watch() as a general
    // network error.
    connect(games, &UHelvaneNetworkReply::error, this, &URepairOrderChecker::maintenanceInfoFailed);
    watch(games);

    UHelvaneNetworkReply *recent = m_apiManager->getRecentTroubleshootingId();
    connect(recent, &UHelvaneNetworkReply::getRecentTroubleshootingIdSuccess, this,
            &URepairOrderChecker::handleGetRecentTroubleshootingIdSuccess);
    watch(recent);
}

void URepairOrderChecker::verifyUrl(const QString &url)
{
    UHelvaneNetworkReply *reply = m_apiManager->verifyUrl(url);
    // Several checks may be under way: each verdict names its address.
    connect(reply, &UHelvaneNetworkReply::verifyUrlFinish, this,
            [this, url](bool isUrlAvailable) { emit verifyUrlFinished(isUrlAvailable, url); });
    watch(reply);
}

void URepairOrderChecker::handleError(int errorCode, const QString &errorMessage)
{
    emit networkError(errorCode, errorMessage);
}

void URepairOrderChecker::handleGetRecentTroubleshootingIdSuccess(const QStringList &ids)
{
    // One listed ticket is enough to make a new one unsendable; an empty list makes it sendable.
    emit repairOrderSendableUpdated(ids.isEmpty());
    emit recentRepairsListed(ids);
}

void URepairOrderChecker::handleTroubleshootingSystemMaintenanceFinished()
{
    // Checks outside maintenance may report this as well; only the change from maintenance is
    // passed on.
    if (!m_serviceUnderMaintenance)
        return;
    m_serviceUnderMaintenance = false;
    emit troubleshootingSystemMaintenanceFinished();
    // What the checks left out meanwhile is asked for now, not at the next.
    requestSendability();
}

void URepairOrderChecker::handleTroubleshootingSystemUnderMaintenance(const QDateTime &start,
                                                                      const QDateTime &end)
{
    // Not limited to the change: a repeated report is passed on again, so a moved end time reaches
    // the listeners.
    m_serviceUnderMaintenance = true;
    emit troubleshootingSystemUnderMaintenance(startText(start), endText(start, end));
}

void URepairOrderChecker::receiveMaintenanceInfoList(
    const QList<UTroubleshootingContainer::MaintenanceInfo> &list)
{
    QVariantList entries;
    for (const UTroubleshootingContainer::MaintenanceInfo &info : list) {
        // Only a time span that reads can keep a game from being chosen.
        if (!info.start.isValid() || !info.end.isValid() || info.end < info.start)
            continue;
        entries.append(QVariantMap{
            {categoryKey(), info.category},
            {startTimeKey(), startText(info.start)},
            {endTimeKey(), endText(info.start, info.end)},
        });
    }
    // Sent even when no entry is left, so that listeners can drop windows from an earlier check.
    emit maintenanceInfoUpdated(entries);
}

void URepairOrderChecker::watch(UHelvaneNetworkReply *reply)
{
    // Calls still under way when the checker goes go with it.
    reply->setParent(this);
    connect(reply, &UHelvaneNetworkReply::error, this, &URepairOrderChecker::handleError);
    // The reply is the sender here, so it must outlive its own signal and is deleted from the
    // event loop.
    connect(reply, &UHelvaneNetworkReply::finish, reply, &QObject::deleteLater);
}

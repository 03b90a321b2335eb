#include "standincontrol.h"

#include "standinservice.h"

#include <QJsonArray>
#include <QJsonObject>

StandInControl::StandInControl(StandInService *service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

void StandInControl::reset()
{
    m_service->reset();
}

void StandInControl::setMinimumVersion(const QString &version)
{
    m_service->setMinimumVersion(version);
}

void StandInControl::setServiceMaintenance(const QString &start, const QString &end)
{
    m_service->setServiceMaintenance(start, end);
}

void StandInControl::endServiceMaintenance()
{
    m_service->endServiceMaintenance();
}

void StandInControl::setNextReply(const QVariantMap &treatment)
{
    m_service->setNextReply(QJsonObject::fromVariantMap(treatment));
}

QVariantList StandInControl::requests()
{
    return m_service->requests().toVariantList();
}

void StandInControl::clearRequests()
{
    m_service->clearRequests();
}

QVariantList StandInControl::tickets()
{
    return m_service->control("GET", QStringLiteral("/tickets")).toArray().toVariantList();
}

void StandInControl::setGameMaintenance(const QVariantList &games)
{
    m_service->setGameMaintenance(QJsonArray::fromVariantList(games));
}

void StandInControl::setRecentIds(const QStringList &ids)
{
    m_service->setRecentIds(ids);
}

#include "uhelvaneapimanager.h"

#include "uaddtroubleshootingcomment.h"
#include "uaddtroubleshootingprocessor.h"
#include "uaddtroubleshootingrequirement.h"
#include "ugetrecenttroubleshootingid.h"
#include "ugettroubleshootingeventsprocessor.h"
#include "ugettroubleshootingprocessor.h"
#include "uhelvanenetworkreply.h"
#include "uhelvanenetworksender.h"
#include "umaintenanceprocessor.h"
#include "uminimumversionsupport.h"
#include "umodifytroubleshootingstatus.h"
#include "usystemmaintenanceprocessor.h"
#include "uverifyurlprocessor.h"

UHelvaneApiManager::UHelvaneApiManager(QObject *parent)
    : QObject(parent)
    , m_sender(new UHelvaneNetworkSender(this))
    , m_setting(new UHelvaneSetting(this))
{
}

UHelvaneNetworkReply *UHelvaneApiManager::addTroubleshooting(const AddTroubleshootingForm &form)
{
    auto *processor = new UAddTroubleshootingProcessor(form);
    UHelvaneNetworkReply *reply = m_sender->post(processor);
    connect(processor, &UAddTroubleshootingProcessor::addTroubleshootingSuccess, reply,
            &UHelvaneNetworkReply::addTroubleshootingSuccess);
    // After the wrapper's receivers: they hear of the ticket before the store records it.
    connect(processor, &UAddTroubleshootingProcessor::addTroubleshootingSuccess, m_setting,
            &UHelvaneSetting::handleAddTroubleshooting);
    return reply;
}

UHelvaneNetworkReply *UHelvaneApiManager::getTroubleshooting(const QString &id,
                                                             const QString &token, bool reading)
{
    auto *processor = new UGetTroubleshootingProcessor(id, token, reading);
    UHelvaneNetworkReply *reply = m_sender->get(processor);
    connect(processor, &UGetTroubleshootingProcessor::getTroubleshootingSuccess, reply,
            &UHelvaneNetworkReply::getTroubleshootingSuccess);
    return reply;
}

UHelvaneNetworkReply *UHelvaneApiManager::addTroubleshootingComment(const QString &id,
                                                                    const QString &message,
                                                                    const QVariantMap &raw,
                                                                    const QString &imagePath,
                                                                    bool autoReply,
                                                                    const QString &token)
{
    auto *processor =
        new UAddTroubleshootingComment(id, message, raw, imagePath, token, autoReply);
    UHelvaneNetworkReply *reply = m_sender->post(processor);
    connect(processor, &UAddTroubleshootingComment::addTroubleshootingCommentSuccess, reply,
            &UHelvaneNetworkReply::addTroubleshootingCommentSuccess);
    return reply;
}

UHelvaneNetworkReply *UHelvaneApiManager::modifyTroubleshootingStatus(const QString &id,
                                                                      const QString &token)
{
    auto *processor = new UModifyTroubleshootingStatus(id, token);
    UHelvaneNetworkReply *reply = m_sender->patch(processor);
    connect(processor, &UModifyTroubleshootingStatus::modifyTroubleshootingStatusSuccess, reply,
            &UHelvaneNetworkReply::modifyTroubleshootingStatusSuccess);
    return reply;
}

UHelvaneNetworkReply *UHelvaneApiManager::getTroubleshootingEvents(const QString &id,
                                                                   const QDateTime &since,
                                                                   const QString &token,
                                                                   bool reading)
{
    auto *processor = new UGetTroubleshootingEventsProcessor(id, since, token, reading);
    UHelvaneNetworkReply *reply = m_sender->get(processor);
    connect(processor, &UGetTroubleshootingEventsProcessor::getTroubleshootingEventsSuccess,
            reply, &UHelvaneNetworkReply::getTroubleshootingEventsSuccess);
    return reply;
}

UHelvaneNetworkReply *UHelvaneApiManager::getMaintenanceInfo()
{
    auto *processor = new UMaintenanceProcessor;
    UHelvaneNetworkReply *reply = m_sender->get(processor);
    connect(processor, &UMaintenanceProcessor::sendMaintenanceInfoList, reply,
            &UHelvaneNetworkReply::sendMaintenanceInfoList);
    return reply;
}

UHelvaneNetworkReply *UHelvaneApiManager::getRecentTroubleshootingId()
{
    auto *processor = new UGetRecentTroubleshootingId;
    UHelvaneNetworkReply *reply = m_sender->get(processor);
    connect(processor, &UGetRecentTroubleshootingId::getRecentTroubleshootingIdSuccess, reply,
            &UHelvaneNetworkReply::getRecentTroubleshootingIdSuccess);
    return reply;
}

UHelvaneNetworkReply *UHelvaneApiManager::verifyUrl(const QString &url)
{
    auto *processor = new UVerifyUrlProcessor(url);
    UHelvaneNetworkReply *reply = m_sender->get(processor);
    connect(processor, &UVerifyUrlProcessor::verifyUrlFinish, reply,
            &UHelvaneNetworkReply::verifyUrlFinish);
    return reply;
}

UHelvaneNetworkReply *UHelvaneApiManager::checkSystemMaintenance()
{
    auto *processor = new USystemMaintenanceProcessor;
    UHelvaneNetworkReply *reply = m_sender->get(processor);
    connect(processor, &USystemMaintenanceProcessor::troubleshootingSystemUnderMaintenance, reply,
            &UHelvaneNetworkReply::troubleshootingSystemUnderMaintenance);
    connect(processor, &USystemMaintenanceProcessor::troubleshootingSystemMaintenanceFinished,
            reply, &UHelvaneNetworkReply::troubleshootingSystemMaintenanceFinished);
    return reply;
}

UHelvaneNetworkReply *UHelvaneApiManager::addTroubleshootingRequirement(const QString &id,
                                                                        int requirementId,
                                                                        const QString &reply,
                                                                        const QString &token)
{
    auto *processor = new UAddTroubleshootingRequirement(id, requirementId, reply, token);
    UHelvaneNetworkReply *wrapper = m_sender->patch(processor);
    connect(processor, &UAddTroubleshootingRequirement::addTroubleshootingRequirementSuccess,
            wrapper, &UHelvaneNetworkReply::addTroubleshootingRequirementSuccess);
    return wrapper;
}

UHelvaneNetworkReply *UHelvaneApiManager::getMinimumVersionSupport()
{
    auto *processor = new UMinimumVersionSupport;
    UHelvaneNetworkReply *reply = m_sender->get(processor);
    connect(processor, &UMinimumVersionSupport::getMinimumVersionSupportSuccess, reply,
            &UHelvaneNetworkReply::getMinimumVersionSupportSuccess);
    return reply;
}

QList<RecentTroubleshooting> UHelvaneApiManager::recentTroubleshootings() const
{
    return m_setting->recentTroubleshootings();
}

void UHelvaneApiManager::setTimeout(int seconds)
{
    m_sender->setTimeout(seconds);
}

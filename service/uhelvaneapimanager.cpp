/*
 * Offers one method for each service operation. Such a method creates the request object, gives it
 * to send() and returns the reply wrapper, on which the caller listens for the typed outcome.
 * send() hands the request to the sender and then ties its success signal to the matching signal
 * of the wrapper. Filing a ticket also passes the new id and token to the settings object, and the
 * maintenance check relays a second outcome. All calls share one sender, and so its timeout.
 */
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

// Both helpers are children of the manager, so they live as long as it does and need no deletion.
UHelvaneApiManager::UHelvaneApiManager(QObject *parent)
    : QObject(parent)
    , m_sender(new UHelvaneNetworkSender(this))
    , m_setting(new UHelvaneSetting(this))
{
}

// Both signals are declared with the same Arguments, so pairing a request with a wrapper signal of
// other parameter types does not compile. Joining signal to signal passes the values on without a
// slot in between.
template <typename Processor, typename... Arguments>
void UHelvaneApiManager::relay(Processor *processor, void (Processor::*success)(Arguments...),
                               UHelvaneNetworkReply *reply,
                               void (UHelvaneNetworkReply::*signal)(Arguments...))
{
    connect(processor, success, reply, signal);
}

// The template's body is in this source file, so the calls that use it belong here too.
template <typename Processor, typename... Arguments>
UHelvaneNetworkReply *UHelvaneApiManager::send(Processor *processor,
                                               void (Processor::*success)(Arguments...),
                                               void (UHelvaneNetworkReply::*signal)(Arguments...))
{
    // The wrapper comes from the sender, so the success signal can only be connected after the
    // request was handed over. The sender must therefore not deliver a success before it returns:
    // the wrapper would miss it.
    UHelvaneNetworkReply *reply = m_sender->send(processor);
    relay(processor, success, reply, signal);
    return reply;
}

UHelvaneNetworkReply *UHelvaneApiManager::addTroubleshooting(const AddTroubleshootingForm &form)
{
    auto *processor = new UAddTroubleshootingProcessor(form);
    // Before the wrapper's receivers: whatever they do, the window may close
    // right after, and the new ticket must already be kept.
    connect(processor, &UAddTroubleshootingProcessor::addTroubleshootingSuccess, m_setting,
            &UHelvaneSetting::handleAddTroubleshooting);
    // Qt runs the receivers of a signal in the order they were connected. send() makes the
    // wrapper's connection, so it has to stay below the one to the settings.
    return send(processor, &UAddTroubleshootingProcessor::addTroubleshootingSuccess,
                &UHelvaneNetworkReply::addTroubleshootingSuccess);
}

// The token may be empty for a ticket looked up by its number. A reply whose record has no id is
// rejected and gives no success signal.
UHelvaneNetworkReply *UHelvaneApiManager::getTroubleshooting(const QString &id,
                                                             const QString &token, bool reading)
{
    return send(new UGetTroubleshootingProcessor(id, token, reading),
                &UGetTroubleshootingProcessor::getTroubleshootingSuccess,
                &UHelvaneNetworkReply::getTroubleshootingSuccess);
}

// raw is the outer map: the request sends only what is under its key "raw", so a bare payload
// would be lost. An empty imagePath posts the comment without a picture.
UHelvaneNetworkReply *UHelvaneApiManager::addTroubleshootingComment(const QString &id,
                                                                    const QString &message,
                                                                    const QVariantMap &raw,
                                                                    const QString &imagePath,
                                                                    bool autoReply,
                                                                    const QString &token)
{
    // The request takes the token before autoReply, the reverse of this method's own order.
    return send(new UAddTroubleshootingComment(id, message, raw, imagePath, token, autoReply),
                &UAddTroubleshootingComment::addTroubleshootingCommentSuccess,
                &UHelvaneNetworkReply::addTroubleshootingCommentSuccess);
}

// The caller does not choose a status: the request gets only the ticket and its token.
UHelvaneNetworkReply *UHelvaneApiManager::modifyTroubleshootingStatus(const QString &id,
                                                                      const QString &token)
{
    return send(new UModifyTroubleshootingStatus(id, token),
                &UModifyTroubleshootingStatus::modifyTroubleshootingStatusSuccess,
                &UHelvaneNetworkReply::modifyTroubleshootingStatusSuccess);
}

// The events arrive together in one signal. To ask without a starting moment, pass a null since.
UHelvaneNetworkReply *UHelvaneApiManager::getTroubleshootingEvents(const QString &id,
                                                                   const QDateTime &since,
                                                                   const QString &token,
                                                                   bool reading)
{
    return send(new UGetTroubleshootingEventsProcessor(id, since, token, reading),
                &UGetTroubleshootingEventsProcessor::getTroubleshootingEventsSuccess,
                &UHelvaneNetworkReply::getTroubleshootingEventsSuccess);
}

UHelvaneNetworkReply *UHelvaneApiManager::getMaintenanceInfo()
{
    return send(new UMaintenanceProcessor, &UMaintenanceProcessor::sendMaintenanceInfoList,
                &UHelvaneNetworkReply::sendMaintenanceInfoList);
}

// No identity is passed in, because the request puts the machine's own into its path.
UHelvaneNetworkReply *UHelvaneApiManager::getRecentTroubleshootingId()
{
    return send(new UGetRecentTroubleshootingId,
                &UGetRecentTroubleshootingId::getRecentTroubleshootingIdSuccess,
                &UHelvaneNetworkReply::getRecentTroubleshootingIdSuccess);
}

// The outcome comes through verifyUrlFinish, which stands where the other calls have their success
// signal.
UHelvaneNetworkReply *UHelvaneApiManager::verifyUrl(const QString &url)
{
    return send(new UVerifyUrlProcessor(url), &UVerifyUrlProcessor::verifyUrlFinish,
                &UHelvaneNetworkReply::verifyUrlFinish);
}

UHelvaneNetworkReply *UHelvaneApiManager::checkSystemMaintenance()
{
    // Two outcomes: a maintenance window, or none.
    auto *processor = new USystemMaintenanceProcessor;
    // send() connects a single signal, here the one for a maintenance window.
    UHelvaneNetworkReply *reply =
        send(processor, &USystemMaintenanceProcessor::troubleshootingSystemUnderMaintenance,
             &UHelvaneNetworkReply::troubleshootingSystemUnderMaintenance);
    // The second outcome is tied to the same wrapper with relay() alone, since another send()
    // would hand the request over twice. Callers have to listen to both signals to learn the
    // result.
    relay(processor, &USystemMaintenanceProcessor::troubleshootingSystemMaintenanceFinished, reply,
          &UHelvaneNetworkReply::troubleshootingSystemMaintenanceFinished);
    return reply;
}

// The parameter reply is the text that answers the requirement, not the wrapper that is returned.
UHelvaneNetworkReply *UHelvaneApiManager::addTroubleshootingRequirement(const QString &id,
                                                                        int requirementId,
                                                                        const QString &reply,
                                                                        const QString &token)
{
    return send(new UAddTroubleshootingRequirement(id, requirementId, reply, token),
                &UAddTroubleshootingRequirement::addTroubleshootingRequirementSuccess,
                &UHelvaneNetworkReply::addTroubleshootingRequirementSuccess);
}

UHelvaneNetworkReply *UHelvaneApiManager::getMinimumVersionSupport()
{
    return send(new UMinimumVersionSupport, &UMinimumVersionSupport::getMinimumVersionSupportSuccess,
                &UHelvaneNetworkReply::getMinimumVersionSupportSuccess);
}

// Answered by the settings object without a call to the service. It is the same object that
// addTroubleshooting() informs of a new ticket.
QList<RecentTroubleshooting> UHelvaneApiManager::recentTroubleshootings() const
{
    return m_setting->recentTroubleshootings();
}

// The limit belongs to the sender, so it cannot be set for one call alone.
void UHelvaneApiManager::setTimeout(int seconds)
{
    m_sender->setTimeout(seconds);
}

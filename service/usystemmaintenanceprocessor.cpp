/*
 * Turns one GET into either of two signals: a 503 brings the one with the maintenance window,
 * other answers the one without.
 */
#include "usystemmaintenanceprocessor.h"

#include "udatetimeparser.h"

namespace {

const int MaintenanceStatus = 503;

}

USystemMaintenanceProcessor::USystemMaintenanceProcessor(QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Get);
    setPath(QString());
    setAlternativeStatusCode(MaintenanceStatus);
}

bool USystemMaintenanceProcessor::isSuccessStatusCode(int status) const
{
    // Even 404 or 500 counts here, since just 503 announces maintenance.
    return status != MaintenanceStatus;
}

void USystemMaintenanceProcessor::handleReply(const QByteArray &)
{
    emit troubleshootingSystemMaintenanceFinished();
}

void USystemMaintenanceProcessor::handleAlternativeReply(const QByteArray &body)
{
    // Positions follow the order of the keys asked for: 0 is start, 1 is end.
    const QVariantList window = replyMembers(body, {QStringLiteral("start"), QStringLiteral("end")});
    emit troubleshootingSystemUnderMaintenance(UDateTimeParser::fromVariant(window.at(0)),
                                               UDateTimeParser::fromVariant(window.at(1)));
}

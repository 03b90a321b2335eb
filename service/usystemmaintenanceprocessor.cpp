#include "usystemmaintenanceprocessor.h"

#include "udatetimeparser.h"

namespace {

const int MaintenanceStatus = 503;

}

USystemMaintenanceProcessor::USystemMaintenanceProcessor(QObject *parent)
    : UApiProcessor(parent)
{
    setPath(QString());
    setAlternativeStatusCode(MaintenanceStatus);
}

bool USystemMaintenanceProcessor::isSuccessStatusCode(int status) const
{
    return status != MaintenanceStatus;
}

void USystemMaintenanceProcessor::handleReply(const QByteArray &)
{
    emit troubleshootingSystemMaintenanceFinished();
}

void USystemMaintenanceProcessor::handleAlternativeReply(const QByteArray &body)
{
    emit troubleshootingSystemUnderMaintenance(
        UDateTimeParser::fromVariant(replyMember(body, QStringLiteral("start"))),
        UDateTimeParser::fromVariant(replyMember(body, QStringLiteral("end"))));
}

#include "usystemmaintenanceprocessor.h"

#include "udatetimeparser.h"
#include "ujsonpaser.h"

#include <QScriptValue>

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
    UJsonPaser parser;
    const QScriptValue root = parser.parse(body);
    emit troubleshootingSystemUnderMaintenance(
        UDateTimeParser::fromVariant(root.property(QStringLiteral("start")).toVariant()),
        UDateTimeParser::fromVariant(root.property(QStringLiteral("end")).toVariant()));
}

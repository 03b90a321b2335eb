/*
 * Sends a PATCH for one ticket, with the id in the path and the token as a parameter, and signals
 * success without reading the reply's body.
 */
#include "umodifytroubleshootingstatus.h"

UModifyTroubleshootingStatus::UModifyTroubleshootingStatus(const QString &id,
                                                           const QString &token,
                                                           QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Patch);
    setPath(QStringLiteral("/troubleshooting/%1/status").arg(pathSegment(id)));
    addParameter(QStringLiteral("token"), token);
    setSuccessStatusCode(204);
}

void UModifyTroubleshootingStatus::handleReply(const QByteArray &)
{
    emit modifyTroubleshootingStatusSuccess();
}

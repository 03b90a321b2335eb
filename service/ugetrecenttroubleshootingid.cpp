/*
 * Asks for this machine's recent tickets and passes their ids on as a list of texts.
 */
#include "ugetrecenttroubleshootingid.h"

#include "ujsonpaser.h"
#include "umachineidentity.h"

#include <QScriptValue>

UGetRecentTroubleshootingId::UGetRecentTroubleshootingId(QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Get);
    setPath(QStringLiteral("/troubleshooting/recent/") + pathSegment(machineIdentity()));
    setSuccessStatusCode(200);
}

bool UGetRecentTroubleshootingId::isReadableReply(const QByteArray &body) const
{
    // An object or an error page must not pass for an empty list of tickets, while an empty array
    // is a valid answer.
    return isArrayReply(body);
}

void UGetRecentTroubleshootingId::handleReply(const QByteArray &body)
{
    UJsonPaser parser;
    emit getRecentTroubleshootingIdSuccess(UJsonPaser::toTextList(parser.parse(body).toVariant()));
}

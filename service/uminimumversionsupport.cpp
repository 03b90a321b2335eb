#include "uminimumversionsupport.h"

#include "ujsonpaser.h"

UMinimumVersionSupport::UMinimumVersionSupport(QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Get);
    setPath(QStringLiteral("/version/min"));
    setSuccessStatusCode(200);
}

void UMinimumVersionSupport::handleReply(const QByteArray &body)
{
    emit getMinimumVersionSupportSuccess(UJsonPaser::toText(replyMember(body, QStringLiteral("version"))));
}

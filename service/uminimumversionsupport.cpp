/*
 * Asks for the version with a GET and signals it as text. The check of the reply and its handling
 * both read the body through version(), so they agree on its content.
 */
#include "uminimumversionsupport.h"

#include "ujsonpaser.h"

UMinimumVersionSupport::UMinimumVersionSupport(QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Get);
    setPath(QStringLiteral("/version/min"));
    setSuccessStatusCode(200);
}

bool UMinimumVersionSupport::isReadableReply(const QByteArray &body) const
{
    return !version(body).isEmpty();
}

QString UMinimumVersionSupport::version(const QByteArray &body)
{
    return UJsonPaser::toText(replyMember(body, QStringLiteral("version")));
}

void UMinimumVersionSupport::handleReply(const QByteArray &body)
{
    emit getMinimumVersionSupportSuccess(version(body));
}

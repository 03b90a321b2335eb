/*
 * Asks whether the service knows a host: the address is parsed, its host turned into a key for the
 * path, and 204 or 404 decides between true and false in verifyUrlFinish.
 */
#include "uverifyurlprocessor.h"

#include "uhostkey.h"
#include "uurlparser.h"

UVerifyUrlProcessor::UVerifyUrlProcessor(const QString &url, QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Get);
    setPath(QStringLiteral("/host/") + pathSegment(hostKey(UUrlParser::parseUrl(url).host())));
    setSuccessStatusCode(204);
    setAlternativeStatusCode(404);
}

QString UVerifyUrlProcessor::hostKey(const QString &host)
{
    return UHostKey::fromHost(host);
}

void UVerifyUrlProcessor::handleReply(const QByteArray &)
{
    emit verifyUrlFinish(true);
}

void UVerifyUrlProcessor::handleAlternativeReply(const QByteArray &)
{
    emit verifyUrlFinish(false);
}

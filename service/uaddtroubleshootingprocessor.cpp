/*
 * Turns the filled-in form into the request that files a ticket, and the reply into the new
 * ticket's id and token. The address is parsed once and sent twice, as the host alone and in full,
 * while the diagnosis map travels as JSON text. handleReply() emits success only when both values
 * hold text.
 */
#include "uaddtroubleshootingprocessor.h"

#include "ujsonpaser.h"
#include "umachineidentity.h"
#include "uurlparser.h"

#include <QScriptValue>

UAddTroubleshootingProcessor::UAddTroubleshootingProcessor(const AddTroubleshootingForm &form,
                                                           QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Post);
    const QUrl url = UUrlParser::parseUrl(form.url);
    UJsonPaser parser;
    addParameter(QStringLiteral("email"), form.email);
    addParameter(QStringLiteral("username"), form.username);
    addParameter(QStringLiteral("identity"), machineIdentity());
    addParameter(QStringLiteral("category"), QString::number(form.category));
    addParameter(QStringLiteral("game"), QString::number(form.game));
    addParameter(QStringLiteral("domainname"), UUrlParser::decodePunycode(url.host()));
    addParameter(QStringLiteral("url"), UUrlParser::decodePunycode(url.toString()));
    addParameter(QStringLiteral("message"), form.message);
    addParameter(QStringLiteral("raw"), parser.stringify(parser.toScriptValue(form.raw)));
    setPath(QStringLiteral("/troubleshooting"));
    setSuccessStatusCode(201);
}

void UAddTroubleshootingProcessor::handleReply(const QByteArray &body)
{
    // There is one member per key, in key order, so at(0) and at(1) exist even when the body lacks
    // them.
    const QVariantList members = replyMembers(body, {QStringLiteral("id"), QStringLiteral("token")});
    const QString id = UJsonPaser::toText(members.at(0));
    const QString token = UJsonPaser::toText(members.at(1));
    // Without both the ticket can never be restored; storing it would break
    // every later restore.
    if (id.isEmpty() || token.isEmpty()) {
        rejectReply(UErrorCode::UnreadableReply);
        return;
    }
    emit addTroubleshootingSuccess(id, token);
}

/*
 * Sends the answer to one requirement and reports success without reading the reply.
 */
#include "uaddtroubleshootingrequirement.h"

UAddTroubleshootingRequirement::UAddTroubleshootingRequirement(const QString &id,
                                                               int requirementId,
                                                               const QString &reply,
                                                               const QString &token,
                                                               QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Patch);
    // Both segments go into one arg() call. Chained calls would take the "%2" of an encoded slash,
    // "%2F", in the id for the second placeholder.
    setPath(QStringLiteral("/troubleshooting/%1/requirement/%2")
                .arg(pathSegment(id), pathSegment(QString::number(requirementId))));
    addParameter(QStringLiteral("reply"), reply);
    addParameter(QStringLiteral("token"), token);
    setSuccessStatusCode(204);
}

// A 204 reply has no body to read.
void UAddTroubleshootingRequirement::handleReply(const QByteArray &)
{
    emit addTroubleshootingRequirementSuccess();
}

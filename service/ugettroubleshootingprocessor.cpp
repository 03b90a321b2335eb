#include "ugettroubleshootingprocessor.h"

UGetTroubleshootingProcessor::UGetTroubleshootingProcessor(const QString &id,
                                                           const QString &token, bool reading,
                                                           QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Get);
    setPath(QStringLiteral("/troubleshooting/") + pathSegment(id));
    addParameter(QStringLiteral("reading"), boolToString(reading));
    // A ticket looked up by its number has no token.
    if (!token.isEmpty())
        addParameter(QStringLiteral("token"), token);
    setSuccessStatusCode(200);
}

void UGetTroubleshootingProcessor::handleReply(const QByteArray &body)
{
    m_container = new UTroubleshootingContainer(this);
    const UTroubleshootingContainer::Troubleshooting record = m_container->parseTroubleshooting(body);
    // A record without its id would take the id of the ticket it updates.
    if (record.id.isEmpty()) {
        rejectReply(UErrorCode::UnreadableReply);
        return;
    }
    emit getTroubleshootingSuccess(record);
}

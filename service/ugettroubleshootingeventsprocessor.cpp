/*
 * Fetches the events of a ticket, from a given moment if there is one, and hands the parsed list
 * on in one signal.
 */
#include "ugettroubleshootingeventsprocessor.h"

UGetTroubleshootingEventsProcessor::UGetTroubleshootingEventsProcessor(const QString &id,
                                                                       const QDateTime &since,
                                                                       const QString &token,
                                                                       bool reading,
                                                                       QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Get);
    setPath(QStringLiteral("/troubleshooting/%1/events").arg(pathSegment(id)));
    addParameter(QStringLiteral("reading"), boolToString(reading));
    // The clock time is written as it stands, without its zone: 15:04:05 in UTC goes out as
    // "15:04:05". The caller's choice of zone thus decides which moment is meant.
    if (!since.isNull())
        addParameter(QStringLiteral("since"), since.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    addParameter(QStringLiteral("token"), token);
    setSuccessStatusCode(200);
}

bool UGetTroubleshootingEventsProcessor::isReadableReply(const QByteArray &body) const
{
    return isArrayReply(body);
}

void UGetTroubleshootingEventsProcessor::handleReply(const QByteArray &body)
{
    // The container is a child of this request and is deleted with it.
    m_container = new UTroubleshootingContainer(this);
    emit getTroubleshootingEventsSuccess(m_container->parseEvents(body));
}

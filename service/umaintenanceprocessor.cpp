/*
 * Fetches the maintenance list with a GET, accepting a body that is an array, and signals its
 * records.
 */
#include "umaintenanceprocessor.h"

UMaintenanceProcessor::UMaintenanceProcessor(QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Get);
    setPath(QStringLiteral("/maintenance"));
    setSuccessStatusCode(200);
}

bool UMaintenanceProcessor::isReadableReply(const QByteArray &body) const
{
    return isArrayReply(body);
}

void UMaintenanceProcessor::handleReply(const QByteArray &body)
{
    // Parented to the processor, which therefore frees it.
    m_container = new UTroubleshootingContainer(this);
    emit sendMaintenanceInfoList(m_container->parseMaintenanceInfoList(body));
}

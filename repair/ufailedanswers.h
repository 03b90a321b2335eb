#pragma once

#include <QString>

class URequireAnalyze;

// The requirements whose automatic answer failed for good, kept in the local
// store: a new start reads the same requirements from the ticket again and
// must not answer them a second time. Only the newest entries are kept.
class UFailedAnswers
{
public:
    static constexpr int Limit = 200;

    // The requirement at index of the message messageId of the ticket.
    static void remember(const QString &ticketId, int messageId, int index, const URequireAnalyze &require);
    static bool contains(const QString &ticketId, int messageId, int index, const URequireAnalyze &require);

private:
    static QString entry(const QString &ticketId, int messageId, int index, const URequireAnalyze &require);
};

/*
 * Converts between the text that two program instances exchange and its sender, receiver and
 * command type. The two builders write the messages, parse() reads them back, and the two
 * predicates decide whether a parsed message is the one that a side waits for.
 */
#include "uinstancecommand.h"

#include <QStringList>

namespace {

bool equalsIgnoreCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

UInstanceCommand UInstanceCommand::parse(const QString &text)
{
    UInstanceCommand command;
    const QStringList tokens = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        const bool hasValue = i + 1 < tokens.size();
        if (equalsIgnoreCase(token, QStringLiteral("--commandType")) && hasValue) {
            // An unknown command name leaves the type as it was, which is None unless an earlier
            // token set it.
            const QString &value = tokens.at(++i);
            if (equalsIgnoreCase(value, QStringLiteral("activateWindow")))
                command.commandType = ActivateWindow;
            else if (equalsIgnoreCase(value, QStringLiteral("closeWindow")))
                command.commandType = CloseWindow;
        } else if (equalsIgnoreCase(token, QStringLiteral("--sender")) && hasValue) {
            // Advancing the index consumes the value, so it is never read as a keyword: "--sender
            // --receiver x" makes "--receiver" the sender and skips over x.
            command.sender = tokens.at(++i);
        } else if (equalsIgnoreCase(token, QStringLiteral("--receiver")) && hasValue) {
            command.receiver = tokens.at(++i);
        }
    }
    return command;
}

QString UInstanceCommand::activateRequest(const QString &sender)
{
    return QStringLiteral("--sender %1 --commandType activateWindow").arg(sender);
}

QString UInstanceCommand::closeReply(const QString &sender, const QString &receiver)
{
    return QStringLiteral("--sender %1 --receiver %2 --commandType closeWindow").arg(sender, receiver);
}

bool UInstanceCommand::isActivateRequest() const
{
    // A request names no receiver, because a later instance does not know the first one's id.
    return commandType == ActivateWindow && receiver.isEmpty();
}

bool UInstanceCommand::isCloseReplyTo(const QString &instanceId) const
{
    // Without the check for an empty id, a close message lacking a receiver would match an
    // instance without an id.
    return commandType == CloseWindow && !instanceId.isEmpty() && receiver == instanceId;
}

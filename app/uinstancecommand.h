#pragma once

#include <QString>

// One message of the single-instance channel, e.g.
// "--sender 55d0c8 --commandType activateWindow".
struct UInstanceCommand
{
    enum Type { None = 0, ActivateWindow = 1, CloseWindow = 2 };

    QString sender;
    QString receiver;
    int commandType = None;

    // Keywords and command names are matched ignoring case; a keyword takes
    // the next token as its value, a later one overrides an earlier one, and
    // a keyword given last has no value and is ignored.
    static UInstanceCommand parse(const QString &text);

    static QString activateRequest(const QString &sender);
    static QString closeReply(const QString &sender, const QString &receiver);

    // Anyone who can write the segment can post a message, so each side acts
    // only on the one message it expects: the first instance on a request to
    // come forward, a later one on the answer addressed to it.
    bool isActivateRequest() const;
    bool isCloseReplyTo(const QString &instanceId) const;
};

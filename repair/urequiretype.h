#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The kinds of requirement the ticket service sends, read once from the text
// of a requirement's "type" member, the members of each on the wire and how a
// requirement of each kind is worded on the ticket page.
class URequireType
{
    Q_GADGET

public:
    // A type this client does not know is Unknown; whoever read it keeps
    // its text, so that an answer echoes it unchanged.
    enum Type { Unknown, Ping, Trace, Nslookup, FetchIpl, MgConnectSource, Bandwidth, Remote };
    Q_ENUM(Type)

    static Type fromText(const QString &text);
    // The member that tells requirements of one type apart; empty for Unknown.
    static QString targetKey(Type type);
    // The members besides "type" that an answer echoes of its requirement.
    static QStringList echoedKeys(Type type);
    // The translated words of the row line "<action> <name> <subject>
    // <aspect>": action, subject and aspect; the empty ones are not shown.
    static QStringList wording(Type type);
    // The colour of the aspect word; empty where the row has none.
    static QString aspectColour(Type type);
};

#pragma once

#include <QDateTime>
#include <QVariant>

// Reads the service's ISO 8601 date-times as the service writes them: the
// date and the time may be joined by any one character, which Qt 5's own
// ISO reading does not accept.
class UDateTimeParser
{
public:
    // "yyyy-MM-dd" alone is local midnight; a time follows the eleventh
    // character; "Z" means UTC, "+hh:mm" / "-hh:mm" an offset, nothing local
    // time. Empty or unreadable text gives a null date-time.
    static QDateTime parse(const QString &text);
    // A date-time as it is, text through parse(), anything else null.
    static QDateTime fromVariant(const QVariant &value);

private:
    static bool parseOffset(const QString &text, int *seconds);
};

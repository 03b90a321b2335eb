/*
 * Reads a date-time by position: ten characters of date, one joining character that is skipped,
 * then the time with an optional zone. Any part that cannot be read ends the parse with a null
 * date-time.
 */
#include "udatetimeparser.h"

QDateTime UDateTimeParser::parse(const QString &text)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        return QDateTime();
    if (text.size() == 10)
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);

    QString time = text.mid(11);
    Qt::TimeSpec timeSpec = Qt::LocalTime;
    int offset = 0;
    if (time.endsWith(QLatin1Char('Z'))) {
        timeSpec = Qt::UTC;
        time.chop(1);
    } else {
        // Only the time is searched, so the hyphens of the date are not taken for signs.
        // "03:04:05+08:00" leaves "+08:00" to parseOffset() and "03:04:05" to the clock.
        const int sign = time.indexOf(QRegExp(QStringLiteral("[+-]")));
        if (sign >= 0) {
            if (!parseOffset(time.mid(sign), &offset))
                return QDateTime();
            timeSpec = Qt::OffsetFromUTC;
            time.truncate(sign);
        }
    }
    const QTime clock = QTime::fromString(time, Qt::ISODate);
    if (!clock.isValid())
        return QDateTime();
    return QDateTime(date, clock, timeSpec, offset);
}

QDateTime UDateTimeParser::fromVariant(const QVariant &value)
{
    if (value.type() == QVariant::DateTime)
        return value.toDateTime();
    if (value.type() == QVariant::String)
        return parse(value.toString());
    return QDateTime();
}

bool UDateTimeParser::parseOffset(const QString &text, int *seconds)
{
    // "+hh:mm", "+hhmm" or "+hh".
    static const QRegExp pattern(QStringLiteral("([+-])(\\d\\d)(?::?(\\d\\d))?"));
    // A match stores its captures in the expression, so each call works on its own copy.
    QRegExp matcher = pattern;
    if (!matcher.exactMatch(text))
        return false;
    const int hours = matcher.cap(2).toInt();
    // For "+08" this capture is empty and gives 0.
    const int minutes = matcher.cap(3).toInt();
    if (hours > 23 || minutes > 59)
        return false;
    // "-05:30" gives (5 * 60 + 30) * 60 = 19800, returned as -19800.
    const int magnitude = (hours * 60 + minutes) * 60;
    *seconds = matcher.cap(1) == QLatin1String("-") ? -magnitude : magnitude;
    return true;
}

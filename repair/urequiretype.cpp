/*
 * Keeps in one constant table what the client knows of each requirement type: its text on the
 * wire, the members that identify and echo it, and its wording on the page. fromText() turns the
 * wire text into the enum, and the other functions take the enum and search the table for its row.
 * A search that finds nothing ends at the Unknown row, so callers always get a usable value. A new
 * type needs an enum value and a row placed before that last one.
 */
#include "urequiretype.h"

#include <QCoreApplication>
#include <QVector>

namespace {

struct Row
{
    URequireType::Type type;
    // Compared exactly with the "type" member; empty only in the Unknown row.
    QString text;
    QString targetKey;
    QStringList echoedKeys;
    // The three words are kept untranslated. An absent word is "" and never null, because
    // rowText() reads the first character.
    const char *action;
    const char *subject;
    const char *aspect;
    QString aspectColour;
};

// Copied into the rows when the table is first built, so table() must not be called before this
// constant is initialised.
const QString Blue = QStringLiteral("#709AD1");

// The row texts are the ticket page's, translated under its context.
const char *const PageContext = "URepairInfoItem";

// Built at the first call and constant from then on, so references to its rows stay valid.
const QVector<Row> &table()
{
    // An unknown type has no target; its answer echoes the members a trace
    // echoes, and its row is worded as a connection check.
    static const QVector<Row> rows{
        {URequireType::Ping, QStringLiteral("ping"), QStringLiteral("ip"),
         {QStringLiteral("ip"), QStringLiteral("name"), QStringLiteral("count")},
         QT_TRANSLATE_NOOP("URepairInfoItem", "Detect"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "connection"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "rate"),
         QStringLiteral("#FF7E01")},
        {URequireType::Trace, QStringLiteral("trace"), QStringLiteral("ip"),
         {QStringLiteral("ip"), QStringLiteral("name")},
         QT_TRANSLATE_NOOP("URepairInfoItem", "Detect"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "connection"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "path"),
         Blue},
        {URequireType::Nslookup, QStringLiteral("nslookup"), QStringLiteral("domainname"),
         {QStringLiteral("domainname"), QStringLiteral("name")},
         QT_TRANSLATE_NOOP("URepairInfoItem", "Query"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "network"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "information"),
         Blue},
        {URequireType::FetchIpl, QStringLiteral("fetch-ipl"), QStringLiteral("domainname"),
         {QStringLiteral("domainname")},
         QT_TRANSLATE_NOOP("URepairInfoItem", "Detect"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "web page"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "connection"),
         Blue},
        {URequireType::MgConnectSource, QStringLiteral("mg_connect_source"), QStringLiteral("url"),
         {QStringLiteral("domainname"), QStringLiteral("url")},
         QT_TRANSLATE_NOOP("URepairInfoItem", "Detect"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "game server"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "connection"),
         Blue},
        {URequireType::Bandwidth, QStringLiteral("bandwidth"), QStringLiteral("file"),
         {QStringLiteral("file"), QStringLiteral("name"), QStringLiteral("samples")},
         QT_TRANSLATE_NOOP("URepairInfoItem", "Request network test speed"), "", "", QString()},
        {URequireType::Remote, QStringLiteral("remote"), QStringLiteral("file"),
         {QStringLiteral("file"), QStringLiteral("autoDownload"), QStringLiteral("autoExecute"),
          QStringLiteral("autoScreenshot"), QStringLiteral("minimumVersion"), QStringLiteral("hash"),
          QStringLiteral("foreground"), QStringLiteral("name")},
         QT_TRANSLATE_NOOP("URepairInfoItem", "Detect"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "connection"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "connection"),
         Blue},
        {URequireType::Unknown, QString(), QString(), {QStringLiteral("ip"), QStringLiteral("name")},
         QT_TRANSLATE_NOOP("URepairInfoItem", "Detect"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "connection"),
         QT_TRANSLATE_NOOP("URepairInfoItem", "connection"),
         Blue},
    };
    return rows;
}

QString rowText(const char *text)
{
    // An absent word skips the translation and stays empty, which is how the page knows not to
    // show it.
    return *text ? QCoreApplication::translate(PageContext, text) : QString();
}

const Row &rowOf(URequireType::Type type)
{
    for (const Row &row : table()) {
        if (row.type == type)
            return row;
    }
    // Relies on Unknown being the last row; a type added to the enum alone would also land here.
    return table().constLast();
}

} // namespace

// The match is case-sensitive: "ping" gives Ping, "Ping" gives Unknown.
URequireType::Type URequireType::fromText(const QString &text)
{
    for (const Row &row : table()) {
        // The Unknown row's empty text is no wire text, so it is passed over and an empty input
        // reaches the fallback below.
        if (!row.text.isEmpty() && row.text == text)
            return row.type;
    }
    return Unknown;
}

QString URequireType::targetKey(Type type)
{
    return rowOf(type).targetKey;
}

// For Ping this is "ip", "name" and "count"; a member left out of the row's list is not named to
// the caller.
QStringList URequireType::echoedKeys(Type type)
{
    return rowOf(type).echoedKeys;
}

QStringList URequireType::wording(Type type)
{
    const Row &row = rowOf(type);
    // Always three entries in this order. Translating at each call lets a changed language show
    // the next time; Bandwidth gives its action followed by two empty texts.
    return {rowText(row.action), rowText(row.subject), rowText(row.aspect)};
}

QString URequireType::aspectColour(Type type)
{
    return rowOf(type).aspectColour;
}

#include "urequiretype.h"

#include <QVector>

namespace {

struct Row
{
    URequireType::Type type;
    QString text;
    QString targetKey;
    QStringList echoedKeys;
};

const QVector<Row> &table()
{
    // An unknown type is answered like a trace, without a target.
    static const QVector<Row> rows{
        {URequireType::Ping, QStringLiteral("ping"), QStringLiteral("ip"),
         {QStringLiteral("ip"), QStringLiteral("name"), QStringLiteral("count")}},
        {URequireType::Trace, QStringLiteral("trace"), QStringLiteral("ip"),
         {QStringLiteral("ip"), QStringLiteral("name")}},
        {URequireType::Nslookup, QStringLiteral("nslookup"), QStringLiteral("domainname"),
         {QStringLiteral("domainname"), QStringLiteral("name")}},
        {URequireType::FetchIpl, QStringLiteral("fetch-ipl"), QStringLiteral("domainname"),
         {QStringLiteral("domainname")}},
        {URequireType::MgConnectSource, QStringLiteral("mg_connect_source"), QStringLiteral("url"),
         {QStringLiteral("domainname"), QStringLiteral("url")}},
        {URequireType::Bandwidth, QStringLiteral("bandwidth"), QStringLiteral("file"),
         {QStringLiteral("file"), QStringLiteral("name"), QStringLiteral("samples")}},
        {URequireType::Remote, QStringLiteral("remote"), QStringLiteral("file"),
         {QStringLiteral("file"), QStringLiteral("autoDownload"), QStringLiteral("autoExecute"),
          QStringLiteral("autoScreenshot"), QStringLiteral("minimumVersion"), QStringLiteral("hash"),
          QStringLiteral("foreground"), QStringLiteral("name")}},
        {URequireType::Unknown, QString(), QString(), {QStringLiteral("ip"), QStringLiteral("name")}},
    };
    return rows;
}

const Row &rowOf(URequireType::Type type)
{
    for (const Row &row : table()) {
        if (row.type == type)
            return row;
    }
    return table().constLast();
}

} // namespace

URequireType::Type URequireType::fromText(const QString &text)
{
    for (const Row &row : table()) {
        if (!row.text.isEmpty() && row.text == text)
            return row.type;
    }
    return Unknown;
}

QString URequireType::targetKey(Type type)
{
    return rowOf(type).targetKey;
}

QStringList URequireType::echoedKeys(Type type)
{
    return rowOf(type).echoedKeys;
}

/*
 * Keeps one list of text entries in the local store, each standing for a requirement that must not
 * be answered automatically again. remember() and contains() build the entry the same way through
 * entry(), so a lookup is a plain text comparison. Each call takes an engine for the group and
 * schedules its deletion when done.
 */
#include "ufailedanswers.h"

#include "bstorage.h"
#include "bstorageengine.h"
#include "urequireanalyze.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

const QString Group = QStringLiteral("FailedAnswers");
const QString EntriesKey = QStringLiteral("entries");

QStringList readEntries(BStorageEngine *engine)
{
    const QVariant value = engine->value(EntriesKey);
    return value.isValid() ? value.toStringList() : QStringList();
}

}

QString UFailedAnswers::entry(const QString &ticketId, int messageId, int index, const URequireAnalyze &require)
{
    // The place names the requirement; its digest makes sure that the
    // ticket there is still the one that asked for it.
    const QByteArray echo = QJsonDocument(QJsonObject::fromVariantMap(require.toMap())).toJson(QJsonDocument::Compact);
    // Message 5, index 0 of ticket T1 gives "T1/5/0/" and 40 hex digits. JSON objects keep their
    // keys sorted, so an unchanged requirement has the same digest after a restart.
    return QStringLiteral("%1/%2/%3/%4")
        .arg(ticketId)
        .arg(messageId)
        .arg(index)
        .arg(QString::fromLatin1(QCryptographicHash::hash(echo, QCryptographicHash::Sha1).toHex()));
}

void UFailedAnswers::remember(const QString &ticketId, int messageId, int index, const URequireAnalyze &require)
{
    BStorageEngine *engine = BStorage::instance()->engine(Group);
    const QString added = entry(ticketId, messageId, index, require);
    // Read inside the write, so that what another instance kept meanwhile stays.
    const bool written = engine->update([engine, &added] {
        QStringList entries = readEntries(engine);
        if (entries.contains(added))
            return;
        entries << added;
        // The newest stand last: with 200 entries held, a new one makes 201 and mid(1) drops the
        // oldest.
        engine->setValue(EntriesKey, QStringList(entries.mid(qMax(0, entries.size() - Limit))));
    });
    if (!written)
        qWarning("A failed answer could not be kept in the store: a new start may post it again");
    engine->deleteLater();
}

bool UFailedAnswers::contains(const QString &ticketId, int messageId, int index, const URequireAnalyze &require)
{
    BStorageEngine *engine = BStorage::instance()->engine(Group);
    const bool found = readEntries(engine).contains(entry(ticketId, messageId, index, require));
    engine->deleteLater();
    return found;
}

/*
 * Keeps ticket ids with their access tokens, and two DNS servers, in the "Troubleshooting" store.
 * Tickets form a numbered log: "count" holds the newest number, and id_N and token_N hold entry N.
 * Adding a ticket appends an entry only if its id is not among the latest five, and the token is
 * protected before it is written. Reading a token undoes the protection and converts entries still
 * in clear text on the way. Each public operation fetches an engine and releases it with
 * deleteLater() once its reads and writes are done.
 */
#include "uhelvanesetting.h"

#include "bstorage.h"
#include "bstorageengine.h"
#include "utokenprotector.h"

#include <QVariant>

namespace {

// Shared by the duplicate check and the recent list, so an id counts as new again once five later
// entries have pushed it out.
const int RecentCount = 5;
// How far back a token is looked for.
const int TokenSearchDepth = 200;

QString idKey(qint64 entry)
{
    return QStringLiteral("id_%1").arg(entry);
}

QString tokenKey(qint64 entry)
{
    return QStringLiteral("token_%1").arg(entry);
}

QString dnsKey(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("dns_preferred");
    case 1:
        return QStringLiteral("dns_alternate");
    // An empty key marks an unknown index; both DNS methods then leave the store untouched.
    default:
        return QString();
    }
}

// What a read of the store gives; the engine writes and goes afterwards.
template<typename Read>
auto withEngine(BStorageEngine *engine, Read read)
{
    // Held as a value, so the result does not depend on the engine after its release.
    const auto result = read(engine);
    engine->deleteLater();
    return result;
}

// Entries count..count-4, newest first; 64-bit so that a damaged count
// cannot overflow.
template<typename Visit>
bool forRecentEntries(BStorageEngine *engine, Visit visit)
{
    const qint64 count = engine->value(QStringLiteral("count")).toInt();
    // With a count of 7 this visits 7 down to 3; with 3 it visits 3, 2 and 1. A count that is
    // missing or not a number reads as 0 and visits nothing.
    for (qint64 entry = count; entry > qMax<qint64>(count - RecentCount, 0); --entry) {
        if (!visit(entry))
            return false;
    }
    // Also true when there was nothing to visit, which makes every id new in an empty store.
    return true;
}

}

UHelvaneSetting::UHelvaneSetting(QObject *parent)
    : QObject(parent)
{
}

BStorageEngine *UHelvaneSetting::storageEngine()
{
    return BStorage::instance()->engine(QStringLiteral("Troubleshooting"));
}

bool UHelvaneSetting::isNewTroubleshooting(const QString &id)
{
    return withEngine(storageEngine(), [&id](BStorageEngine *engine) { return isNew(engine, id); });
}

bool UHelvaneSetting::isNew(BStorageEngine *engine, const QString &id)
{
    // The visitor returns false on a match, which ends the walk, so true means that none of the
    // entries has this id.
    return forRecentEntries(engine, [&](qint64 entry) {
        return engine->value(idKey(entry)).toString() != id;
    });
}

void UHelvaneSetting::handleAddTroubleshooting(const QString &id, const QString &token)
{
    BStorageEngine *engine = storageEngine();
    if (isNew(engine, id)) {
        // A ticket of ours pushed out of the last five and looked up again
        // must not come back without its token.
        const QString kept = token.isEmpty() ? storedToken(engine, id) : token;
        // Widened before the addition, because an int at its maximum would overflow.
        const qint64 entry = qint64(engine->value(QStringLiteral("count")).toInt()) + 1;
        engine->setValue(QStringLiteral("count"), entry);
        engine->setValue(idKey(entry), id);
        engine->setValue(tokenKey(entry), protectedToken(kept));
    }
    engine->deleteLater();
}

QString UHelvaneSetting::storedToken(const QString &id)
{
    return withEngine(storageEngine(), [&id](BStorageEngine *engine) { return storedToken(engine, id); });
}

QString UHelvaneSetting::storedToken(BStorageEngine *engine, const QString &id)
{
    // An empty id would equal any entry whose id reads as empty.
    if (id.isEmpty())
        return QString();
    // Bounded: every entry read that the file lacks is written into it.
    const qint64 count = engine->value(QStringLiteral("count")).toInt();
    for (qint64 entry = count; entry > qMax<qint64>(count - TokenSearchDepth, 0); --entry) {
        if (engine->value(idKey(entry)).toString() != id)
            continue;
        // An entry whose token is empty or cannot be unprotected does not end the search; an older
        // entry of the same ticket may still hold a usable one.
        const QString token = readToken(engine, tokenKey(entry));
        if (!token.isEmpty())
            return token;
    }
    return QString();
}

QList<RecentTroubleshooting> UHelvaneSetting::recentTroubleshootings()
{
    // Listing can also write, since readToken() converts clear-text tokens, so the engine is
    // released only after the walk.
    BStorageEngine *engine = storageEngine();
    QList<RecentTroubleshooting> recent;
    forRecentEntries(engine, [&](qint64 entry) {
        recent << RecentTroubleshooting{engine->value(idKey(entry)).toString(),
                                        readToken(engine, tokenKey(entry))};
        return true;
    });
    engine->deleteLater();
    return recent;
}

QString UHelvaneSetting::readToken(BStorageEngine *engine, const QString &key)
{
    const QVariant value = engine->value(key);
    // The stored type tells the two forms apart: a byte array is a protected token, anything else
    // is read as clear text. protectedToken() must therefore return a byte array on success and
    // only then.
    if (value.type() == QVariant::ByteArray) {
        QByteArray plain;
        if (!BStorage::instance()->tokenProtector()->unprotect(value.toByteArray(), &plain))
            return QString();
        return QString::fromUtf8(plain);
    }
    // Earlier versions kept the token in clear text: protect it now, in the
    // same entry.
    const QString token = value.toString();
    if (!token.isEmpty()) {
        const QVariant protectedForm = protectedToken(token);
        // On failure protectedToken() returns an empty string; writing that here would wipe the
        // only copy of the token.
        if (protectedForm.type() == QVariant::ByteArray)
            engine->setValue(key, protectedForm);
    }
    return token;
}

QVariant UHelvaneSetting::protectedToken(const QString &token)
{
    if (token.isEmpty())
        return QString();
    const QByteArray opaque = BStorage::instance()->tokenProtector()->protect(token.toUtf8());
    if (opaque.isEmpty()) {
        // Never fall back to clear text.
        qWarning("The access token could not be protected and is not stored");
        return QString();
    }
    return opaque;
}

void UHelvaneSetting::setDnsServer(int index, const QString &server)
{
    const QString key = dnsKey(index);
    if (key.isEmpty())
        return;
    BStorageEngine *engine = storageEngine();
    engine->setValue(key, server);
    engine->deleteLater();
}

QString UHelvaneSetting::dnsServer(int index)
{
    const QString key = dnsKey(index);
    if (key.isEmpty())
        return QString();
    BStorageEngine *engine = storageEngine();
    const QString server = engine->value(key).toString();
    engine->deleteLater();
    return server;
}

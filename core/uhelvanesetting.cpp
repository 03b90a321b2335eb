#include "uhelvanesetting.h"

#include "bstorage.h"
#include "bstorageengine.h"
#include "utokenprotector.h"

#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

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
    default:
        return QString();
    }
}

// Tickets whose write failed, oldest first, with plain tokens; shared by
// every setting object, as the store is.
struct UnsavedEntries
{
    QList<RecentTroubleshooting> entries;
    // The last write failed.
    bool failing = false;
    // A failure that nobody was told of yet: one report until a write succeeds.
    bool unreported = false;
};

UnsavedEntries &unsaved()
{
    static UnsavedEntries state;
    return state;
}

void noteWrite(bool written)
{
    UnsavedEntries &state = unsaved();
    if (written) {
        state.entries.clear();
        state.failing = false;
    } else if (!state.failing) {
        state.failing = true;
        state.unreported = true;
    }
}

// What a read of the store gives; the engine writes and goes afterwards.
template<typename Read>
auto withEngine(BStorageEngine *engine, Read read)
{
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
    for (qint64 entry = count; entry > qMax<qint64>(count - RecentCount, 0); --entry) {
        if (!visit(entry))
            return false;
    }
    return true;
}

// Among the last five entries of the file.
bool isStored(BStorageEngine *engine, const QString &id)
{
    return !forRecentEntries(engine, [&](qint64 entry) { return engine->value(idKey(entry)).toString() != id; });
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
    const QList<RecentTroubleshooting> recent = recentEntries(engine, false);
    return std::none_of(recent.cbegin(), recent.cend(),
                        [&](const RecentTroubleshooting &entry) { return entry.id == id; });
}

QList<RecentTroubleshooting> UHelvaneSetting::recentEntries(BStorageEngine *engine, bool readTokens)
{
    QList<RecentTroubleshooting> stored;
    forRecentEntries(engine, [&](qint64 entry) {
        stored << RecentTroubleshooting{engine->value(idKey(entry)).toString(),
                                        readTokens ? readToken(engine, tokenKey(entry)) : QString()};
        return true;
    });
    // A failed write may still have reached the file when its engine went.
    QList<RecentTroubleshooting> recent;
    for (const RecentTroubleshooting &entry : qAsConst(unsaved().entries)) {
        if (!isStored(engine, entry.id))
            recent.prepend(entry);
    }
    return (recent + stored).mid(0, RecentCount);
}

void UHelvaneSetting::handleAddTroubleshooting(const QString &id, const QString &token)
{
    BStorageEngine *engine = storageEngine();
    UnsavedEntries &state = unsaved();
    if (isNew(engine, id)) {
        // A ticket of ours pushed out of the last five and looked up again
        // must not come back without its token.
        state.entries.append({id, token.isEmpty() ? storedToken(engine, id) : token});
    }
    if (!state.entries.isEmpty()) {
        for (const RecentTroubleshooting &entry : qAsConst(state.entries)) {
            if (!isStored(engine, entry.id))
                append(engine, entry);
        }
        noteWrite(engine->sync());
    }
    engine->deleteLater();
}

void UHelvaneSetting::append(BStorageEngine *engine, const RecentTroubleshooting &entry)
{
    const qint64 number = qint64(engine->value(QStringLiteral("count")).toInt()) + 1;
    engine->setValue(QStringLiteral("count"), number);
    engine->setValue(idKey(number), entry.id);
    engine->setValue(tokenKey(number), protectedToken(entry.token));
}

bool UHelvaneSetting::takeWriteFailure()
{
    return std::exchange(unsaved().unreported, false);
}

QString UHelvaneSetting::storedToken(const QString &id)
{
    return withEngine(storageEngine(), [&id](BStorageEngine *engine) { return storedToken(engine, id); });
}

QString UHelvaneSetting::storedToken(BStorageEngine *engine, const QString &id)
{
    if (id.isEmpty())
        return QString();
    // A ticket still to be written has its token only here.
    const QList<RecentTroubleshooting> &waiting = unsaved().entries;
    for (auto entry = waiting.crbegin(); entry != waiting.crend(); ++entry) {
        if (entry->id == id && !entry->token.isEmpty())
            return entry->token;
    }
    // Bounded: every entry read that the file lacks is written into it.
    const qint64 count = engine->value(QStringLiteral("count")).toInt();
    for (qint64 entry = count; entry > qMax<qint64>(count - TokenSearchDepth, 0); --entry) {
        if (engine->value(idKey(entry)).toString() != id)
            continue;
        const QString token = readToken(engine, tokenKey(entry));
        if (!token.isEmpty())
            return token;
    }
    return QString();
}

QList<RecentTroubleshooting> UHelvaneSetting::recentTroubleshootings()
{
    BStorageEngine *engine = storageEngine();
    const QList<RecentTroubleshooting> recent = recentEntries(engine, true);
    engine->deleteLater();
    return recent;
}

QString UHelvaneSetting::readToken(BStorageEngine *engine, const QString &key)
{
    const QVariant value = engine->value(key);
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

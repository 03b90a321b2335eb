#include "uhelvanesetting.h"

#include "bstorage.h"
#include "bstorageengine.h"
#include "utokenprotector.h"

#include <QMap>
#include <QVariant>

#include <algorithm>
#include <limits>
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

// What could not be written yet, with plain tokens; shared by every
// setting object, as the store is.
struct Unsaved
{
    // Tickets, oldest first.
    QList<RecentTroubleshooting> entries;
    // DNS servers by key.
    QMap<QString, QString> servers;
    // The last write failed.
    bool failing = false;
    // A failure that nobody was told of yet: one report until a write succeeds.
    bool unreported = false;
};

Unsaved &unsaved()
{
    static Unsaved state;
    return state;
}

void noteWrite(bool written)
{
    Unsaved &state = unsaved();
    if (written) {
        state.entries.clear();
        state.servers.clear();
        state.failing = false;
        state.unreported = false;
    } else if (!state.failing) {
        state.failing = true;
        state.unreported = true;
    }
}

// What a read of the store gives; the engine goes afterwards.
template<typename Read>
auto withEngine(BStorageEngine *engine, Read read)
{
    const auto result = read(engine);
    engine->deleteLater();
    return result;
}

// The number of entries ever appended. One that is not a number, or that
// could not grow, reads as 0.
qint64 entryCount(BStorageEngine *engine)
{
    bool ok = false;
    const qint64 count = engine->value(QStringLiteral("count")).toLongLong(&ok);
    return ok && count > 0 && count < std::numeric_limits<qint64>::max() ? count : 0;
}

// The ids of entries count..count-4 that hold one, newest first, until
// visit answers false; 64-bit so that a damaged count cannot overflow.
template<typename Visit>
bool forRecentEntries(BStorageEngine *engine, Visit visit)
{
    const qint64 count = entryCount(engine);
    for (qint64 entry = count; entry > qMax<qint64>(count - RecentCount, 0); --entry) {
        const QString id = engine->value(idKey(entry)).toString();
        if (!id.isEmpty() && !visit(entry, id))
            return false;
    }
    return true;
}

// Among the last five entries of the file.
bool isStored(BStorageEngine *engine, const QString &id)
{
    return !forRecentEntries(engine, [&id](qint64, const QString &stored) { return stored != id; });
}

QVariant protectedToken(const QString &token)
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

// Reads the tokens of entries. Earlier versions kept them in clear text:
// protectClearTokens() protects those read, in their entries.
class TokenReader
{
public:
    explicit TokenReader(BStorageEngine *engine)
        : m_engine(engine)
    {
    }

    void protectClearTokens()
    {
        if (m_clear.isEmpty())
            return;
        // Only where the entry still holds that text: another instance may
        // have protected it meanwhile.
        m_engine->update([this] {
            for (auto token = m_clear.cbegin(); token != m_clear.cend(); ++token) {
                const QVariant now = m_engine->value(token.key());
                if (now.type() != QVariant::String || now.toString() != token.value())
                    continue;
                const QVariant protectedForm = protectedToken(token.value());
                if (protectedForm.type() == QVariant::ByteArray)
                    m_engine->setValue(token.key(), protectedForm);
            }
        });
        m_clear.clear();
    }

    QString read(qint64 entry)
    {
        const QVariant value = m_engine->value(tokenKey(entry));
        if (value.type() == QVariant::ByteArray) {
            QByteArray plain;
            if (!BStorage::instance()->tokenProtector()->unprotect(value.toByteArray(), &plain))
                return QString();
            return QString::fromUtf8(plain);
        }
        const QString token = value.toString();
        if (!token.isEmpty())
            m_clear.insert(tokenKey(entry), token);
        return token;
    }

private:
    BStorageEngine *const m_engine;
    QMap<QString, QString> m_clear;
};

// The entries the file holds and those still to be written, newest first.
QList<RecentTroubleshooting> recentEntries(BStorageEngine *engine, bool readTokens)
{
    QList<RecentTroubleshooting> stored;
    TokenReader tokens(engine);
    forRecentEntries(engine, [&](qint64 entry, const QString &id) {
        stored << RecentTroubleshooting{id, readTokens ? tokens.read(entry) : QString()};
        return true;
    });
    tokens.protectClearTokens();
    QList<RecentTroubleshooting> recent;
    for (const RecentTroubleshooting &entry : qAsConst(unsaved().entries)) {
        if (!isStored(engine, entry.id))
            recent.prepend(entry);
    }
    return (recent + stored).mid(0, RecentCount);
}

bool isNew(BStorageEngine *engine, const QString &id)
{
    const QList<RecentTroubleshooting> recent = recentEntries(engine, false);
    return std::none_of(recent.cbegin(), recent.cend(),
                        [&](const RecentTroubleshooting &entry) { return entry.id == id; });
}

QString storedToken(BStorageEngine *engine, const QString &id)
{
    if (id.isEmpty())
        return QString();
    // A ticket still to be written has its token only here.
    const QList<RecentTroubleshooting> &waiting = unsaved().entries;
    for (auto entry = waiting.crbegin(); entry != waiting.crend(); ++entry) {
        if (entry->id == id && !entry->token.isEmpty())
            return entry->token;
    }
    TokenReader tokens(engine);
    QString token;
    const qint64 count = entryCount(engine);
    for (qint64 entry = count; entry > qMax<qint64>(count - TokenSearchDepth, 0) && token.isEmpty(); --entry) {
        if (engine->value(idKey(entry)).toString() == id)
            token = tokens.read(entry);
    }
    tokens.protectClearTokens();
    return token;
}

void append(BStorageEngine *engine, const RecentTroubleshooting &entry)
{
    const qint64 number = entryCount(engine) + 1;
    engine->setValue(QStringLiteral("count"), number);
    engine->setValue(idKey(number), entry.id);
    engine->setValue(tokenKey(number), protectedToken(entry.token));
}

// Writes what waits into the file as it is now: a ticket that another
// instance stored meanwhile is not appended twice.
void writeUnsaved(BStorageEngine *engine)
{
    const Unsaved &state = unsaved();
    if (state.entries.isEmpty() && state.servers.isEmpty())
        return;
    noteWrite(engine->update([&] {
        for (const RecentTroubleshooting &entry : state.entries) {
            if (!isStored(engine, entry.id))
                append(engine, entry);
        }
        for (auto server = state.servers.cbegin(); server != state.servers.cend(); ++server)
            engine->setValue(server.key(), server.value());
    }));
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

QList<RecentTroubleshooting> UHelvaneSetting::recentTroubleshootings()
{
    return withEngine(storageEngine(), [](BStorageEngine *engine) { return recentEntries(engine, true); });
}

QString UHelvaneSetting::storedToken(const QString &id)
{
    return withEngine(storageEngine(), [&id](BStorageEngine *engine) { return ::storedToken(engine, id); });
}

void UHelvaneSetting::handleAddTroubleshooting(const QString &id, const QString &token)
{
    if (id.isEmpty())
        return;
    BStorageEngine *engine = storageEngine();
    if (isNew(engine, id)) {
        // A ticket of ours pushed out of the last five and looked up again
        // must not come back without its token.
        unsaved().entries.append({id, token.isEmpty() ? ::storedToken(engine, id) : token});
    }
    writeUnsaved(engine);
    engine->deleteLater();
}

bool UHelvaneSetting::takeWriteFailure()
{
    return std::exchange(unsaved().unreported, false);
}

void UHelvaneSetting::setDnsServer(int index, const QString &server)
{
    const QString key = dnsKey(index);
    if (key.isEmpty())
        return;
    unsaved().servers.insert(key, server);
    BStorageEngine *engine = storageEngine();
    writeUnsaved(engine);
    engine->deleteLater();
}

QString UHelvaneSetting::dnsServer(int index)
{
    const QString key = dnsKey(index);
    if (key.isEmpty())
        return QString();
    const auto waiting = unsaved().servers.constFind(key);
    if (waiting != unsaved().servers.cend())
        return *waiting;
    return withEngine(storageEngine(), [&key](BStorageEngine *engine) { return engine->value(key).toString(); });
}

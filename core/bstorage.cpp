/*
 * Creates the shared store on first use and hands out engines that all work on its one file.
 */
#include "bstorage.h"

#include "bbrowserpath.h"
#include "bstorageengine.h"
#include "usodiumtokenprotector.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>

BStorage *BStorage::instance()
{
    static QMutex mutex;
    // Becomes null when the application deletes the store, its child, so no dangling pointer is
    // returned.
    static QPointer<BStorage> storage;
    QMutexLocker locker(&mutex);
    if (!storage)
        storage = new BStorage(QCoreApplication::instance());
    return storage;
}

BStorage::BStorage(QObject *parent)
    : QObject(parent)
    , m_filePath(BBrowserPath::instance()->dataPath() + QStringLiteral("/storage.ini"))
    , m_tokenProtector(std::make_unique<USodiumTokenProtector>(
          BBrowserPath::instance()->dataPath() + QStringLiteral("/storage.key")))
{
}

BStorage::~BStorage() = default;

BStorageEngine *BStorage::engine(const QString &group)
{
    if (group.isEmpty())
        return nullptr;
    // As the store's child, an engine nobody released is deleted with it.
    return new BStorageEngine(m_filePath, group, this);
}

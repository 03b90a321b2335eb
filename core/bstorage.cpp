#include "bstorage.h"

#include "bbrowserpath.h"
#include "bstorageengine.h"
#include "usodiumtokenprotector.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QPointer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BStorage *BStorage::instance()
{
    static QMutex mutex;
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
    makePrivateFile(m_filePath);
    return new BStorageEngine(m_filePath, group, this);
}

void BStorage::makePrivateFile(const QString &path)
{
    // The store lists the user's tickets and their protected tokens: owner-
    // only, whatever the umask or an earlier version left. QSettings keeps
    // the mode of the file it replaces.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 07777) != 0600)
        ::fchmod(fd, 0600);
    ::close(fd);
}

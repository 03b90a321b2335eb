#include "bstorageengine.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSettings>

#include <atomic>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a write waits for another instance's.
const int LockWait = 10000;

void enterGroup(QSettings &settings, const QString &group)
{
    settings.setIniCodec("UTF-8");
    settings.beginGroup(group);
}

// Creates the file owner-only, or makes an existing one of ours so: the
// store lists the user's tickets and their protected tokens, and Qt's
// settings give the file they write the mode of the one they replace.
bool makePrivateFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && info.st_uid == ::geteuid() && (info.st_mode & 07777) != 0600)
        ok = ::fchmod(fd, 0600) == 0;
    return ::close(fd) == 0 && ok;
}

}

BStorageEngine::BStorageEngine(const QString &filePath, const QString &group, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_group(group)
    , m_settings(new QSettings(filePath, QSettings::IniFormat, this))
{
    enterGroup(*m_settings, group);
}

BStorageEngine::~BStorageEngine()
{
    if (!m_changes.isEmpty())
        sync();
}

QVariant BStorageEngine::value(const QString &key) const
{
    const auto change = m_changes.constFind(key);
    if (change != m_changes.cend())
        return change->value_or(QVariant());
    return m_settings->value(key);
}

void BStorageEngine::setValue(const QString &key, const QVariant &value)
{
    m_changes.insert(key, value);
}

void BStorageEngine::remove(const QString &key)
{
    m_changes.insert(key, std::nullopt);
}

bool BStorageEngine::sync()
{
    return m_changes.isEmpty() || update([] {});
}

bool BStorageEngine::update(const std::function<void()> &change)
{
    // The lock Qt's settings take to write the file, so that a program
    // that writes it through them waits for us too.
    QLockFile lock(m_filePath + QStringLiteral(".lock"));
    const QByteArray file = QFile::encodeName(m_filePath);
    const QString writing = writingPath();
    const QByteArray path = QFile::encodeName(writing);
    // The file is read under a second name: Qt's settings keep what they
    // read of a file by its name, and would take a file changed since by
    // another instance for the one they know when its size and time match.
    // One left by a process of the same id would be stale. A file system
    // without links gets a copy.
    bool written = lock.tryLock(LockWait) && (::unlink(path.constData()) == 0 || errno == ENOENT)
        && (::link(file.constData(), path.constData()) == 0 || errno == ENOENT || QFile::copy(m_filePath, writing))
        && makePrivateFile(path);
    if (written) {
        QSettings latest(writing, QSettings::IniFormat);
        enterGroup(latest, m_group);
        QSettings *const kept = std::exchange(m_settings, &latest);
        change();
        m_settings = kept;
        written = write(latest) && (m_changes.isEmpty() || ::rename(path.constData(), file.constData()) == 0);
    }
    ::unlink(path.constData());
    m_changes.clear();
    m_settings->sync();
    return written;
}

bool BStorageEngine::write(QSettings &settings) const
{
    if (m_changes.isEmpty())
        return true;
    for (auto change = m_changes.cbegin(); change != m_changes.cend(); ++change) {
        if (change.value())
            settings.setValue(change.key(), *change.value());
        else
            settings.remove(change.key());
    }
    settings.sync();
    // A line it could not parse is no failure to write.
    return settings.status() != QSettings::AccessError;
}

QString BStorageEngine::writingPath() const
{
    static std::atomic<quint64> made{0};
    return m_filePath + QStringLiteral(".%1.%2").arg(QCoreApplication::applicationPid()).arg(++made);
}

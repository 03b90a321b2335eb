/*
 * Mounts a tmpfs of limited size on a folder and makes it full or read-only with plain system
 * calls. enterPrivateMounts() has to succeed first: s_error starts out with text, and the
 * constructor mounts nothing while it holds any. The string is shared by all objects, so one
 * failed mount also keeps later objects from mounting.
 */
#include "smallfilesystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

QString SmallFileSystem::s_error = QStringLiteral("private mounts not entered");

namespace {

// Reads errno, so it has to be called straight after the call that failed.
QString failure(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

}

bool SmallFileSystem::enterPrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0)
        s_error = failure("unshare");
    // Without this the mounts would show in the machine's namespace.
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        s_error = failure("making mounts private");
    else
        s_error.clear();
    return s_error.isEmpty();
}

QString SmallFileSystem::error()
{
    return s_error;
}

SmallFileSystem::SmallFileSystem(const QString &folder, int kibibytes)
    : m_folder(folder)
    , m_kibibytes(kibibytes)
{
    if (!s_error.isEmpty() || !QDir().mkpath(folder))
        return;
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0700";
    m_mounted = ::mount("helvane-test", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    if (!m_mounted)
        s_error = failure("mounting tmpfs");
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH takes the mount out of the tree even while files on it are open; the file system
    // itself goes when the last of them is closed.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallFileSystem::isMounted() const
{
    return m_mounted;
}

QString SmallFileSystem::fillerPath() const
{
    return m_folder + QStringLiteral("/.filler");
}

bool SmallFileSystem::fill()
{
    // O_APPEND lets a repeated fill() go on at the end of the filler already there.
    const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    // Pages first, then what is left of the last one.
    for (const ssize_t size : {ssize_t(sizeof block), ssize_t(1)}) {
        while (::write(fd, block, size_t(size)) == size) {
        }
    }
    // errno still comes from the one-byte write that ended the loop, and is read before close()
    // can change it. A write that failed for another reason gives false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool SmallFileSystem::release()
{
    return QFile::remove(fillerPath());
}

bool SmallFileSystem::setReadOnly(bool readOnly)
{
    // The remount repeats the constructor's size and mode, so only the read-only flag changes.
    const QByteArray options = "size=" + QByteArray::number(m_kibibytes) + "k,mode=0700";
    return ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
                   MS_REMOUNT | (readOnly ? MS_RDONLY : 0), options.constData()) == 0;
}

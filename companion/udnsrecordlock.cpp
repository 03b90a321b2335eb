/*
 * Locks the folder's own descriptor with flock(), so no lock file is left behind and the kernel
 * drops the lock even when the process dies. The folder must exist before acquire().
 */
#include "udnsrecordlock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const int RetryIntervalMs = 50;

} // namespace

UDnsRecordLock::UDnsRecordLock(const QString &folder)
    : m_folder(folder)
{
}

UDnsRecordLock::~UDnsRecordLock()
{
    // Closing the descriptor releases the lock.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool UDnsRecordLock::acquire(int waitMs)
{
    if (m_descriptor < 0)
        m_descriptor = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_descriptor < 0)
        return false;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        // Checked after a try: waitMs 0 still tries once, 120 tries at about 0, 50, 100 and 150
        // ms.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(RetryIntervalMs);
    }
}

#include "uinstancechannel.h"

#include "uinstancecommand.h"

#include <QFile>
#include <QStandardPaths>
#include <QTimerEvent>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Held by the first instance for its whole life; the system lets it go when
// that process ends, however it ends.
const int PrimaryByte = 0;
// Held while one side reads and writes the segment.
const int ExchangeByte = 1;

}

UInstanceChannel::UInstanceChannel(const QString &path, const QString &instanceId, QObject *parent)
    : QObject(parent)
    , m_instanceId(instanceId)
{
    QString reason;
    if (!openSegment(path, &reason)) {
        // Work on alone rather than wait hidden for ever, or take orders
        // from whoever owns the segment.
        qWarning("single-instance channel %s %s: this instance runs on its own", qPrintable(path),
                 qPrintable(reason));
        return;
    }
    if (lockByte(PrimaryByte, false)) {
        m_role = Role::Primary;
        // Whatever an earlier first instance left behind is stale now.
        if (lockByte(ExchangeByte, true)) {
            clearSharedText();
            unlockByte(ExchangeByte);
        }
    } else {
        m_role = Role::Secondary;
    }
    m_pollTimerId = startTimer(1000);
}

UInstanceChannel::~UInstanceChannel()
{
    if (m_data)
        ::munmap(m_data, SegmentSize);
    // Closing the descriptor lets go of every lock this instance held.
    if (m_fd >= 0)
        ::close(m_fd);
}

QString UInstanceChannel::defaultPath()
{
    // Qt makes sure that this folder is the user's own and closed to others.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/helvane-instance");
}

bool UInstanceChannel::openSegment(const QString &path, QString *reason)
{
    if (path.isEmpty()) {
        *reason = QStringLiteral("has no place");
        return false;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *reason = QStringLiteral("cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = QStringLiteral("is not a plain file");
    } else if (info.st_uid != ::geteuid()) {
        *reason = QStringLiteral("belongs to another user");
    } else if ((info.st_mode & 077) != 0) {
        *reason = QStringLiteral("is open to other users");
    } else if (info.st_size != SegmentSize && ::ftruncate(fd, SegmentSize) != 0) {
        *reason = QStringLiteral("cannot be sized");
    } else {
        void *data = ::mmap(nullptr, SegmentSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data != MAP_FAILED) {
            m_fd = fd;
            m_data = static_cast<char *>(data);
            return true;
        }
        *reason = QStringLiteral("cannot be mapped");
    }
    ::close(fd);
    return false;
}

bool UInstanceChannel::lockByte(int byte, bool wait)
{
    // Locks of the open file description: a second descriptor of the same
    // file in this process neither shares nor drops them.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    int result;
    do {
        result = ::fcntl(m_fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void UInstanceChannel::unlockByte(int byte)
{
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    ::fcntl(m_fd, F_OFD_SETLK, &lock);
}

bool UInstanceChannel::isSecondary() const
{
    return m_role == Role::Secondary;
}

bool UInstanceChannel::isAlone() const
{
    return m_role == Role::Alone;
}

void UInstanceChannel::poll()
{
    if (m_role == Role::Primary)
        pollAsPrimary();
    else if (m_role == Role::Secondary)
        pollAsSecondary();
}

void UInstanceChannel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_pollTimerId)
        poll();
    else
        QObject::timerEvent(event);
}

void UInstanceChannel::pollAsPrimary()
{
    if (!lockByte(ExchangeByte, true))
        return;
    const UInstanceCommand command = UInstanceCommand::parse(readSharedText());
    clearSharedText();
    const bool activate = command.isActivateRequest();
    if (activate)
        writeSharedText(UInstanceCommand::closeReply(m_instanceId, command.sender));
    unlockByte(ExchangeByte);

    if (activate)
        emit activateRequested();
}

void UInstanceChannel::pollAsSecondary()
{
    if (!lockByte(ExchangeByte, true))
        return;
    const QString text = readSharedText();
    bool close = false;
    if (text.isEmpty()) {
        clearSharedText();
        writeSharedText(UInstanceCommand::activateRequest(m_instanceId));
    } else if (UInstanceCommand::parse(text).isCloseReplyTo(m_instanceId)) {
        clearSharedText();
        close = true;
    }
    unlockByte(ExchangeByte);

    if (close)
        emit closeRequested();
}

QString UInstanceChannel::readSharedText() const
{
    return QString::fromLatin1(m_data, int(qstrnlen(m_data, SegmentSize)));
}

void UInstanceChannel::writeSharedText(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    std::memcpy(m_data, bytes.constData(), size_t(qMin(bytes.size(), int(SegmentSize))));
}

void UInstanceChannel::clearSharedText()
{
    std::memset(m_data, 0, SegmentSize);
}

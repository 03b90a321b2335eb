#include "uinstancechannel.h"

#include "uinstancecommand.h"

#include <QTimerEvent>

#include <cstring>

UInstanceChannel::UInstanceChannel(const QString &key, const QString &instanceId, QObject *parent)
    : QObject(parent)
    , m_segment(key)
    , m_instanceId(instanceId)
{
    // A System V segment outlives a killed owner, and its key is the key
    // file's inode: once a temp cleaner deletes that file, a new key file
    // can be given the same inode and meet the orphan. Attaching and
    // detaching a throw-away handle removes a segment nobody holds and
    // leaves a live one, so a clash is cleared and tried once more.
    bool created = m_segment.create(SegmentSize, QSharedMemory::ReadWrite);
    if (!created && m_segment.error() == QSharedMemory::AlreadyExists) {
        QSharedMemory stale(key);
        if (stale.attach())
            stale.detach();
        created = m_segment.create(SegmentSize, QSharedMemory::ReadWrite);
    }

    if (created) {
        m_role = Role::Primary;
    } else if (m_segment.error() == QSharedMemory::AlreadyExists) {
        m_role = Role::Secondary;
    } else {
        // No channel at all: work on alone rather than wait hidden for ever.
        qWarning("single-instance segment unavailable: %s", qPrintable(m_segment.errorString()));
        return;
    }
    m_pollTimerId = startTimer(1000);
}

bool UInstanceChannel::isSecondary() const
{
    return m_role == Role::Secondary;
}

void UInstanceChannel::poll()
{
    if (m_role == Role::Alone)
        return;
    if (!m_segment.isAttached()) {
        m_segment.attach(QSharedMemory::ReadWrite);
        return;
    }
    if (m_role == Role::Primary)
        pollAsPrimary();
    else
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
    if (!m_segment.lock())
        return;
    const UInstanceCommand command = UInstanceCommand::parse(readSharedText());
    clearSharedText();
    const bool activate = command.isActivateRequest();
    if (activate)
        writeSharedText(UInstanceCommand::closeReply(m_instanceId, command.sender));
    m_segment.unlock();

    if (activate)
        emit activateRequested();
}

void UInstanceChannel::pollAsSecondary()
{
    if (!m_segment.lock())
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
    m_segment.unlock();

    if (close)
        emit closeRequested();
}

QString UInstanceChannel::readSharedText() const
{
    const char *data = static_cast<const char *>(m_segment.constData());
    return QString::fromLatin1(data, int(qstrnlen(data, SegmentSize)));
}

void UInstanceChannel::writeSharedText(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    std::memcpy(m_segment.data(), bytes.constData(), size_t(qMin(bytes.size(), int(SegmentSize))));
}

void UInstanceChannel::clearSharedText()
{
    std::memset(m_segment.data(), 0, SegmentSize);
}

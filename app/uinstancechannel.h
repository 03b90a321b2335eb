#pragma once

#include <QObject>
#include <QString>

// Keeps one working instance per user. The instances share a small segment:
// a file of the user's own, mapped into each of them. The process that holds
// the segment's first byte locked is the first instance; a later one asks it
// to come forward and is told to close. Both look at the segment once a
// second under a lock of its second byte.
//
// The segment belongs to the user alone: one that another user owns, or that
// others may read or write, is treated as absent, and the program runs on
// its own with one warning.
class UInstanceChannel : public QObject
{
    Q_OBJECT

public:
    static constexpr int SegmentSize = 20480;

    UInstanceChannel(const QString &path, const QString &instanceId, QObject *parent = nullptr);
    ~UInstanceChannel() override;

    // True when another instance owns the segment; this one should close.
    bool isSecondary() const;
    // True when this instance works without a channel.
    bool isAlone() const;

    // Where the user's segment lives: a file in the user's private runtime
    // folder; empty when there is none.
    static QString defaultPath();

public slots:
    // One tick of the exchange; the channel's own timer calls it every second.
    void poll();

signals:
    // To the first instance: a later start wants this window in front.
    void activateRequested();
    // To a later instance: the first one answered, so this one can end.
    void closeRequested();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    enum class Role { Primary, Secondary, Alone };

    // Opens and maps the segment; false, with the reason, when it is not the
    // user's own.
    bool openSegment(const QString &path, QString *reason);
    bool lockByte(int byte, bool wait);
    void unlockByte(int byte);
    void pollAsPrimary();
    void pollAsSecondary();
    QString readSharedText() const;
    void writeSharedText(const QString &text);
    void clearSharedText();

    int m_fd = -1;
    char *m_data = nullptr;
    QString m_instanceId;
    int m_pollTimerId = 0;
    Role m_role = Role::Alone;
};

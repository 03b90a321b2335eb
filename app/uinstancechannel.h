#pragma once

#include <QObject>
#include <QSharedMemory>
#include <QString>

// Keeps one working instance per user. The process that creates the shared
// segment is the first instance; a later one asks it to come forward and is
// told to close. Both look at the segment once a second under its lock.
class UInstanceChannel : public QObject
{
    Q_OBJECT

public:
    static constexpr int SegmentSize = 20480;

    UInstanceChannel(const QString &key, const QString &instanceId, QObject *parent = nullptr);

    // True when another instance owns the segment; this one should close.
    bool isSecondary() const;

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

    void pollAsPrimary();
    void pollAsSecondary();
    QString readSharedText() const;
    void writeSharedText(const QString &text);
    void clearSharedText();

    QSharedMemory m_segment;
    QString m_instanceId;
    int m_pollTimerId = 0;
    Role m_role = Role::Alone;
};

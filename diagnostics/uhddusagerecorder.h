#pragma once

#include <QString>

#include "urecordingrecorder.h"

struct HddUsageRecord
{
    qint64 elapsedMs = 0;
    qint64 totalBytes = 0;
    qint64 totalFreeBytes = 0;
    qint64 readBytesPerSecond = 0;
    qint64 writeBytesPerSecond = 0;
};

// Size, free space and transfer rates of the system drive.
class UHddUsageRecorder : public URecordingRecorder<HddUsageRecord>
{
    Q_OBJECT

public:
    explicit UHddUsageRecorder(QObject *parent = nullptr);
    UHddUsageRecorder(const USystemSource &source, QObject *parent);

    // An empty drive means the system drive; on this platform a drive is
    // named by its mount point ("/" for the root).
    void start(const QString &drive, int interval);

protected:
    HddUsageRecord measure(qint64 elapsedMs) const override;

private:
    bool addCounters(const QString &drive);

    quint32 m_readCounter = 0;
    quint32 m_writeCounter = 0;
    bool m_countersReady = false;
};

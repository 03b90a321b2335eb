#pragma once

#include <QString>

#include "urecentrecords.h"
#include "uusagerecorder.h"

struct HddUsageRecord
{
    qint64 elapsedMs = 0;
    qint64 totalBytes = 0;
    qint64 totalFreeBytes = 0;
    qint64 readBytesPerSecond = 0;
    qint64 writeBytesPerSecond = 0;
};

// Size, free space and transfer rates of the system drive.
class UHddUsageRecorder : public UUsageRecorder
{
    Q_OBJECT

public:
    explicit UHddUsageRecorder(QObject *parent = nullptr);
    UHddUsageRecorder(const USystemSource &source, QObject *parent);

    // An empty drive means the system drive; on this platform a drive is
    // named by its mount point ("/" for the root).
    void start(const QString &drive, int interval);
    const HddUsageRecord *record(qint64 index) const;
    qint64 recordCount() const override;

protected:
    void appendRecord(qint64 elapsedMs) override;
    void removeCounters() override;
    void dropRecords() override;

private:
    bool addCounters(const QString &drive);

    quint32 m_readCounter = 0;
    quint32 m_writeCounter = 0;
    bool m_countersReady = false;
    URecentRecords<HddUsageRecord> m_records;
};

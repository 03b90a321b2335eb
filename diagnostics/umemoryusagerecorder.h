#pragma once

#include <QList>

#include "urecentrecords.h"
#include "uusagerecorder.h"

struct MemoryUsageRecord
{
    qint64 elapsedMs = 0;
    qint64 poolPagedBytes = 0;
    qint64 poolNonpagedBytes = 0;
    qint64 availableBytes = 0;
    qint64 freeAndZeroPageListBytes = 0;
    qint64 modifiedPageListBytes = 0;
    qint64 cachedBytes = 0;
    qint64 standbyBytes = 0;
};

// The machine's memory figures.
class UMemoryUsageRecorder : public UUsageRecorder
{
    Q_OBJECT

public:
    explicit UMemoryUsageRecorder(QObject *parent = nullptr);
    UMemoryUsageRecorder(const USystemSource &source, QObject *parent);

    void start(int interval);
    const MemoryUsageRecord *record(qint64 index) const;
    qint64 recordCount() const override;

protected:
    void appendRecord(qint64 elapsedMs) override;
    void removeCounters() override;
    void dropRecords() override;

private:
    bool addCounters();

    // Paged pool, non-paged pool, available, free and zero, modified.
    QList<quint32> m_counters;
    bool m_countersReady = false;
    URecentRecords<MemoryUsageRecord> m_records;
};

#pragma once

#include <QList>

#include "urecentrecords.h"
#include "uusagerecorder.h"

struct CpuUsageRecord
{
    qint64 elapsedMs = 0;
    // Percent.
    double totalUsage = 0;
    // Percent, one per processor in processor order.
    QList<double> processorUsages;
};

// Processor usage, in total and per processor.
class UCpuUsageRecorder : public UUsageRecorder
{
    Q_OBJECT

public:
    explicit UCpuUsageRecorder(QObject *parent = nullptr);
    UCpuUsageRecorder(const USystemSource &source, QObject *parent);

    void start(int interval);
    const CpuUsageRecord *record(qint64 index) const;
    qint64 recordCount() const override;

protected:
    void appendRecord(qint64 elapsedMs) override;
    void removeCounters() override;
    void dropRecords() override;

private:
    int m_processorCount;
    quint32 m_totalCounter = 0;
    QList<quint32> m_processorCounters;
    URecentRecords<CpuUsageRecord> m_records;
};

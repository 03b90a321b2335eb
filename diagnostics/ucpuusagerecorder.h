#pragma once

#include <QList>

#include "urecordingrecorder.h"

struct CpuUsageRecord
{
    qint64 elapsedMs = 0;
    // Percent.
    double totalUsage = 0;
    // Percent, one per processor in processor order.
    QList<double> processorUsages;
};

// Processor usage, in total and per processor present.
class UCpuUsageRecorder : public URecordingRecorder<CpuUsageRecord>
{
    Q_OBJECT

public:
    explicit UCpuUsageRecorder(QObject *parent = nullptr);
    UCpuUsageRecorder(const USystemSource &source, QObject *parent);

    void start(int interval);

protected:
    CpuUsageRecord firstRecord() const override;
    CpuUsageRecord measure(qint64 elapsedMs) const override;

private:
    quint32 m_totalCounter = 0;
    QList<quint32> m_processorCounters;
};

/*
 * Declares a recorder that fills one record per measurement from five memory counters, two further
 * sizes being derived from them.
 */
#pragma once

#include <QList>

#include "urecordingrecorder.h"

struct MemoryUsageRecord
{
    qint64 elapsedMs = 0;
    qint64 poolPagedBytes = 0;
    qint64 poolNonpagedBytes = 0;
    qint64 availableBytes = 0;
    qint64 freeAndZeroPageListBytes = 0;
    qint64 modifiedPageListBytes = 0;
    qint64 cachedBytes = 0;
    // Available less the free and zero list. cachedBytes adds the modified list to this, so this
    // one is computed first.
    qint64 standbyBytes = 0;
};

// The machine's memory figures.
class UMemoryUsageRecorder : public URecordingRecorder<MemoryUsageRecord>
{
    Q_OBJECT

public:
    explicit UMemoryUsageRecorder(QObject *parent = nullptr);
    UMemoryUsageRecorder(const USystemSource &source, QObject *parent);

    void start(int interval);

protected:
    MemoryUsageRecord measure(qint64 elapsedMs) const override;

private:
    bool addCounters();

    // Paged pool, non-paged pool, available, free and zero, modified.
    QList<quint32> m_counters;
    bool m_countersReady = false;
};

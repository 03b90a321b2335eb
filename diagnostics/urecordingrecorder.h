#pragma once

#include <QList>

#include "uusagerecorder.h"

// A recorder with records of type Record. A run takes a record a second for
// as long as the program runs, so only the newest two are kept; the count
// still covers the whole run.
template <typename Record>
class URecordingRecorder : public UUsageRecorder
{
public:
    // The record at index of the run, the newest for -1; null when there is
    // none or it is no longer kept.
    const Record *record(qint64 index) const
    {
        if (index == -1)
            index = m_count - 1;
        const qint64 first = m_count - m_records.size();
        if (index < first || index >= m_count)
            return nullptr;
        return &m_records.at(int(index - first));
    }

    qint64 recordCount() const override { return m_count; }

protected:
    using UUsageRecorder::UUsageRecorder;

    // The first record of a run: a rate has no value at the first
    // collection, so every figure is 0.
    virtual Record firstRecord() const { return Record(); }
    virtual Record measure(qint64 elapsedMs) const = 0;

    void appendRecord(qint64 elapsedMs) final
    {
        m_records.append(m_count == 0 ? firstRecord() : measure(elapsedMs));
        if (m_records.size() > kept)
            m_records.removeFirst();
        ++m_count;
    }

    void dropRecords() final
    {
        m_records.clear();
        m_count = 0;
    }

private:
    static constexpr int kept = 2;
    QList<Record> m_records;
    qint64 m_count = 0;
};

#pragma once

#include <QList>

// The records of one recorder run. A run takes a record a second for as long
// as the program runs, so only the newest two are kept; the count still
// covers the whole run.
template <typename Record>
class URecentRecords
{
public:
    void append(const Record &record)
    {
        m_records.append(record);
        if (m_records.size() > kept)
            m_records.removeFirst();
        ++m_count;
    }

    void clear()
    {
        m_records.clear();
        m_count = 0;
    }

    qint64 count() const { return m_count; }

    // The record at index of the run, the newest for -1; null when there is
    // none or it is no longer kept.
    const Record *at(qint64 index) const
    {
        if (index == -1)
            index = m_count - 1;
        const qint64 first = m_count - m_records.size();
        if (index < first || index >= m_count)
            return nullptr;
        return &m_records.at(int(index - first));
    }

private:
    static constexpr int kept = 2;
    QList<Record> m_records;
    qint64 m_count = 0;
};

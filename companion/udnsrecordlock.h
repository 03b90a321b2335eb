#pragma once

#include <QString>

// The tool's runs one after the other: an exclusive lock on the record's
// folder, held from before the record is read until the run ends. Two runs
// at once would each take the other's change for the settings to keep.
class UDnsRecordLock
{
public:
    explicit UDnsRecordLock(const QString &folder);
    ~UDnsRecordLock();
    UDnsRecordLock(const UDnsRecordLock &) = delete;
    UDnsRecordLock &operator=(const UDnsRecordLock &) = delete;

    // Waits at most waitMs for a run that holds the lock; false when it
    // does not end in that time or the folder cannot be opened.
    bool acquire(int waitMs);

private:
    QString m_folder;
    int m_descriptor = -1;
};

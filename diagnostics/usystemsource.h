#pragma once

#include <QString>

#include <functional>

// Where the system information collectors read the machine: the running
// system by default; tests hand in a fixture /proc tree and their own clocks.
struct USystemSource
{
    QString procRoot;
    // Time base of the rate counters, monotonic, in nanoseconds.
    std::function<qint64()> monotonicNs;
    std::function<QString()> systemDirectory;
    std::function<void(qint64 &total, qint64 &free)> systemDiskSpace;
    std::function<quint64()> totalPhysicalMemory;
    // What is left when the memory counters are missing.
    std::function<quint64()> availablePhysicalMemory;
    // The clock of the diagnosis-data cache: time since boot, suspend
    // included, in nanoseconds. Setting the wall clock does not move it.
    std::function<qint64()> bootTimeNs;

    static USystemSource live();
};

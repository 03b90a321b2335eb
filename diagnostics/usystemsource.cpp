#include "usystemsource.h"

#include "systemhelpers.h"

#include <QElapsedTimer>

#include <sys/sysinfo.h>
#include <time.h>

namespace {

qint64 monotonicNow()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed();
}

qint64 bootTimeNow()
{
    timespec now;
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0;
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

quint64 freePhysicalMemory()
{
    struct sysinfo info;
    if (::sysinfo(&info) != 0)
        return 0;
    return quint64(info.freeram) * info.mem_unit;
}

}

USystemSource USystemSource::live()
{
    USystemSource source;
    source.procRoot = QStringLiteral("/proc");
    source.monotonicNs = monotonicNow;
    source.systemDirectory = ::systemDirectory;
    source.systemDiskSpace = ::systemDiskSpace;
    source.totalPhysicalMemory = ::totalPhysicalMemory;
    source.availablePhysicalMemory = freePhysicalMemory;
    source.bootTimeNs = bootTimeNow;
    return source;
}

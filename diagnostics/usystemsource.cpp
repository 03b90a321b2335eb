#include "usystemsource.h"

#include "systemhelpers.h"

#include <QElapsedTimer>

#include <sys/sysinfo.h>

namespace {

qint64 monotonicNow()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed();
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
    source.currentUtc = QDateTime::currentDateTimeUtc;
    return source;
}

/*
 * Resets and reads the kernel's high-water mark of this process's resident memory through
 * /proc/self.
 */
#include "peakmemory.h"

#include <QByteArray>
#include <QFile>

namespace PeakMemory {

bool reset()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

qint64 bytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The figure is in kB: "VmHWM: 5120 kB" gives 5120 * 1024 = 5242880.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

}

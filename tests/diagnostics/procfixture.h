#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "usystemsource.h"

// A /proc tree that a test moves from one snapshot (data/proc/t0) to the
// next (data/proc/t1), with clocks the test sets.
class ProcFixture
{
public:
    ProcFixture();

    bool isValid() const;
    QString root() const;
    // Copies the later snapshot over the tree and moves the monotonic clock on.
    bool advance(qint64 nanoseconds = 2000000000);
    bool replace(const QString &relativePath, const QByteArray &content);

    // Reads this tree; a 1000-byte disk with 400 free, 16 GB.
    USystemSource source();

    qint64 nowNs = 0;
    // The boot-time clock, in nanoseconds.
    qint64 bootNs = 86400 * 1000000000LL;
    quint64 freeMemory = 777;

private:
    bool copySnapshot(const QString &name);

    QTemporaryDir m_root;
    bool m_valid = false;
};

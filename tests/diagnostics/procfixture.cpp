/*
 * Builds a throwaway /proc tree from stored snapshots and hands out a USystemSource that reads it.
 * The constructor lays down t0, and advance() puts t1 over it and moves the clock. The source's
 * functions point back to the fixture, so the fixture must outlive it.
 */
#include "procfixture.h"

#include "testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

ProcFixture::ProcFixture()
{
    m_valid = m_root.isValid() && copySnapshot(QStringLiteral("t0"));
}

bool ProcFixture::isValid() const
{
    return m_valid;
}

QString ProcFixture::root() const
{
    return m_root.path();
}

// The default step is 2 seconds. Files found only in the earlier snapshot stay in the tree.
bool ProcFixture::advance(qint64 nanoseconds)
{
    nowNs += nanoseconds;
    return copySnapshot(QStringLiteral("t1"));
}

bool ProcFixture::replace(const QString &relativePath, const QByteArray &content)
{
    QFile file(m_root.filePath(relativePath));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

USystemSource ProcFixture::source()
{
    USystemSource source;
    source.procRoot = root();
    // Read at each call, so a change to the field also reaches sources handed out earlier.
    source.monotonicNs = [this] { return nowNs; };
    source.systemDirectory = [] { return QStringLiteral("/"); };
    source.systemDiskSpace = [](qint64 &total, qint64 &free) {
        total = 1000;
        free = 400;
    };
    // Widened before multiplying, because 16384000000 bytes do not fit in an int.
    source.totalPhysicalMemory = [] { return quint64(16000000) * 1024; };
    source.availablePhysicalMemory = [this] { return freeMemory; };
    source.bootTimeNs = [this] { return bootNs; };
    return source;
}

bool ProcFixture::copySnapshot(const QString &name)
{
    const QString from = TestPaths::sourceDir() + QStringLiteral("/tests/diagnostics/data/proc/") + name;
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    // A missing or empty snapshot folder counts as a failure, not as a successful copy of nothing.
    bool any = false;
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = m_root.filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy() refuses to overwrite an existing file.
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
        any = true;
    }
    return any;
}

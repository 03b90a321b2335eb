#include "ulinuxsystemfacts.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

ULinuxSystemFacts::ULinuxSystemFacts(const QString &root)
    : m_root(QDir::cleanPath(root))
{
}

QString ULinuxSystemFacts::systemDirectory() const
{
    return m_root;
}

void ULinuxSystemFacts::diskSpace(qint64 &total, qint64 &free) const
{
    total = 0;
    free = 0;
    struct statvfs info;
    if (::statvfs(QFile::encodeName(systemDirectory()).constData(), &info) != 0)
        return;
    // Every free block, not only those an unprivileged user may fill.
    total = qint64(info.f_blocks) * qint64(info.f_frsize);
    free = qint64(info.f_bfree) * qint64(info.f_frsize);
}

quint64 ULinuxSystemFacts::totalPhysicalMemory() const
{
    const QList<QByteArray> lines = readFile(QStringLiteral("proc/meminfo")).split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("MemTotal:"))
            continue;
        const QList<QByteArray> fields = line.mid(9).simplified().split(' ');
        bool ok = false;
        const quint64 kibibytes = fields.value(0).toULongLong(&ok);
        return ok ? kibibytes * 1024 : 0;
    }
    return 0;
}

QString ULinuxSystemFacts::systemBrandName() const
{
    QByteArray osRelease = readFile(QStringLiteral("etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = readFile(QStringLiteral("usr/lib/os-release"));
    QString name = osReleaseValue(osRelease, "PRETTY_NAME");
    if (name.isEmpty())
        name = QStringLiteral("Unknown.");
    QString kernel = QString::fromUtf8(readFile(QStringLiteral("proc/sys/kernel/osrelease"))).trimmed();
    if (kernel.isEmpty())
        kernel = QStringLiteral("0");
    return name + QStringLiteral(" Build ") + kernel;
}

QString ULinuxSystemFacts::cpuBrandName() const
{
    const QString brand = cpuidBrandName();
    return brand.isEmpty() ? cpuinfoModelName() : brand;
}

QString ULinuxSystemFacts::cpuinfoModelName() const
{
    const QList<QByteArray> lines = readFile(QStringLiteral("proc/cpuinfo")).split('\n');
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == "model name")
            return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return QString();
}

int ULinuxSystemFacts::processorCount()
{
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(count) : 0;
}

QString ULinuxSystemFacts::cpuBrandFromRegisters(const quint32 (&registers)[12])
{
    char text[sizeof registers + 1] = {};
    std::memcpy(text, registers, sizeof registers);
    return QString::fromLatin1(text).trimmed();
}

QByteArray ULinuxSystemFacts::readFile(const QString &relativePath) const
{
    QFile file(m_root + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString ULinuxSystemFacts::cpuidBrandName()
{
    quint32 registers[12] = {};
#if defined(__i386__) || defined(__x86_64__)
    const unsigned int highest = __get_cpuid_max(0x80000000, nullptr);
    for (unsigned int leaf = 0x80000002; leaf <= 0x80000004 && leaf <= highest; ++leaf) {
        quint32 *group = registers + 4 * (leaf - 0x80000002);
        __cpuid(leaf, group[0], group[1], group[2], group[3]);
    }
#endif
    return cpuBrandFromRegisters(registers);
}

QString ULinuxSystemFacts::osReleaseValue(const QByteArray &content, const QByteArray &key)
{
    // Shell-style assignments: a value may be quoted, and inside double
    // quotes a backslash escapes the next character.
    const QByteArray prefix = key + '=';
    for (const QByteArray &rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith(prefix))
            continue;
        QByteArray value = line.mid(prefix.size());
        if (value.size() >= 2 && value.startsWith('\'') && value.endsWith('\''))
            return QString::fromUtf8(value.mid(1, value.size() - 2));
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
            QByteArray unescaped;
            for (int i = 1; i < value.size() - 1; ++i) {
                if (value.at(i) == '\\' && i + 1 < value.size() - 1)
                    ++i;
                unescaped += value.at(i);
            }
            value = unescaped;
        }
        return QString::fromUtf8(value).trimmed();
    }
    return QString();
}

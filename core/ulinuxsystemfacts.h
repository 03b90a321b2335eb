#pragma once

#include <QByteArray>
#include <QString>

// The machine facts as Linux gives them. Files are read below a root folder
// ("/" for the running system) so that tests can hand it a fixture tree.
class ULinuxSystemFacts
{
public:
    explicit ULinuxSystemFacts(const QString &root = QStringLiteral("/"));

    QString systemDirectory() const;
    void diskSpace(qint64 &total, qint64 &free) const;
    // MemTotal of /proc/meminfo in bytes.
    quint64 totalPhysicalMemory() const;
    // PRETTY_NAME of os-release, " Build " and the kernel release.
    QString systemBrandName() const;
    // The processor's own brand text where CPUID has one, else the
    // "model name" of /proc/cpuinfo.
    QString cpuBrandName() const;
    QString cpuinfoModelName() const;

    static int processorCount();
    // The brand text of CPUID leaves 0x80000002-4: EAX, EBX, ECX, EDX of
    // each, up to the first zero byte, trimmed.
    static QString cpuBrandFromRegisters(const quint32 (&registers)[12]);

private:
    QByteArray readFile(const QString &relativePath) const;
    static QString cpuidBrandName();
    static QString osReleaseValue(const QByteArray &content, const QByteArray &key);

    QString m_root;
};

#include "systemhelpers.h"

#include "ulinuxsystemfacts.h"

#include <QMap>

namespace {

const ULinuxSystemFacts &facts()
{
    static const ULinuxSystemFacts instance;
    return instance;
}

} // namespace

QString systemDirectory()
{
    return facts().systemDirectory();
}

void systemDiskSpace(qint64 &total, qint64 &free)
{
    facts().diskSpace(total, free);
}

quint64 totalPhysicalMemory()
{
    return facts().totalPhysicalMemory();
}

QString systemBrandName()
{
    return facts().systemBrandName();
}

QString cpuBrandName()
{
    return facts().cpuBrandName();
}

int processorCount()
{
    return ULinuxSystemFacts::processorCount();
}

QString windowsBrandName(int versionNumber, int build)
{
    static const QMap<int, QString> names{
        {100, QStringLiteral("Windows 10")},
        {63, QStringLiteral("Windows 8.1")},
        {62, QStringLiteral("Windows 8")},
        {61, QStringLiteral("Windows 7")},
        {60, QStringLiteral("Windows Vista")},
        {52, QStringLiteral("Windows XP 64")},
        {51, QStringLiteral("Windows XP")},
        {50, QStringLiteral("Windows 2000")},
        {49, QStringLiteral("Windows ME")},
        {41, QStringLiteral("Windows 98")},
    };
    QString name;
    if (versionNumber > 100)
        name = names.value(100) + QStringLiteral("(later)");
    else
        name = names.value(versionNumber, QStringLiteral("Unknown."));
    return name + QStringLiteral(" Build ") + QString::number(build);
}

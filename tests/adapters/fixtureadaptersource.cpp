/*
 * Answers from small text files what the live source would ask the kernel. The overrides share
 * rows(), which reads the file anew on each call and gives an empty list when it cannot be opened,
 * so each override falls back to its own empty answer.
 */
#include "fixtureadaptersource.h"

#include <QFile>

bool FixtureAdapterSource::publicRouteIndex(uint &index) const
{
    bool ok = false;
    // A missing row or field gives an empty text, whose toUInt() sets ok to false, so an absent or
    // empty file means no route.
    index = rows(QStringLiteral("public-route")).value(0).value(0).toUInt(&ok);
    return ok;
}

QString FixtureAdapterSource::linkKind(const NetworkAdapterInfo &adapter) const
{
    for (const QStringList &row : rows(QStringLiteral("kinds"))) {
        if (row.size() == 2 && row.at(0) == adapter.adapterName)
            return row.at(1);
    }
    return QString();
}

QList<ULinuxAdapterSource::Ipv4Address> FixtureAdapterSource::ipv4Addresses() const
{
    QList<Ipv4Address> addresses;
    for (const QStringList &row : rows(QStringLiteral("addresses"))) {
        if (row.size() == 3)
            addresses.append({row.at(0), row.at(1), row.at(2)});
    }
    return addresses;
}

QList<QStringList> FixtureAdapterSource::rows(const QString &file) const
{
    QList<QStringList> result;
    QFile fixture(path(file));
    if (!fixture.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &line : fixture.readAll().split('\n')) {
        const QString simplified = QString::fromUtf8(line).simplified();
        if (!simplified.isEmpty())
            result.append(simplified.split(QLatin1Char(' ')));
    }
    return result;
}

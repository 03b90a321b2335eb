#pragma once

#include "ulinuxadaptersource.h"

// The Linux adapter source over a fixture tree below its root, for what the
// kernel would otherwise answer: the addresses getifaddrs would give come
// from the tree's "addresses" file ("name address mask" lines), the route
// look-up from its "public-route" file (an index), and the links' kinds
// from its "kinds" file ("name kind" lines; a link not named there is
// hardware).
class FixtureAdapterSource : public ULinuxAdapterSource
{
public:
    using ULinuxAdapterSource::ULinuxAdapterSource;

    bool publicRouteIndex(uint &index) const override;
    QString linkKind(const NetworkAdapterInfo &adapter) const override;

protected:
    QList<Ipv4Address> ipv4Addresses() const override;

private:
    // The lines of a fixture file, each split at blanks.
    QList<QStringList> rows(const QString &file) const;
};

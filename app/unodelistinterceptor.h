#pragma once

#include <QByteArray>
#include <QQmlAbstractUrlInterceptor>
#include <QStringList>
#include <QUrl>

// Hands the QML the speed-test node list with the hosts of the run-time node
// setting (HELVANE_SPEEDTEST_NODES) in place of those the build wrote into
// it. The list is read through the engine, so the engine asks here first.
// A setting that does not name one host[:port] per node leaves the built-in
// list.
class UNodeListInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    static const QUrl &nodeListUrl();

    QUrl intercept(const QUrl &url, DataType type) override;

    // The list document with its domainNames replaced by hosts, in order;
    // empty when hosts does not hold exactly one valid host per node or the
    // document cannot be read.
    static QByteArray withHosts(const QByteArray &document, const QStringList &hosts);
    static bool isHostAndPort(const QString &host);
};

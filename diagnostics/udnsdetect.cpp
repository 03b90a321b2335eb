#include "udnsdetect.h"

#include "utargetcheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace {

// What the site's own time page carries and a stranger's would not.
const QByteArray SiteMarker = QByteArrayLiteral("SITE_SERVER_ALIAS");
// An address that accepts the connection but never answers must not hold
// the run up for ever.
const int PageTimeoutMs = 30000;

// Looks for the marker in a page as it arrives, keeping only the bytes a
// marker cut in two by the chunks could begin with.
struct MarkerScan
{
    QByteArray tail;
    bool found = false;

    void feed(const QByteArray &chunk)
    {
        tail += chunk;
        found = found || tail.contains(SiteMarker);
        tail = tail.right(SiteMarker.size() - 1);
    }
};

QNetworkRequest pageRequest(const QString &domainName, const QHostAddress &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(address.toString());
    url.setPath(QStringLiteral("/testtime.php"));
    QNetworkRequest request(url);
    request.setRawHeader("Host", domainName.toUtf8());
    // The certificate must be the domain's: the address alone proves nothing
    // about which site answers.
    request.setPeerVerifyName(domainName);
    request.setTransferTimeout(PageTimeoutMs);
    return request;
}

}

UDnsDetect::UDnsDetect(QObject *parent)
    : QObject(parent)
    , m_lookup(new UDnsLookup(this))
{
    connect(m_lookup, &UDnsLookup::finished, this, &UDnsDetect::handleLookupFinished);
}

void UDnsDetect::detect(const QString &domainName, const QString &nameserverAddress)
{
    // The domain goes into a request header: only a plain host name passes.
    if (!UTargetCheck::isHostName(domainName)) {
        emit finished(domainName, nameserverAddress, false);
        return;
    }
    m_lookup->lookupHost(domainName, nameserverAddress);
}

void UDnsDetect::handleLookupFinished(const UDnsLookup::DnsHostAddressRecord &record)
{
    if (record.error != QDnsLookup::NoError) {
        emit finished(record.domainName, record.nameserverAddress, false);
        return;
    }
    // A manager of the run's own: its connections are verified for this
    // domain only and must not serve another run's.
    fetchNext(new QNetworkAccessManager(this), record, 0, false);
}

void UDnsDetect::fetchNext(QNetworkAccessManager *network, const UDnsLookup::DnsHostAddressRecord &record,
                           int next, bool counted)
{
    if (next >= record.addresses.size()) {
        network->deleteLater();
        emit finished(record.domainName, record.nameserverAddress, counted);
        return;
    }
    QNetworkReply *reply = network->get(pageRequest(record.domainName, record.addresses.at(next)));
    auto scan = std::make_shared<MarkerScan>();
    connect(reply, &QNetworkReply::readyRead, reply, [reply, scan]() {
        scan->feed(reply->readAll());
        // The rest of the page cannot change the answer.
        if (scan->found)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, network, reply, record, next, counted, scan]() {
        reply->deleteLater();
        fetchNext(network, record, next + 1, counted || scan->found);
    });
}

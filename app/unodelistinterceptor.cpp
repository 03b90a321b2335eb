/*
 * Swaps the hosts in the speed-test node list that the QML engine loads. intercept() returns other
 * addresses unchanged; for the list it reads the built-in XML, has withHosts() rewrite it and
 * answers with the result as a data: address. withHosts() gives an empty document when hosts and
 * nodes do not fit together, and intercept() then falls back to the built-in address.
 */
#include "unodelistinterceptor.h"

#include "udeployment.h"
#include "utargetcheck.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

const QUrl &UNodeListInterceptor::nodeListUrl()
{
    static const QUrl url(QStringLiteral("qrc:/network/nodeDomain.xml"));
    return url;
}

QUrl UNodeListInterceptor::intercept(const QUrl &url, DataType)
{
    if (url != nodeListUrl() || qEnvironmentVariableIsEmpty("HELVANE_SPEEDTEST_NODES"))
        return url;
    // The same resource as nodeListUrl(): QFile takes the ":/" form, not a qrc: address.
    QFile file(QStringLiteral(":/network/nodeDomain.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return url;
    const QByteArray document = withHosts(file.readAll(), UDeployment::speedTestNodes());
    if (document.isEmpty()) {
        qWarning("HELVANE_SPEEDTEST_NODES does not name one host[:port] per speed-test node; "
                 "the built-in nodes are used");
        return url;
    }
    // The engine's network access reads data: addresses like files.
    return QUrl(QStringLiteral("data:application/xml;base64,") + QString::fromLatin1(document.toBase64()));
}

QByteArray UNodeListInterceptor::withHosts(const QByteArray &document, const QStringList &hosts)
{
    // Checked before anything is written, so one bad host refuses the whole setting.
    for (const QString &host : hosts) {
        if (!isHostAndPort(host))
            return QByteArray();
    }
    QByteArray result;
    QXmlStreamReader reader(document);
    QXmlStreamWriter writer(&result);
    int node = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return QByteArray();
        if (reader.isStartElement() && reader.name() == QLatin1String("domainName")) {
            if (node == hosts.size())
                return QByteArray();
            writer.writeCurrentToken(reader);
            writer.writeCharacters(hosts.at(node++));
            // Passes over the old text and stops at the end tag, which the shared write below then
            // copies.
            reader.skipCurrentElement();
        }
        writer.writeCurrentToken(reader);
    }
    // Catches too few nodes: three hosts for two nodes end here with node at 2.
    if (reader.hasError() || node != hosts.size())
        return QByteArray();
    return result;
}

bool UNodeListInterceptor::isHostAndPort(const QString &host)
{
    // A name or IPv4 address, or a bracketed IPv6 address, with an optional
    // port: nothing that could add a path or credentials to the address.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])(:([^:]*))?$)"));
    const QRegularExpressionMatch match = pattern.match(host);
    // For "host:8080" group 3 is ":8080" and group 4 is "8080"; for "host" group 3 is empty and no
    // port is checked.
    return match.hasMatch() && (match.capturedLength(3) == 0 || UTargetCheck::isPort(match.captured(4)));
}

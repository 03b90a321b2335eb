#include "servicefixture.h"

#include "bstorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

ServiceFixture::ServiceFixture()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    StandInService::trustTestCa();
    // Members are constructed before this body runs, so the service has already been started and
    // its port read.
    m_service.useAsServiceHost();
}

QJsonObject ServiceFixture::addTicket(const QJsonObject &fields)
{
    return m_service.addTicket(fields);
}

QString ServiceFixture::addStoredTicket(const QJsonObject &fields)
{
    const QJsonObject ticket = addTicket(fields);
    const QString id = ticket.value("id").toString();
    storeTicket(id, ticket.value("token").toString());
    return id;
}

QString ServiceFixture::tokenOf(const QString &id)
{
    return m_service.ticket(id).value("token").toString();
}

void ServiceFixture::clearStore()
{
    // Released store engines write when they are deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile::remove(BStorage::instance()->filePath());
}

void ServiceFixture::storeTicket(const QString &id, const QString &token)
{
    UHelvaneSetting().handleAddTroubleshooting(id, token);
    // Deferred deletions otherwise wait for the event loop; running them here gets the store
    // written before the caller goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<RecentTroubleshooting> ServiceFixture::storedTickets()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return UHelvaneSetting().recentTroubleshootings();
}

QJsonArray ServiceFixture::requestsTo(const QString &method, const QString &pathPattern)
{
    // Anchored at both ends, so "/troubleshooting/7" does not match "/troubleshooting/7/comment".
    // The path is a regular expression, and so is an id that comments() puts into it.
    const QRegularExpression pattern(QStringLiteral("^/api/v1") + pathPattern + QLatin1Char('$'));
    QJsonArray matching;
    for (const QJsonValue &value : m_service.requests()) {
        const QJsonObject request = value.toObject();
        if (request.value("method").toString() == method
            && pattern.match(request.value("path").toString()).hasMatch())
            matching << request;
    }
    return matching;
}

QJsonArray ServiceFixture::comments(const QString &id)
{
    return requestsTo("POST", "/troubleshooting/" + id + "/comment");
}

QString ServiceFixture::parameter(const QJsonObject &request, const QString &name)
{
    if (request.value("parts").isArray()) {
        for (const QJsonValue &part : request.value("parts").toArray()) {
            // The filename has to be present as JSON null: for a missing key the value is
            // undefined, and isNull() is false. Parts with a filename are passed over.
            if (part.toObject().value("name").toString() == name
                && part.toObject().value("filename").isNull())
                return part.toObject().value("body").toString();
        }
        return QString();
    }
    const QUrlQuery query(request.value("query").toString());
    if (!query.hasQueryItem(name))
        return QString();
    // Percent codes are decoded, so "%2B" becomes "+", but a literal "+" stays a plus and does not
    // become a space.
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

QVariantMap ServiceFixture::payload(const QJsonValue &comment)
{
    // A missing or malformed "raw" part parses to a null document and ends up as an empty map.
    return QJsonDocument::fromJson(parameter(comment.toObject(), "raw").toUtf8()).object().toVariantMap();
}

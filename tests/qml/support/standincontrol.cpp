#include "standincontrol.h"

#include "servicefixture.h"
#include "standinservice.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// The service is borrowed, not owned: it must outlive this object.
StandInControl::StandInControl(StandInService *service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

void StandInControl::reset()
{
    m_service->reset();
}

void StandInControl::setMinimumVersion(const QString &version)
{
    m_service->setMinimumVersion(version);
}

void StandInControl::setServiceMaintenance(const QString &start, const QString &end)
{
    m_service->setServiceMaintenance(start, end);
}

void StandInControl::endServiceMaintenance()
{
    m_service->endServiceMaintenance();
}

void StandInControl::setNextReply(const QVariantMap &treatment)
{
    m_service->setNextReply(QJsonObject::fromVariantMap(treatment));
}

QVariantList StandInControl::requests()
{
    return m_service->requests().toVariantList();
}

void StandInControl::clearRequests()
{
    m_service->clearRequests();
}

QVariantList StandInControl::tickets()
{
    // An answer that is not an array reads as an empty list.
    return m_service->control("GET", QStringLiteral("/tickets")).toArray().toVariantList();
}

QVariantMap StandInControl::addTicket(const QVariantMap &fields)
{
    return m_service->addTicket(QJsonObject::fromVariantMap(fields)).toVariantMap();
}

QString StandInControl::addStoredTicket(const QVariantMap &fields)
{
    // The id and token come from the service's answer, so the ticket has to be added there before
    // the store can list it under the same pair.
    const QVariantMap ticket = addTicket(fields);
    const QString id = ticket.value("id").toString();
    ServiceFixture::storeTicket(id, ticket.value("token").toString());
    return id;
}

void StandInControl::storeTicket(const QString &id, const QString &token)
{
    ServiceFixture::storeTicket(id, token);
}

void StandInControl::clearStore()
{
    ServiceFixture::clearStore();
}

void StandInControl::updateTicket(const QString &id, const QVariantMap &fields)
{
    m_service->updateTicket(id, QJsonObject::fromVariantMap(fields));
}

int StandInControl::addEngineerEvent(const QString &ticketId, const QVariantMap &event)
{
    return m_service->addEngineerEvent(ticketId, QJsonObject::fromVariantMap(event));
}

QString StandInControl::addAttachment(const QString &path)
{
    QFile file(path);
    // An unreadable file gives a warning and an empty address, and the service is not asked.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("stand-in control: cannot read %s", qPrintable(path));
        return QString();
    }
    return m_service->addAttachment(file.readAll(), QFileInfo(path).fileName());
}

QVariantList StandInControl::comments(const QString &ticketId)
{
    QVariantList comments;
    // The id is escaped because requestsTo() takes a regular expression and the id must match
    // literally.
    const QVariantList requests =
        requestsTo(QStringLiteral("POST"), "/troubleshooting/" + QRegularExpression::escape(ticketId) + "/comment");
    // Ticket numbers start again with every reset: a post with another
    // token comes from an item of an earlier test's ticket of this number.
    const QString token = m_service->ticket(ticketId).value("token").toString();
    for (const QVariant &request : requests) {
        // The files entry is there for every comment, even as an empty list; raw, autoReply and
        // message appear only when the post had such a part.
        QVariantMap comment{{"files", QStringList()}};
        QStringList files;
        QString postedToken;
        for (const QVariant &value : request.toMap().value("parts").toList()) {
            const QVariantMap part = value.toMap();
            const QString name = part.value("name").toString();
            // A part with a file name counts as an attached file whatever its field name, so this
            // test comes first.
            if (!part.value("filename").isNull())
                files << part.value("filename").toString();
            else if (name == QLatin1String("token"))
                postedToken = part.value("body").toString();
            else if (name == QLatin1String("raw"))
                comment.insert("raw", QJsonDocument::fromJson(part.value("body").toByteArray()).toVariant());
            else if (name == QLatin1String("autoReply"))
                comment.insert("autoReply", part.value("body").toString() == QLatin1String("1"));
            else if (name == QLatin1String("message"))
                comment.insert("message", part.value("body"));
        }
        // A post without a token is kept. If the ticket's token is "b", posts carrying "b" or none
        // are listed and one carrying "a" is skipped.
        if (!postedToken.isEmpty() && postedToken != token)
            continue;
        comment.insert("files", files);
        comments << comment;
    }
    return comments;
}

QVariantList StandInControl::requestsTo(const QString &method, const QString &pathPattern)
{
    // The pattern is anchored at both ends after the prefix is added: "/tickets" matches
    // "/api/v1/tickets" but not "/api/v1/tickets/7".
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("/api/v1") + pathPattern));
    QVariantList matching;
    for (const QVariant &value : requests()) {
        const QVariantMap request = value.toMap();
        if (request.value("method").toString() == method && pattern.match(request.value("path").toString()).hasMatch())
            matching << request;
    }
    return matching;
}

void StandInControl::setGameMaintenance(const QVariantList &games)
{
    m_service->setGameMaintenance(QJsonArray::fromVariantList(games));
}

void StandInControl::setRecentIds(const QStringList &ids)
{
    m_service->setRecentIds(ids);
}

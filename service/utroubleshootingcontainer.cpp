/*
 * Reads reply bodies into plain records. m_parser turns a body into script values, readList()
 * walks an array and calls a reader for each element, and the small functions below fetch one
 * member each and convert it through QVariant. A ticket nests these steps: its events are read by
 * parseEvents(), and their changes by parseChanges(). Script values belong to the parser that made
 * them, so the overloads taking a QScriptValue need values from this container's own parser.
 */
#include "utroubleshootingcontainer.h"

#include "udatetimeparser.h"

namespace {

// An absent member comes back as an invalid QVariant, from which the readers below get their
// defaults.
QVariant member(const QScriptValue &object, const char *key)
{
    return object.property(QLatin1String(key)).toVariant();
}

// Text that is no number reads as 0, just like a missing member.
int readInt(const QScriptValue &object, const char *key)
{
    return member(object, key).toInt();
}

QString readText(const QScriptValue &object, const char *key)
{
    return UJsonPaser::toText(member(object, key));
}

QDateTime readDateTime(const QScriptValue &object, const char *key)
{
    return UDateTimeParser::fromVariant(member(object, key));
}

}

UTroubleshootingContainer::UTroubleshootingContainer(QObject *parent)
    : QObject(parent)
{
}

// Defined here and not in the header, so it can be instantiated in this file alone; a use
// elsewhere would not link.
template<typename Record, typename Read>
QList<Record> UTroubleshootingContainer::readList(const QScriptValue &array, Read read)
{
    // Only real arrays: an object with a large "length" member would
    // otherwise make us build that many empty records.
    const int size = array.isArray() ? m_parser.length(array) : 0;
    QList<Record> records;
    // An element that is no object still yields a record, so positions are kept: [null, {"id": 5}]
    // gives two records with the ids 0 and 5.
    for (int i = 0; i < size; ++i)
        records << read(array.property(quint32(i)));
    return records;
}

UTroubleshootingContainer::Troubleshooting
UTroubleshootingContainer::parseTroubleshooting(const QByteArray &body)
{
    Troubleshooting troubleshooting;
    {
        // The inner block ends the life of root before releaseUnused() runs; while root is held,
        // the parsed tree stays reachable and its memory cannot be given back.
        const QScriptValue root = m_parser.parse(body);
        troubleshooting.id = readText(root, "id");
        troubleshooting.category = readInt(root, "category");
        troubleshooting.game = readInt(root, "game");
        troubleshooting.status = readInt(root, "status");
        troubleshooting.url = readText(root, "url");
        troubleshooting.create = readDateTime(root, "create");
        troubleshooting.update = readDateTime(root, "update");
        troubleshooting.resolve = readDateTime(root, "resolve");
        troubleshooting.events = parseEvents(root.property(QStringLiteral("events")));
        troubleshooting.requirements = parseRequirements(root.property(QStringLiteral("requirements")));
    }
    // The parsed reply is read: its memory is not kept while the records
    // are worked with (a long ticket's events take tens of megabytes).
    m_parser.releaseUnused();
    return troubleshooting;
}

QList<UTroubleshootingContainer::Event> UTroubleshootingContainer::parseEvents(const QByteArray &body)
{
    // The parsed value is a temporary that dies with this statement, so it no longer holds the
    // reply when releaseUnused() runs.
    const QList<Event> events = parseEvents(m_parser.parse(body));
    m_parser.releaseUnused();
    return events;
}

QList<UTroubleshootingContainer::Event> UTroubleshootingContainer::parseEvents(const QScriptValue &array)
{
    // Captures this because the changes nested in an element are read by a member function, with
    // the same parser.
    return readList<Event>(array, [this](const QScriptValue &element) {
        Event event;
        event.id = readInt(element, "id");
        event.type = readInt(element, "type");
        event.source = readInt(element, "source");
        event.user = readText(element, "user");
        event.message = readText(element, "message");
        event.create = readDateTime(element, "create");
        event.attachmentAddresses = UJsonPaser::toTextList(member(element, "attachmentAddresses"));
        event.raw = member(element, "raw").toMap();
        event.changes = parseChanges(element.property(QStringLiteral("changes")));
        return event;
    });
}

QList<UTroubleshootingContainer::Change> UTroubleshootingContainer::parseChanges(const QScriptValue &array)
{
    return readList<Change>(array, [](const QScriptValue &element) {
        Change change;
        change.name = readText(element, "name");
        change.nameString = readText(element, "nameString");
        change.origin = readInt(element, "origin");
        change.originString = readText(element, "originString");
        change.modified = readInt(element, "modified");
        change.modifiedString = readText(element, "modifiedString");
        return change;
    });
}

QList<UTroubleshootingContainer::Requirement>
UTroubleshootingContainer::parseRequirements(const QScriptValue &array)
{
    return readList<Requirement>(array, [](const QScriptValue &element) {
        Requirement requirement;
        requirement.id = readInt(element, "id");
        requirement.requirement = member(element, "requirement").toMap();
        requirement.reply = readText(element, "reply");
        // As text, "false", "0" and an empty string read as false, other text as true.
        requirement.replied = member(element, "replied").toBool();
        return requirement;
    });
}

QList<UTroubleshootingContainer::MaintenanceInfo>
UTroubleshootingContainer::parseMaintenanceInfoList(const QByteArray &body)
{
    return readList<MaintenanceInfo>(m_parser.parse(body), [](const QScriptValue &element) {
        MaintenanceInfo info;
        info.category = readInt(element, "category");
        info.start = readDateTime(element, "start");
        info.end = readDateTime(element, "end");
        return info;
    });
}

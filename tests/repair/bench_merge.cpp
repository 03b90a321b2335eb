// Times the conversation merge of a long ticket: 2,000 events into an empty
// conversation, then a reload that brings the same 2,000 and 20 new ones.
// Then reads an events reply of about 10 MB as the client does and merges
// it. Baselines of the read: a QJsonDocument reader that builds the same
// records, and QJsonDocument::fromJson of the same bytes alone. Prints
// wall-clock milliseconds and peak memory; not a ctest test.
//   bench_merge [events, 2000] [reply megabytes, 10]
#include "udatetimeparser.h"
#include "ulocalzone.h"
#include "urepairitem.h"
#include "utroubleshootingcontainer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QList<UTroubleshootingContainer::Event> events(int count)
{
    const QDateTime start(QDate(2026, 3, 10), QTime(8, 0));
    QList<UTroubleshootingContainer::Event> list;
    for (int id = 1; id <= count; ++id) {
        UTroubleshootingContainer::Event event;
        event.id = id;
        event.source = id % 2 ? 2 : 3;
        event.create = start.addSecs(id * 7);
        event.message = QStringLiteral("message %1").arg(id);
        list << event;
    }
    return list;
}

double mergeMs(URepairItem &item, const QList<UTroubleshootingContainer::Event> &list)
{
    QElapsedTimer clock;
    clock.start();
    item.settingMessages(list);
    return clock.nsecsElapsed() / 1e6;
}

// An events reply as the service writes it: engineer and user messages, and
// every tenth event an answer of the client's with its raw payload.
QByteArray eventsReply(qint64 megabytes)
{
    const qint64 size = megabytes * 1000 * 1000;
    const QDateTime start(QDate(2026, 3, 10), QTime(8, 0));
    QByteArray body = "[";
    for (int id = 1; body.size() < size; ++id) {
        if (id > 1)
            body += ',';
        const QByteArray create = start.addSecs(id).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
        const QByteArray raw = id % 10 == 0
            ? R"({"reply":{"id":")" + QByteArray::number(id - 1)
                + R"(","message":"ping gateway","result":"64 bytes from 10.1.2.3: icmp_seq=1 ttl=64 time=0.03 ms"}})"
            : QByteArray("{}");
        body += R"({"id":)" + QByteArray::number(id) + R"(,"type":1,"source":)" + (id % 2 ? "2" : "3")
            + R"(,"user":"Engineer","message":"message )" + QByteArray::number(id) + R"(","raw":)" + raw
            + R"(,"create":")" + create + R"(","changes":[],"attachmentAddresses":[]})";
    }
    body += ']';
    return body;
}

// The client's records read through QJsonDocument instead of the script
// engine, with the same conversions of each member.
QList<UTroubleshootingContainer::Event> readWithJsonDocument(const QByteArray &body)
{
    const auto member = [](const QJsonObject &object, const char *key) {
        return object.value(QLatin1String(key)).toVariant();
    };
    const auto text = [&](const QJsonObject &object, const char *key) {
        return UJsonPaser::toText(member(object, key));
    };
    QList<UTroubleshootingContainer::Event> events;
    for (const QJsonValue &value : QJsonDocument::fromJson(body).array()) {
        const QJsonObject object = value.toObject();
        UTroubleshootingContainer::Event event;
        event.id = member(object, "id").toInt();
        event.type = member(object, "type").toInt();
        event.source = member(object, "source").toInt();
        event.user = text(object, "user");
        event.message = text(object, "message");
        event.create = UDateTimeParser::fromVariant(member(object, "create"));
        event.attachmentAddresses = UJsonPaser::toTextList(member(object, "attachmentAddresses"));
        event.raw = member(object, "raw").toMap();
        for (const QJsonValue &element : object.value(QLatin1String("changes")).toArray()) {
            const QJsonObject changeObject = element.toObject();
            UTroubleshootingContainer::Change change;
            change.name = text(changeObject, "name");
            change.nameString = text(changeObject, "nameString");
            change.origin = member(changeObject, "origin").toInt();
            change.originString = text(changeObject, "originString");
            change.modified = member(changeObject, "modified").toInt();
            change.modifiedString = text(changeObject, "modifiedString");
            event.changes << change;
        }
        events << event;
    }
    return events;
}

bool sameRecords(const QList<UTroubleshootingContainer::Event> &a,
                 const QList<UTroubleshootingContainer::Event> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const UTroubleshootingContainer::Event &x = a.at(i);
        const UTroubleshootingContainer::Event &y = b.at(i);
        if (x.id != y.id || x.type != y.type || x.source != y.source || x.user != y.user
            || x.message != y.message || x.create != y.create || x.raw != y.raw
            || x.attachmentAddresses != y.attachmentAddresses || x.changes.size() != y.changes.size())
            return false;
    }
    return true;
}

// A size from /proc/self/status in MiB: "VmHWM" the peak resident size
// since the last reset, "VmRSS" the resident size now.
double statusMiB(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

double peakMiB()
{
    return statusMiB("VmHWM");
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

}

int main(int argc, char *argv[])
{
    // As the program does.
    ULocalZone::pin();
    QCoreApplication app(argc, argv);
    const int count = app.arguments().value(1, QStringLiteral("2000")).toInt();
    const qint64 megabytes = app.arguments().value(2, QStringLiteral("10")).toLongLong();

    URepairItem item;
    const double first = mergeMs(item, events(count));
    const double reload = mergeMs(item, events(count + 20));
    std::printf("events %d first_merge_ms %.1f reload_plus_20_ms %.1f messages %d\n", count, first,
                reload, int(item.messageItems().size()));
    if (item.messageItems().size() != count + 20)
        return 1;

    const QByteArray body = eventsReply(megabytes);
    const double before = peakMiB();
    QElapsedTimer clock;

    resetPeak();
    clock.start();
    const int baselineEvents = QJsonDocument::fromJson(body).array().size();
    const double baselineMs = clock.nsecsElapsed() / 1e6;
    const double baselinePeak = peakMiB();

    resetPeak();
    clock.restart();
    const int documentEvents = readWithJsonDocument(body).size();
    const double documentMs = clock.nsecsElapsed() / 1e6;
    const double documentPeak = peakMiB();

    resetPeak();
    clock.restart();
    // The reader lives on through the merge, as it does with its request.
    UTroubleshootingContainer container;
    const QList<UTroubleshootingContainer::Event> list = container.parseEvents(body);
    const double readMs = clock.nsecsElapsed() / 1e6;
    const double readPeak = peakMiB();
    std::printf("reply_bytes %d events %d fromJson_ms %.1f jsondocument_records_ms %.1f read_ms %.1f\n",
                int(body.size()), int(list.size()), baselineMs, documentMs, readMs);
    std::printf("ratio_read_to_jsondocument_records %.2f ratio_read_to_fromJson %.2f\n",
                readMs / documentMs, readMs / baselineMs);
    std::printf("peak_mib at_start %.0f fromJson %.0f jsondocument_records %.0f read %.0f "
                "resident_after_read %.0f\n",
                before, baselinePeak, documentPeak, readPeak, statusMiB("VmRSS"));
    std::fflush(stdout);

    URepairItem replyItem;
    clock.restart();
    replyItem.settingMessages(list);
    const double replyMergeMs = clock.nsecsElapsed() / 1e6;
    std::printf("merge_ms %.1f ratio_read_plus_merge_to_fromJson %.1f peak_mib read_plus_merge %.0f\n",
                replyMergeMs, (readMs + replyMergeMs) / baselineMs, peakMiB());
    // The baseline built the same records.
    if (documentEvents != baselineEvents || !sameRecords(list, readWithJsonDocument(body)))
        return 1;
    return list.size() == baselineEvents ? 0 : 1;
}

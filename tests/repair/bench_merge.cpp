// Times the conversation merge of a long ticket: 2,000 events into an empty
// conversation, then a reload that brings the same 2,000 and 20 new ones.
// Prints wall-clock milliseconds; not a ctest test.
#include "urepairitem.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = app.arguments().value(1, QStringLiteral("2000")).toInt();

    URepairItem item;
    const double first = mergeMs(item, events(count));
    const double reload = mergeMs(item, events(count + 20));
    std::printf("events %d first_merge_ms %.1f reload_plus_20_ms %.1f messages %d\n", count, first,
                reload, int(item.messageItems().size()));
    return item.messageItems().size() == count + 20 ? 0 : 1;
}

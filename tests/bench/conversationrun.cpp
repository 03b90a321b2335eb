/*
 * Drives one measured conversation as a chain of steps, each started from the callback of the one
 * before, so the event loop keeps painting in between. It merges a made-up message list into a
 * ticket, opens that ticket in the frame's page, scrolls through it one view height at a time and
 * merges a small update. Without a ticket page or conversation item, it goes straight to the
 * update and prints only the merge figures. One clock is shared by the steps and restarted for
 * each timed part.
 */
#include "conversationrun.h"

#include "frameprobe.h"
#include "urepairitem.h"

#include <QFile>
#include <QQuickItem>
#include <QTimer>

using namespace ProcessFigures;

namespace {

const QString TicketPage = QStringLiteral("qrc:/repair/URepairInfo.qml");

double elapsedMs(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

ConversationRun::ConversationRun(FrameProbe *probe, QQuickItem *frame, int count)
    : QObject(probe)
    , m_probe(probe)
    , m_frame(frame)
    , m_count(count)
    , m_item(new URepairItem(this))
{
}

// Everything in an event follows from its id, so asking for the same id again gives an identical
// event. Id 6, for example, is from "player" with source 3, is created 42 s after the start and
// carries the link text, as 6 divides by 3.
QList<UTroubleshootingContainer::Event> ConversationRun::events(int first, int count)
{
    const QDateTime start(QDate(2026, 3, 10), QTime(8, 0));
    QList<UTroubleshootingContainer::Event> list;
    for (int id = first; id < first + count; ++id) {
        UTroubleshootingContainer::Event event;
        event.id = id;
        event.type = 1;
        event.source = id % 2 ? 2 : 3;
        event.user = id % 2 ? QStringLiteral("Engineer") : QStringLiteral("player");
        event.create = start.addSecs(id * 7);
        event.message = id % 3 == 0
            ? QStringLiteral("Please open https://www.example.com/help/article-%1 and tell us what it shows.").arg(id)
            : QStringLiteral("Message %1 of the conversation: the game stops at the loading screen after the "
                             "update, and the launcher reports a network error.").arg(id);
        list << event;
    }
    return list;
}

void ConversationRun::start()
{
    m_clock.start();
    m_item->settingMessages(events(1, m_count));
    print("merge_all_cpp_ms", elapsedMs(m_clock));
    print("messages", m_item->messageItems().size());
    // QFile knows resources as ":/...", so the leading "qrc" is cut off.
    if (!QFile::exists(TicketPage.mid(3))) {
        print("ticket_page", 0);
        mergeNew();
        return;
    }
    open();
}

void ConversationRun::open()
{
    QObject *repairInfo = m_frame->findChild<QObject *>(QStringLiteral("repairInfo"));
    QObject *loader = m_frame->findChild<QObject *>(QStringLiteral("mainLoader"));
    m_clock.restart();
    QMetaObject::invokeMethod(loader, "loadPage", Q_ARG(QVariant, TicketPage), Q_ARG(QVariant, QStringLiteral("left")));
    QMetaObject::invokeMethod(repairInfo, "loadRepairToRepairInfoPage",
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(m_item)));
    afterFrame([this, repairInfo] {
        const double openMs = elapsedMs(m_clock);
        auto *page = repairInfo->property("repairInfoPage").value<QQuickItem *>();
        m_conversation = page ? page->findChild<QQuickItem *>(QStringLiteral("conversation")) : nullptr;
        print("ticket_page", m_conversation ? 1 : 0);
        if (m_conversation)
            print("open_ms", openMs);
        // Past the page's slide.
        QTimer::singleShot(500, this, [this] {
            if (m_conversation)
                scrollToTop();
            else
                mergeNew();
        });
    });
}

void ConversationRun::scrollToTop()
{
    // The content may begin at an originY other than 0.
    m_conversation->setProperty("contentY", m_conversation->property("originY"));
    afterFrame([this] {
        m_steps = 0;
        m_clock.restart();
        scrollStep();
    });
}

void ConversationRun::scrollStep()
{
    const qreal top = m_conversation->property("originY").toReal();
    // Read afresh at each step, as the content's extent can change while it scrolls. With top 0,
    // content 1500 and height 600, end is 900, reached in two steps: 600, then 900.
    const qreal end = top + qMax<qreal>(0, m_conversation->property("contentHeight").toReal() - m_conversation->height());
    const qreal y = m_conversation->property("contentY").toReal();
    if (y >= end) {
        print("scroll_ms", elapsedMs(m_clock));
        print("scroll_steps", m_steps);
        mergeNew();
        return;
    }
    ++m_steps;
    m_conversation->setProperty("contentY", qMin(end, y + m_conversation->height()));
    afterFrame([this] { scrollStep(); });
}

void ConversationRun::mergeNew()
{
    // A reload brings the events since the last update: the newest held
    // one again, and the new ones.
    const QList<UTroubleshootingContainer::Event> since = events(m_count, 21);
    // Restarted after the events are built, so only the merge is timed. With 100 messages held,
    // the ids are 100 to 120: one repeated, 20 new.
    m_clock.restart();
    m_item->settingMessages(since);
    print("merge_20_cpp_ms", elapsedMs(m_clock));
    if (!m_conversation) {
        emit finished();
        return;
    }
    afterFrame([this] {
        print("merge_20_ms", elapsedMs(m_clock));
        emit finished();
    });
}

// Runs next once, after the next painted frame or after a second if none comes, so a step that
// changes nothing on screen cannot stall the run.
void ConversationRun::afterFrame(const std::function<void()> &next)
{
    // Whichever comes first ends the other with the object they share.
    auto *waiting = new QObject(this);
    // The callback is copied out first because deleting the shared object drops both connections,
    // and the captured next may go with them.
    const auto run = [waiting, next] {
        const std::function<void()> callback = next;
        delete waiting;
        callback();
    };
    connect(m_probe, &FrameProbe::framePainted, waiting, run);
    QTimer::singleShot(1000, waiting, run);
}

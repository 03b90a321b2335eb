#pragma once

#include "utroubleshootingcontainer.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class FrameProbe;
class QQuickItem;
class URepairItem;

// Opens a ticket of many messages in the frame's ticket page, scrolls its
// conversation from top to bottom and merges 20 new events into it, and
// prints how long each took. The merge alone is timed on the C++ side too,
// which is all it measures while the frame has no ticket page.
class ConversationRun : public QObject
{
    Q_OBJECT

public:
    ConversationRun(FrameProbe *probe, QQuickItem *frame, int count);

    void start();

signals:
    void finished();

private:
    // The events of a ticket: engineer and user texts, every third with a
    // link.
    static QList<UTroubleshootingContainer::Event> events(int first, int count);
    void open();
    void scrollToTop();
    void scrollStep();
    void mergeNew();
    // Runs next once a newly rendered frame reached the window, or after a
    // second without one.
    void afterFrame(const std::function<void()> &next);

    FrameProbe *m_probe;
    QQuickItem *m_frame;
    int m_count;
    URepairItem *m_item;
    QQuickItem *m_conversation = nullptr;
    QElapsedTimer m_clock;
    int m_steps = 0;
};

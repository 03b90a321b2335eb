/*
 * Calls a script function when a QTimer fires and keeps the timers of all canvases in one list, to
 * be found by their function.
 */
#include "canvastimer.h"

Q_GLOBAL_STATIC(QList<CanvasTimer *>, timerList)

CanvasTimer::CanvasTimer(QObject *parent, const QJSValue &handler)
    : QTimer(parent)
    , m_handler(handler)
{
}

CanvasTimer::~CanvasTimer()
{
    // At program exit the list may be gone before the last timer.
    if (!timerList.isDestroyed())
        timerList->removeOne(this);
}

QList<CanvasTimer *> &CanvasTimer::timers()
{
    return *timerList;
}

void CanvasTimer::handleTimeout()
{
    // A copy: the handler may clear this very timer.
    QJSValue handler = m_handler;
    handler.call();
    if (isSingleShot()) {
        timerList->removeOne(this);
        // Deferred, as this slot is still running on the timer.
        deleteLater();
    }
}

bool CanvasTimer::equals(const QJSValue &value) const
{
    return m_handler.equals(value);
}

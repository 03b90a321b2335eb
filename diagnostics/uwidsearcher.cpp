/*
 * Looks for a process by name and then for its main window, once per timer tick. A search ends in
 * searchSuccess or searchTimeout, or silently through stopTimer; starting another replaces the one
 * under way.
 */
#include "uwidsearcher.h"

#include <QTimerEvent>

namespace {
constexpr int searchIntervalMs = 250;
}

UWidSearcher::UWidSearcher(QObject *parent)
    : QObject(parent)
{
}

UWidSearcher::~UWidSearcher()
{
    stopTimer();
}

void UWidSearcher::searchProcessWindow(const QString &processName, int timeLimitSeconds)
{
    stopTimer();
    m_processName = processName;
    m_timeLimitSeconds = timeLimitSeconds;
    m_clock.start();
    m_timerId = startTimer(searchIntervalMs);
}

bool UWidSearcher::searchOnce()
{
    const qint64 processId = m_processes.processIdByName(m_processName);
    if (processId == 0)
        return false;
    const WId window = m_processes.mainWindowOfProcess(processId);
    if (window == 0)
        return false;
    emit searchSuccess(window);
    return true;
}

void UWidSearcher::stopTimer()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void UWidSearcher::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId || m_timerId == 0)
        return;
    if (searchOnce()) {
        stopTimer();
        return;
    }
    // Checked after the search, so even a limit of 0 gets one attempt, at the first tick.
    if (m_clock.elapsed() >= qint64(m_timeLimitSeconds) * 1000) {
        // Stopped before the signal, so a slot may start a new search from it.
        stopTimer();
        emit searchTimeout();
    }
}

/*
 * Counts the frames the scene renders and turns the widget's paint events into signals that a
 * frame has reached the window; beside that, it reads the process's clock, CPU time and memory
 * figures and prints them. The render count rises in afterRendering, and the event filter compares
 * it with the count at the last paint. measureIdle joins the two halves by taking differences of
 * both kinds of figures over a timed span.
 */
#include "frameprobe.h"

#include <QEvent>
#include <QFile>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

FrameProbe::FrameProbe(QQuickWidget *view)
    : QObject(view)
    , m_view(view)
{
    // The widget's scene renders into an image on the GUI thread.
    connect(view->quickWindow(), &QQuickWindow::afterRendering, this, [this] { ++m_frames; },
            Qt::DirectConnection);
    view->installEventFilter(this);
}

bool FrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    // A paint without a newer render emits nothing, and several renders before one paint emit one
    // signal.
    if (watched == m_view && event->type() == QEvent::Paint && m_frames > m_paintedFrames) {
        // Must be read before m_paintedFrames is overwritten: it is 0 only until the first paint
        // that shows a frame.
        const bool first = m_paintedFrames == 0;
        m_paintedFrames = m_frames;
        // The back store reaches the window right after the paint events of
        // this round: a queued call runs after it.
        QTimer::singleShot(0, this, [this, first] {
            if (first)
                emit firstFramePainted();
            emit framePainted();
        });
    }
    return QObject::eventFilter(watched, event);
}

namespace ProcessFigures {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 cpuMs()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The command name may hold spaces: fields count from its closing
    // parenthesis; utime and stime are fields 14 and 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // After the cut, index 0 is field 3, so fields 14 and 15 are at 11 and 12.
    const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    // Multiplied first, as whole numbers: at 100 ticks a second, 7 ticks give 70 ms, not 0.
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

qint64 statusKiB(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The colon keeps a key from matching a longer name that begins with it.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void print(const char *key, double value)
{
    std::printf("%s %.3f\n", key, value);
    std::fflush(stdout);
}

void printStartUp(qint64 entered, qint64 applicationMade, qint64 windowMade)
{
    print("main_ns", entered);
    print("application_ns", applicationMade);
    print("window_ns", windowMade);
    print("first_frame_ns", monotonicNs());
}

void measureIdle(const FrameProbe *probe, int settleMs, int spanMs, const std::function<void()> &done)
{
    // With the probe as context, destroying it cancels the timers, and done is then not called.
    QTimer::singleShot(settleMs, probe, [=] {
        const qint64 cpu = cpuMs();
        const int frames = probe->frames();
        const qint64 start = monotonicNs();
        QTimer::singleShot(spanMs, probe, [=] {
            print("idle_cpu_ms", cpuMs() - cpu);
            print("idle_frames", probe->frames() - frames);
            // The measured span, since a timer may fire later than spanMs.
            print("idle_seconds", (monotonicNs() - start) / 1e9);
            done();
        });
    });
}

}

#pragma once

#include <QObject>

#include <functional>

class QQuickWidget;

// Watches a QQuickWidget from outside: when the first frame of its scene
// reaches the window, and how many frames the scene renders.
class FrameProbe : public QObject
{
    Q_OBJECT

public:
    explicit FrameProbe(QQuickWidget *view);

    // Frames the scene graph has rendered so far.
    int frames() const { return m_frames; }

signals:
    // The first rendered frame was painted and flushed to the window.
    void firstFramePainted();
    // A newly rendered frame was painted and flushed to the window.
    void framePainted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QQuickWidget *m_view;
    int m_frames = 0;
    int m_paintedFrames = 0;
};

// Figures of the running process, as the benchmark prints them.
namespace ProcessFigures {
// CLOCK_MONOTONIC in nanoseconds, the clock the benchmark's driver reads.
qint64 monotonicNs();
// User plus system CPU time of every thread, from /proc/self/stat.
qint64 cpuMs();
// A size from /proc/self/status in KiB: "VmHWM", "VmRSS".
qint64 statusKiB(const char *key);
// One "key value" line on stdout, flushed at once.
void print(const char *key, double value);
// The start-up's moments, the first frame's being now: main() entered, the
// application object made, the window made.
void printStartUp(qint64 entered, qint64 applicationMade, qint64 windowMade);
// Once settleMs have passed, prints the CPU time and the frames of the next
// spanMs ("idle_cpu_ms", "idle_frames", "idle_seconds"), then runs done.
void measureIdle(const FrameProbe *probe, int settleMs, int spanMs, const std::function<void()> &done);
}

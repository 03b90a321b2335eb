// The baseline of tools/bench-client: a bare QQuickWidget program of the
// client's window size, measured as the client is.
//   bench_baseline start
//   bench_baseline idle SETTLE_MS SPAN_MS
//   bench_baseline memory SETTLE_MS
#include "frameprobe.h"

#include <QApplication>
#include <QQuickWidget>
#include <QTimer>

using namespace ProcessFigures;

// Nothing is measured until the event loop runs: the figures are taken in the first-frame handler,
// which also ends the program. The handler captures locals of this function by reference, which
// holds because they outlive exec().
int main(int argc, char *argv[])
{
    const qint64 entered = monotonicNs();
    QApplication application(argc, argv);
    const qint64 applicationMade = monotonicNs();
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);

    QQuickWidget view;
    view.setResizeMode(QQuickWidget::SizeViewToRootObject);
    view.setSource(QUrl(QStringLiteral("qrc:/baseline.qml")));
    const qint64 windowMade = monotonicNs();
    FrameProbe probe(&view);

    // Connected before show(), so the first frame cannot be missed. A missing number reads as 0,
    // since value() gives an empty string there.
    QObject::connect(&probe, &FrameProbe::firstFramePainted, &probe, [&] {
        if (mode == QLatin1String("idle")) {
            measureIdle(&probe, arguments.value(2).toInt(), arguments.value(3).toInt(), [] { qApp->quit(); });
        } else if (mode == QLatin1String("memory")) {
            // The wait lets memory settle after the first frame before the peak and current
            // figures are read.
            QTimer::singleShot(arguments.value(2).toInt(), &probe, [] {
                print("peak_kib", statusKiB("VmHWM"));
                print("rss_kib", statusKiB("VmRSS"));
                qApp->quit();
            });
        } else {
            // Any other mode, or none, ends up here.
            printStartUp(entered, applicationMade, windowMade);
            qApp->quit();
        }
    });
    view.show();
    return application.exec();
}

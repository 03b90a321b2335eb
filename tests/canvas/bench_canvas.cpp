// Frame times of the diagnosis page's gauge and a 60-point line chart, drawn
// with our Canvas and with QtQuick 2's built-in Canvas in the same run.
//
//   bench_canvas [frames] [--save <dir>]
//
// Each frame moves the gauge's needle and pushes one value into the chart,
// then renders the scene at once (polish, onPaint, sync, render). Run it
// with QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software, as the tests run.

#include "uqmltypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QTextStream>

#include <cmath>

namespace {

struct Result
{
    double msPerFrame = 0;
    QImage lastFrame;
};

void step(QQuickItem *root, int i)
{
    root->setProperty("value", 50 + 45 * std::sin(i / 7.0));
    QMetaObject::invokeMethod(root, "push", Q_ARG(QVariant, 50 + 40 * std::sin(i / 3.0)));
}

// Best of three rounds, after a warm-up, in milliseconds per frame. The
// program shows its pages in a QQuickWidget, whose grabFramebuffer() renders
// a frame at once.
Result run(const QString &file, int frames)
{
    QQuickWidget view;
    view.rootContext()->setContextProperty(QStringLiteral("pointToPixel"),
                                           QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72.0);
    view.setSource(QUrl(QStringLiteral("qrc:/bench/") + file));
    if (view.status() != QQuickWidget::Ready) {
        for (const QQmlError &error : view.errors())
            qWarning() << error;
        return {};
    }
    QQuickItem *root = view.rootObject();
    view.show();
    // The built-in canvas draws once the scene graph has been set up, which
    // it learns through the event loop.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    Result result;
    for (int i = 0; i < 30; ++i) {
        step(root, i);
        view.grabFramebuffer();
    }
    result.msPerFrame = -1;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < frames; ++i) {
            step(root, i);
            result.lastFrame = view.grabFramebuffer();
        }
        const double ms = clock.nsecsElapsed() / 1e6 / frames;
        if (result.msPerFrame < 0 || ms < result.msPerFrame)
            result.msPerFrame = ms;
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    registerQmlTypes();

    QStringList args = app.arguments().mid(1);
    QString saveDir;
    const int save = args.indexOf(QStringLiteral("--save"));
    if (save >= 0 && save + 1 < args.size()) {
        saveDir = args.at(save + 1);
        args.erase(args.begin() + save, args.begin() + save + 2);
    }
    const int frames = args.isEmpty() ? 300 : qMax(1, args.first().toInt());

    const Result empty = run(QStringLiteral("empty.qml"), frames);
    const Result ours = run(QStringLiteral("ours.qml"), frames);
    const Result builtIn = run(QStringLiteral("builtin.qml"), frames);
    if (!saveDir.isEmpty()) {
        ours.lastFrame.save(saveDir + QStringLiteral("/ours.png"));
        builtIn.lastFrame.save(saveDir + QStringLiteral("/builtin.png"));
    }

    QTextStream out(stdout);
    out << "frames per round: " << frames << " (best of 3 rounds)\n";
    out << QStringLiteral("scene without canvases: %1 ms/frame\n").arg(empty.msPerFrame, 0, 'f', 3);
    out << QStringLiteral("our Canvas:             %1 ms/frame\n").arg(ours.msPerFrame, 0, 'f', 3);
    out << QStringLiteral("built-in Canvas:        %1 ms/frame\n").arg(builtIn.msPerFrame, 0, 'f', 3);
    out << QStringLiteral("ratio built-in / ours:  %1 (canvas share only: %2)\n")
               .arg(builtIn.msPerFrame / ours.msPerFrame, 0, 'f', 2)
               .arg((builtIn.msPerFrame - empty.msPerFrame) / (ours.msPerFrame - empty.msPerFrame), 0, 'f', 2);
    return 0;
}

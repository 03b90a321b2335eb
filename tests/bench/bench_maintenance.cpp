// Times the repair editor's game selector filled with a long maintenance
// list: the stand-in service lists N entries spread over the fifteen games,
// the editor's own order checker reads them, and the list it made is given
// to the editor again for each run, as every check of the service gives it.
// For each N prints the fill (the editor's handler, from the checker's
// signal to its return) and the frames it costs: the wait from the fill's end
// to the first frame painted, how many frames are painted before the scene is
// quiet (the game buttons fade to grey), and the GUI thread's CPU time over
// them, where the scene is laid out and rendered. Each is the median of
// several runs, every run filling an emptied list. Not a ctest test; run it
// on an X server:
//   bench_maintenance [runs, 5] [entries ..., 15 1000 3000 10000]
#include "frameprobe.h"
#include "standinservice.h"
#include "testhome.h"
#include "uqmltypes.h"
#include "urepairorderchecker.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace ProcessFigures;

namespace {

// Longer than the gap between two frames of the buttons' fade, shorter than a
// text cursor's blink.
const int QuietMs = 300;
const int AnswerTimeoutMs = 30000;
const QList<int> Games{1, 3, 4, 5, 12, 19, 22, 23, 24, 27, 28, 29, 30, 31, 99};

// The stand-in service, the test CA and the renderer the tests use, unless
// the caller chose others.
void useDefaults()
{
    const auto fallBack = [](const char *variable, const QByteArray &value) {
        if (qEnvironmentVariableIsEmpty(variable))
            qputenv(variable, value);
    };
    fallBack("HELVANE_SOURCE_DIR", HELVANE_SOURCE_DIR);
    fallBack("HELVANE_TEST_CA_DIR", HELVANE_TEST_CA_DIR);
    fallBack("QT_QUICK_BACKEND", "software");
    fallBack("QT_XCB_GL_INTEGRATION", "none");
}

// Entries of every game in turn, each with a time span of its own.
QJsonArray entries(int count)
{
    const QDateTime start(QDate(2031, 6, 1), QTime(8, 0));
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const QDateTime from = start.addSecs(i * 60);
        list.append(QJsonObject{{"category", Games.at(i % Games.size())},
                                {"start", from.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                                {"end", from.addSecs(2 * 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}});
    }
    return list;
}

// The next list the checker gives the editor; empty when none came.
QVariantList nextList(URepairOrderChecker *checker)
{
    QVariantList list;
    QEventLoop loop;
    QObject::connect(checker, &URepairOrderChecker::maintenanceInfoUpdated, &loop,
                     [&](const QVariantList &received) {
                         list = received;
                         loop.quit();
                     });
    QTimer::singleShot(AnswerTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return list;
}

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Frames
{
    // When each frame reached the window.
    QList<qint64> painted;
    qint64 cpuNs = 0;
};

// Runs the event loop until no frame has been painted for QuietMs.
Frames framesUntilQuiet(FrameProbe *probe)
{
    Frames frames;
    const qint64 cpu = threadCpuNs();
    qint64 cpuAtLastFrame = cpu;
    QEventLoop loop;
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(QuietMs);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(probe, &FrameProbe::framePainted, &loop, [&] {
        frames.painted << monotonicNs();
        cpuAtLastFrame = threadCpuNs();
        quiet.start();
    });
    quiet.start();
    loop.exec();
    frames.cpuNs = cpuAtLastFrame - cpu;
    return frames;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

}

int main(int argc, char *argv[])
{
    useDefaults();
    // The checker's machine identity and local store stay out of the user's.
    const TestHome home;
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const int runs = qMax(1, arguments.value(0, QStringLiteral("5")).toInt());
    QList<int> sizes;
    for (const QString &size : arguments.mid(1))
        sizes << size.toInt();
    if (sizes.isEmpty())
        sizes = {15, 1000, 3000, 10000};

    registerQmlTypes();
    StandInService service;
    if (!service.isRunning())
        return 1;
    StandInService::trustTestCa();
    service.useAsServiceHost();

    // The editor at its size in the window.
    QQuickWidget view;
    view.setResizeMode(QQuickWidget::SizeRootObjectToView);
    view.resize(512, 768);
    FrameProbe probe(&view);
    view.setSource(QUrl(QStringLiteral("qrc:/URepairEditor.qml")));
    if (view.status() != QQuickWidget::Ready) {
        for (const QQmlError &error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    auto *checker = view.rootObject()->findChild<URepairOrderChecker *>(QStringLiteral("orderChecker"));
    auto *detailList = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("detailList"));
    if (!checker || !detailList) {
        std::fprintf(stderr, "the editor has no order checker or no maintenance list\n");
        return 1;
    }
    view.show();
    // The first check, asked as the checker is made; the ones of its timer
    // would fill the list again in the middle of a run.
    nextList(checker);
    checker->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly)->stop();

    for (const int size : sizes) {
        service.setGameMaintenance(entries(size));
        checker->periodicCheckTask();
        const QVariantList list = nextList(checker);
        if (list.size() != size) {
            std::fprintf(stderr, "the checker listed %d entries of %d\n", int(list.size()), size);
            return 1;
        }
        QList<double> fills, firstFrames, frameCounts, frameCpu;
        for (int run = 0; run < runs; ++run) {
            emit checker->maintenanceInfoUpdated(QVariantList());
            framesUntilQuiet(&probe);
            const qint64 start = monotonicNs();
            emit checker->maintenanceInfoUpdated(list);
            const qint64 filled = monotonicNs();
            const Frames frames = framesUntilQuiet(&probe);
            fills << (filled - start) / 1e6;
            firstFrames << (frames.painted.isEmpty() ? 0 : (frames.painted.first() - filled) / 1e6);
            frameCounts << frames.painted.size();
            frameCpu << frames.cpuNs / 1e6;
        }
        std::printf("entries %d rows %d fill_ms %.1f first_frame_ms %.1f frames %.0f frames_cpu_ms %.1f"
                    " (median of %d runs)\n",
                    size, detailList->property("count").toInt(), median(fills), median(firstFrames),
                    median(frameCounts), median(frameCpu), runs);
        std::fflush(stdout);
    }
    return 0;
}

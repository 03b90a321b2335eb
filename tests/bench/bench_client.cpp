// The client's side of tools/bench-client: builds the program's window as
// its main does and measures it from inside.
//   bench_client [--store ID:TOKEN,...] start
//   bench_client [--store ...] idle SETTLE_MS SPAN_MS
//   bench_client [--store ...] memory SETTLE_MS
//   bench_client [--store ...] ticket SETTLE_MS SPAN_MS
//   bench_client conversation MESSAGES
// --store adds tickets to the local store first, as filing them would.
#include "conversationrun.h"
#include "frameprobe.h"
#include "ucatalogues.h"
#include "uhelvane.h"
#include "uhelvanesetting.h"
#include "ulocalzone.h"
#include "umessageitem.h"
#include "uraw.h"
#include "urepaircontroller.h"
#include "urepairitem.h"
#include "urequireanalyze.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>

#include <memory>

using namespace ProcessFigures;

namespace {

void storeTickets(const QString &list)
{
    UHelvaneSetting setting;
    for (const QString &ticket : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList fields = ticket.split(QLatin1Char(':'));
        setting.handleAddTroubleshooting(fields.value(0), fields.value(1));
    }
}

// Calls the frame's ticket list up as the "Repair Inquiry" button does,
// without showing the list page; done runs once the list has arrived.
void listTickets(QObject *context, const std::function<void()> &done)
{
    URepairController *controller = URepairController::instance();
    auto *connection = new QMetaObject::Connection;
    *connection = QObject::connect(controller, &URepairController::getRepairListSuccess, context, [=] {
        QObject::disconnect(*connection);
        delete connection;
        done();
    });
    controller->getRepairs();
}

// Opens the listed tickets one after the other in the frame's ticket page,
// each for settleMs; done runs after the last.
void openTickets(QObject *frame, int settleMs, const std::function<void()> &done)
{
    const QString ticketPage = QStringLiteral("qrc:/repair/URepairInfo.qml");
    QObject *loader = frame->findChild<QObject *>(QStringLiteral("mainLoader"));
    QObject *repairInfo = frame->findChild<QObject *>(QStringLiteral("repairInfo"));
    QMetaObject::invokeMethod(loader, "loadPage", Q_ARG(QVariant, ticketPage), Q_ARG(QVariant, QStringLiteral("left")));
    const QList<URepairItem *> tickets = URepairController::instance()->repairItemList();
    auto *timer = new QTimer(frame);
    timer->setInterval(settleMs);
    auto opened = std::make_shared<int>(0);
    const auto openNext = [=] {
        if (*opened == tickets.size()) {
            timer->stop();
            timer->deleteLater();
            print("opened", *opened);
            done();
            return;
        }
        // A ticket handed over while the frame has no ticket page is
        // dropped: wait for the page.
        if (repairInfo->property("repairInfoPage").value<QObject *>() == nullptr)
            return;
        QMetaObject::invokeMethod(repairInfo, "loadRepairToRepairInfoPage",
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(tickets.at((*opened)++))));
    };
    QObject::connect(timer, &QTimer::timeout, frame, openNext);
    openNext();
    timer->start();
}

// The requirements of a ticket's conversation that are answered.
int answeredRequirements(const URepairItem *ticket)
{
    int answered = 0;
    for (UMessageItem *message : ticket->requireMessageItems()) {
        for (const URequireAnalyze *require : message->raw()->requireItems())
            answered += require->operatingStatus() == URequireAnalyze::Success;
    }
    return answered;
}

// The animated pictures under an item that are playing and on show. Items
// a Repeater made are found only among the visual children.
int playingAnimations(const QQuickItem *item)
{
    int playing = item->inherits("QQuickAnimatedImage") && item->isVisible()
                  && item->property("playing").toBool() && !item->property("paused").toBool();
    for (const QQuickItem *child : item->childItems())
        playing += playingAnimations(child);
    return playing;
}

} // namespace

int main(int argc, char *argv[])
{
    const qint64 entered = monotonicNs();
    ULocalZone::pin();
    QApplication application(argc, argv);
    const qint64 applicationMade = monotonicNs();
    QStringList arguments = application.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--store")) {
        storeTickets(arguments.value(1));
        arguments = arguments.mid(2);
    }
    const QString mode = arguments.value(0);

    // As the program's main does.
    const UCatalogues catalogues;

    UHelvane window;
    const qint64 windowMade = monotonicNs();
    auto *view = window.findChild<QQuickWidget *>();
    FrameProbe probe(view);

    QObject::connect(&probe, &FrameProbe::firstFramePainted, &probe, [&] {
        if (mode == QLatin1String("idle")) {
            listTickets(&probe, [&] {
                measureIdle(&probe, arguments.value(1).toInt(), arguments.value(2).toInt(), [] {
                    print("listed", URepairController::instance()->repairItemList().size());
                    qApp->quit();
                });
            });
        } else if (mode == QLatin1String("memory")) {
            listTickets(&probe, [&] {
                print("listed", URepairController::instance()->repairItemList().size());
                openTickets(view->rootObject(), arguments.value(1).toInt(), [] {
                    print("peak_kib", statusKiB("VmHWM"));
                    print("rss_kib", statusKiB("VmRSS"));
                    qApp->quit();
                });
            });
        } else if (mode == QLatin1String("ticket")) {
            // The first stored ticket shown in the ticket page, then left alone.
            listTickets(&probe, [&] {
                const QList<URepairItem *> tickets = URepairController::instance()->repairItemList();
                openTickets(view->rootObject(), arguments.value(1).toInt(), [&, tickets] {
                    measureIdle(&probe, 0, arguments.value(2).toInt(), [&, tickets] {
                        print("answered", tickets.isEmpty() ? 0 : answeredRequirements(tickets.constFirst()));
                        print("playing", playingAnimations(view->rootObject()));
                        qApp->quit();
                    });
                });
            });
        } else if (mode == QLatin1String("conversation")) {
            auto *run = new ConversationRun(&probe, view->rootObject(), arguments.value(1).toInt());
            QObject::connect(run, &ConversationRun::finished, qApp, &QCoreApplication::quit);
            run->start();
        } else {
            printStartUp(entered, applicationMade, windowMade);
            qApp->quit();
        }
    });
    window.show();
    return application.exec();
}

#include "httpstandin.h"
#include "uhelvane.h"
#include "usysteminfocollector.h"
#include "windowfixture.h"

#include <QHostAddress>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTcpServer>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

// The diagnosis page in the program's own window, its speed test run against
// local speed-test nodes: the page idle, during a run with a row open, after
// it; then "Start Diagnosis" on the start page as a user runs it, with the
// editor sliding in. The steps share one window, and each also runs alone:
// it takes over what the step before left or sets it up. Each saves a
// screenshot.
class TestWindowDiagnosis : public QObject
{
    Q_OBJECT

    std::vector<std::unique_ptr<HttpStandIn>> m_nodes;
    std::unique_ptr<WindowFixture> m_fixture;

    WindowFixture &fixture() const { return *m_fixture; }
    QQuickItem *page() const { return fixture().loadedPage(QStringLiteral("qrc:/UDiagnosisPage.qml")); }
    QQuickItem *pagePart(const char *objectName) const
    {
        auto *found = page()->findChild<QQuickItem *>(QLatin1String(objectName));
        if (!found)
            qFatal("no %s on the diagnosis page", objectName);
        return found;
    }
    QQuickItem *speedList() const { return pagePart("speedList"); }
    QQuickItem *row(int index) const
    {
        QQuickItem *found = nullptr;
        QMetaObject::invokeMethod(speedList()->findChild<QQuickItem *>(QStringLiteral("listView")), "itemAtIndex",
                                  Q_RETURN_ARG(QQuickItem *, found), Q_ARG(int, index));
        return found;
    }
    static QQuickItem *part(const QQuickItem *parent, const char *objectName)
    {
        auto *found = parent->findChild<QQuickItem *>(QLatin1String(objectName));
        if (!found)
            qFatal("no %s", objectName);
        return found;
    }
    QRect rectOf(const QQuickItem *item) const { return fixture().rectOf(item); }
    QQuickItem *editor() const { return fixture().item(QStringLiteral("repairEditor")); }
    bool running() const { return speedList()->property("started").toBool(); }

    // The page as the start page shows it, without the run its button asks for.
    void showPage()
    {
        QMetaObject::invokeMethod(fixture().item(QStringLiteral("mainLoader")), "loadPage",
                                  Q_ARG(QVariant, QStringLiteral("qrc:/UDiagnosisPage.qml")),
                                  Q_ARG(QVariant, QStringLiteral("left")));
        QTRY_VERIFY_WITH_TIMEOUT(fixture().slideFinished(), 10000);
        QCOMPARE(fixture().shownPage(), QStringLiteral("qrc:/UDiagnosisPage.qml"));
        QTRY_COMPARE_WITH_TIMEOUT(speedList()->property("count").toInt(), 6, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(row(5) != nullptr, 10000);
    }

    void startRun()
    {
        QMetaObject::invokeMethod(fixture().view()->rootObject(), "startDiagnosis");
        QVERIFY(running());
    }

    // The donuts' usage colours on their rings.
    bool donutsDrawn(const QImage &screen) const
    {
        return WindowFixture::count(screen, rectOf(pagePart("memoryChart")), QColor("#5ED7A4"), 8) > 50
               && WindowFixture::count(screen, rectOf(pagePart("hddChart")), QColor("#82C1EA"), 8) > 50;
    }

    // The status box of each row on the screen in its colour: the open
    // row's lighter.
    bool boxesShown(const QImage &screen, int openRow) const
    {
        for (int i = 0; i < 6; ++i) {
            if (rectOf(row(i)).bottom() > 767)
                continue;
            const QRect box = rectOf(part(row(i), "statusBox"));
            if (!WindowFixture::near(screen.pixelColor(box.left() + 3, box.top() + 3),
                                     i == openRow ? QColor("#5C5D62") : QColor("#424146")))
                return false;
        }
        return true;
    }

    // The texts of the page fit their places.
    void checkTextsFit()
    {
        QQuickItem *button = pagePart("fillInButton");
        QVERIFY2(button->implicitWidth() <= button->width(), "the button's text fits");
        for (const char *chart : {"cpuChart", "tcpChart", "memoryChart", "hddChart"}) {
            QQuickItem *title = part(pagePart(chart), "title");
            QVERIFY2(rectOf(title).right() < rectOf(pagePart(chart)).right(), chart);
        }
        for (int i = 0; i < 6; ++i) {
            const QRect title = rectOf(part(row(i), "title"));
            const QRect speed = rectOf(part(row(i), "speed"));
            QVERIFY2(title.right() < speed.left(), "a node's title stays clear of its speed");
        }
    }

    // The page's fixed layout on a screenshot.
    void checkLayout(const QImage &screen)
    {
        const QRect titleBar = rectOf(pagePart("titleBar"));
        const QRect area = rectOf(pagePart("systemArea"));
        QCOMPARE(area.top(), titleBar.bottom() + 1);
        QCOMPARE(area.left(), 0);
        QVERIFY(qAbs(area.width() - 1024 * 0.7) <= 1);
        QCOMPARE(area.bottom(), 767);
        const qreal chartWidth = (1024 * 0.7 - 3 * 38) / 2;
        const QRect cpu = rectOf(pagePart("cpuChart"));
        const QRect tcp = rectOf(pagePart("tcpChart"));
        const QRect memory = rectOf(pagePart("memoryChart"));
        const QRect hdd = rectOf(pagePart("hddChart"));
        for (const QRect &chart : {cpu, tcp, memory, hdd})
            QVERIFY(qAbs(chart.width() - chartWidth) <= 1);
        QCOMPARE(cpu.topLeft(), area.topLeft() + QPoint(38, 38));
        QVERIFY(qAbs(tcp.left() - (cpu.right() + 1 + 38)) <= 1);
        QVERIFY(qAbs(tcp.right() + 1 + 38 - (area.right() + 1)) <= 1);
        QCOMPARE(tcp.top(), cpu.top());

        // The two lines, 38 below the charts above them, 38 from each side.
        const QRect upper = rectOf(pagePart("upperLine"));
        const QRect lower = rectOf(pagePart("lowerLine"));
        QCOMPARE(upper.top(), cpu.bottom() + 1 + 38);
        QCOMPARE(memory.top(), upper.bottom() + 1 + 38);
        QCOMPARE(lower.top(), memory.bottom() + 1 + 38);
        QCOMPARE(hdd.top(), memory.top());
        for (const QRect &line : {upper, lower}) {
            QCOMPARE(line.height(), 1);
            QCOMPARE(line.left(), 38);
            QVERIFY(WindowFixture::near(screen.pixelColor(line.center()), QColor("#DDDDDD")));
            QVERIFY(WindowFixture::near(screen.pixelColor(line.center() + QPoint(0, 3)), Qt::white));
        }
        // The white area between the charts.
        QVERIFY(WindowFixture::near(screen.pixelColor(area.left() + 10, area.top() + 10), Qt::white));
        QVERIFY(WindowFixture::near(screen.pixelColor(cpu.right() + 19, cpu.center().y()), Qt::white));
        // The donuts' usage colours on their rings.
        QVERIFY(WindowFixture::count(screen, memory, QColor("#5ED7A4"), 8) > 50);
        QVERIFY(WindowFixture::count(screen, hdd, QColor("#82C1EA"), 8) > 50);

        // The list beside the area, rows one pixel apart on the list colour.
        const QRect list = rectOf(speedList());
        QCOMPARE(list.left(), area.right() + 1);
        QCOMPARE(list.right(), 1023);
        QCOMPARE(list.top(), area.top());
        QCOMPARE(list.bottom(), 767);
        const QRect first = rectOf(row(0));
        const QRect second = rectOf(row(1));
        QVERIFY(qAbs(second.top() - (first.bottom() + 2)) <= 1);
        // The gap is a whole pixel row while the open row's height is whole.
        if (row(0)->height() == std::round(row(0)->height()))
            QVERIFY(WindowFixture::near(screen.pixelColor(list.center().x(), first.bottom() + 1), QColor("#5D5C61")));

        // The title bar's button, 200 wide, 5 inside the bar.
        const QRect button = rectOf(pagePart("fillInButton"));
        QCOMPARE(button.width(), 200);
        QCOMPARE(button.right(), titleBar.right() - 5);
        QCOMPARE(button.top(), titleBar.top() + 5);
        QCOMPARE(button.bottom(), titleBar.bottom() - 5);
        QVERIFY(WindowFixture::near(screen.pixelColor(button.left() + 4, button.center().y()), QColor("#017261")));
        QVERIFY(WindowFixture::count(screen, button, Qt::white, 10) > 100);

        checkTextsFit();
    }

    // A row's heights, its status box and its colours.
    void checkRow(const QImage &screen, int index, bool expanded)
    {
        QQuickItem *item = row(index);
        const QRect rect = rectOf(item);
        const qreal titleHeight = part(item, "title")->height();
        const qreal gaugeHeight = part(item, "gauge")->height();
        QVERIFY(qAbs(rect.height() - ((expanded ? gaugeHeight : titleHeight) + 77 + 3 * 10)) <= 1);
        // The colours of rows on the screen.
        if (rect.bottom() > 767)
            return;
        const QRect box = rectOf(part(item, "statusBox"));
        QCOMPARE(box.size(), QSize(77, 77));
        QCOMPARE(box.left(), rect.left() + 8);
        QCOMPARE(box.bottom(), rect.bottom() - 8);
        const QColor boxColour = expanded ? QColor("#5C5D62") : QColor("#424146");
        QVERIFY2(WindowFixture::near(screen.pixelColor(box.left() + 3, box.top() + 3), boxColour),
                 qPrintable(screen.pixelColor(box.left() + 3, box.top() + 3).name()));
        // The row colour left of the box and under the title.
        QVERIFY(WindowFixture::near(screen.pixelColor(rect.left() + 3, rect.center().y()), QColor("#424146")));
        // The status picture fills the middle of the box.
        const QRect picture = rectOf(part(item, expanded ? "testingPicture" : "statusPicture"));
        QCOMPARE(picture.size(), QSize(48, 48));
        QCOMPARE(picture.center(), box.center());
        // The speed chart beside the box, on the row colour darkened.
        const QRect chart = rectOf(part(item, "chart"));
        QCOMPARE(chart.left(), box.right() + 1 + 10);
        QCOMPARE(chart.top(), box.top());
        QCOMPARE(chart.height(), 77);
        QVERIFY(WindowFixture::count(screen, chart, QColor("#424146").darker(120), 3) > 100);
    }

private slots:
    void initTestCase()
    {
        USystemInfoCollector().clearDiagnosisData();
        // Node 0 measures for the whole test time, node 2 refuses the
        // connection, node 3 sends its headers late; the others serve a
        // small file.
        const QStringList answers = {QStringLiteral("size=8000000"), QStringLiteral("size=300000"),
                                     QStringLiteral("refuse"), QStringLiteral("getdelay=3000&size=8000000"),
                                     QStringLiteral("size=300000"), QStringLiteral("size=300000")};
        QStringList hosts;
        for (const QString &answer : answers) {
            if (answer == QLatin1String("refuse")) {
                QTcpServer probe;
                QVERIFY(probe.listen(QHostAddress::LocalHost));
                hosts.append(QStringLiteral("127.0.0.1:%1").arg(probe.serverPort()));
                continue;
            }
            auto server = std::make_unique<HttpStandIn>();
            QVERIFY(server->start());
            server->setRoute(QStringLiteral("/helvane/dd64.zip"), QStringLiteral("/helvane/dd64.zip?") + answer);
            hosts.append(server->host());
            m_nodes.push_back(std::move(server));
        }
        qputenv("HELVANE_SPEEDTEST_NODES", hosts.join(QLatin1Char(',')).toUtf8());

        m_fixture = std::make_unique<WindowFixture>();
        QVERIFY(fixture().start());
    }

    void cleanupTestCase()
    {
        m_fixture.reset();
        qunsetenv("HELVANE_SPEEDTEST_NODES");
    }

    void idle()
    {
        // The page as the start page shows it, without the run its button asks for.
        QMetaObject::invokeMethod(fixture().item(QStringLiteral("mainLoader")), "loadPage",
                                  Q_ARG(QVariant, QStringLiteral("qrc:/UDiagnosisPage.qml")),
                                  Q_ARG(QVariant, QStringLiteral("left")));
        QTRY_VERIFY_WITH_TIMEOUT(fixture().slideFinished(), 10000);
        QCOMPARE(fixture().shownPage(), QStringLiteral("qrc:/UDiagnosisPage.qml"));
        // Before its first figures a donut shows the mark of a missing one.
        QQuickItem *memory = pagePart("memoryChart");
        if (!memory->property("measured").toBool()) {
            QCOMPARE(part(memory, "percentage")->property("text").toString(), QStringLiteral("??%"));
            const QImage screen = fixture().screenshot(QStringLiteral("diagnosis-entered"));
            // No used share on the ring: a used share begins at its top.
            const QRect ring = rectOf(part(memory, "ring"));
            if (!memory->property("measured").toBool())
                QCOMPARE(WindowFixture::count(screen, QRect(ring.topLeft(), QSize(ring.width(), 15)),
                                              QColor("#5ED7A4"), 8), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(speedList()->property("count").toInt(), 6, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(row(5) != nullptr, 10000);
        // The donuts have their first figures.
        QTRY_VERIFY_WITH_TIMEOUT(pagePart("memoryChart")->property("total").toDouble() > 100, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pagePart("hddChart")->property("total").toDouble() > 100, 10000);

        const QImage screen = fixture().screenshotWhen(QStringLiteral("diagnosis-idle"), [this](const QImage &image) {
            return donutsDrawn(image) && boxesShown(image, -1);
        });
        checkLayout(screen);
        for (int i = 0; i < 6; ++i) {
            checkRow(screen, i, false);
            QCOMPARE(part(row(i), "speed")->property("text").toString(),
                     QCoreApplication::translate("USpeedDiagnosticTask", "?? bps"));
        }
    }

    void duringRun()
    {
        showPage();
        if (QTest::currentTestFailed())
            return;
        startRun();
        QQuickItem *first = row(0);
        QQuickItem *gaugeArea = part(first, "gaugeArea");
        QTRY_COMPARE_WITH_TIMEOUT(gaugeArea->opacity(), 1.0, 10000);
        const qreal expandedHeight = part(first, "gauge")->height() + 77 + 30;
        QTRY_COMPARE_WITH_TIMEOUT(first->height(), expandedHeight, 10000);
        // A few seconds of measuring move the needle and fill the chart.
        QTRY_VERIFY_WITH_TIMEOUT(part(first, "gauge")->property("value").toDouble() > 500000, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(part(first, "chart")->property("valueArray").toList().size() >= 3, 15000);
        QCOMPARE(first->property("averageBps").toDouble(), 0.0);

        // The open row's box has taken its colour.
        const QImage screen = fixture().screenshotWhen(QStringLiteral("diagnosis-running"), [this](const QImage &image) {
            return donutsDrawn(image) && boxesShown(image, 0);
        });
        checkLayout(screen);
        checkRow(screen, 0, true);
        for (int i = 1; i < 6; ++i)
            checkRow(screen, i, false);
        const QRect gauge = rectOf(part(first, "gauge"));
        QVERIFY2(rectOf(first).contains(gauge.adjusted(0, 0, 0, -1)), "the gauge lies inside its row");
        // The dial: dark track, green beyond the threshold, the light needle.
        QVERIFY(WindowFixture::count(screen, gauge, QColor("#333333"), 6) > 200);
        QVERIFY(WindowFixture::count(screen, gauge, QColor("#52DDA4"), 6) > 200);
        QVERIFY(WindowFixture::count(screen, gauge, QColor("#F0F0F0"), 6) > 40);
        // The speed text in its running colour, the chart's line drawn.
        QVERIFY(WindowFixture::count(screen, rectOf(part(first, "speed")), QColor("#3CDBA3"), 10) > 20);
        QVERIFY(WindowFixture::count(screen, rectOf(part(first, "chart")), QColor("#52DDA4"), 40) > 10);
    }

    void afterRun()
    {
        // The run of the step before, or one of its own.
        if (!running() && USystemInfoCollector().diagnosisData().isEmpty()) {
            showPage();
            if (QTest::currentTestFailed())
                return;
            startRun();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!running(), 120000);
        // The run's end brings the editor in; the user clicks beside it.
        QTRY_COMPARE_WITH_TIMEOUT(editor()->x(), 0.0, 10000);
        QVERIFY(editor()->property("dataReady").toBool());
        fixture().click(QPoint(900, 400));
        QTRY_COMPARE_WITH_TIMEOUT(editor()->x(), -editor()->width(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!fixture().item(QStringLiteral("mask"))->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(row(5)->height(), part(row(5), "title")->height() + 77 + 30, 10000);

        // Every box back in the row colour, the pictures in theirs.
        const QImage screen = fixture().screenshotWhen(QStringLiteral("diagnosis-finished"), [this](const QImage &image) {
            return donutsDrawn(image) && boxesShown(image, -1)
                   && WindowFixture::count(image, rectOf(part(row(2), "statusBox")), QColor("#E5534B"), 10) > 50
                   && WindowFixture::count(image, rectOf(part(row(3), "statusBox")), QColor("#F2A93B"), 10) > 50
                   && WindowFixture::count(image, rectOf(part(row(0), "statusBox")), QColor("#3CDBA3"), 10) > 50;
        });
        checkLayout(screen);
        for (int i = 0; i < 6; ++i)
            checkRow(screen, i, false);
        // Good, good, warning (refused), slow (late headers), good, good:
        // statuses 2, 3 and 4.
        QCOMPARE(row(2)->property("taskStatus").toInt(), 3);
        QCOMPARE(row(3)->property("taskStatus").toInt(), 4);
        for (int i : {0, 1, 4, 5})
            QVERIFY(row(i)->property("averageBps").toDouble() > 0);
        // The refused node's warning picture is red.
        QVERIFY(WindowFixture::count(screen, rectOf(part(row(2), "statusBox")), QColor("#E5534B"), 10) > 50);
        QVERIFY(WindowFixture::count(screen, rectOf(part(row(3), "statusBox")), QColor("#F2A93B"), 10) > 50);
        QVERIFY(WindowFixture::count(screen, rectOf(part(row(0), "statusBox")), QColor("#3CDBA3"), 10) > 50);
    }

    // "Start Diagnosis" as a user runs it, with the last run kept: the
    // question, "No", the restart message, and the editor over the run.
    void startDiagnosisFromStartPage()
    {
        // The run of the step before, or one kept here, and the start page.
        USystemInfoCollector collector;
        if (collector.diagnosisData().isEmpty())
            collector.keepDiagnosisData({{QStringLiteral("bandwidths"), QVariantList()}});
        if (fixture().shownPage() != QLatin1String("qrc:/UMainPage.qml")) {
            fixture().click(part(pagePart("titleBar"), "backButton"));
            QTRY_VERIFY_WITH_TIMEOUT(fixture().slideFinished(), 10000);
        }
        QCOMPARE(fixture().shownPage(), QStringLiteral("qrc:/UMainPage.qml"));

        fixture().click(fixture().pageItem(QStringLiteral("startDiagnosisButton")));
        QQuickItem *box = fixture().item(QStringLiteral("messageBox"));
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 10000);
        QCOMPARE(fixture().shownPage(), QStringLiteral("qrc:/UDiagnosisPage.qml"));
        QCOMPARE(box->property("text").toString(),
                 QCoreApplication::translate("main", "Do you want to use last diagnostic?"));
        // The mask has faded in over the page's title bar.
        const QPoint titleBar(700, 24);
        const QColor masked = WindowFixture::blend(QColor("#1E1E1E"), 0.8, QColor("#01B286"));
        fixture().screenshotWhen(QStringLiteral("diagnosis-ask-last"), [&](const QImage &image) {
            return WindowFixture::near(image.pixelColor(titleBar), masked);
        });

        fixture().click(part(box, "cancelButton"));
        QTRY_COMPARE(box->property("text").toString(),
                     QCoreApplication::translate("main", "Diagnosis has been restarted."));
        QVERIFY(running());
        // The lone "BACK" button takes the whole row once laid out again.
        QTRY_COMPARE(part(box, "cancelButton")->width(), 300.0);
        fixture().waitForFrame();
        fixture().screenshot(QStringLiteral("diagnosis-restarted"));
        fixture().click(part(box, "cancelButton"));
        QTRY_VERIFY(!box->isVisible());

        // The editor slides in over the running diagnosis and takes its
        // countdown, which it shows once an order waits for the data.
        QTRY_COMPARE_WITH_TIMEOUT(editor()->x(), 0.0, 10000);
        QVERIFY(!editor()->property("dataReady").toBool());
        QQuickItem *remaining = part(editor(), "remainingTimeText");
        QTRY_VERIFY_WITH_TIMEOUT(remaining->property("text").toString().startsWith(QLatin1String("00 : 4")), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(part(row(0), "gaugeArea")->opacity(), 1.0, 10000);
        const QImage screen = fixture().screenshot(QStringLiteral("diagnosis-editor-running"));
        // The open row shows right of the editor.
        QVERIFY(rectOf(row(0)).left() > rectOf(editor()).right());
        // It lies under the mask that came with the editor.
        const QColor maskedGreen = WindowFixture::blend(QColor("#1E1E1E"), 0.8, QColor("#52DDA4"));
        QVERIFY(WindowFixture::count(screen, rectOf(part(row(0), "gauge")), maskedGreen, 6) > 200);

        // The user leaves the run for the list of orders; it goes on there.
        QQuickItem *runningPage = page();
        fixture().click(QPoint(900, 400));
        QTRY_VERIFY_WITH_TIMEOUT(!fixture().item(QStringLiteral("mask"))->isVisible(), 10000);
        fixture().click(part(pagePart("titleBar"), "backButton"));
        QTRY_VERIFY_WITH_TIMEOUT(fixture().slideFinished(), 10000);
        fixture().click(fixture().pageItem(QStringLiteral("repairInquiryButton")));
        QTRY_COMPARE(fixture().shownPage(), QStringLiteral("qrc:/repair/URepairList.qml"));
        QTRY_VERIFY_WITH_TIMEOUT(fixture().slideFinished(), 10000);
        QCOMPARE(page(), runningPage);
        fixture().waitForFrame();
        fixture().screenshot(QStringLiteral("diagnosis-left-running"));
        // Back through the start page: the same run, and the editor over it.
        fixture().click(fixture().pageItem(QStringLiteral("backButton")));
        QTRY_VERIFY_WITH_TIMEOUT(fixture().slideFinished(), 10000);
        fixture().click(fixture().pageItem(QStringLiteral("startDiagnosisButton")));
        QTRY_COMPARE(fixture().shownPage(), QStringLiteral("qrc:/UDiagnosisPage.qml"));
        QCOMPARE(page(), runningPage);
        QTRY_COMPARE_WITH_TIMEOUT(editor()->x(), 0.0, 10000);

        QTRY_VERIFY_WITH_TIMEOUT(!running(), 120000);
        QTRY_VERIFY(editor()->property("dataReady").toBool());
        QCOMPARE(editor()->x(), 0.0);
        fixture().waitForFrame();
        fixture().screenshot(QStringLiteral("diagnosis-editor-ready"));
        QCOMPARE(USystemInfoCollector().diagnosisData().value(QStringLiteral("bandwidths")).toList().size(), 6);
    }
};

QTEST_MAIN(TestWindowDiagnosis)
#include "tst_windowdiagnosis.moc"

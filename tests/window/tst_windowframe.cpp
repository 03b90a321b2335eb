/*
 * Checks the window by measurement: item rectangles and sampled pixels are compared with fixed
 * numbers for a 1024 by 768 window. The picture of the start page taken at the beginning is the
 * shared reference, since the mask's colour blended over its pixels tells whether a box is up, and
 * the plain pixels tell that it has gone. A box step triggers its state by a QML call, a
 * controller signal or a changed service answer, waits for the mask, takes a screenshot, checks it
 * and closes the box again. The editor step leaves the start page and the too-old box stays open,
 * so these steps come last.
 */
#include "bbrowserpath.h"
#include "smallfilesystem.h"
#include "uhelvane.h"
#include "uhelvanecontroller.h"
#include "uhelvanesetting.h"
#include "urepaircontroller.h"
#include "urepairorderchecker.h"
#include "windowfixture.h"

#include <QApplication>
#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickWidget>
#include <QtTest>

// The frame in the program's own window: the start page, the message box in
// its four uses, the maintenance page and the editor panel. The steps share
// one window, and each also runs alone; each saves a screenshot.
class TestWindowFrame : public QObject
{
    Q_OBJECT

    WindowFixture m_fixture;
    // The start page as first shown, to compare the mask against.
    QImage m_startPage;

    QQuickItem *messageBox() const { return m_fixture.item(QStringLiteral("messageBox")); }
    QRect boxPart(const char *objectName) const
    {
        // findChild searches the whole object tree below the box, so a part is found however
        // deeply the layout nests it.
        return m_fixture.rectOf(messageBox()->findChild<QQuickItem *>(QLatin1String(objectName)));
    }
    bool boxPartVisible(const char *objectName) const
    {
        // A QQuickItem's isVisible() is also false when a parent is hidden, so a part can count as
        // shown only while the box itself is up.
        return messageBox()->findChild<QQuickItem *>(QLatin1String(objectName))->isVisible();
    }

    // The box is centred, white, with its green bar on top, over the mask.
    void checkMessageBox(const QImage &screen)
    {
        // A failed QCOMPARE or QVERIFY returns from the function it stands in, here this helper
        // and not the step that called it. A step that must not go on after a failed helper has to
        // ask QTest::currentTestFailed().
        const QRect box = m_fixture.rectOf(messageBox());
        // With these numbers the box starts at x = (1024 - 348) / 2 = 338 and y = (768 - 354) / 2
        // = 207. QRect's right and bottom are inclusive, so they are 685 and 560.
        QCOMPARE(box, QRect((1024 - 348) / 2, (768 - 354) / 2, 348, 354));
        // The green is sampled one row below the top edge and 100 pixels in, clear of the corner.
        // The white is sampled 40 rows down and 8 pixels in, left of the 24 pixel margin where the
        // text may begin.
        QVERIFY(WindowFixture::near(screen.pixelColor(box.left() + 100, box.top() + 1), QColor("#01B286")));
        QVERIFY(WindowFixture::near(screen.pixelColor(box.left() + 8, box.top() + 40), Qt::white));
        const QPoint outside(100, 100);
        // The expected colour is worked out from the start page's own pixel, so the background
        // picture may change without changing this check. It holds only while the start page lies
        // behind the box.
        QVERIFY(WindowFixture::near(screen.pixelColor(outside),
                                    WindowFixture::blend(QColor("#1E1E1E"), 0.8, m_startPage.pixelColor(outside))));
    }

    // Expects at least one button to be shown. When cancel is set the cancelButton is measured,
    // also if both are there; otherwise the okButton is.
    void checkButtons(const QImage &screen, bool ok, bool cancel)
    {
        QCOMPARE(boxPartVisible("okButton"), ok);
        QCOMPARE(boxPartVisible("cancelButton"), cancel);
        const QRect box = m_fixture.rectOf(messageBox());
        const QRect row = boxPart("buttonRow");
        // Both bottoms are inclusive, so their plain difference is the margin: a box ending at 560
        // has its button row end at 536.
        QCOMPARE(row.bottom(), box.bottom() - 24);
        QCOMPARE(row.center().x(), box.center().x());
        const char *shown = cancel ? "cancelButton" : "okButton";
        const QRect button = boxPart(shown);
        // A lone cancelButton fills the box between its margins, 348 - 2 * 24 = 300. The okButton
        // keeps its 138 alone or in a pair, and a pair is just as wide as the lone cancelButton:
        // 138 + 24 + 138 = 300.
        QCOMPARE(button.width(), ok && cancel ? 138 : ok ? 138 : 300);
        QVERIFY(WindowFixture::near(screen.pixelColor(button.left() + 4, button.center().y()), QColor("#07A479")));
        // right() is the last pixel inside the left button, hence the extra 1 taken off to get the
        // free pixels between the two.
        if (ok && cancel)
            QCOMPARE(boxPart("cancelButton").left() - boxPart("okButton").right() - 1, 24);
    }

    // The box's Chinese text breaks its lines after a clause, as wide as
    // the box allows: a clause that fits a line is not split.
    void checkChineseLines()
    {
        // The box's text property holds the sentence as it was given, while its message item holds
        // the same sentence with line breaks put in. The checks below compare the two.
        auto *message = messageBox()->findChild<QQuickItem *>(QStringLiteral("message"));
        const QString text = messageBox()->property("text").toString();
        const QStringList lines = message->property("text").toString().split(QLatin1Char('\n'));
        // Joined without the breaks, the lines must give the sentence back: nothing was dropped,
        // added or swapped when it was broken.
        QCOMPARE(lines.join(QString()), text);
        // A larger lineCount would mean that the text item had wrapped a line once more on its
        // own.
        QCOMPARE(message->property("lineCount").toInt(), lines.size());
        const QFontMetricsF metrics(message->property("font").value<QFont>());
        const QRegularExpression clauseEnd(QStringLiteral("[，。；：！？、]"));
        // The last line is left out, as it has no break after it. A text of one line therefore
        // passes without entering the loop.
        for (int i = 0; i + 1 < lines.size(); ++i) {
            QVERIFY2(clauseEnd.match(lines.at(i).right(1)).hasMatch(), qPrintable(lines.at(i)));
            // The next clause would not have fitted behind it.
            const QString next = lines.at(i + 1).left(lines.at(i + 1).indexOf(clauseEnd) + 1);
            // The room for text is 348 - 2 * 24 = 300 pixels. A line of 180 followed by a clause
            // of 140 makes 320, so the break was needed; with a clause of 100 it would make 280,
            // and the break would count as too early.
            QVERIFY2(metrics.horizontalAdvance(lines.at(i) + next) > 348 - 2 * 24, qPrintable(lines.at(i) + next));
        }
        m_fixture.verifyReadable(messageBox());
    }

    // The mask has faded in over what lay at that point.
    void waitForMask(const QPoint &point, const QColor &under)
    {
        // The caller must sample the colour beneath before the mask appears. Taken later it would
        // already be darkened, and the blend would darken it a second time.
        const QColor masked = WindowFixture::blend(QColor("#1E1E1E"), 0.8, under);
        QTRY_VERIFY_WITH_TIMEOUT(WindowFixture::near(m_fixture.pixel(point), masked), 10000);
    }

    // The service finds the program too old; the box says so, over
    // whatever page is shown.
    void showTooOldBox()
    {
        // A plain spot near the top edge is used in place of the start page's picture, because
        // this helper also runs over the diagnosis page that editorOverlay leaves behind.
        const QPoint plain(700, 24);
        const QColor under = m_fixture.pixel(plain);
        auto *controller = m_fixture.window()->findChild<UHelvaneController *>();
        // The spy and the service's version must both be in place before the inquiry goes out, or
        // the answer could be missed or come without the new minimum.
        QSignalSpy answered(controller, &UHelvaneController::inquireMinimumVersionSupportSucceed);
        m_fixture.service().setMinimumVersion(QStringLiteral("1.6.5"));
        controller->inquireMinimumVersionSupport();
        QTRY_VERIFY_WITH_TIMEOUT(answered.count() == 1, 30000);
        QTRY_VERIFY(messageBox()->isVisible());
        waitForMask(plain, under);
    }

    // Usable on the start page only, as it waits for that page's pixel to come back. Waiting for
    // the colour too keeps the next step from starting under a mask that is still fading out.
    void waitUntilBoxGone()
    {
        QTRY_VERIFY(!messageBox()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(WindowFixture::near(m_fixture.pixel(QPoint(100, 100)), m_startPage.pixelColor(100, 100)),
                                 10000);
    }

private slots:
    void initTestCase()
    {
        // QtTest runs this once before the first init(), and runs no step if it fails. The
        // reference picture thus exists before any helper reads it.
        QVERIFY(m_fixture.start());
        m_startPage = m_fixture.grab();
    }

    // The pointer starts each step away from where the box's buttons come,
    // which it would light up.
    void init() { m_fixture.moveTo(QPoint(1000, 740)); }

    void startPage()
    {
        const QImage screen = m_fixture.screenshot(QStringLiteral("frame-start-page"));
        QCOMPARE(m_fixture.shownPage(), QStringLiteral("qrc:/UMainPage.qml"));

        const QRect title = m_fixture.rectOf(m_fixture.pageItem(QStringLiteral("title")));
        QCOMPARE(title.top(), 46);
        // One pixel of play allows for the rounding when the title's width is even or odd.
        QVERIFY(qAbs(title.center().x() - 512) <= 1);
        // Smoothed glyph edges make a single sampled pixel unreliable, so the pixels of the
        // title's colour are counted over its whole rectangle.
        QVERIFY2(WindowFixture::count(screen, title, QColor("#30938A")) > 100, "the title's colour");
        QVERIFY2(WindowFixture::count(screen, title, Qt::white) > 20, "the title's raised edge");

        const QRect start = m_fixture.rectOf(m_fixture.pageItem(QStringLiteral("startDiagnosisButton")));
        const QRect inquiry = m_fixture.rectOf(m_fixture.pageItem(QStringLiteral("repairInquiryButton")));
        QCOMPARE(start.size(), QSize(276, 96));
        QCOMPARE(inquiry.size(), QSize(276, 96));
        // bottom() + 1 is the first row below the title, and the buttons follow after a gap of 22.
        QCOMPARE(start.top(), title.bottom() + 1 + 22);
        QCOMPARE(inquiry.top(), start.top());
        QCOMPARE(inquiry.left() - start.right() - 1, 28);
        // Equal space on both sides, written without a division: two buttons and their gap take
        // 276 + 28 + 276 = 580, which leaves 222 at each side. The left edge 222 plus the right
        // edge 801 plus 1 gives 1024.
        QCOMPARE(start.left() + inquiry.right() + 1, 1024);
        QVERIFY(WindowFixture::near(screen.pixelColor(start.left() + 10, start.center().y()), QColor("#46CE95")));
        QVERIFY(WindowFixture::near(screen.pixelColor(inquiry.left() + 10, inquiry.center().y()), QColor("#4FC3D3")));
        // White icon and text on each button.
        QVERIFY(WindowFixture::count(screen, start, Qt::white) > 200);
        QVERIFY(WindowFixture::count(screen, inquiry, Qt::white) > 200);
        // The background picture, not the bare page colour, lies behind.
        QVERIFY(!WindowFixture::near(screen.pixelColor(20, 740), QColor("#DCDCDC"), 8));
    }

    void buttonHover()
    {
        const QRect inquiry = m_fixture.rectOf(m_fixture.pageItem(QStringLiteral("repairInquiryButton")));
        // The sample lies near the button's left edge, away from the white icon and text, while
        // the pointer goes to the centre.
        const QPoint sample(inquiry.left() + 10, inquiry.center().y());
        m_fixture.moveTo(inquiry.center());
        // The colour changes gradually, so it is polled, both on entering and on leaving.
        QTRY_VERIFY_WITH_TIMEOUT(WindowFixture::near(m_fixture.pixel(sample), QColor("#3AA4DE")), 10000);
        m_fixture.screenshot(QStringLiteral("frame-start-page-hover"));
        m_fixture.moveTo(QPoint(1000, 740));
        QTRY_VERIFY_WITH_TIMEOUT(WindowFixture::near(m_fixture.pixel(sample), QColor("#4FC3D3")), 10000);
    }

    void messageBoxAsMessage()
    {
        // QML functions with untyped parameters are called through QVariant arguments, and
        // invokeMethod matches on their types. The arguments must therefore be passed as QVariant
        // even where they are empty.
        QMetaObject::invokeMethod(messageBox(), "showMessage",
                                  Q_ARG(QVariant, QCoreApplication::translate("main", "Diagnosis has been restarted.")),
                                  Q_ARG(QVariant, QVariant()));
        // The mask's colour is awaited before the picture is taken, so checkMessageBox does not
        // measure a half-faded scene.
        waitForMask(QPoint(100, 100), m_startPage.pixelColor(100, 100));
        const QImage screen = m_fixture.screenshot(QStringLiteral("frame-message"));
        checkMessageBox(screen);
        checkButtons(screen, false, true);
        QVERIFY(!boxPartVisible("loadingImage"));
        QVERIFY(!boxPartVisible("warningIcon"));
        // One line, centred in the box.
        const QRect message = boxPart("message");
        QVERIFY(qAbs(message.center().x() - m_fixture.rectOf(messageBox()).center().x()) <= 1);

        m_fixture.click(boxPart("cancelButton").center());
        waitUntilBoxGone();
    }

    // A ticket looked up while the data folder's disk is full: the frame
    // shows why it is not kept, in the language of the catalogue.
    void storeThatCannotBeWritten()
    {
        SmallFileSystem disk(BBrowserPath::instance()->dataPath());
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("needs a file system of its own (root): ") + SmallFileSystem::error()));
        // The disk has to be full before the look-up begins, so that the ticket's write meets no
        // free space.
        QVERIFY(disk.fill());
        // Away from where the box's button comes.
        m_fixture.moveTo(QPoint(1000, 740));
        const QString id = m_fixture.service().addTicket().value("id").toString();
        URepairController *controller = URepairController::instance();
        QSignalSpy found(controller, &URepairController::getRepairSuccess);
        controller->getRepair(id);
        QTRY_VERIFY_WITH_TIMEOUT(messageBox()->isVisible(), 30000);
        // The look-up itself succeeds and is reported once; it is the storing afterwards that the
        // box complains of.
        QCOMPARE(found.count(), 1);
        waitForMask(QPoint(100, 100), m_startPage.pixelColor(100, 100));
        const QImage screen = m_fixture.screenshot(QStringLiteral("frame-store-full"));
        checkMessageBox(screen);
        checkButtons(screen, false, true);
        QCOMPARE(messageBox()->property("text").toString(),
                 QStringLiteral("报修单无法保存在本机：磁盘已满或数据文件夹无法写入。请释放磁盘空间。"));
        // The whole text lies inside the box, above its button.
        const QRect message = boxPart("message");
        QVERIFY(m_fixture.rectOf(messageBox()).contains(message));
        QVERIFY(message.bottom() < boxPart("buttonRow").top());

        m_fixture.click(boxPart("cancelButton").center());
        waitUntilBoxGone();
        // With room again the next look-up writes the ticket.
        QVERIFY(disk.release());
        controller->getRepair(id);
        // The spy goes on counting from the first look-up, so the second success brings it to 2.
        QTRY_COMPARE_WITH_TIMEOUT(found.count(), 2, 30000);
        // value(0) yields an empty entry for an empty list, which makes the comparison fail in an
        // ordinary way where first() would not be allowed.
        QCOMPARE(UHelvaneSetting().recentTroubleshootings().value(0).id, id);
        QVERIFY(!UHelvaneSetting::takeWriteFailure());
    }

    void messageBoxAsQuestion()
    {
        auto *controller = m_fixture.window()->findChild<UHelvaneController *>();
        // The signal is emitted by hand, which brings up the question without asking the window to
        // close.
        emit controller->sendShowCloseWarning();
        QTRY_VERIFY(messageBox()->isVisible());
        waitForMask(QPoint(100, 100), m_startPage.pixelColor(100, 100));
        const QImage screen = m_fixture.screenshot(QStringLiteral("frame-question"));
        checkMessageBox(screen);
        checkButtons(screen, true, true);
        // A long question wraps inside the box's margins, after its comma:
        // no word is split.
        const QRect message = boxPart("message");
        // A height above 40 pixels stands for more than one line of text.
        QVERIFY(message.height() > 40);
        QVERIFY(message.width() <= 348 - 2 * 24);
        checkChineseLines();

        // Watched from before the click, so a close request sent by the cancelButton would be
        // counted.
        QSignalSpy closing(controller, &UHelvaneController::sendCloseApplication);
        m_fixture.click(boxPart("cancelButton").center());
        waitUntilBoxGone();
        QCOMPARE(closing.count(), 0);
    }

    // The program's questions and messages in Chinese, each in the real box.
    void chineseTexts()
    {
        // These are the source texts of the catalogue's "main" context. They must match it letter
        // for letter, since translate() hands an unknown text back unchanged.
        const char *texts[] = {"Do you want to use last diagnostic?",
                               "Skipped diagnostic step, please send repair order.",
                               "You have unresolved repair orders, do you want to close Helvane?",
                               "Helvane version is too old, please download the latest version."};
        int shown = 0;
        for (const char *source : texts) {
            const QString text = QCoreApplication::translate("main", source);
            QMetaObject::invokeMethod(messageBox(), "showAsk", Q_ARG(QVariant, text), Q_ARG(QVariant, QVariant()),
                                      Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant()),
                                      Q_ARG(QVariant, QVariant()));
            QTRY_VERIFY(messageBox()->isVisible());
            waitForMask(QPoint(100, 100), m_startPage.pixelColor(100, 100));
            auto *message = messageBox()->findChild<QQuickItem *>(QStringLiteral("message"));
            // The line breaks are taken out before comparing, and the comparison is retried until
            // the item shows this round's sentence.
            QTRY_COMPARE(message->property("text").toString().remove(QLatin1Char('\n')), text);
            const QImage screen = m_fixture.screenshot(QStringLiteral("frame-chinese-text-%1").arg(++shown));
            checkMessageBox(screen);
            // One line where it fits the box inside its margins.
            const QFontMetricsF metrics(message->property("font").value<QFont>());
            // The counterpart of checkChineseLines: a sentence of at most 300 pixels must not be
            // broken at all.
            if (metrics.horizontalAdvance(text) <= 348 - 2 * 24)
                QCOMPARE(message->property("lineCount").toInt(), 1);
            checkChineseLines();
            m_fixture.click(boxPart("cancelButton").center());
            waitUntilBoxGone();
        }
    }

    void loadingBox()
    {
        QMetaObject::invokeMethod(messageBox(), "showloading",
                                  Q_ARG(QVariant, QCoreApplication::translate("main", "Diagnosis has been restarted.")));
        QTRY_VERIFY(messageBox()->isVisible());
        waitForMask(QPoint(100, 100), m_startPage.pixelColor(100, 100));
        const QRect loading = boxPart("loadingImage");
        QCOMPARE(loading.size(), QSize(50, 50));
        // Every try grabs a new picture, so the image may still be loading or moving when the wait
        // begins. The wide tolerance of 24 takes in its softened edges.
        QTRY_VERIFY_WITH_TIMEOUT(WindowFixture::count(m_fixture.grab(), loading, QColor("#01B286"), 24) > 10, 10000);
        const QImage screen = m_fixture.screenshot(QStringLiteral("frame-loading"));
        checkMessageBox(screen);
        QCOMPARE(loading.center().x(), m_fixture.rectOf(messageBox()).center().x());
        QVERIFY(!boxPartVisible("buttonRow"));

        // Nothing on screen closes it; its user does.
        QMetaObject::invokeMethod(messageBox(), "cancelClicked");
        waitUntilBoxGone();
    }

    void maintenancePage()
    {
        auto *checker = m_fixture.view()->rootObject()->findChild<URepairOrderChecker *>();
        QVERIFY(checker);
        QSignalSpy underMaintenance(checker, &URepairOrderChecker::troubleshootingSystemUnderMaintenance);
        // The times are set before the check is started, because the check is what asks the
        // service for them.
        m_fixture.service().setServiceMaintenance(QStringLiteral("2031-03-04 10:00:00"),
                                                  QStringLiteral("2031-03-04 12:30:00"));
        checker->periodicCheckTask();
        QTRY_VERIFY_WITH_TIMEOUT(underMaintenance.count() > 0, 30000);
        QTRY_COMPARE(m_fixture.shownPage(), QStringLiteral("qrc:/UMaintenancePage.qml"));
        QTRY_VERIFY(m_fixture.slideFinished());

        // The last emission is read, as the wait above accepts more than one. Its two arguments
        // are the begin and the end as the page words them.
        const QList<QVariant> times = underMaintenance.last();
        const QString timeText = times.at(0).toString() + QLatin1Char('~') + times.at(1).toString();
        QCOMPARE(m_fixture.pageItem(QStringLiteral("maintenanceTimeText"))->property("text").toString(), timeText);
        // The program's language, not the system's English.
        QCOMPARE(QLocale::system().language(), QLocale::English);
        // 4 March 2031 is a Tuesday, so the service's "2031-03-04 10:00:00" becomes month and day,
        // the Chinese weekday and the time without seconds.
        QCOMPARE(times.at(0).toString(), QStringLiteral("03/04(周二) 10:00"));

        const QRect box = m_fixture.rectOf(m_fixture.pageItem(QStringLiteral("timeBox")));
        // The point is half-way down the 60 pixel box and 8 pixels in, left of the icon that
        // begins at 26.
        QTRY_VERIFY_WITH_TIMEOUT(WindowFixture::near(m_fixture.pixel(box.topLeft() + QPoint(8, 30)),
                                                     QColor("#59B6A9")),
                                 10000);
        const QImage screen = m_fixture.screenshot(QStringLiteral("frame-maintenance"));
        const QRect title = m_fixture.rectOf(m_fixture.pageItem(QStringLiteral("title")));
        QCOMPARE(title.top(), 46);
        QVERIFY(qAbs(title.center().x() - 512) <= 1);
        QVERIFY(WindowFixture::count(screen, title, QColor("#30938A")) > 100);
        QCOMPARE(box.top(), title.bottom() + 1 + 14);
        QCOMPARE(box.height(), 60);
        QVERIFY(qAbs(box.center().x() - 512) <= 1);
        const QRect icon = m_fixture.rectOf(m_fixture.pageItem(QStringLiteral("maintenanceIcon")));
        QCOMPARE(icon.left() - box.left(), 26);
        QCOMPARE(icon.center().y(), box.center().y());
        QVERIFY(WindowFixture::count(screen, icon, Qt::white) > 30);
        const QRect time = m_fixture.rectOf(m_fixture.pageItem(QStringLiteral("maintenanceTimeText")));
        // The same 26 pixels as before the icon, measured here between two inclusive right edges.
        QCOMPARE(box.right() - time.right(), 26);
        QVERIFY(WindowFixture::count(screen, time, Qt::white) > 100);

        QSignalSpy finished(checker, &URepairOrderChecker::troubleshootingSystemMaintenanceFinished);
        // Ending the maintenance brings the start page back, which the steps after this one rely
        // on.
        m_fixture.service().endServiceMaintenance();
        checker->periodicCheckTask();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 30000);
        QTRY_COMPARE(m_fixture.shownPage(), QStringLiteral("qrc:/UMainPage.qml"));
        QTRY_VERIFY(m_fixture.slideFinished());
    }

    void editorOverlay()
    {
        m_fixture.click(m_fixture.pageItem(QStringLiteral("startDiagnosisButton")));
        QTRY_COMPARE(m_fixture.shownPage(), QStringLiteral("qrc:/UDiagnosisPage.qml"));
        QQuickItem *editor = m_fixture.item(QStringLiteral("repairEditor"));
        // The editor opens by itself with the diagnosis page. Its property changes first and its x
        // follows, so both are awaited.
        QTRY_VERIFY_WITH_TIMEOUT(editor->property("expansion").toBool(), 10000);
        QTRY_COMPARE(editor->x(), 0.0);

        // A plain part of the diagnosis page's title bar; the speed test
        // below it changes as it runs.
        const QPoint titleBar(700, 24);
        waitForMask(titleBar, QColor("#01B286"));
        m_fixture.screenshot(QStringLiteral("frame-editor"));
        // The editor covers the left half, x from 0 to 511. The title bar point at x = 700
        // therefore lies on the mask, where the click below has to land.
        QCOMPARE(m_fixture.rectOf(editor), QRect(0, 0, 512, 768));

        // A click on the mask puts the editor away.
        m_fixture.click(titleBar);
        QTRY_VERIFY(!editor->property("expansion").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(WindowFixture::near(m_fixture.pixel(titleBar), QColor("#01B286")), 10000);
        // At x = -512 the editor's 512 pixels lie wholly left of the window.
        QTRY_COMPARE(editor->x(), -512.0);
    }

    void tooOldBox()
    {
        showTooOldBox();
        if (QTest::currentTestFailed())
            return;
        const QImage screen = m_fixture.screenshot(QStringLiteral("frame-too-old"));
        // checkMessageBox is not used here: it compares with the start page, and after
        // editorOverlay another page lies behind the box.
        checkButtons(screen, true, false);
        QCOMPARE(messageBox()->property("text").toString(),
                 QCoreApplication::translate("main", "Helvane version is too old, please download the latest version."));
    }

    // A later message waits behind the too-old box: it stays as it was.
    void tooOldBoxStays()
    {
        // The box of the step before, or one shown here.
        if (!messageBox()->isVisible()) {
            showTooOldBox();
            if (QTest::currentTestFailed())
                return;
        }
        const QImage before = m_fixture.grab();
        // The error is emitted directly, so no request or answer is needed and the message arrives
        // at a known moment.
        emit URepairController::instance()->error(3002, QStringLiteral("A later message"));
        // The box would take the message at once.
        QTest::qWait(300);
        const QImage screen = m_fixture.screenshot(QStringLiteral("frame-too-old-stays"));
        QCOMPARE(messageBox()->property("text").toString(),
                 QCoreApplication::translate("main", "Helvane version is too old, please download the latest version."));
        checkButtons(screen, true, false);
        // Inside its rounded edge: the page's moving processor name passes
        // under the box's border.
        const QRect box = m_fixture.rectOf(messageBox()).adjusted(3, 3, -3, -3);
        // Compared pixel by pixel without tolerance, so any change inside the box counts, even one
        // that leaves text and buttons alone.
        QCOMPARE(screen.copy(box), before.copy(box));
    }
};

SMALL_FILE_SYSTEM_TEST_MAIN(TestWindowFrame, QApplication)
#include "tst_windowframe.moc"

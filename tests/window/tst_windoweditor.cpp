#include "uhelvane.h"
#include "urepaircontroller.h"
#include "urepairorderchecker.h"
#include "usysteminfocollector.h"
#include "windowfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

#include <cmath>
#include <functional>

// The repair editor in the program's own window, filled by keyboard and
// mouse: its errors on an empty form, the waiting and sending masks, a
// filing with the kept diagnosis data, the masks that follow it, and the
// marks of games under maintenance. The steps share one window, and each
// also runs alone: it takes over what the step before left or sets it up.
// Each saves a screenshot.
class TestWindowEditor : public QObject
{
    Q_OBJECT

    WindowFixture m_fixture;

    QQuickItem *editor() const { return m_fixture.item(QStringLiteral("repairEditor")); }
    // Items a Repeater made are found only among the visual children.
    static QQuickItem *findItem(QQuickItem *parent, const QString &objectName)
    {
        for (QQuickItem *child : parent->childItems()) {
            if (child->objectName() == objectName)
                return child;
            if (QQuickItem *found = findItem(child, objectName))
                return found;
        }
        return nullptr;
    }
    QQuickItem *editorPart(const char *objectName) const
    {
        QQuickItem *found = findItem(editor(), QLatin1String(objectName));
        if (!found)
            qFatal("no %s in the editor", objectName);
        return found;
    }
    URepairOrderChecker *checker() const { return editor()->findChild<URepairOrderChecker *>(); }
    int editorState() const { return editor()->property("repairEditorState").toInt(); }
    static QString editorText(const char *text) { return QCoreApplication::translate("URepairEditor", text); }

    // The field's error text as shown, or a null string.
    QString errorOf(const char *field) const
    {
        QQuickItem *item = editorPart(field);
        return item->property("showErrorMessage").toBool() ? item->property("errorMessage").toString() : QString();
    }

    // Relative luminance as WCAG defines it.
    static qreal luminance(const QColor &colour)
    {
        const auto linear = [](qreal channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    }

    // The contrast between a background, read at a point, and the text in
    // an area: its pixel that stands out most from the background.
    static qreal textContrast(const QImage &screen, const QPoint &backgroundAt, const QRect &text)
    {
        const qreal background = luminance(screen.pixelColor(backgroundAt));
        qreal ink = background;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            for (int x = text.left(); x <= text.right(); ++x) {
                const qreal shade = luminance(screen.pixelColor(x, y));
                if (qAbs(shade - background) > qAbs(ink - background))
                    ink = shade;
            }
        }
        return (qMax(ink, background) + 0.05) / (qMin(ink, background) + 0.05);
    }

    void typeText(const QString &text) const { QTest::keyClicks(m_fixture.view(), text); }
    void press(Qt::Key key) const { QTest::keyClick(m_fixture.view(), key); }

    // The editor slid in: over the diagnosis page "Start Diagnosis" brings,
    // or, once that page is up, called back.
    void openEditor()
    {
        if (editor()->property("expansion").toBool())
            return;
        if (m_fixture.shownPage() == QLatin1String("qrc:/UMainPage.qml"))
            m_fixture.click(m_fixture.pageItem(QStringLiteral("startDiagnosisButton")));
        else
            QVERIFY(QMetaObject::invokeMethod(editor(), "show"));
        QTRY_VERIFY_WITH_TIMEOUT(editor()->property("expansion").toBool(), 10000);
        QTRY_COMPARE(editor()->x(), 0.0);
    }

    // Keys for the texts and the category, the mouse for the game.
    void fillForm(bool checkFocusedChoice = false)
    {
        m_fixture.click(editorPart("urlInput"));
        QTRY_VERIFY(editorPart("urlInput")->property("inputFocus").toBool());
        typeText(QStringLiteral("http://www.example.com/game"));
        press(Qt::Key_Tab);
        QVERIFY(editorPart("accountInput")->property("inputFocus").toBool());
        typeText(QStringLiteral("player_1"));
        press(Qt::Key_Tab);
        typeText(QStringLiteral("player@mail.example.com"));
        press(Qt::Key_Tab);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        press(Qt::Key_Return);
        QCOMPARE(editor()->property("category").toInt(), 3);
        QVERIFY(!editorPart("categoryError")->isVisible());
        if (checkFocusedChoice) {
            // Chosen and focused, the button's text stays readable on its grey.
            const QRect button = m_fixture.rectOf(editorPart("categoryButton3"));
            const QRect label =
                m_fixture.rectOf(editorPart("categoryButton3")->findChild<QQuickItem *>("label"));
            // Background and text fade together; wait until both are done,
            // a frame mid-fade reads as a weaker contrast than the one shown.
            const QImage focused =
                m_fixture.screenshotWhen(QStringLiteral("editor-category-focused"), [&](const QImage &image) {
                    return WindowFixture::near(image.pixelColor(button.topLeft() + QPoint(3, 3)), QColor("#727272"), 2)
                           && WindowFixture::count(image, label, Qt::white, 2) > 0;
                });
            const qreal ratio = textContrast(focused, button.topLeft() + QPoint(3, 3), label);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("contrast %1 : 1").arg(ratio, 0, 'f', 2)));
        }
        m_fixture.click(editorPart("gameButton5"));
        QCOMPARE(editor()->property("gameCategory").toInt(), 5);
        m_fixture.click(editorPart("narrativeEdit"));
        typeText(QStringLiteral("The game stays black."));
        QTRY_VERIFY_WITH_TIMEOUT(errorOf("urlInput").isNull(), 30000);
    }

    // A filled form sent before the diagnosis data are in: the order waits.
    void sendWithoutData()
    {
        openEditor();
        if (QTest::currentTestFailed())
            return;
        if (editor()->property("url").toString().isEmpty())
            fillForm();
        if (QTest::currentTestFailed())
            return;
        m_fixture.click(editorPart("sendButton"));
        QCOMPARE(editorState(), 1);
    }

    bool maskShown(const QImage &screen) const
    {
        return WindowFixture::count(screen, m_fixture.rectOf(editorPart("stateText")), QColor("#727272"), 40) > 30
               && WindowFixture::count(screen, m_fixture.rectOf(editorPart("urlInput")), QColor("#B0B0B0"), 10) == 0;
    }

    // The strokes of the state's grey text, around where it is laid out,
    // begin at its item's top left: the screen shows this state's text
    // and not the previous one, which stood higher or lower.
    bool stateTextDrawn(const QImage &screen) const
    {
        const QRect text = m_fixture.rectOf(editorPart("stateText"));
        const QRect around = QRect(0, text.top() - 60, 512, text.height() + 120).intersected(screen.rect());
        // Read by lines: pixel by pixel the sanitizer build would let the
        // sending mask go by before the scan ends.
        const QImage image = screen.convertToFormat(QImage::Format_RGB32);
        const QColor grey("#727272");
        QRect ink;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = around.left(); x <= around.right(); ++x) {
                if (WindowFixture::near(QColor(line[x]), grey, 20))
                    ink |= QRect(x, y, 1, 1);
            }
        }
        return !ink.isNull() && qAbs(ink.left() - text.left()) <= 4 && ink.top() >= text.top() - 2
               && ink.top() <= text.top() + 10;
    }

    // Points at the item and saves the bubble that fades in; the caller
    // checks that it shows and lies inside the window.
    QImage bubbleScreenshot(const QString &name, QQuickItem *pointedAt, const char *bubbleName, const char *fill)
    {
        m_fixture.moveTo(m_fixture.rectOf(pointedAt).center());
        QQuickItem *bubble = editorPart(bubbleName);
        // Faded in first: halfway, the background's blend passes for its colour.
        if (!QTest::qWaitFor([bubble] { return bubble->opacity() == 1.0; }, 5000))
            qWarning("%s: the bubble did not show", bubbleName);
        const QRect area = m_fixture.rectOf(bubble);
        return m_fixture.screenshotWhen(name, [&](const QImage &image) {
            return WindowFixture::count(image, area, QColor(fill), 3) > area.width() * area.height() / 3;
        });
    }

    // The mask covers the form with the background, its text in the middle.
    QImage maskScreenshot(const QString &name)
    {
        return m_fixture.screenshotWhen(name,
                                        [this](const QImage &image) { return maskShown(image) && stateTextDrawn(image); });
    }

    void checkMask(const QImage &screen, const QString &text)
    {
        QQuickItem *mask = editorPart("stateMask");
        QVERIFY(mask->isVisible());
        QCOMPARE(editorPart("stateText")->property("text").toString(), text);
        QCOMPARE(m_fixture.rectOf(mask), QRect(0, 0, 512, 768));
        const QRect stateText = m_fixture.rectOf(editorPart("stateText"));
        QVERIFY(qAbs(stateText.center().x() - 256) <= 1);
        QVERIFY2(stateText.width() <= 512 - 40, "the state text fits the panel");
        QVERIFY(WindowFixture::count(screen, stateText, QColor("#727272"), 40) > 30);
        QVERIFY2(stateTextDrawn(screen), "the screen shows this state's text where it is laid out");
        // Nothing of the form shows through: where the URL field and the
        // game buttons were, the background is plain.
        const QRect field = m_fixture.rectOf(editorPart("urlInput"));
        QCOMPARE(WindowFixture::count(screen, field, QColor("#B0B0B0"), 10), 0);
        for (const char *name : {"gameButton1", "gameButton27", "gameButton99"}) {
            const QRect button = m_fixture.rectOf(editorPart(name));
            QVERIFY(!WindowFixture::near(screen.pixelColor(button.left(), button.center().y()), QColor("#CCCCCC"), 6));
        }
        // The close button stays above the mask.
        QVERIFY(WindowFixture::count(screen, m_fixture.rectOf(editorPart("closeButton")), QColor("#CB5246"), 40) > 10);
        m_fixture.verifyReadable(mask);
    }

    // The narrative field, beside the form's other parts: its error clear
    // of the SEND button, and room for three lines of a longer text.
    void checkNarrativeField(const QString &name)
    {
        QQuickItem *narrative = editorPart("narrativeEdit");
        m_fixture.click(editorPart("categoryButton4"));
        QTRY_VERIFY(narrative->property("showErrorMessage").toBool());
        const QRect error = m_fixture.rectOf(findItem(narrative, QStringLiteral("errorText")));
        m_fixture.screenshotWhen(name + QStringLiteral("-error"), [&](const QImage &image) {
            return WindowFixture::count(image, error, QColor("#CB5249"), 40) > 20;
        });
        m_fixture.verifyReadable(editor());
        QVERIFY2(!error.intersects(m_fixture.rectOf(editorPart("sendButton"))), "the error clears SEND");

        m_fixture.click(narrative);
        QTRY_VERIFY(narrative->property("inputFocus").toBool());
        for (const char *line : {"The game stays black,", "the sound plays on,", "and then it closes."}) {
            typeText(QLatin1String(line));
            press(Qt::Key_Return);
        }
        QQuickItem *flick = findItem(narrative, QStringLiteral("flick"));
        QQuickItem *edit = findItem(narrative, QStringLiteral("edit"));
        const qreal lineHeight = edit->property("contentHeight").toReal() / edit->property("lineCount").toInt();
        QVERIFY2(flick->height() >= 3 * lineHeight, "three lines show at once");
        m_fixture.screenshotWhen(name, [](const QImage &) { return true; });
        m_fixture.verifyReadable(editor());
        QVERIFY(QMetaObject::invokeMethod(editor(), "clear"));
    }

private slots:
    void initTestCase()
    {
        USystemInfoCollector().clearDiagnosisData();
        QVERIFY(m_fixture.start());
        // Keys go to the window that has the focus.
        m_fixture.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_fixture.window()));
        m_fixture.view()->setFocus();
    }

    void emptyFormErrors()
    {
        openEditor();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!editor()->property("dataReady").toBool());

        m_fixture.click(editorPart("sendButton"));
        QCOMPARE(errorOf("urlInput"), editorText("* Required field."));
        QCOMPARE(errorOf("accountInput"), editorText("* Required field."));
        QCOMPARE(errorOf("emailInput"), QString());
        QCOMPARE(errorOf("narrativeEdit"), QString());
        QVERIFY(editorPart("categoryError")->isVisible());
        auto *gameError = findItem(editorPart("gameSelector"), QStringLiteral("errorText"));
        QVERIFY(gameError->isVisible());
        QCOMPARE(gameError->property("text").toString(),
                 QCoreApplication::translate("UGameItemsSelector", "* Please select a game category."));
        QCOMPARE(editorState(), 0);

        const QColor red("#CB5249");
        const QRect url = m_fixture.rectOf(editorPart("urlInput"));
        const QImage screen = m_fixture.screenshotWhen(QStringLiteral("editor-empty-form"), [&](const QImage &image) {
            return WindowFixture::near(image.pixelColor(url.left(), url.center().y()), red, 10);
        });
        for (const char *name : {"urlInput", "accountInput"}) {
            const QRect field = m_fixture.rectOf(editorPart(name));
            const QRect error = m_fixture.rectOf(findItem(editorPart(name), QStringLiteral("errorText")));
            QCOMPARE(error.left(), field.right() + 1 + 15);
            QVERIFY2(error.right() < 512, "the error text fits the panel");
            QVERIFY(WindowFixture::count(screen, error, red, 40) > 20);
            // The field's border turns red.
            QVERIFY(WindowFixture::near(screen.pixelColor(field.left(), field.center().y()), red, 10));
        }
        for (QQuickItem *error : {editorPart("categoryError"), gameError}) {
            const QRect area = m_fixture.rectOf(error);
            QVERIFY2(area.right() < 512, "the error text fits the panel");
            QVERIFY(WindowFixture::count(screen, area, red, 40) > 20);
        }
        // Every category button and the send button lie inside the panel.
        for (int number = 1; number <= 4; ++number) {
            const QByteArray name = "categoryButton" + QByteArray::number(number);
            QVERIFY(m_fixture.rectOf(editorPart(name.constData())).right() < 512);
        }
        QCOMPARE(m_fixture.rectOf(editorPart("sendButton")), QRect(512 - 26 - 94, 768 - 30 - 34, 94, 34));
        m_fixture.verifyReadable(editor());
    }

    void fillByKeyboardAndMouse()
    {
        openEditor();
        if (QTest::currentTestFailed())
            return;
        fillForm(true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(editor()->property("url").toString(), QStringLiteral("http://www.example.com/game"));
        QCOMPARE(editor()->property("account").toString(), QStringLiteral("player_1"));
        QCOMPARE(editor()->property("email").toString(), QStringLiteral("player@mail.example.com"));
        QCOMPARE(editor()->property("narrative").toString(), QStringLiteral("The game stays black."));
        const QRect chosen = m_fixture.rectOf(editorPart("categoryButton3"));
        const auto chosenShown = [&](const QImage &image) {
            return WindowFixture::near(image.pixelColor(chosen.left() + 3, chosen.top() + 3), QColor("#727272"), 10);
        };
        QVERIFY(chosenShown(m_fixture.screenshotWhen(QStringLiteral("editor-filled"), chosenShown)));
        m_fixture.verifyReadable(editor());
    }

    // Without the diagnosis data the order waits, showing the time left.
    void waitingMask()
    {
        sendWithoutData();
        if (QTest::currentTestFailed())
            return;
        // The diagnosis page reports the time left, through the frame.
        QQuickItem *page = m_fixture.loadedPage(QStringLiteral("qrc:/UDiagnosisPage.qml"));
        QVERIFY(page);
        QVERIFY(QMetaObject::invokeMethod(page, "remainingTimeStringChecked", Q_ARG(QString, QStringLiteral("00:05"))));
        QCOMPARE(editorPart("remainingTimeText")->property("text").toString(), QStringLiteral("00:05"));
        QTRY_VERIFY(editorPart("loadingImage")->isVisible());
        const QImage screen = maskScreenshot(QStringLiteral("editor-waiting"));
        checkMask(screen, editorText("Wait for diagnosis finished."));
        QVERIFY(WindowFixture::count(screen, m_fixture.rectOf(editorPart("remainingTimeText")), QColor("#999999"), 30) > 10);
        QVERIFY(WindowFixture::count(screen, m_fixture.rectOf(editorPart("loadingImage")), QColor("#01B286"), 40) > 10);
    }

    // The kept diagnosis data arrive: the service is asked once more and
    // the order goes with the form's values and the data.
    void filingWithKeptData()
    {
        // The waiting order of the step before, or one sent here.
        if (editorState() != 1)
            sendWithoutData();
        if (QTest::currentTestFailed())
            return;
        USystemInfoCollector().keepDiagnosisData({{QStringLiteral("cpubrand"), QStringLiteral("kept processor")}});
        // Long enough to see the sending mask, in the sanitizer build too.
        m_fixture.service().delayNext(8, QStringLiteral("^/api/v1/maintenance$"));
        // And to close the window while the order goes.
        m_fixture.service().delayNext(8, QStringLiteral("^/api/v1/troubleshooting$"));
        QVERIFY(QMetaObject::invokeMethod(m_fixture.view()->rootObject(), "loadLastDiagnostic"));
        QTRY_COMPARE(editorState(), 2);
        const QImage screen = maskScreenshot(QStringLiteral("editor-sending"));
        checkMask(screen, editorText("Repair is sending now..."));

        // No ticket is listed yet, but the one under way would be lost:
        // closing asks first. The filing then takes the question away.
        QTRY_VERIFY_WITH_TIMEOUT(URepairController::instance()->isFiling(), 30000);
        QVERIFY(URepairController::instance()->repairItemList().isEmpty());
        QVERIFY(!m_fixture.window()->close());
        QVERIFY(m_fixture.window()->isVisible());
        QQuickItem *box = m_fixture.item(QStringLiteral("messageBox"));
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->property("text").toString(),
                 QCoreApplication::translate("main", "You have unresolved repair orders, do you want to close Helvane?"));
        const QRect boxArea = m_fixture.rectOf(box);
        const QImage question = m_fixture.screenshotWhen(QStringLiteral("editor-close-while-filing"), [&](const QImage &image) {
            return WindowFixture::count(image, boxArea, Qt::white) > boxArea.width() * boxArea.height() / 2;
        });
        QVERIFY(WindowFixture::count(question, boxArea, Qt::white) > boxArea.width() * boxArea.height() / 2);

        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.shownPage(), QStringLiteral("qrc:/repair/URepairInfo.qml"), 30000);
        const QJsonArray tickets = m_fixture.service().control("GET", QStringLiteral("/tickets")).toArray();
        QCOMPARE(tickets.size(), 1);
        const QJsonObject ticket = tickets.first().toObject();
        QCOMPARE(ticket.value("category").toInt(), 3);
        QCOMPARE(ticket.value("game").toInt(), 5);
        QCOMPARE(ticket.value("email").toString(), QStringLiteral("player@mail.example.com"));
        QCOMPARE(ticket.value("username").toString(), QStringLiteral("player_1"));
        QCOMPARE(ticket.value("url").toString(), QStringLiteral("http://www.example.com/game"));
        QCOMPARE(ticket.value("events").toArray().first().toObject().value("message").toString(),
                 QStringLiteral("The game stays black."));
        const QJsonObject raw = ticket.value("raw").toObject();
        QCOMPARE(raw.value("cpubrand").toString(), QStringLiteral("kept processor"));
        QVERIFY(raw.value("dns").toObject().contains("current"));
        QVERIFY(qAbs(raw.value("timestamp").toVariant().toLongLong() - QDateTime::currentSecsSinceEpoch()) <= 60);

        QTRY_VERIFY(!editor()->property("expansion").toBool());
        QCOMPARE(editor()->property("url").toString(), QString());
        QCOMPARE(editorState(), 3);

        // Nothing dims the new ticket: the box and the mask went with the filing.
        QVERIFY(!box->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.item(QStringLiteral("mask"))->isVisible(), 10000);
        QTRY_VERIFY(m_fixture.slideFinished());
        QTRY_VERIFY_WITH_TIMEOUT(WindowFixture::near(m_fixture.pixel(QPoint(10, 60)), QColor("#F4F5F7")), 10000);
        m_fixture.screenshot(QStringLiteral("editor-filed-after-question"));
    }

    // A new order blocks the next one.
    void disableSendMask()
    {
        // The order filed in the step before, or one filed here.
        if (editorState() != 3) {
            sendWithoutData();
            if (QTest::currentTestFailed())
                return;
            USystemInfoCollector().keepDiagnosisData({{QStringLiteral("cpubrand"), QStringLiteral("kept processor")}});
            QVERIFY(QMetaObject::invokeMethod(m_fixture.view()->rootObject(), "loadLastDiagnostic"));
            QTRY_COMPARE_WITH_TIMEOUT(editorState(), 3, 30000);
            QTRY_VERIFY(!editor()->property("expansion").toBool());
        }
        QVERIFY(QMetaObject::invokeMethod(editor(), "show"));
        QTRY_COMPARE(editor()->x(), 0.0);
        const QImage screen = maskScreenshot(QStringLiteral("editor-disable-send"));
        checkMask(screen, editorText("You can't send repair order again for an hour."));
        QVERIFY(!editorPart("loadingImage")->isVisible());
    }

    // The portal's maintenance, while no recent ticket is listed (the two
    // answers would otherwise decide the mask in the order they arrive).
    void portalMaintenanceMask()
    {
        openEditor();
        if (QTest::currentTestFailed())
            return;
        m_fixture.service().setRecentIds({});
        m_fixture.service().setGameMaintenance({QJsonObject{{"category", 1000},
                                                            {"start", "2031-06-01 23:00:00"},
                                                            {"end", "2031-06-02 01:00:00"}}});
        checker()->periodicCheckTask();
        QTRY_COMPARE_WITH_TIMEOUT(editorState(), 4, 30000);
        const QImage screen = maskScreenshot(QStringLiteral("editor-portal-maintenance"));
        checkMask(screen, editorText("Portal site under maintenance:"));
        QQuickItem *times = editorPart("portalTimeText");
        QVERIFY(times->isVisible());
        QVERIFY(times->property("text").toString().contains(QStringLiteral(" ~ ")));
        const QRect area = m_fixture.rectOf(times);
        QVERIFY2(area.left() >= 0 && area.right() < 512, "the portal times fit the panel");
        QVERIFY(WindowFixture::count(screen, area, QColor("#CB5246"), 40) > 30);

        // The service itself goes under maintenance: its page shows, and
        // the editor with the portal's times goes.
        m_fixture.service().setServiceMaintenance(QStringLiteral("2031-06-01 22:00:00"),
                                                  QStringLiteral("2031-06-02 02:00:00"));
        checker()->periodicCheckTask();
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.shownPage(), QStringLiteral("qrc:/UMaintenancePage.qml"), 30000);
        QVERIFY(!editor()->property("expansion").toBool());
        QTRY_VERIFY(m_fixture.slideFinished());
        QTRY_COMPARE(editor()->x(), -512.0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.item(QStringLiteral("mask"))->isVisible(), 10000);
        const QRect timeBox = m_fixture.rectOf(m_fixture.pageItem(QStringLiteral("timeBox")));
        const QImage page = m_fixture.screenshotWhen(QStringLiteral("editor-service-maintenance"), [&](const QImage &image) {
            return WindowFixture::near(image.pixelColor(timeBox.topLeft() + QPoint(8, 30)), QColor("#59B6A9"));
        });
        QCOMPARE(WindowFixture::count(page, QRect(0, 0, 512, 768), QColor("#CB5246"), 10), 0);
        m_fixture.verifyReadable(m_fixture.pageItem(QStringLiteral("timeBox")));

        m_fixture.service().endServiceMaintenance();
        m_fixture.service().setGameMaintenance({});
        checker()->periodicCheckTask();
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.shownPage(), QStringLiteral("qrc:/UMainPage.qml"), 30000);
        checker()->periodicCheckTask();
        QTRY_COMPARE_WITH_TIMEOUT(editorState(), 0, 30000);
        QVERIFY(QMetaObject::invokeMethod(editor(), "show"));
        QTRY_COMPARE(editor()->x(), 0.0);
        QVERIFY(!editorPart("stateMask")->isVisible());
    }

    // Three games under maintenance: the note with "Detail" and its list,
    // then one game's times while the pointer is over it.
    void gameMaintenanceMarks()
    {
        openEditor();
        if (QTest::currentTestFailed())
            return;
        QJsonArray games;
        for (int id : {1, 27, 99})
            games.append(QJsonObject{{"category", id}, {"start", "2031-06-01 23:00:00"}, {"end", "2031-06-02 01:00:00"}});
        m_fixture.service().setGameMaintenance(games);
        checker()->periodicCheckTask();
        QQuickItem *note = editorPart("maintenanceNote");
        QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), 30000);
        QCOMPARE(note->property("text").toString(),
                 QCoreApplication::translate("UGameItemsSelector", "There are %1 items in maintenance.").arg(3));
        QQuickItem *detail = editorPart("detailButton");
        QVERIFY(m_fixture.rectOf(detail).right() < 512);
        const QRect window(0, 0, 1024, 768);
        const QImage list = bubbleScreenshot(QStringLiteral("editor-game-maintenance"), detail, "detailBubble", "#FFF7F7");
        const QRect listArea = m_fixture.rectOf(editorPart("detailBubble"));
        QCOMPARE(editorPart("detailBubble")->opacity(), 1.0);
        QVERIFY2(window.contains(listArea), "the list of games fits the window");
        QVERIFY(WindowFixture::count(list, listArea, QColor("#CB5246"), 40) > 30);
        QVERIFY(WindowFixture::count(list, m_fixture.rectOf(note), QColor("#CB5249"), 40) > 30);

        const QImage times = bubbleScreenshot(QStringLiteral("editor-game-maintenance-hover"),
                                              editorPart("gameButton27"), "maintenanceBubble", "#F7F7F7");
        const QRect timesArea = m_fixture.rectOf(editorPart("maintenanceBubble"));
        QCOMPARE(editorPart("maintenanceBubble")->opacity(), 1.0);
        QVERIFY2(window.contains(timesArea), "the game's times fit the window");
        QVERIFY(WindowFixture::count(times, timesArea, QColor("#555555"), 40) > 30);
        QTRY_COMPARE(editorPart("detailBubble")->opacity(), 0.0);

        m_fixture.moveTo(QPoint(700, 700));
        QTRY_COMPARE(editorPart("maintenanceBubble")->opacity(), 0.0);
        checkNarrativeField(QStringLiteral("editor-game-maintenance-narrative"));

        m_fixture.service().setGameMaintenance({});
        checker()->periodicCheckTask();
        QTRY_VERIFY_WITH_TIMEOUT(!note->isVisible(), 30000);
    }
};

QTEST_MAIN(TestWindowEditor)
#include "tst_windoweditor.moc"

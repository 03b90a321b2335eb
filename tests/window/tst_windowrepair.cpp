/*
 * Plays a support case from both sides: the mouse and keys act as the user, while events added to
 * the test service act as the engineer. Helpers look up items on the page now shown and read the
 * comments that reached the service, so a step can compare the screen with what was posted. Most
 * conversation steps note the number of rows and comments first and check what was added, which
 * lets them run after others or alone. Helpers that open a page may fail without ending the step,
 * so callers ask QTest::currentTestFailed() next. The step with the lost filing adds a ticket to
 * the list and stands last.
 */
#include "filedialoganswerer.h"
#include "remotesupportfixture.h"
#include "servicefixture.h"
#include "standintool.h"
#include "testfiles.h"
#include "uhelvane.h"
#include "uhelvaneapimanager.h"
#include "urepaircontroller.h"
#include "urepairorderchecker.h"
#include "urepairitem.h"
#include "windowfixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

#include <algorithm>
#include <functional>

// The ticket list, a ticket's page and its conversation in the program's
// own window, driven by mouse and keys: stored tickets listed and one
// opened, a text and a picture sent, the engineer's answer with a link and
// a picture, a ping the engineer asks for and remote support run and
// captured. The steps share one window, and each also runs alone: it takes
// over the page the step before left or opens it. Each saves a screenshot.
class TestWindowRepair : public QObject
{
    Q_OBJECT

    StandInTool m_tools{{QStringLiteral("ping"), QStringLiteral("traceroute"), QStringLiteral("nslookup")}};
    // Members are built in the order written and destroyed in reverse, so the replaced
    // command-line tools exist before the window's fixture and outlive it.
    WindowFixture m_fixture;
    RemoteSupportFixture m_remote;
    FileDialogAnswerer m_dialogs;
    // Filled by openUrl() in place of a browser being started.
    QList<QUrl> m_openedUrls;
    // The newer of the two tickets the service knows. It is the one openTicket() opens and the one
    // the engineer's events go to.
    QString m_ticketId;
    // The names of the two remote programs stay empty until their steps run, which tells
    // cleanupTestCase whether there are files to remove.
    QString m_programName;
    QString m_staleName;

    // Items a Repeater made are found only among the visual children.
    static void collect(QQuickItem *parent, const QString &objectName, QList<QQuickItem *> &found)
    {
        // Goes down depth first and adds a match before looking below it, so the result follows
        // the order of the visual tree and may hold items nested in one another.
        for (QQuickItem *child : parent->childItems()) {
            if (child->objectName() == objectName)
                found << child;
            collect(child, objectName, found);
        }
    }
    static QList<QQuickItem *> items(QQuickItem *parent, const QString &objectName)
    {
        QList<QQuickItem *> found;
        collect(parent, objectName, found);
        return found;
    }
    // Returns null when nothing matches, for places where an item may rightly be absent. part() is
    // the strict form.
    static QQuickItem *first(QQuickItem *parent, const char *objectName)
    {
        const QList<QQuickItem *> found = items(parent, QLatin1String(objectName));
        return found.isEmpty() ? nullptr : found.first();
    }

    // Looked up anew at each call, so the helpers follow the window from page to page and do not
    // hold on to a page that has been left.
    QQuickItem *page() const { return m_fixture.loadedPage(m_fixture.shownPage()); }
    QQuickItem *part(const char *objectName) const
    {
        QQuickItem *found = first(page(), objectName);
        // qFatal ends the whole run, which lets callers use the result without a check. It also
        // means that part() must not be called before the right page is shown.
        if (!found)
            qFatal("no %s on the page", objectName);
        return found;
    }
    URepairItem *shownTicket() const { return page()->property("repair").value<URepairItem *>(); }
    // The conversation's rows that are made, in display order.
    QList<QQuickItem *> messageRows() const
    {
        // A list view makes and reuses its rows while scrolling, so the order of its children need
        // not be the order on screen. Sorting by y restores that.
        QList<QQuickItem *> rows = items(part("conversation"), QStringLiteral("messageRow"));
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return rows;
    }
    // All the conversation's rows, made or not.
    int rowCount() const { return part("conversation")->property("count").toInt(); }
    // The newest message's row once the view has made it, else null.
    QQuickItem *lastRow() const
    {
        QQuickItem *view = part("conversation");
        QQuickItem *row = nullptr;
        // A view makes rows only around its visible part, so the count can already include a
        // message that has no item yet. The row then stays null, and callers have to wait for it.
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, rowCount() - 1));
        return row;
    }
    // Picks the comments posted to the opened ticket out of the service's request log, in the
    // order they are logged. A post that was answered with an error counts as well, which
    // pingAnswerRefused depends on.
    QJsonArray comments()
    {
        QJsonArray found;
        const QString path = QStringLiteral("/api/v1/troubleshooting/%1/comment").arg(m_ticketId);
        for (const QJsonValue &request : m_fixture.service().requests()) {
            if (request[QStringLiteral("method")].toString() == QLatin1String("POST")
                && request[QStringLiteral("path")].toString() == path)
                found << request;
        }
        return found;
    }
    // Gives an empty string both for a missing part and for an empty one, so a comparison with a
    // non-empty text also proves that the part was sent.
    static QString partBody(const QJsonValue &request, const QString &name)
    {
        for (const QJsonValue &part : request[QStringLiteral("parts")].toArray()) {
            if (part[QStringLiteral("name")].toString() == name)
                return part[QStringLiteral("body")].toString();
        }
        return QString();
    }
    static bool hasFile(const QJsonValue &request, const QString &fileName)
    {
        for (const QJsonValue &part : request[QStringLiteral("parts")].toArray()) {
            if (part[QStringLiteral("filename")].toString() == fileName)
                return true;
        }
        return false;
    }
    static QString text(const char *context, const char *source)
    {
        // The expected words pass through the same catalogue as the window's own, so the steps
        // hold in whatever language the tests run. The context must be the one the text is
        // translated in.
        return QCoreApplication::translate(context, source);
    }

    // Waits until the scene is in the state the step expects and that state
    // has reached the screen, then saves it.
    // The ticket page's banners at rest: shown at the conversation's top,
    // gone once it scrolled. Mid-fade they would stand over the rows.
    bool bannersSettled() const
    {
        for (const char *name : {"creationTimeBanner", "noticeBanner"}) {
            // On a page without banners, or while no page is loaded, nothing is found and the
            // scene counts as settled.
            QQuickItem *banner = page() ? first(page(), name) : nullptr;
            if (!banner)
                continue;
            // The opacity is compared with the end value of the fade, 1 or 0, so a banner on its
            // way at 0.4 holds the picture back in either direction.
            const qreal target = banner->property("shown").toBool() ? 1.0 : 0.0;
            if (banner->opacity() != target)
                return false;
        }
        return true;
    }

    QImage screenshotWhen(const QString &name, const std::function<bool()> &shown) const
    {
        // A state that is not reached in 30 seconds gives a warning and not a failure, and the
        // picture is saved all the same. A step that depends on the state has to verify it
        // separately.
        if (!QTest::qWaitFor([&] { return shown() && bannersSettled(); }, 30000))
            qWarning("%s: the scene did not reach the step", qPrintable(name));
        // The condition on the picture is always true, because the wait above has already judged
        // the scene by its items.
        return m_fixture.screenshotWhen(name, [](const QImage &) { return true; });
    }

    // The list of stored tickets, as the start page's button shows it.
    void showList()
    {
        const QString list = QStringLiteral("qrc:/repair/URepairList.qml");
        // From any page but the list, the way leads over the start page's button, so the window
        // must then show the start page.
        if (m_fixture.shownPage() != list) {
            m_fixture.click(m_fixture.pageItem(QStringLiteral("repairInquiryButton")));
            QTRY_COMPARE(m_fixture.shownPage(), list);
            QTRY_VERIFY(m_fixture.slideFinished());
        }
        // Two tickets the service knows and the stored one it has forgotten make three rows. A
        // step that adds a ticket to the store has to come after those that call this.
        QTRY_COMPARE_WITH_TIMEOUT(items(page(), QStringLiteral("repairRow")).size(), 3, 30000);
    }

    // The newer ticket's page, opened from the list, with its conversation.
    void openTicket()
    {
        // A ticket page already open is taken as it is, with the messages earlier steps left in
        // it. Steps must therefore count from what they find.
        if (m_fixture.shownPage() == QLatin1String("qrc:/repair/URepairInfo.qml"))
            return;
        showList();
        if (QTest::currentTestFailed())
            return;
        const QList<QQuickItem *> rows = items(page(), QStringLiteral("repairRow"));
        // The newer ticket stands at the top, which the id compared below confirms.
        m_fixture.click(rows.first());
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.shownPage(), QStringLiteral("qrc:/repair/URepairInfo.qml"), 10000);
        // The page has to stand still before its items are measured or clicked.
        QTRY_VERIFY(m_fixture.slideFinished());
        QTRY_VERIFY(shownTicket());
        QCOMPARE(shownTicket()->id(), m_ticketId);
        // An opened ticket must be in its reading state.
        QVERIFY(shownTicket()->isReading());
        QTRY_VERIFY_WITH_TIMEOUT(!messageRows().isEmpty(), 30000);
        // Quicker reloads than the program's; they still come from its timer.
        shownTicket()->reloadTimer()->setInterval(2000);
    }

    // The next reload of the shown ticket brings the service's new events.
    void waitForRows(int count)
    {
        // The count is compared exactly, so an unexpected additional row fails here and does not
        // pass for the one awaited.
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), count, 30000);
        // The number of rows can rise before the view has made the new row's item, hence the
        // second wait. After it callers may use lastRow(), unless this helper failed.
        QTRY_VERIFY_WITH_TIMEOUT(lastRow(), 30000);
    }

    // Every text of the page can be read once the ticket page's banners
    // have come or gone: on their way they slide under the header.
    void checkReadable() const
    {
        for (const char *name : {"creationTimeBanner", "noticeBanner"}) {
            // The list page has no banners, so there the loop does nothing and the texts are
            // checked at once.
            if (QQuickItem *banner = first(page(), name))
                QTRY_VERIFY_WITH_TIMEOUT(banner->opacity() == 0.0 || banner->opacity() == 1.0, 10000);
        }
        m_fixture.verifyReadable(page());
    }

    // The remote-support panel keeps its box, framed all round, and the
    // box's button clear of the panel's edge; every text can be read.
    void checkPanelLayout(QQuickItem *panel) const
    {
        const QRect area = m_fixture.rectOf(panel);
        const QRect box = m_fixture.rectOf(first(panel, "box"));
        // The box needs 10 free pixels at the left and right of the panel, while above and below
        // it may reach the edge.
        QVERIFY2(area.adjusted(10, 0, -10, 0).contains(box), "the box stands inside the panel");
        QQuickItem *button = first(panel, "controlButton");
        // A hidden button may have any place, so it is measured only when shown. One pixel is
        // taken off all round so that the button may not touch the box's frame.
        if (button->isVisible())
            QVERIFY2(box.adjusted(1, 1, -1, -1).contains(m_fixture.rectOf(button)), "the button stands inside the box");
        m_fixture.verifyReadable(panel);
    }

    // The engineer asks for remote support with the program at url, to be
    // downloaded and run at once and its window captured.
    void askForRemoteSupport(const QString &message, const QString &url, const QString &hash)
    {
        // The request asks for automatic execution, yet the panel still has to wait for the user's
        // press, as remoteSupport checks.
        m_fixture.service().addEngineerEvent(
            m_ticketId, {{"message", message},
                         {"raw", QJsonObject{{"require", QJsonArray{QJsonObject{{"type", "remote"},
                                                                                {"name", "remote support"},
                                                                                {"foreground", true},
                                                                                {"file", url},
                                                                                {"hash", hash},
                                                                                {"autoDownload", true},
                                                                                {"autoExecute", true},
                                                                                {"autoScreenshot", true}}}}}}});
    }

    // The panel names the program's file and the host it comes from.
    void checkSource(QQuickItem *panel, const QString &fileName, const QString &host) const
    {
        QQuickItem *source = first(panel, "source");
        QVERIFY(source && source->isVisible());
        const QString shown = source->property("text").toString();
        // Only the presence of both names is required, so the wording around them may change or be
        // translated.
        QVERIFY2(shown.contains(fileName) && shown.contains(host), qPrintable(shown));
    }

    // The conversation shows its end, where new rows arrive.
    void checkLastRowShown()
    {
        QQuickItem *conversation = part("conversation");
        const QRect view = m_fixture.rectOf(conversation);
        // One pixel of play allows for rounding. The row is fetched anew on each try, since it may
        // be null at first and moves while the view scrolls.
        QTRY_VERIFY(lastRow() && m_fixture.rectOf(lastRow()).bottom() <= view.bottom() + 1);
    }

public slots:
    // QDesktopServices calls this by name through the meta-object system, so it must stay a slot
    // taking a QUrl, and its name must match the string given to setUrlHandler.
    void openUrl(const QUrl &url) { m_openedUrls << url; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tools.isValid());
        // Both schemes are diverted, so a clicked link ends up in m_openedUrls and starts no
        // browser on the machine.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
        StandInService &service = m_fixture.service();
        const QJsonObject older = service.addTicket({{"category", 1}, {"game", 3}});
        const QJsonObject newer = service.addTicket({{"category", 3}, {"game", 5}});
        // Stored here, but the service no longer knows it: it lists last.
        ServiceFixture::storeTicket(QStringLiteral("19998"), QString());
        // Stored from oldest to newest, as the list shows the ticket stored last at its top. All
        // of this comes before the window starts.
        ServiceFixture::storeTicket(older.value("id").toString(), older.value("token").toString());
        ServiceFixture::storeTicket(newer.value("id").toString(), newer.value("token").toString());
        m_ticketId = newer.value("id").toString();
        // With one message in each ticket, a conversation is not empty when opened; openTicket()
        // waits for a first row.
        for (const QJsonObject &ticket : {older, newer}) {
            service.addEngineerEvent(ticket.value("id").toString(),
                                     {{"message", "The game stays black after the update."}, {"source", 3}});
        }
        QVERIFY(m_fixture.start());
        m_fixture.window()->activateWindow();
        // Key events and focus need an active window, so the steps that type would fail without
        // this.
        QVERIFY(QTest::qWaitForWindowActive(m_fixture.window()));
        m_fixture.view()->setFocus();
    }

    void cleanupTestCase()
    {
        // The handler is this object, which goes away after the run, so both schemes are given
        // back.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        if (!m_programName.isEmpty())
            QVERIFY(m_remote.removeHomeFile(m_programName));
        if (!m_staleName.isEmpty()) {
            // The step can leave three files. For "helper7.sh" they are "helper7.sh" itself,
            // "helper7-1.sh" fetched beside it and "helper7.sh.ran" written by the script.
            // replace() changes its string in place, so it works on a copy.
            const QStringList names{m_staleName, QString(m_staleName).replace(".sh", "-1.sh"), m_staleName + ".ran"};
            for (const QString &name : names)
                QVERIFY(m_remote.removeHomeFile(name));
        }
    }

    void ticketsListed()
    {
        showList();
        if (QTest::currentTestFailed())
            return;
        const QList<QQuickItem *> rows = items(page(), QStringLiteral("repairRow"));
        // Stored last, listed first: the order of the store calls in initTestCase shows here.
        QCOMPARE(first(rows.first(), "id")->property("text").toString(), m_ticketId);
        screenshotWhen(QStringLiteral("repair-list"), [&] { return !part("loading")->isVisible(); });
        checkReadable();
    }

    // The expired ticket's row tells no time and does not light up under
    // the pointer; a row that opens does.
    void expiredRow()
    {
        showList();
        if (QTest::currentTestFailed())
            return;
        const QList<QQuickItem *> rows = items(page(), QStringLiteral("repairRow"));
        QQuickItem *expired = rows.last();
        QCOMPARE(first(expired, "id")->property("text").toString(), QStringLiteral("19998"));
        QCOMPARE(first(expired, "createTime")->property("text").toString(), QString());
        QCOMPARE(first(expired, "updateTime")->property("text").toString(), QString());
        // A row that opens does tell its time, so the empty texts above belong to the expired
        // ticket and not to a list still being filled.
        QVERIFY(!first(rows.first(), "updateTime")->property("text").toString().isEmpty());

        const QColor lit("#D8F4EC");
        // Measures the row at each call and samples near its top left corner, away from its texts.
        const auto background = [this](const QQuickItem *row) {
            const QRect area = m_fixture.rectOf(row);
            return m_fixture.pixel(QPoint(area.left() + 4, area.top() + 4));
        };
        // The first row must light up before the expired one is tried, which proves that the
        // pointer's moves reach the list.
        m_fixture.moveTo(m_fixture.rectOf(rows.first()).center());
        QTRY_VERIFY(WindowFixture::near(background(rows.first()), lit));
        m_fixture.moveTo(m_fixture.rectOf(expired).center());
        // By the time the first row has faded back, the expired one would have lit.
        QTRY_VERIFY(WindowFixture::near(background(rows.first()), Qt::white));
        // Checked without retrying: a retry would also accept a row that lit up briefly and faded
        // again.
        QVERIFY(WindowFixture::near(background(expired), Qt::white));
        const QImage screen = screenshotWhen(QStringLiteral("repair-list-expired-hover"), [] { return true; });
        const QRect area = m_fixture.rectOf(expired);
        QVERIFY(WindowFixture::near(screen.pixelColor(area.left() + 4, area.top() + 4), Qt::white));
    }

    // A number not found: the service's word in the box, and under the
    // list until the number is edited.
    void numberNotFound()
    {
        showList();
        if (QTest::currentTestFailed())
            return;
        QQuickItem *field = part("searchField");
        // The click gives the field the focus, as the keys are sent to the view and go on to
        // whichever item has it.
        m_fixture.click(field);
        QTest::keyClicks(m_fixture.view(), QStringLiteral("19999"));
        QTest::keyClick(m_fixture.view(), Qt::Key_Return);
        QQuickItem *box = m_fixture.item(QStringLiteral("messageBox"));
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 30000);
        m_fixture.click(first(box, "cancelButton"));
        // The mask outlasts the box while it fades and would still take clicks meant for the page.
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.item(QStringLiteral("mask"))->isVisible(), 10000);
        QQuickItem *message = part("listMessage");
        QVERIFY(message->isVisible());
        QCOMPARE(message->property("text").toString(), text("URepairList", "Number does not exist or has expired"));
        // The message and the footer exclude one another: the footer is hidden while the message
        // stands and returns when the message goes.
        QVERIFY(!part("footer")->isVisible());
        screenshotWhen(QStringLiteral("repair-list-not-found"), [&] { return part("repairList")->isVisible(); });
        checkReadable();

        m_fixture.click(field);
        // One press for each digit of "19999". This empties the field again, so the next step
        // finds the list without a search text.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(m_fixture.view(), Qt::Key_Backspace);
        // Checked at once, as the edit itself takes the message away and no answer from the
        // service is needed.
        QVERIFY(!message->isVisible());
        QVERIFY(part("footer")->isVisible());
    }

    void ticketOpened()
    {
        openTicket();
        if (QTest::currentTestFailed())
            return;
        // At the conversation's top both banners show, the first message
        // wholly below them.
        QQuickItem *creation = part("creationTimeBanner");
        QQuickItem *notice = part("noticeBanner");
        // Full opacity, and not mere visibility, is awaited: a banner still fading in has not
        // reached its final place.
        const auto bannersShown = [&] { return creation->opacity() == 1.0 && notice->opacity() == 1.0; };
        QTRY_VERIFY_WITH_TIMEOUT(bannersShown(), 10000);
        screenshotWhen(QStringLiteral("repair-ticket"), bannersShown);
        QCOMPARE(part("repairId")->property("text").toString(), m_ticketId);
        QQuickItem *firstMessage = nullptr;
        // The rows come sorted from the top, so the first visible one is the uppermost message.
        // Hidden rows have no place worth comparing.
        for (QQuickItem *row : messageRows()) {
            if (row->isVisible()) {
                firstMessage = row;
                break;
            }
        }
        QVERIFY(firstMessage);
        const QRect message = m_fixture.rectOf(firstMessage);
        QVERIFY2(message.top() > m_fixture.rectOf(creation).bottom() && message.top() > m_fixture.rectOf(notice).bottom(),
                 "the first message lies below the banners");
        checkReadable();
    }

    void textSent()
    {
        openTicket();
        if (QTest::currentTestFailed())
            return;
        // Taken before typing; the sent text must add exactly one row to it.
        const int before = rowCount();
        m_fixture.click(part("input"));
        // Keys typed before the input has the focus would be lost or go elsewhere.
        QTRY_VERIFY(part("input")->hasActiveFocus());
        QTest::keyClicks(m_fixture.view(), QStringLiteral("Hello, the game stays black."));
        QTest::keyClick(m_fixture.view(), Qt::Key_Return);
        // An absolute count, where later steps add to what they find. It requires that no step
        // before this one has posted a comment to the ticket.
        QTRY_COMPARE_WITH_TIMEOUT(comments().size(), 1, 30000);
        QCOMPARE(partBody(comments().first(), QStringLiteral("message")), QStringLiteral("Hello, the game stays black."));
        QCOMPARE(rowCount(), before + 1);
        QTRY_VERIFY(lastRow());
        // An emptied input shows that the text was handed over and would not be sent again by
        // another press of the key.
        QCOMPARE(part("input")->property("text").toString(), QString());
        checkLastRowShown();
        // The badge belongs to the row just added. The picture waits until it is hidden, when the
        // message no longer counts as being sent.
        QQuickItem *badge = first(lastRow(), "sendingBadge");
        screenshotWhen(QStringLiteral("repair-text-sent"), [&] { return !badge->isVisible(); });
        checkReadable();
    }

    // The engineer answers with a link and a picture; the link opens in
    // the system's browser.
    void answerWithLinkAndPicture()
    {
        openTicket();
        if (QTest::currentTestFailed())
            return;
        // A plain one-coloured picture is made in memory and encoded as PNG, so the step needs no
        // image file.
        QImage picture(480, 320, QImage::Format_RGB32);
        picture.fill(QColor("#3A7BD5"));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        StandInService &service = m_fixture.service();
        // The attachment is uploaded first because the engineer's event refers to it by the
        // address returned here.
        const QString address = service.addAttachment(png, QStringLiteral("screen.png"));
        const int before = rowCount();
        service.addEngineerEvent(m_ticketId, {{"message", "Please follow https://www.example.com/help?step=2 and retry."},
                                              {"attachmentAddresses", QJsonArray{address}}});
        waitForRows(before + 1);
        QQuickItem *row = lastRow();
        // The engineer's messages stand on the left; the user's own stand on the right.
        QVERIFY(row->property("isAlignmentLeft").toBool());
        QQuickItem *image = first(row, "picture");
        QVERIFY(image);
        // 1 is the value of Image.Ready in QML, so the picture has been fetched and decoded. The
        // row's height is final only then, which is why its place is checked afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1, 30000);
        checkLastRowShown();
        screenshotWhen(QStringLiteral("repair-engineer-answer"), [] { return true; });
        checkReadable();

        QQuickItem *message = first(row, "messageText");
        QString shown;
        // getText returns the plain characters without the markup of the link. Positions in it are
        // the ones positionToRectangle expects.
        QVERIFY(QMetaObject::invokeMethod(message, "getText", Q_RETURN_ARG(QString, shown), Q_ARG(int, 0),
                                          Q_ARG(int, message->property("length").toInt())));
        const int at = shown.indexOf(QStringLiteral("example.com"));
        QVERIFY(at > 0);
        QRectF glyph;
        // The place of the link is asked from the text item, because it depends on the font and on
        // where the line wraps.
        QVERIFY(QMetaObject::invokeMethod(message, "positionToRectangle", Q_RETURN_ARG(QRectF, glyph), Q_ARG(int, at)));
        // Two mappings are needed: from the text item to the Quick scene, then from the view that
        // shows the scene to the window, in whose coordinates the fixture moves and clicks.
        const QPointF scene = message->mapToScene(glyph.center());
        const QPoint point = m_fixture.view()->mapTo(m_fixture.window(), scene.toPoint());
        m_fixture.moveTo(point);
        // The link must be recognised under the pointer before the click, which shows that the
        // computed point really hits it.
        QTRY_VERIFY(!message->property("hoveredLink").toString().isEmpty());
        m_fixture.click(point);
        QTRY_COMPARE(m_openedUrls.size(), 1);
        QCOMPARE(m_openedUrls.first(), QUrl(QStringLiteral("https://www.example.com/help?step=2")));
    }

    // A picture chosen in the file dialog goes to the service and shows big
    // on the right; a click enlarges it.
    void pictureSentAndEnlarged()
    {
        openTicket();
        if (QTest::currentTestFailed())
            return;
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(QColor("#E3A21A"));
        // The name contains a space on purpose: it has to arrive unchanged as the file name of the
        // posted part.
        const QString path = QDir::homePath() + QStringLiteral("/my screen.png");
        QVERIFY(picture.save(path, "PNG"));
        // Sending is blocked for a while after a message, such as the one textSent leaves behind.
        // A click on the button before that ends would not open the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(part("cooldownMask")->property("cooldownFinished").toBool(), 10000);
        const int before = rowCount();
        const int posted = comments().size();
        // The answer is lined up before the click, because the dialog is already answered when the
        // click returns, as the next check shows.
        m_dialogs.answer(path);
        m_fixture.click(part("uploadButton"));
        QCOMPARE(m_dialogs.answered(), 1);
        waitForRows(before + 1);
        QTRY_COMPARE_WITH_TIMEOUT(comments().size(), posted + 1, 30000);
        QVERIFY(hasFile(comments().last(), QStringLiteral("my screen.png")));
        QQuickItem *row = lastRow();
        QQuickItem *big = first(row, "uploadImage");
        QTRY_VERIFY_WITH_TIMEOUT(big->isVisible(), 10000);
        // The picture of 640 by 400 is shrunk to a width of 400. The factor 400 / 640 = 0.625
        // makes the height 400 * 0.625 = 250, so its proportions are kept.
        QCOMPARE(QSizeF(big->width(), big->height()), QSizeF(400, 250));
        checkLastRowShown();
        QQuickItem *badge = first(row, "sendingBadge");
        screenshotWhen(QStringLiteral("repair-picture-sent"), [&] { return !badge->isVisible(); });

        m_fixture.click(big);
        QQuickItem *mask = part("imageMask");
        // The mask stops at 0.8 and the picture at 1.0; both are awaited so that the screenshot
        // does not show the fade.
        QTRY_COMPARE(mask->opacity(), 0.8);
        QTRY_COMPARE(part("enlargedImage")->opacity(), 1.0);
        const QImage screen = screenshotWhen(QStringLiteral("repair-picture-enlarged"), [] { return true; });
        const QRect enlarged = m_fixture.rectOf(part("enlargedImage"));
        // A third of the area is enough to prove that the picture itself is shown, while leaving
        // room for a border or a button over it.
        QVERIFY(WindowFixture::count(screen, enlarged, QColor("#E3A21A"), 6) > enlarged.width() * enlarged.height() / 3);
        m_fixture.click(part("closeImageButton"));
        // The mask must have gone before the next step clicks on the page.
        QTRY_VERIFY(!mask->isVisible());
    }

    // A ping the engineer asks for runs at once: "Detecting" until its
    // answer is posted.
    void pingRow()
    {
        openTicket();
        if (QTest::currentTestFailed())
            return;
        m_tools.setStdout("64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.05 ms\n");
        // Three seconds of running time keep the ping's first state on screen long enough to be
        // checked and photographed.
        m_tools.setSleep(3);
        // Both counts are needed: the request adds a row to the conversation, and its answer adds
        // a comment at the service but is shown within that same row.
        const int before = rowCount();
        const int posted = comments().size();
        m_fixture.service().addEngineerEvent(
            m_ticketId, {{"message", "We check your connection."},
                         {"raw", QJsonObject{{"require", QJsonArray{QJsonObject{{"type", "ping"},
                                                                                {"name", "game server"},
                                                                                {"ip", "127.0.0.1"},
                                                                                {"foreground", true}}}}}}});
        waitForRows(before + 1);
        QQuickItem *row = lastRow();
        QQuickItem *status = first(row, "statusText");
        QVERIFY(status);
        // Read without a retry, which works because the tool is still sleeping when the row
        // appears.
        QCOMPARE(status->property("text").toString(), text("URepairInfoItem", "Detecting"));
        checkLastRowShown();
        // The animation plays while the ping runs, and only then.
        QQuickItem *animation = first(row, "taskAnimation");
        QTRY_VERIFY(animation->property("playing").toBool());
        screenshotWhen(QStringLiteral("repair-ping-detecting"), [] { return true; });
        checkReadable();

        // The row's status changes in place, so the items found above stay valid for the rest of
        // the step.
        QTRY_COMPARE_WITH_TIMEOUT(status->property("text").toString(),
                                  text("URepairInfoItem", "GM has received test results"), 30000);
        QVERIFY(!animation->property("playing").toBool());
        QVERIFY(!animation->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(comments().size(), posted + 1, 30000);
        // The mark tells an answer given by the program from a comment the user typed.
        QCOMPARE(partBody(comments().last(), QStringLiteral("autoReply")), QStringLiteral("1"));
        // The part named "raw" holds JSON as text, so it is parsed a second time after the request
        // itself. The reply repeats the engineer's request, by which the answer can be matched to
        // it.
        const QJsonObject raw = QJsonDocument::fromJson(partBody(comments().last(), QStringLiteral("raw")).toUtf8()).object();
        QCOMPARE(raw["reply"]["require"]["name"].toString(), QStringLiteral("game server"));
        screenshotWhen(QStringLiteral("repair-ping-answered"), [] { return true; });
        checkReadable();
    }

    // A ping whose answer the service refuses: the row says it could not
    // be sent, and nothing is posted again.
    void pingAnswerRefused()
    {
        openTicket();
        if (QTest::currentTestFailed())
            return;
        // The tool is shared with the step before, whose delay would otherwise still apply.
        m_tools.setSleep(0);
        const int before = rowCount();
        const int posted = comments().size();
        // Set before the event is added, since the ping starts on its own and its answer could
        // arrive before a later call took effect. The pattern matches paths that end in
        // "/comment".
        m_fixture.service().setNextReply({{"path", "/comment$"}, {"status", 403}, {"body", "{}"}});
        m_fixture.service().addEngineerEvent(
            m_ticketId, {{"message", "Once more, please."},
                         {"raw", QJsonObject{{"require", QJsonArray{QJsonObject{{"type", "ping"},
                                                                                {"name", "login server"},
                                                                                {"ip", "127.0.0.1"},
                                                                                {"foreground", true}}}}}}});
        waitForRows(before + 1);
        QQuickItem *status = first(lastRow(), "statusText");
        QVERIFY(status);
        QTRY_COMPARE_WITH_TIMEOUT(status->property("text").toString(),
                                  text("URepairInfoItem", "The test results could not be sent"), 30000);
        // The refused attempt is itself in the log, so one more comment is right. A second attempt
        // would raise the count to posted + 2.
        QCOMPARE(comments().size(), posted + 1);
        checkLastRowShown();
        screenshotWhen(QStringLiteral("repair-ping-refused"), [] { return true; });
        checkReadable();
    }

    // Remote support the engineer asks for: downloaded with progress, run
    // once the user presses "Execute", its window captured and posted.
    void remoteSupport()
    {
        openTicket();
        if (QTest::currentTestFailed())
            return;
        // The process id keeps the program's name apart from other files and from another run of
        // the tests at the same time.
        m_programName = QStringLiteral("Remotewindow%1").arg(QCoreApplication::applicationPid());
        const QVariantMap program = m_remote.serveWindowProgram(m_programName);
        QVERIFY(!program.value("url").toString().isEmpty());
        // Slow enough to watch the download's progress.
        const QString url = program.value("url").toString() + QStringLiteral("&pace=250");
        const int before = rowCount();
        const int posted = comments().size();
        askForRemoteSupport(QStringLiteral("We would like to look at your screen."), url,
                            program.value("hash").toString());
        waitForRows(before + 1);
        QQuickItem *row = lastRow();
        QQuickItem *panel = first(row, "remotePanel");
        QVERIFY(panel);
        QQuickItem *progress = first(panel, "progressBar");
        // Between a tenth and nine tenths the bar is plainly neither empty nor full. The same test
        // is used for the wait and again for the screenshot, as the download goes on between them.
        const auto midway = [progress] {
            const qreal fraction = progress->property("fraction").toReal();
            return progress->isVisible() && fraction > 0.1 && fraction < 0.9;
        };
        QTRY_VERIFY_WITH_TIMEOUT(midway(), 30000);
        // The conversation follows the new row down.
        checkLastRowShown();
        screenshotWhen(QStringLiteral("repair-remote-download"), midway);
        checkPanelLayout(panel);
        QTRY_COMPARE_WITH_TIMEOUT(first(panel, "tipText")->property("text").toString(),
                                  text("UTeamviewerExplanationPage", "Download finish"), 30000);

        // Offered with its file and host, and not run before the press.
        QQuickItem *button = first(panel, "controlButton");
        // The button is offered only after the download, so its text is not compared until it is
        // visible.
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(button->property("text").toString(), text("UTeamviewerExplanationPage", "Execute"));
        checkSource(panel, m_programName, QStringLiteral("127.0.0.1"));
        screenshotWhen(QStringLiteral("repair-remote-execute-offered"), [button] { return button->isVisible(); });
        checkPanelLayout(panel);
        // Counted before the press: although the engineer asked for automatic execution, nothing
        // may be running yet.
        QCOMPARE(m_remote.runningPrograms(m_programName), 0);
        m_fixture.click(button);

        QQuickItem *tip = first(panel, "executeTip");
        // The process is awaited first and the panel's tip second, so the tip is not taken as the
        // proof that the program runs.
        QTRY_COMPARE_WITH_TIMEOUT(m_remote.runningPrograms(m_programName), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), 30000);
        QCOMPARE(tip->property("text").toString(), text("UTeamviewerExplanationPage", "Remote has been executed"));
        // The download's result, then the captured window.
        QTRY_VERIFY_WITH_TIMEOUT(comments().size() >= posted + 2, 90000);
        // The log is read once and indexed from the count taken at the start: all[posted] is the
        // answer about the download and all[posted + 1] carries the captured window.
        const QJsonArray all = comments();
        const QJsonValue answer = all[posted];
        const QJsonObject raw = QJsonDocument::fromJson(partBody(answer, QStringLiteral("raw")).toUtf8()).object();
        QCOMPARE(raw["reply"]["message"].toString(), text("URepairItem", "Downloading remote is finished"));
        QCOMPARE(raw["reply"]["require"]["type"].toString(), QStringLiteral("remote"));
        // The file name is fixed and does not depend on the program's own name.
        QVERIFY(hasFile(all[posted + 1], QStringLiteral("Teamviewer.png")));
        screenshotWhen(QStringLiteral("repair-remote-executed"), [] { return true; });
        checkPanelLayout(panel);
    }

    // The user's own file of the program's name is left alone: the program
    // is fetched beside it and run from there.
    void remoteSupportBesideUsersFile()
    {
        openTicket();
        if (QTest::currentTestFailed())
            return;
        m_staleName = QStringLiteral("helper%1.sh").arg(QCoreApplication::applicationPid());
        // The script does nothing but create an empty file with ".ran" added to its name, in the
        // directory it is run in. That file is the proof that it ran.
        const QString content = QStringLiteral("#!/bin/sh\n: > %1.ran\n").arg(m_staleName);
        // The file must lie there before the engineer asks, or the download would find its name
        // free.
        QVERIFY(m_remote.writeHomeFile(m_staleName, QStringLiteral("the user's own file\n")));
        const int before = rowCount();
        // The checksum is that of the served content and not of the user's file with the same
        // name.
        askForRemoteSupport(QStringLiteral("Please run our helper."), m_remote.serve(m_staleName, content),
                            m_remote.md5(content));
        waitForRows(before + 1);
        QQuickItem *panel = first(lastRow(), "remotePanel");
        QVERIFY(panel);
        QQuickItem *button = first(panel, "controlButton");
        // Visibility alone is not enough here: the button must also carry the text that offers
        // execution, which tells that the download is complete.
        QTRY_VERIFY_WITH_TIMEOUT(button->isVisible()
                                     && button->property("text").toString() == text("UTeamviewerExplanationPage", "Execute"),
                                 30000);
        // Where the conversation came to rest after the new row.
        checkLastRowShown();
        m_fixture.click(button);
        // The marker is named after the original file, because the script's content has that name
        // written into it, even when it is stored under the name with "-1".
        QTRY_VERIFY_WITH_TIMEOUT(m_remote.homeFileExists(m_staleName + QStringLiteral(".ran")), 30000);
        QQuickItem *tip = first(panel, "executeTip");
        QTRY_VERIFY(tip->isVisible());
        QCOMPARE(first(panel, "tipText")->property("text").toString(),
                 text("UTeamviewerExplanationPage", "Download finish"));
        QVERIFY(m_remote.homeFileExists(QString(m_staleName).replace(QStringLiteral(".sh"), QStringLiteral("-1.sh"))));
        // Compared byte for byte, so neither replacing the user's file nor adding to it would go
        // unnoticed.
        QCOMPARE(TestFiles::readFile(QDir::home().filePath(m_staleName)), QByteArray("the user's own file\n"));
        checkLastRowShown();
        screenshotWhen(QStringLiteral("repair-remote-beside-users-file"), [tip] { return tip->isVisible(); });
        checkPanelLayout(panel);
    }

    // A program offered over plain HTTP by another host than the service's
    // is refused: the panel says so, nothing is fetched or run, and the
    // engineer learns that it failed.
    void remoteSupportRefused()
    {
        openTicket();
        if (QTest::currentTestFailed())
            return;
        const QString name = QStringLiteral("refused%1.sh").arg(QCoreApplication::applicationPid());
        const QString content = QStringLiteral("#!/bin/sh\n: > %1.ran\n").arg(name);
        // The local server's own address, by another name than the service's.
        const QString url = m_remote.serve(name, content).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        // Cleared after the program has been put up for download, so that whatever is logged from
        // here on would be an attempt to fetch it.
        m_remote.clearRequests();
        const int before = rowCount();
        const int posted = comments().size();
        askForRemoteSupport(QStringLiteral("Please run our helper."), url, m_remote.md5(content));
        waitForRows(before + 1);
        QQuickItem *panel = first(lastRow(), "remotePanel");
        QVERIFY(panel);
        QQuickItem *tipText = first(panel, "tipText");
        QTRY_COMPARE_WITH_TIMEOUT(tipText->property("text").toString(),
                                  text("UTeamviewerExplanationPage", "Download refused: not a secure address"), 30000);
        // Neither a button nor a tip: the user is given no way to run the refused program.
        QVERIFY(!first(panel, "controlButton")->isVisible());
        QVERIFY(!first(panel, "executeTip")->isVisible());
        // The source stays visible after the refusal, so the user can see which host was turned
        // down.
        checkSource(panel, name, QStringLiteral("localhost"));
        // Among what the earlier steps' captures may post meanwhile.
        const auto answer = [&] {
            // The answer is found by the program's address and not by its position, which other
            // posts could shift. An empty object means that it has not arrived yet, and the wait
            // below tries again.
            const QJsonArray all = comments();
            for (int i = posted; i < all.size(); ++i) {
                const QJsonObject reply =
                    QJsonDocument::fromJson(partBody(all[i], QStringLiteral("raw")).toUtf8()).object()["reply"].toObject();
                if (reply["require"]["file"].toString() == url)
                    return reply;
            }
            return QJsonObject();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!answer().isEmpty(), 30000);
        // The result is JSON kept as a string inside the reply, so it is compared as text,
        // including its spacing.
        QCOMPARE(answer()["result"].toString(), QStringLiteral(R"({"timeused": 0,"retry":0,"success": false})"));
        checkLastRowShown();
        screenshotWhen(QStringLiteral("repair-remote-refused"), [] { return true; });
        checkPanelLayout(panel);
        // An empty log proves that the address was judged before any connection was made to it.
        QCOMPARE(m_remote.requests(), QStringList());
        QVERIFY(!m_remote.homeFileExists(name));
        QVERIFY(!m_remote.homeFileExists(name + QStringLiteral(".ran")));
    }

    // A filing whose answer came after the time-out: the next check finds
    // the ticket among this machine's recent ones, the user is told its
    // number once the box on show has gone, and the list shows it.
    void lostFilingShown()
    {
        URepairController *controller = URepairController::instance();
        StandInService &service = m_fixture.service();
        // Counted at the service, because the program does not know yet whether its filing got
        // through.
        const int ticketsBefore = service.control("GET", QStringLiteral("/tickets")).toArray().size();
        // The program gives up after 1 while the service holds its answer for 3, so the ticket is
        // created but its number does not reach the program.
        controller->apiManager()->setTimeout(1);
        service.setNextReply({{"method", "POST"}, {"path", "^/api/v1/troubleshooting$"}, {"hold", 3}});
        controller->addRepair(2, 5, QString(), QStringLiteral("lost"), QStringLiteral("player_1"),
                              QStringLiteral("http://www.example.com/game"), {});
        QQuickItem *box = m_fixture.item(QStringLiteral("messageBox"));
        const QString timedOut = text("UErrorMessage", "Connection timeout, please try again later");
        QTRY_COMPARE_WITH_TIMEOUT(box->property("text").toString(), timedOut, 30000);
        // Restored at once, since the controller is shared and the checks that follow need their
        // answers to arrive.
        controller->apiManager()->setTimeout(30);
        // The filing must be over on the program's side before the service is asked what became of
        // it.
        QTRY_VERIFY(!controller->isFiling());
        QTRY_COMPARE_WITH_TIMEOUT(service.control("GET", QStringLiteral("/tickets")).toArray().size(),
                                  ticketsBefore + 1, 30000);
        // The newest ticket stands last in the service's own list, which makes this the number of
        // the lost filing.
        const QString id = service.control("GET", QStringLiteral("/tickets")).toArray().last()[QStringLiteral("id")].toString();

        // Found while the time-out's box is up: that box keeps its place.
        auto *checker = m_fixture.item(QStringLiteral("repairEditor"))->findChild<URepairOrderChecker *>();
        QVERIFY(checker);
        checker->periodicCheckTask();
        // The ticket reaches the controller's list while the time-out's box is still open, so the
        // news has to wait its turn behind that box.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->repairItemList().isEmpty() && controller->repairItemList().first()->id() == id,
                                 30000);
        QCOMPARE(box->property("text").toString(), timedOut);
        m_fixture.click(first(box, "cancelButton"));
        const QString told = text("main", "Your ticket %1 was received").arg(id);
        // Closing the first box lets the waiting message through; its text names the number found
        // above.
        QTRY_COMPARE_WITH_TIMEOUT(box->property("text").toString(), told, 10000);
        QTRY_VERIFY(box->isVisible());
        const QRect boxArea = m_fixture.rectOf(box);
        // Here the picture itself is judged: once more than half of the box's area is white, it
        // has faded in.
        m_fixture.screenshotWhen(QStringLiteral("repair-lost-filing-told"), [&](const QImage &image) {
            return WindowFixture::count(image, boxArea, Qt::white) > boxArea.width() * boxArea.height() / 2;
        });
        m_fixture.verifyReadable(box);
        m_fixture.click(first(box, "cancelButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.item(QStringLiteral("mask"))->isVisible(), 10000);
        // Told once: the next check finds it listed.
        QSignalSpy listed(checker, &URepairOrderChecker::recentRepairsListed);
        checker->periodicCheckTask();
        QVERIFY(listed.wait(30000));
        // The list has been received by now, and a second message would appear within this short
        // wait.
        QTest::qWait(300);
        QVERIFY(!box->isVisible());

        // The list shows it first; the store keeps it for the next start.
        const QString list = QStringLiteral("qrc:/repair/URepairList.qml");
        // Three starting points lead to the list. From a ticket's page the back button goes there,
        // from the start page its button does, and on the list itself no click is needed.
        if (m_fixture.shownPage() == QLatin1String("qrc:/repair/URepairInfo.qml"))
            m_fixture.click(part("backButton"));
        else if (m_fixture.shownPage() != list)
            m_fixture.click(m_fixture.pageItem(QStringLiteral("repairInquiryButton")));
        QTRY_COMPARE(m_fixture.shownPage(), list);
        QTRY_VERIFY(m_fixture.slideFinished());
        // The rows are fetched again on each try, because loading the list may replace them. The
        // check for an empty list comes first and guards the call of first() behind it.
        QTRY_VERIFY_WITH_TIMEOUT(!items(page(), QStringLiteral("repairRow")).isEmpty()
                                     && first(items(page(), QStringLiteral("repairRow")).first(), "id")
                                                ->property("text").toString() == id,
                                 30000);
        screenshotWhen(QStringLiteral("repair-list-lost-filing"), [&] { return !part("loading")->isVisible(); });
        checkReadable();
        // Read from the store and not from the window, to show that the ticket was written and is
        // not merely listed in memory.
        const QList<RecentTroubleshooting> stored = ServiceFixture::storedTickets();
        QVERIFY(std::any_of(stored.cbegin(), stored.cend(),
                            [&id](const RecentTroubleshooting &entry) { return entry.id == id; }));
    }
};

// Creates the application object and runs the private slots in the order they are declared, which
// the steps sharing one window depend on.
QTEST_MAIN(TestWindowRepair)
#include "tst_windowrepair.moc"

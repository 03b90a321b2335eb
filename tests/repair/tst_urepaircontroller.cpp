/*
 * Drives URepairController against a local service and the local ticket store: filing, looking up,
 * restoring and recovering tickets, and exchanging messages and pictures on them. Before each slot
 * the service is reset, the store cleared and a new controller made. A slot prepares the service's
 * next reply, calls the controller or emits an item's signal, waits for the outcome, and compares
 * the item, the requests the service recorded and the stored tickets. Replies must be prepared
 * before the call they are meant for, and a file dialog's answer before the signal that opens it.
 */
#include "bbrowserpath.h"
#include "bstorage.h"
#include "servicefixture.h"
#include "smallfilesystem.h"
#include "testfiles.h"
#include "ucatalogues.h"
#include "uerrorcode.h"
#include "uhelvaneapimanager.h"
#include "uhelvanenetworkreply.h"
#include "uloadrepairs.h"
#include "umessageitem.h"
#include "uqmltypes.h"
#include "urepaircontroller.h"
#include "urepairitem.h"
#include "uscreenshotcontroler.h"
#include "umachineidentity.h"
#include "urepairorderchecker.h"

#include <QApplication>
#include <QFileDialog>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QtTest>

#include <algorithm>
#include <functional>

// The service and the folder for files last for the whole run, the controller for one slot. Two
// slots replace m_controller themselves to imitate a new start, so no pointer to a controller or
// its items may be kept across slots.
class TestURepairController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filingListsFiveNewestFirst();
    void filingFails();
    void filedTicketThatCannotBeRead();
    void filingUnderWay_data();
    void filingUnderWay();
    void storeThatCannotBeWrittenIsToldOnce();
    void lookupByNumber();
    void lookupOfStoredTicketUsesItsToken();
    void lookupFails();
    void repliesThatAreNoAnswer();
    void tokensOnEveryTicketCall();
    void eventsFetchedWhenReading();
    void eventFetchNeedsItemAndTime();
    void userMessageFailsAndIsResent();
    void resendWaitsForARead();
    void pictures_data();
    void pictures();
    void pictureFromDialog();
    void screenshot_data();
    void screenshot();
    void droppedItemWaitsForItsAutomaticAnswer();
    void saveImage();
    void saveImageAs_data();
    void saveImageAs();
    void saveImageStartsInPictures();
    void restoreStoredTickets();
    void restoringKeepsOneLoader();
    void postThatTimedOutIsNotRepeated_data();
    void postThatTimedOutIsNotRepeated();
    void copyBeforeThePostsAnswerShownOnce();
    void conversationInServiceOrder();
    void storedTicketThatCannotBeRead();
    void lookupMendsListedTicket();
    void filingFirstKeepsStoredTickets();
    void lookupKeepsStoredToken();
    void lostFilingFound_data();
    void lostFilingFound();
    void appendRepairItem();
    void readFromQml();

private:
    URepairItem *file(const QString &message = QString());
    URepairItem *lookUp(const QString &id);
    // A file of that size; a picture starts as a PNG does, the rest is zeros.
    QString writeFile(const QString &name, qint64 size, bool picture = true);
    // A 40 × 30 yellow picture with a red square in its corner, shown in view,
    // which owns it; null when it cannot be shown.
    static QQuickItem *showPicture(QQuickView &view);
    // Answers the next modal file dialog.
    static void answerFileDialog(const std::function<void(QFileDialog *)> &answer);
    static void choose(QFileDialog *dialog, const QString &path);

    ServiceFixture m_fixture;
    URepairController *m_controller = nullptr;
    QTemporaryDir m_files;
};

namespace {

// Keeps the order of the list, so comparing two results checks the newest-first order as well as
// the content.
QStringList idsOf(const QList<URepairItem *> &items)
{
    QStringList ids;
    for (const URepairItem *item : items)
        ids << item->id();
    return ids;
}

// Gives an empty object when no part has that name. Its "size" then reads as 0, which screenshot()
// relies on for an answer posted without a picture.
QJsonObject partNamed(const QJsonObject &request, const QString &name)
{
    for (const QJsonValue &part : request.value("parts").toArray()) {
        if (part.toObject().value("name").toString() == name)
            return part.toObject();
    }
    return QJsonObject();
}

// Automatic answers are children of the item but do not appear in messageItems(), so the object
// tree is the way to find them.
QList<UMessageItem *> automaticMessages(const URepairItem *item)
{
    QList<UMessageItem *> found;
    for (UMessageItem *message : item->findChildren<UMessageItem *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (message->user() == UMessageItem::TestingTool)
            found << message;
    }
    return found;
}

int automaticMessagesOf(const URepairItem *item)
{
    return automaticMessages(item).size();
}

// Whether a failed automatic answer waits to be posted again.
bool waitsToPostAgain(const UMessageItem *answer)
{
    // An answer without a timer counts as not waiting, so this can be polled before the failed
    // post has come back.
    const auto *timer = answer->findChild<QTimer *>();
    return timer && timer->isActive();
}

// Ends that wait at once.
bool postAgainNow(UMessageItem *answer)
{
    auto *timer = answer->findChild<QTimer *>();
    if (!timer || !timer->isActive())
        return false;
    // Stopped first, or the timer would fire once more and post a second time. The signal is
    // invoked by name because QTimer declares timeout as private, so it cannot be emitted from
    // outside.
    timer->stop();
    return QMetaObject::invokeMethod(timer, "timeout");
}

// In milliseconds, and an upper bound only: the waits that use it end as soon as their condition
// holds. Where a test expects nothing to happen, it waits a fixed 300 instead, as there is no
// signal to wait for.
const int Patience = 60000;

} // namespace

void TestURepairController::initTestCase()
{
    QVERIFY(m_fixture.service().isRunning());
    QVERIFY(m_files.isValid());
    // Registered so that the signal spies can record these pointers as arguments and hand them
    // back through value<>().
    qRegisterMetaType<URepairItem *>();
    qRegisterMetaType<UMessageItem *>();
}

void TestURepairController::init()
{
    // The service and the store are emptied before the controller is made, so it cannot pick up a
    // ticket, a prepared reply or a recorded request of the slot before.
    m_fixture.service().reset();
    ServiceFixture::clearStore();
    m_controller = new URepairController;
}

void TestURepairController::cleanup()
{
    // Deletes whichever controller is current, which may be the one a slot made in place of the
    // first.
    delete m_controller;
    m_controller = nullptr;
}

// Files one ticket and returns the item that addRepairSuccess carries, or null when that signal
// does not come in time. A refused filing emits addRepairFail instead and would use up the whole
// wait, so slots that expect a refusal call addRepair() themselves. A dropped item gets deleted,
// so hold it in a QPointer when more filings follow.
URepairItem *TestURepairController::file(const QString &message)
{
    QSignalSpy success(m_controller, &URepairController::addRepairSuccess);
    m_controller->addRepair(2, 0, "user@example.com", message, "player", "http://example.com/",
                            QVariantMap{{"cpu", 12}});
    if (!success.wait(Patience))
        return nullptr;
    return success.first().first().value<URepairItem *>();
}

// As with file(), a failed look-up is seen here only as a wait that runs out. Slots that expect a
// failure call getRepair() and watch getRepairFail.
URepairItem *TestURepairController::lookUp(const QString &id)
{
    QSignalSpy success(m_controller, &URepairController::getRepairSuccess);
    m_controller->getRepair(id);
    if (!success.wait(Patience))
        return nullptr;
    return success.first().first().value<URepairItem *>();
}

// Returns a null string when the file cannot be made. Opening for writing empties an earlier file
// of the same name, so data rows can reuse names in the shared folder. The signature is written
// first and resize() then sets the exact length, which lets a test hit the size limit to the byte.
QString TestURepairController::writeFile(const QString &name, qint64 size, bool picture)
{
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || (picture && file.write("\x89PNG\r\n\x1a\n", 8) != 8)
        || !file.resize(size))
        return QString();
    return file.fileName();
}

QQuickItem *TestURepairController::showPicture(QQuickView &view)
{
    QQmlComponent component(view.engine());
    component.setData("import QtQuick 2.15\n"
                      "Rectangle { width: 40; height: 30; color: '#ffff00'\n"
                      "  Rectangle { width: 10; height: 10; color: '#ff0000' } }",
                      QUrl());
    // create() gives an object without an owner; each return below must either have passed it on
    // or have nothing to pass.
    auto *picture = qobject_cast<QQuickItem *>(component.create());
    if (!picture) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    // Two different parents: the first makes the view's content item the owner, the second puts
    // the picture into the scene so that it is drawn.
    picture->setParent(view.contentItem());
    picture->setParentItem(view.contentItem());
    view.resize(100, 100);
    view.show();
    return QTest::qWaitForWindowExposed(&view) ? picture : nullptr;
}

// A modal dialog blocks the code that opens it in an event loop of its own, so the answer has to
// be scheduled before. The timer fires inside that loop. If no file dialog is up yet, it schedules
// itself again, every 50 ms until one appears. The function is captured by value because the
// caller's object may be gone by then.
void TestURepairController::answerFileDialog(const std::function<void(QFileDialog *)> &answer)
{
    QTimer::singleShot(50, [answer] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            answerFileDialog(answer);
            return;
        }
        answer(dialog);
    });
}

void TestURepairController::choose(QFileDialog *dialog, const QString &path)
{
    // The dialog leaves the name field alone while it has the focus.
    if (QWidget *focus = dialog->focusWidget())
        focus->clearFocus();
    dialog->selectFile(path);
    // Makes sure that the dialog took the path before it is accepted; otherwise a later check
    // would fail far from the cause.
    QCOMPARE(dialog->selectedFiles(), QStringList{path});
    // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog *>(dialog)->accept();
}

void TestURepairController::filingListsFiveNewestFirst()
{
    QStringList order;
    connect(m_controller, &URepairController::repairItemAdded, this, [&order] { order << "added"; });
    connect(m_controller, &URepairController::addRepairSuccess, this, [&order] { order << "success"; });
    QSignalSpy fail(m_controller, &URepairController::addRepairFail);

    QList<QPointer<URepairItem>> filed;
    QStringList ids;
    // One ticket more than the list holds. Prepending builds the expected order: after six rounds
    // ids runs from the sixth ticket to the first, and mid(0, 5) leaves out the first.
    for (int i = 0; i < 6; ++i) {
        URepairItem *item = file();
        QVERIFY(item);
        filed << item;
        ids.prepend(item->id());
        QCOMPARE(m_controller->addRepairItem(), item);
        QCOMPARE(item->token(), m_fixture.tokenOf(item->id()));
        QVERIFY(!item->createTime().isEmpty());
        QVERIFY(item->reloadTimer()->isActive());
    }
    // The list has to be up to date before addRepairSuccess tells anybody, so "added" comes first.
    QCOMPARE(order.mid(0, 2), (QStringList{"added", "success"}));
    QCOMPARE(fail.count(), 0);
    QCOMPARE(idsOf(m_controller->repairItemList()), ids.mid(0, 5));
    QCOMPARE(m_controller->repairItemList().first(), filed.last().data());

    // The dropped one had nothing left to post: it stops and goes.
    QTRY_VERIFY(filed.first().isNull());

    QStringList stored;
    for (const RecentTroubleshooting &entry : ServiceFixture::storedTickets()) {
        stored << entry.id;
        // The store keeps the same five in the same order, each with the token the service gave
        // out. Without it a later start could not read the ticket as its owner.
        QCOMPARE(entry.token, m_fixture.tokenOf(entry.id));
    }
    QCOMPARE(stored, ids.mid(0, 5));
}

void TestURepairController::filingFails()
{
    // The pattern ends after "troubleshooting", so it matches the filing itself and not the calls
    // on a single ticket.
    m_fixture.service().replyNext(400, R"({"error":3002})", "/troubleshooting$");
    QSignalSpy fail(m_controller, &URepairController::addRepairFail);
    QSignalSpy error(m_controller, &URepairController::error);
    QSignalSpy success(m_controller, &URepairController::addRepairSuccess);
    m_controller->addRepair(2, 0, "", "", "player", "http://example.com/", {});
    QVERIFY(fail.wait(Patience));
    QCOMPARE(error.count(), 1);
    // The code is taken from the body of the service's answer, not from the HTTP status 400.
    QCOMPARE(error.first().first().toInt(), 3002);
    QCOMPARE(success.count(), 0);
    QVERIFY(m_controller->repairItemList().isEmpty());
}

void TestURepairController::filedTicketThatCannotBeRead()
{
    // Limited to GET on one ticket: the filing goes through, and the read that follows it fails.
    // The ticket then exists at the service, so this must count as a success with little known,
    // not as a failed filing.
    m_fixture.service().setNextReply({{"method", "GET"}, {"path", "/troubleshooting/[^/]+$"},
                                      {"status", 500}, {"body", "{}"}});
    QSignalSpy fail(m_controller, &URepairController::addRepairFail);
    QSignalSpy error(m_controller, &URepairController::error);
    URepairItem *item = file();
    QVERIFY(item);
    const QJsonObject ticket = m_fixture.service().ticket(item->id());
    QVERIFY(!ticket.isEmpty());
    QCOMPARE(item->token(), ticket.value("token").toString());
    // The creation time comes with a read, so an empty one shows that the item holds nothing but
    // its id and token.
    QVERIFY(item->createTime().isEmpty());
    QCOMPARE(m_controller->repairItemList(), QList<URepairItem *>{item});
    QCOMPARE(fail.count(), 0);
    QCOMPARE(error.count(), 0);

    // Its reloads fill it in.
    QVERIFY(item->reloadTimer()->isActive());
    // Setting the interval of a running timer restarts it, so the next reload comes after 50 ms
    // and the test need not sit through the regular interval.
    item->reloadTimer()->setInterval(50);
    QTRY_VERIFY_WITH_TIMEOUT(!item->createTime().isEmpty(), Patience);
    QCOMPARE(item->statusCode(), 1);
}

void TestURepairController::filingUnderWay_data()
{
    QTest::addColumn<QJsonObject>("treatment");
    QTest::addColumn<bool>("listed");
    QTest::newRow("answered") << QJsonObject() << true;
    QTest::newRow("refused") << QJsonObject{{"path", "/troubleshooting$"}, {"status", 400}, {"body", R"({"error":3002})"}}
                             << false;
    // Only the read after the filing fails here, so the ticket is listed all the same and the
    // filing has to end.
    QTest::newRow("filed, not readable")
        << QJsonObject{{"method", "GET"}, {"path", "/troubleshooting/[^/]+$"}, {"status", 500}, {"body", "{}"}} << true;
}

// A filing counts from its send until its ticket is listed or the send
// fails; the ticket is kept before anything else hears of it.
void TestURepairController::filingUnderWay()
{
    QFETCH(QJsonObject, treatment);
    QFETCH(bool, listed);
    if (!treatment.isEmpty())
        m_fixture.service().setNextReply(treatment);
    QSignalSpy success(m_controller, &URepairController::addRepairSuccess);
    QSignalSpy fail(m_controller, &URepairController::addRepairFail);
    // Starts as true, so the check at the end also fails when repairItemAdded is never emitted.
    bool filingWhenListed = true;
    connect(m_controller, &URepairController::repairItemAdded, this,
            [&] { filingWhenListed = m_controller->isFiling(); });

    QVERIFY(!m_controller->isFiling());
    m_controller->addRepair(2, 0, "", "", "player", "http://example.com/", {});
    QVERIFY(m_controller->isFiling());
    // addRepair() sends at once, so its network reply already exists as a child of the controller.
    // The controller is new, so there is no other to confuse it with.
    auto *post = m_controller->findChild<UHelvaneNetworkReply *>();
    QVERIFY(post);
    QString answeredId;
    bool keptWhenAnswered = false;
    bool filingWhenAnswered = false;
    // Connected after addRepair() returned, so slots the controller connected to this signal
    // before that run first. What is read here is the state that any later listener would find.
    connect(post, &UHelvaneNetworkReply::addTroubleshootingSuccess, this, [&](const QString &id) {
        answeredId = id;
        // value(0) gives a blank entry when nothing is stored, so a missing ticket shows as a
        // failed comparison and not as a crash.
        keptWhenAnswered = ServiceFixture::storedTickets().value(0).id == id;
        filingWhenAnswered = m_controller->isFiling();
    });

    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isFiling(), Patience);
    QCOMPARE(success.count(), listed ? 1 : 0);
    QCOMPARE(fail.count(), listed ? 0 : 1);
    if (!listed) {
        QVERIFY(answeredId.isEmpty());
        return;
    }
    QVERIFY(keptWhenAnswered);
    // At the moment of the answer the filing still counts as under way; it ends when the ticket is
    // listed, which is why filingWhenListed must be false.
    QVERIFY(filingWhenAnswered);
    QVERIFY(!filingWhenListed);
    QCOMPARE(idsOf(m_controller->repairItemList()), QStringList{answeredId});
}

void TestURepairController::storeThatCannotBeWrittenIsToldOnce()
{
    ServiceFixture::clearStore();
    // A small file system at the data path, so the disk can be filled without touching the
    // machine's own.
    SmallFileSystem disk(BBrowserPath::instance()->dataPath());
    // Mounting needs rights that an ordinary run may lack; the slot is then skipped, not failed.
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("needs a file system of its own (root): ") + SmallFileSystem::error()));
    QStringList order;
    connect(m_controller, &URepairController::addRepairSuccess, this, [&order] { order << "filed"; });
    connect(m_controller, &URepairController::getRepairSuccess, this, [&order] { order << "found"; });
    connect(m_controller, &URepairController::error, this,
            [&order](int code, const QString &message) { order << QStringLiteral("%1 %2").arg(code).arg(message); });
    const QString told = QStringLiteral("%1 The ticket could not be saved: the disk is full or the data folder "
                                        "cannot be written. Free some disk space.")
                             .arg(UErrorCode::StoreWriteFailed);

    QStringList ids;
    ids << file()->id();
    // From here on the store cannot be written. Two filings and one look-up follow, and each still
    // succeeds for the user.
    QVERIFY(disk.fill());
    ids << file()->id();
    ids << file()->id();
    const QString lookedUp = m_fixture.addTicket().value("id").toString();
    QVERIFY(lookUp(lookedUp));
    ids << lookedUp;
    // The first "filed" was written normally. The second meets the full disk and is followed by
    // the message; the third filing and the look-up meet it too but stay silent.
    QCOMPARE(order, (QStringList{"filed", "filed", told, "filed", "found"}));

    QVERIFY(disk.release());
    ids << file()->id();
    // Five entries before and one "filed" now. A second warning, or a failure after the space came
    // back, would make it more or fewer.
    QCOMPARE(order.size(), 6);

    // What the next start finds: the file alone, not what Qt's settings
    // cache of this process may still hold unwritten.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The copy has another path, and QSettings shares cached values by file, so reading the copy
    // shows what is really on the disk.
    QTemporaryDir copy;
    QVERIFY(QFile::copy(BStorage::instance()->filePath(), copy.filePath("storage.ini")));
    QSettings store(copy.filePath("storage.ini"), QSettings::IniFormat);
    store.beginGroup(QStringLiteral("Troubleshooting"));
    // All five tickets, including the three made while the disk was full: the write that succeeded
    // caught up on those that had failed.
    QCOMPARE(store.value("count").toInt(), 5);
    // In the file, number 1 is the oldest ticket, so id_1 matches ids.at(0). storedTickets() gives
    // the newest first, hence the reversal below.
    for (int entry = 1; entry <= 5; ++entry)
        QCOMPARE(store.value(QStringLiteral("id_%1").arg(entry)).toString(), ids.at(entry - 1));
    std::reverse(ids.begin(), ids.end());
    QStringList stored;
    for (const RecentTroubleshooting &entry : ServiceFixture::storedTickets()) {
        stored << entry.id;
        // The ticket that was looked up has no token, as the client knew nothing but its number.
        QCOMPARE(entry.token, entry.id == lookedUp ? QString() : m_fixture.tokenOf(entry.id));
    }
    QCOMPARE(stored, ids);
}

void TestURepairController::lookupByNumber()
{
    const QString id = m_fixture.addTicket({{"status", 4}}).value("id").toString();
    QSignalSpy finded(m_controller, &URepairController::repairItemfinded);
    URepairItem *item = lookUp(id);
    QVERIFY(item);
    QCOMPARE(finded.count(), 1);
    QCOMPARE(m_controller->findRepairItem(), item);
    QCOMPARE(item->id(), id);
    QCOMPARE(item->statusCode(), 4);
    // Someone who has just the number gets the ticket without a token, and the request must not
    // carry that parameter either. isNull() tells a parameter left out from one sent empty.
    QVERIFY(item->token().isEmpty());
    QCOMPARE(m_controller->repairItemList(), QList<URepairItem *>{item});
    QCOMPARE(ServiceFixture::storedTickets().size(), 1);
    QCOMPARE(ServiceFixture::storedTickets().first().id, id);
    QVERIFY(ServiceFixture::parameter(m_fixture.requestsTo("GET", "/troubleshooting/" + id).first().toObject(),
                                      "token").isNull());

    // A listed ticket is handed back as it is, with what the service now says.
    m_fixture.service().updateTicket(id, {{"status", 7}});
    URepairItem *again = lookUp(id);
    // The same object comes back, updated in place. Anything that already shows the item, such as
    // a page, stays valid, and neither the list nor the store gets a second entry.
    QCOMPARE(again, item);
    QCOMPARE(finded.count(), 2);
    QCOMPARE(item->statusCode(), 7);
    QCOMPARE(m_controller->repairItemList(), QList<URepairItem *>{item});
    QCOMPARE(m_controller->findChildren<URepairItem *>().size(), 1);
    QCOMPARE(ServiceFixture::storedTickets().size(), 1);

    // Nothing to look up.
    QSignalSpy success(m_controller, &URepairController::getRepairSuccess);
    QSignalSpy fail(m_controller, &URepairController::getRepairFail);
    m_fixture.service().clearRequests();
    // An empty number is dropped without a signal or a request. As nothing announces that, the
    // test waits a moment and then checks that all counts are still zero.
    m_controller->getRepair(QString());
    QTest::qWait(300);
    QCOMPARE(success.count() + fail.count(), 0);
    QVERIFY(m_fixture.service().requests().isEmpty());
}

void TestURepairController::lookupOfStoredTicketUsesItsToken()
{
    const QString id = m_fixture.addStoredTicket();
    // getRepairs() has not been called, so the token can only come from the store, consulted
    // during the look-up.
    URepairItem *item = lookUp(id);
    QVERIFY(item);
    QCOMPARE(item->token(), m_fixture.tokenOf(id));
    QCOMPARE(ServiceFixture::storedTickets().size(), 1);
}

void TestURepairController::lookupFails()
{
    QSignalSpy fail(m_controller, &URepairController::getRepairFail);
    QSignalSpy error(m_controller, &URepairController::error);
    // The service has no ticket with this number and answers with its own code 3003, which the
    // controller passes on.
    m_controller->getRepair("424242");
    QVERIFY(fail.wait(Patience));
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.first().first().toInt(), 3003);
    QVERIFY(m_controller->repairItemList().isEmpty());
}

// What a proxy or a confused service may answer: a redirect, a page, an
// empty record. None of it is taken for the answer.
void TestURepairController::repliesThatAreNoAnswer()
{
    URepairItem *item = file();
    QVERIFY(item);
    const QString id = item->id();
    StandInService &service = m_fixture.service();
    const QJsonObject redirect{{"Location", "https://example.com/login"}};

    // A reload answered 302 leaves the ticket as it was; the next goes to it.
    service.clearRequests();
    service.setNextReply(
        {{"method", "GET"}, {"path", "/troubleshooting/[^/]+$"}, {"status", 302}, {"headers", redirect}});
    item->reloadTimer()->setInterval(50);
    // The first request gets the redirect, so a second one shows that the reloads went on. It must
    // still name the ticket's id.
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.requestsTo("GET", "/troubleshooting/" + id).size() >= 2, Patience);
    item->reloadTimer()->stop();
    QCOMPARE(item->id(), id);
    // Had the redirect been read as a record without an id, a later reload would have asked for a
    // path that ends in nothing.
    QVERIFY(m_fixture.requestsTo("GET", "/troubleshooting/").isEmpty());

    // A comment answered with a page, or redirected with what reads as a
    // comment's id, is not sent.
    const QList<QJsonObject> commentReplies{
        {{"path", "/comment$"}, {"status", 202}, {"body", "<html>queued</html>"}},
        {{"path", "/comment$"}, {"status", 302}, {"headers", redirect}, {"json", QJsonObject{{"id", 9999}}}},
    };
    for (const QJsonObject &reply : commentReplies) {
        service.setNextReply(reply);
        QSignalSpy error(m_controller, &URepairController::error);
        UMessageItem *message = item->createMessage();
        message->setMessage("are you there?");
        item->sendingMessage(message);
        QTRY_VERIFY_WITH_TIMEOUT(message->sendStatus() != UMessageItem::Sending, Patience);
        QCOMPARE(message->sendStatus(), UMessageItem::Fail);
        // 9999 comes from the redirected body, so finding it in the message would mean that the
        // body had been believed.
        QVERIFY(message->id() != 9999);
        QCOMPARE(error.count(), 1);
        QCOMPARE(error.first().first().toInt(), 0);
    }

    // A look-up answered with an empty record, or redirected with the
    // ticket's own record, finds nothing and stores nothing.
    const QString other = m_fixture.addTicket().value("id").toString();
    const QString path = "/troubleshooting/" + other + "$";
    // The same pair for a look-up: a good status with an empty record, and a complete record under
    // status 301.
    const QList<QJsonObject> lookUpReplies{
        {{"method", "GET"}, {"path", path}, {"status", 200}, {"body", "{}"}},
        {{"method", "GET"}, {"path", path}, {"status", 301}, {"headers", redirect}, {"json", service.ticket(other)}},
    };
    for (const QJsonObject &reply : lookUpReplies) {
        service.setNextReply(reply);
        QSignalSpy fail(m_controller, &URepairController::getRepairFail);
        QSignalSpy found(m_controller, &URepairController::getRepairSuccess);
        m_controller->getRepair(other);
        // Waits for either outcome, so a wrong success ends the wait at once and fails in the next
        // line.
        QTRY_VERIFY_WITH_TIMEOUT(fail.count() + found.count() > 0, Patience);
        QCOMPARE(found.count(), 0);
        QCOMPARE(fail.count(), 1);
        QCOMPARE(idsOf(m_controller->repairItemList()), QStringList{id});
        QCOMPARE(ServiceFixture::storedTickets().size(), 1);
        QCOMPARE(ServiceFixture::storedTickets().first().id, id);
    }
}

void TestURepairController::tokensOnEveryTicketCall()
{
    URepairItem *item = file();
    QVERIFY(item);
    const QString id = item->id();
    const QString token = m_fixture.tokenOf(id);
    // Only the calls below.
    item->reloadTimer()->stop();
    m_fixture.service().clearRequests();

    QSignalSpy content(item, &URepairItem::statusChanged);
    item->reload();
    QVERIFY(content.wait(Patience));

    // Entering the reading state is what triggers the event fetch; no call to the controller is
    // made here.
    item->setReading(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsTo("GET", "/troubleshooting/" + id + "/events").size(), 1,
                              Patience);

    UMessageItem *message = item->createMessage();
    message->setMessage("hello");
    item->sendingMessage(message);
    QTRY_COMPARE_WITH_TIMEOUT(message->sendStatus(), UMessageItem::Success, Patience);

    QSignalSpy closed(item, &URepairItem::isResolvedChanged);
    m_controller->modifyRepairProcessStatus(item);
    QVERIFY(closed.wait(Patience));
    QCOMPARE(item->statusCode(), 6);

    const QJsonArray requests = m_fixture.service().requests();
    // The reload, the event fetch, the comment and the status change. Each was waited for before
    // the next began, so their positions in the record are fixed.
    QCOMPARE(requests.size(), 4);
    for (const QJsonValue &value : requests) {
        const QJsonObject request = value.toObject();
        QString sent = ServiceFixture::parameter(request, "token");
        // The PATCH carries its token in the form body, the other three as a request parameter.
        if (request.value("method").toString() == "PATCH")
            sent = QUrlQuery(request.value("body").toString()).queryItemValue("token");
        QCOMPARE(sent, token);
    }
    // The reload and the event fetch say whether the user reads the ticket.
    QCOMPARE(ServiceFixture::parameter(requests.at(0).toObject(), "reading"), QStringLiteral("0"));
    QCOMPARE(ServiceFixture::parameter(requests.at(1).toObject(), "reading"), QStringLiteral("1"));
}

void TestURepairController::eventsFetchedWhenReading()
{
    URepairItem *item = file("first words");
    QVERIFY(item);
    // The text entered when filing becomes the first message of the conversation, so the
    // engineer's event below is the second.
    QCOMPARE(item->messageItems().size(), 1);
    m_fixture.service().addEngineerEvent(item->id(), {{"message", "we are looking into it"}});

    QSignalSpy insert(item, &URepairItem::insertMessage);
    item->setReading(true);
    QVERIFY(insert.wait(Patience));
    QCOMPARE(item->messageItems().size(), 2);
    QCOMPARE(item->messageItems().last()->message(), QStringLiteral("we are looking into it"));
    QCOMPARE(item->messageItems().last()->user(), UMessageItem::CustomerService);

    const QJsonObject request = m_fixture.requestsTo("GET", "/troubleshooting/" + item->id() + "/events")
                                    .first()
                                    .toObject();
    // The fetch asks for what is newer than the item's last update, in the service's text format
    // with whole seconds.
    QCOMPARE(ServiceFixture::parameter(request, "since"),
             item->updateDateTime().toString("yyyy-MM-dd hh:mm:ss"));

    // Staying on the page fetches nothing more.
    item->setReading(true);
    QTest::qWait(300);
    QCOMPARE(m_fixture.requestsTo("GET", "/troubleshooting/" + item->id() + "/events").size(), 1);
}

void TestURepairController::eventFetchNeedsItemAndTime()
{
    // An item made from an id alone has no time to fetch from.
    m_fixture.service().setNextReply({{"method", "GET"}, {"path", "/troubleshooting/[^/]+$"},
                                      {"status", 500}, {"body", "{}"}});
    URepairItem *item = file();
    QVERIFY(item);
    // The failed read left the item without an update time. Without it there is no "since" to
    // send, and setReading() must not start a fetch.
    QVERIFY(item->updateDateTime().isNull());
    m_fixture.service().clearRequests();
    item->setReading(true);
    // A direct call from here, with the id and a valid time, has to stay without a request as
    // well.
    m_controller->getRepairEvent(item->id(), QDateTime::currentDateTime());
    QTest::qWait(300);
    QVERIFY(m_fixture.requestsTo("GET", "/troubleshooting/[^/]+/events").isEmpty());
}

void TestURepairController::userMessageFailsAndIsResent()
{
    URepairItem *item = file();
    QVERIFY(item);
    const QString picture = writeFile("resent.png", 64);
    // Only the first post to the comment path gets the 500; the resend meets the service's normal
    // answer.
    m_fixture.service().replyNext(500, "{}", "/comment$");

    QSignalSpy error(m_controller, &URepairController::error);
    UMessageItem *message = item->createMessage();
    message->setMessage("are you there?");
    message->setAttachments({picture});
    item->sendingMessage(message);
    QVERIFY(error.wait(Patience));
    QCOMPARE(message->sendStatus(), UMessageItem::Fail);
    // -1 marks a message that the service has not numbered.
    QCOMPARE(message->id(), -1);

    // Emitting the message's signal is how a resend is asked for, in place of a new call to
    // sendingMessage().
    emit message->send();
    QTRY_COMPARE_WITH_TIMEOUT(message->sendStatus(), UMessageItem::Success, Patience);
    const QJsonArray posted = m_fixture.comments(item->id());
    QCOMPARE(posted.size(), 2);
    // Both posts, the failed one and the resend, must be complete: same text, marked as not
    // automatic, and with the picture of 64 bytes attached again.
    for (const QJsonValue &request : posted) {
        QCOMPARE(ServiceFixture::parameter(request.toObject(), "message"), QStringLiteral("are you there?"));
        QCOMPARE(ServiceFixture::parameter(request.toObject(), "autoReply"), QStringLiteral("0"));
        QCOMPARE(partNamed(request.toObject(), "attachments[]").value("size").toInt(), 64);
    }
    const int eventId = m_fixture.service().ticket(item->id()).value("events").toArray().last()
                            .toObject().value("id").toInt();
    // After the resend the message bears the id of the service's event. The reload below can
    // recognise the event by it and leaves the single message in place.
    QCOMPARE(message->id(), eventId);
    QCOMPARE(error.count(), 1);

    // Its own event comes back with the next reload and is not shown twice.
    QSignalSpy insert(item, &URepairItem::insertMessage);
    QSignalSpy content(item, &URepairItem::statusChanged);
    item->reload();
    QVERIFY(content.wait(Patience));
    QCOMPARE(insert.count(), 0);
    QCOMPARE(item->messageItems().size(), 1);
}

// The post of the user's message outlasts the time-out, and the service
// keeps it: the user's resend goes only after a read that shows whether it
// did.
void TestURepairController::resendWaitsForARead()
{
    URepairItem *item = file();
    QVERIFY(item);
    // With the timer stopped, any read counted below was caused by the resend.
    item->reloadTimer()->stop();
    m_controller->apiManager()->setTimeout(1);
    // With "hold" the service keeps the comment and merely answers late. The time-out of 1 runs
    // out before the 3 are over, so the client sees a failure although the comment was taken.
    m_fixture.service().setNextReply({{"path", "/comment$"}, {"hold", 3}});
    UMessageItem *message = item->createMessage();
    message->setMessage("still black");
    item->sendingMessage(message);
    QTRY_COMPARE_WITH_TIMEOUT(message->sendStatus(), UMessageItem::Fail, Patience);

    // While the reads time out too, a resend goes nowhere.
    m_fixture.service().setNextReply({{"method", "GET"}, {"path", "/troubleshooting/[^/]+$"}, {"hold", 3}});
    const int reads = m_fixture.requestsTo("GET", "/troubleshooting/[^/]+$").size();
    emit message->send();
    QCOMPARE(message->sendStatus(), UMessageItem::Sending);
    QTRY_COMPARE_WITH_TIMEOUT(message->sendStatus(), UMessageItem::Fail, Patience);
    // Exactly one read, and in the next line still one comment: while it is unknown whether the
    // first post arrived, posting again could double it.
    QCOMPARE(m_fixture.requestsTo("GET", "/troubleshooting/[^/]+$").size(), reads + 1);
    QCOMPARE(m_fixture.comments(item->id()).size(), 1);

    // A read that comes back brings the copy: the message is posted.
    emit message->send();
    QTRY_COMPARE_WITH_TIMEOUT(message->sendStatus(), UMessageItem::Success, Patience);
    const QJsonArray events = m_fixture.service().ticket(item->id()).value("events").toArray();
    // One event and one recorded post: the message got its number from the read, not from a second
    // post.
    QCOMPARE(events.size(), 1);
    QCOMPARE(message->id(), events.first().toObject().value("id").toInt());
    QCOMPARE(m_fixture.comments(item->id()).size(), 1);
    QCOMPARE(item->messageItems(), QList<UMessageItem *>{message});
}

void TestURepairController::pictures_data()
{
    // QTest compares the type of each value in a row with its column, hence the explicit qint64
    // casts in the rows below.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("errorText");

    // The limit itself is still allowed; the next row shows that one byte more is not.
    QTest::newRow("exactly the limit") << URepairController::imageSizeLimit << true << true << true << 0 << QString();
    QTest::newRow("one byte over") << URepairController::imageSizeLimit + 1 << true << true << false << 4004
                                   << "Image size exceed 10MB limit";
    // A file that does not exist is passed over without an error, unlike one that is too large or
    // no picture.
    QTest::newRow("missing file") << qint64(0) << false << true << false << 0 << QString();
    // Named as a picture, and yet none.
    QTest::newRow("not a picture") << qint64(100) << true << false << false << 4005
                                   << "Upload file is not image format";
}

void TestURepairController::pictures()
{
    QFETCH(qint64, size);
    QFETCH(bool, exists);
    QFETCH(bool, picture);
    QFETCH(bool, posted);
    QFETCH(int, errorCode);
    QFETCH(QString, errorText);

    URepairItem *item = file();
    QVERIFY(item);
    const QString path = exists ? writeFile("picture.png", size, picture) : m_files.filePath("missing.png");
    QSignalSpy error(m_controller, &URepairController::error);
    QSignalSpy insert(item, &URepairItem::insertMessage);
    emit item->uploadImageFile(path);

    if (posted) {
        QCOMPARE(insert.count(), 1);
        // insertMessage carries the position first and the message second.
        auto *message = insert.first().at(1).value<UMessageItem *>();
        QCOMPARE(message->attachments(), QStringList{path});
        QTRY_COMPARE_WITH_TIMEOUT(message->sendStatus(), UMessageItem::Success, Patience);
        // Asked through the ticket: the recorded request is too large to fetch.
        const QJsonObject event =
            m_fixture.service().ticket(item->id()).value("events").toArray().last().toObject();
        QCOMPARE(event.value("id").toInt(), message->id());
        QCOMPARE(event.value("attachmentAddresses").toArray().size(), 1);
    } else {
        // Nothing signals that an upload was not made, so the test gives a wrong post some time to
        // appear.
        QTest::qWait(300);
        QCOMPARE(insert.count(), 0);
        QVERIFY(m_fixture.comments(item->id()).isEmpty());
    }
    // errorCode 0 stands for no error expected, as in the row for the missing file.
    QCOMPARE(error.count(), errorCode ? 1 : 0);
    if (errorCode) {
        QCOMPARE(error.first().at(0).toInt(), errorCode);
        QCOMPARE(error.first().at(1).toString(), errorText);
    }
}

void TestURepairController::pictureFromDialog()
{
    URepairItem *item = file();
    QVERIFY(item);
    const QString path = writeFile("chosen.png", 100);

    // In the program's language, as every other text.
    const UCatalogues catalogues;
    QString startFolder;
    QStringList filters;
    QString caption;
    // Prepared before the emit below, which does not return until the dialog is closed. That also
    // makes it sound to capture the locals by reference.
    answerFileDialog([&](QFileDialog *dialog) {
        startFolder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        caption = dialog->windowTitle();
        choose(dialog, path);
    });
    emit item->uploadImageFile();
    QCOMPARE(startFolder, QDir::homePath());
    QCOMPARE(caption, QStringLiteral("选择图片"));
    QCOMPARE(filters, QStringList{QStringLiteral("图片文件 (*.png *.jpg *.bmp)")});
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(item->id()).size(), 1, Patience);
    QCOMPARE(item->messageItems().last()->attachments(), QStringList{path});

    // Cancelled: nothing.
    answerFileDialog([](QFileDialog *dialog) { dialog->reject(); });
    // The count stays at the one comment from before: a cancelled dialog posts nothing.
    emit item->uploadImageFile();
    QTest::qWait(300);
    QCOMPARE(m_fixture.comments(item->id()).size(), 1);
}

void TestURepairController::screenshot_data()
{
    // An empty name means that no picture could be taken, and a size of -1 a file that is named
    // but never made. An empty text means that nothing may be posted, and "captured" puts the file
    // into the client's own picture folder.
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<bool>("captured");

    QTest::newRow("capture failed") << QString() << qint64(0) << "Remote is screenshot failed" << 0 << false;
    QTest::newRow("picture saved elsewhere stays") << "capture.png" << qint64(2048)
                                                   << "Remote is screenshot success" << 0 << false;
    // It shows the access codes: gone once posted.
    QTest::newRow("captured picture removed") << "Teamviewer.png" << qint64(2048)
                                              << "Remote is screenshot success" << 0 << true;
    QTest::newRow("file missing") << "missing.png" << qint64(-1) << QString() << 0 << false;
    QTest::newRow("file too large") << "huge.png" << URepairController::imageSizeLimit + 1 << QString() << 4004
                                    << false;
}

void TestURepairController::screenshot()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QFETCH(int, errorCode);
    QFETCH(bool, captured);

    URepairItem *item = file();
    QVERIFY(item);
    QString path;
    if (captured) {
        // Where the file lies decides whether it is removed after the post, so this row must write
        // into the real picture folder and not into the test's own.
        QVERIFY(QDir().mkpath(UScreenshotControler::pictureFolder()));
        path = UScreenshotControler::pictureFolder() + "/" + name;
        QFile picture(path);
        QVERIFY(picture.open(QIODevice::WriteOnly) && picture.resize(size));
    } else if (!name.isEmpty()) {
        path = size >= 0 ? writeFile(name, size) : m_files.filePath(name);
    }
    QSignalSpy error(m_controller, &URepairController::error);
    QSignalSpy insert(item, &URepairItem::insertMessage);
    emit item->uploadTeamviewerScreenShot(path);

    if (text.isEmpty()) {
        QTest::qWait(300);
        QVERIFY(m_fixture.comments(item->id()).isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(item->id()).size(), 1, Patience);
        const QJsonObject request = m_fixture.comments(item->id()).first().toObject();
        QCOMPARE(ServiceFixture::parameter(request, "autoReply"), QStringLiteral("1"));
        // The text travels in the payload, not in the message field, which is what a user's own
        // words would fill.
        QCOMPARE(ServiceFixture::parameter(request, "message"), QString());
        QCOMPARE(ServiceFixture::payload(request), (QVariantMap{{"message", text}}));
        // Without a picture there is no such part, and its size reads as 0.
        QCOMPARE(partNamed(request, "attachments[]").value("size").toVariant().toLongLong(),
                 path.isEmpty() ? 0 : size);
        QCOMPARE(ServiceFixture::parameter(request, "token"), m_fixture.tokenOf(item->id()));
        // Posted, and gone.
        QTRY_COMPARE_WITH_TIMEOUT(automaticMessagesOf(item), 0, Patience);
        // True only for a picture saved elsewhere. For a failed capture the path is empty, and a
        // captured picture has been deleted.
        QCOMPARE(QFile::exists(path), !path.isEmpty() && !captured);

        // Its event is not shown.
        QSignalSpy content(item, &URepairItem::statusChanged);
        item->reload();
        // The service now lists the answer as an event. The reload must recognise it as automatic,
        // or it would turn up in the user's conversation.
        QVERIFY(content.wait(Patience));
    }
    // Also holds for the rows that post nothing: a refused screenshot may not leave an answer
    // object behind.
    QTRY_COMPARE(automaticMessagesOf(item), 0);
    QCOMPARE(insert.count(), 0);
    QVERIFY(item->messageItems().isEmpty());
    QCOMPARE(error.count(), errorCode ? 1 : 0);
}

void TestURepairController::droppedItemWaitsForItsAutomaticAnswer()
{
    QPointer<URepairItem> oldest = file();
    QVERIFY(oldest);
    // The first post of the answer fails; it waits to be posted again.
    m_fixture.service().replyNext(500, "{}", "/comment$");
    QSignalSpy error(m_controller, &URepairController::error);
    emit oldest->uploadTeamviewerScreenShot(QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(oldest->id()).size(), 1, Patience);
    // Copied now, since the item will be deleted before the last checks need its number.
    const QString id = oldest->id();
    QCOMPARE(automaticMessagesOf(oldest), 1);
    QPointer<UMessageItem> first = automaticMessages(oldest).first();
    QTRY_VERIFY_WITH_TIMEOUT(waitsToPostAgain(first), Patience);

    // Five newer tickets fill the list and push the oldest out while its answer still waits.
    for (int i = 0; i < 5; ++i)
        QVERIFY(file());
    QVERIFY(!m_controller->repairItemList().contains(oldest.data()));
    // A release would come at once.
    QTest::qWait(300);
    QVERIFY(!oldest.isNull());
    // A dropped item stops reloading and updating its times; it lives on just to get its answer
    // posted.
    QVERIFY(!oldest->reloadTimer()->isActive());
    QVERIFY(!oldest->clockTimer()->isActive());
    QCOMPARE(automaticMessagesOf(oldest), 1);

    // A second answer made after the drop, whose first post fails too, is
    // the last to go: the item waits for it as well.
    m_fixture.service().replyNext(500, "{}", "/comment$");
    emit oldest->uploadTeamviewerScreenShot(QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), 2, Patience);
    QCOMPARE(automaticMessagesOf(oldest), 2);
    const QList<UMessageItem *> answers = automaticMessages(oldest);
    // The order of the children is not relied on: the second answer is whichever is not the first.
    QPointer<UMessageItem> second = answers.at(answers.at(0) == first ? 1 : 0);
    QTRY_VERIFY_WITH_TIMEOUT(waitsToPostAgain(second), Patience);

    // The first goes out again and is posted; the second still waits.
    QVERIFY(postAgainNow(first));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(id).size(), 3, Patience);
    // The item is checked for null first, because this expression is evaluated repeatedly and a
    // wrong release in between would otherwise be a crash.
    QTRY_VERIFY_WITH_TIMEOUT(oldest.isNull() || automaticMessagesOf(oldest) == 1, Patience);
    // Its release would have been asked for at once.
    QTest::qWait(300);
    QVERIFY(!oldest.isNull());
    QVERIFY(second);
    QVERIFY(postAgainNow(second));
    QTRY_VERIFY_WITH_TIMEOUT(oldest.isNull(), Patience);
    // Two failed posts and two repeats. Index 2 is the repeat of the first answer, which still
    // carries the token although the ticket had left the list.
    QCOMPARE(m_fixture.comments(id).size(), 4);
    QCOMPARE(ServiceFixture::parameter(m_fixture.comments(id).at(2).toObject(), "token"), m_fixture.tokenOf(id));
    // Failures of automatic answers are retried without telling the user, who did not write them.
    QCOMPARE(error.count(), 0);
}

void TestURepairController::saveImage()
{
    QQuickView view;
    QQuickItem *picture = showPicture(view);
    QVERIFY(picture);

    URepairItem *item = file();
    QVERIFY(item);
    QTemporaryDir folder;
    const QString target = folder.filePath("saved.png");
    answerFileDialog([target](QFileDialog *dialog) { choose(dialog, target); });
    // Twice the 40 × 30 of the picture in both directions, so the scaling can be checked pixel by
    // pixel.
    emit item->saveImage(picture, QSize(80, 60));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target), Patience);

    QImage saved;
    // Polled, because the file may exist before all of it has been written.
    QTRY_VERIFY(saved.load(target));
    QCOMPARE(saved.size(), QSize(80, 60));
    // Scaled twice over, children included.
    QCOMPARE(saved.pixelColor(5, 5), QColor(255, 0, 0));
    QCOMPARE(saved.pixelColor(30, 30), QColor(255, 255, 0));
    QCOMPARE(saved.pixelColor(79, 59), QColor(255, 255, 0));

    // Cancelled: nothing is written.
    QVERIFY(QFile::remove(target));
    answerFileDialog([](QFileDialog *dialog) { dialog->reject(); });
    emit item->saveImage(picture, QSize(80, 60));
    QTest::qWait(300);
    QVERIFY(QDir(folder.path()).isEmpty());
    delete picture;
}

void TestURepairController::saveImageAs_data()
{
    QTest::addColumn<QString>("chosen");
    // An empty name means that the save has to fail with an error and leave no file.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("maxPixels");

    QTest::newRow("no suffix") << "picture" << "picture.png" << QByteArray();
    QTest::newRow("png") << "picture.png" << "picture.png" << QByteArray();
    QTest::newRow("another suffix") << "picture.jpg" << "picture.jpg" << QByteArray();
    QTest::newRow("a folder nothing can be written to") << "/proc/picture.png" << "" << QByteArray();
    // The picture is saved at 80 × 60 = 4800 pixels. A limit of 4799 refuses it, and 4800 in the
    // next row lets it through, so the limit is inclusive.
    QTest::newRow("over the pixel limit") << "big.png" << "" << QByteArray("4799");
    QTest::newRow("at the pixel limit") << "big.png" << "big.png" << QByteArray("4800");
}

// Whatever the name, the picture is written as PNG; what cannot be written
// is reported with the client's own code.
void TestURepairController::saveImageAs()
{
    using TestFiles::readFile;
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QByteArray, maxPixels);
    qputenv("HELVANE_PICTURE_MAX_PIXELS", maxPixels);
    // Runs on every way out of the slot, also when a failed check returns early, so the limit
    // cannot leak into later slots.
    auto restore = qScopeGuard([] { qunsetenv("HELVANE_PICTURE_MAX_PIXELS"); });

    QQuickView view;
    QQuickItem *picture = showPicture(view);
    QVERIFY(picture);

    URepairItem *item = file();
    QVERIFY(item);
    QTemporaryDir folder;
    // A name with a leading slash is used as it stands; the others go into the temporary folder.
    const QString target = chosen.startsWith('/') ? chosen : folder.filePath(chosen);
    QSignalSpy error(m_controller, &URepairController::error);
    answerFileDialog([target](QFileDialog *dialog) { choose(dialog, target); });
    emit item->saveImage(picture, QSize(80, 60));

    if (written.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, Patience);
        QCOMPARE(error.first().at(0).toInt(), int(UErrorCode::ImageSaveFailed));
        QCOMPARE(error.first().at(1).toString(), QStringLiteral("The picture could not be saved as %1").arg(target));
        // Gives a late write time to show up before the folder is checked for leftovers.
        QTest::qWait(300);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
        return;
    }
    const QString path = folder.filePath(written);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 0, Patience);
    // Exactly one file and under the expected name: neither a second copy with the suffix added
    // nor a temporary file may remain.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
    QTRY_VERIFY(readFile(path).startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
    QImage saved;
    // Naming the format keeps the reader from going by the suffix, which matters in the row that
    // saves as .jpg.
    QTRY_VERIFY(saved.load(path, "PNG"));
    QCOMPARE(saved.size(), QSize(80, 60));
    QCOMPARE(saved.pixelColor(40, 30), QColor(255, 255, 0));
    QCOMPARE(error.count(), 0);
}

// The dialog proposes a time stamp in the user's pictures folder, or in the
// home folder when there is none, and names its filter in the program's
// language.
void TestURepairController::saveImageStartsInPictures()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Both variables apply to the whole process, so the guard below puts them back even if a check
    // fails.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    // An item without a window is enough here, as the dialog is rejected before any picture would
    // be saved.
    QQuickItem picture;
    URepairItem *item = file();
    QVERIFY(item);
    const UCatalogues catalogues;

    // The order matters: in the first round there is no Pictures folder yet, so the home folder is
    // proposed. The second round creates Pictures and then expects that.
    for (const QString &folder : {home.path(), home.filePath("Pictures")}) {
        QDir().mkpath(folder);
        QString proposed;
        QStringList filters;
        answerFileDialog([&](QFileDialog *dialog) {
            proposed = dialog->selectedFiles().value(0);
            filters = dialog->nameFilters();
            dialog->reject();
        });
        emit item->saveImage(&picture, QSize(80, 60));
        QTRY_VERIFY_WITH_TIMEOUT(!proposed.isEmpty(), Patience);
        QCOMPARE(filters, QStringList{QStringLiteral("PNG 文件 (*.png)")});
        // The folder is escaped since a temporary path may hold characters with a meaning in a
        // pattern. The proposal is fourteen digits with no suffix.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(folder)
                                                                        + "/[0-9]{14}"))
                     .match(proposed)
                     .hasMatch(),
                 qPrintable(proposed));
    }
}

void TestURepairController::restoreStoredTickets()
{
    QSignalSpy listed(m_controller, &URepairController::getRepairListSuccess);
    m_controller->getRepairs();
    QTest::qWait(300);
    // With nothing stored, getRepairs() sends no signal at all, not one for an empty list.
    QCOMPARE(listed.count(), 0);
    QVERIFY(m_controller->repairItemList().isEmpty());

    QPointer<URepairItem> before = file();
    QVERIFY(before);
    const QString filedId = before->id();
    const QJsonObject looked = m_fixture.addTicket({{"status", 9}});
    QVERIFY(lookUp(looked.value("id").toString()));
    // Stored but unknown to the service, and stored last, so it comes first in the list.
    ServiceFixture::storeTicket("55555", "gone");

    m_controller->getRepairs();
    QVERIFY(listed.wait(Patience));
    const QList<URepairItem *> items = m_controller->repairItemList();
    QCOMPARE(idsOf(items), (QStringList{"55555", looked.value("id").toString(), filedId}));
    // The service does not know this ticket, so it is listed by its id alone: the stored token is
    // not set on the item, and no reloads are started that would fail each time.
    QVERIFY(items.at(0)->token().isEmpty());
    QVERIFY(items.at(0)->createTime().isEmpty());
    QVERIFY(!items.at(0)->reloadTimer()->isActive());
    QVERIFY(items.at(1)->token().isEmpty());
    QCOMPARE(items.at(1)->statusCode(), 9);
    // The tickets listed before keep their items.
    QCOMPARE(items.at(2), before.data());
    QCOMPARE(items.at(2)->token(), m_fixture.tokenOf(filedId));
    QVERIFY(items.at(2)->reloadTimer()->isActive());

    // A ticket the store no longer holds leaves the list.
    ServiceFixture::clearStore();
    const QString other = m_fixture.addStoredTicket();
    m_controller->getRepairs();
    QVERIFY(listed.wait(Patience));
    QCOMPARE(idsOf(m_controller->repairItemList()), QStringList{other});
    // A ticket that leaves the list is also released, though not at once, hence the polling.
    QTRY_VERIFY(before.isNull());
}

void TestURepairController::restoringKeepsOneLoader()
{
    // With nothing stored a load never ends: asking again must not leave
    // one more loader behind each time.
    for (int i = 0; i < 3; ++i)
        m_controller->getRepairs();
    QCOMPARE(m_controller->findChildren<ULoadRepairs *>().size(), 1);

    // The same loader serves later loads; one asked for while another runs
    // replaces it, so the ticket is listed once.
    const QString id = m_fixture.addStoredTicket();
    QSignalSpy listed(m_controller, &URepairController::getRepairListSuccess);
    // The second call comes before the first load can end. A single signal and a single entry show
    // that the first load was given up.
    m_controller->getRepairs();
    m_controller->getRepairs();
    QVERIFY(listed.wait(Patience));
    QCOMPARE(idsOf(m_controller->repairItemList()), QStringList{id});
    QTest::qWait(300);
    QCOMPARE(listed.count(), 1);
    QCOMPARE(m_controller->findChildren<ULoadRepairs *>().size(), 1);

    m_controller->getRepairs();
    QVERIFY(listed.wait(Patience));
    QCOMPARE(idsOf(m_controller->repairItemList()), QStringList{id});
    QCOMPARE(m_controller->findChildren<ULoadRepairs *>().size(), 1);
}

void TestURepairController::postThatTimedOutIsNotRepeated_data()
{
    QTest::addColumn<bool>("automatic");

    QTest::newRow("user's message") << false;
    QTest::newRow("automatic answer") << true;
}

// The post outlasts the time-out, and the service keeps the comment all the
// same: its copy among the events stands for it.
void TestURepairController::postThatTimedOutIsNotRepeated()
{
    QFETCH(bool, automatic);

    URepairItem *item = file();
    QVERIFY(item);
    item->reloadTimer()->stop();
    m_controller->apiManager()->setTimeout(1);
    // With "delay" the service takes the comment late, after the client has given up at 1. The
    // event therefore appears some time after the failure.
    m_fixture.service().setNextReply({{"path", "/comment$"}, {"delay", 3}});

    QSignalSpy insert(item, &URepairItem::insertMessage);
    QPointer<UMessageItem> message;
    if (automatic) {
        emit item->uploadTeamviewerScreenShot(QString());
        QTRY_COMPARE(automaticMessagesOf(item), 1);
        // The automatic answer is the only message of this item, so the first child found is the
        // right one.
        message = item->findChild<UMessageItem *>();
    } else {
        message = item->createMessage();
        message->setMessage("my question");
        item->sendingMessage(message);
        QTRY_COMPARE_WITH_TIMEOUT(message->sendStatus(), UMessageItem::Fail, Patience);
    }
    QVERIFY(message);
    // Waits until the service has the comment. A reload before that would not find the copy and
    // would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.service().ticket(item->id()).value("events").toArray().size(), 1,
                              Patience);
    const int copy = m_fixture.service().ticket(item->id()).value("events").toArray().first()
                         .toObject().value("id").toInt();

    QSignalSpy content(item, &URepairItem::statusChanged);
    item->reload();
    QVERIFY(content.wait(Patience));
    if (automatic) {
        // Counted as posted: it goes, and is not posted again.
        QTRY_VERIFY(message.isNull());
        QVERIFY(item->messageItems().isEmpty());
    } else {
        QCOMPARE(message->id(), copy);
        QCOMPARE(message->sendStatus(), UMessageItem::Success);
        QCOMPARE(item->messageItems(), QList<UMessageItem *>{message.data()});
        // The one insertion is from sending. The reload matched the copy to the existing message
        // and inserted nothing.
        QCOMPARE(insert.count(), 1);
    }
    QCOMPARE(m_fixture.comments(item->id()).size(), 1);
    QCOMPARE(automaticMessagesOf(item), 0);
}

// A reload brings the comment before the post's own answer arrives.
void TestURepairController::copyBeforeThePostsAnswerShownOnce()
{
    URepairItem *item = file();
    QVERIFY(item);
    item->reloadTimer()->stop();
    // "hold" records the comment at once and keeps back the answer, which leaves time for a reload
    // in between.
    m_fixture.service().setNextReply({{"path", "/comment$"}, {"hold", 3}});

    UMessageItem *message = item->createMessage();
    message->setMessage("hello");
    item->sendingMessage(message);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.service().ticket(item->id()).value("events").toArray().size(), 1,
                              Patience);
    QSignalSpy content(item, &URepairItem::statusChanged);
    item->reload();
    QVERIFY(content.wait(Patience));
    const int copy = m_fixture.service().ticket(item->id()).value("events").toArray().first()
                         .toObject().value("id").toInt();
    // The message already has its number, taken from the event, while its own post is still
    // unanswered.
    QCOMPARE(message->id(), copy);
    QCOMPARE(item->messageItems(), QList<UMessageItem *>{message});

    // The post's answer names the same comment: still one message. (The
    // post's reply goes once it has finished.)
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->findChildren<UHelvaneNetworkReply *>().isEmpty(), Patience);
    QCOMPARE(message->id(), copy);
    QCOMPARE(message->sendStatus(), UMessageItem::Success);
    item->reload();
    // wait() needs a new signal after the call, so the one recorded for the first reload does not
    // satisfy it.
    QVERIFY(content.wait(Patience));
    QCOMPARE(item->messageItems(), QList<UMessageItem *>{message});
    QCOMPARE(m_fixture.comments(item->id()).size(), 1);
}

// The service numbers the messages; its clock and ours need not agree.
void TestURepairController::conversationInServiceOrder()
{
    URepairItem *item = file();
    QVERIFY(item);
    item->reloadTimer()->stop();
    QSignalSpy insert(item, &URepairItem::insertMessage);
    QSignalSpy move(item, &URepairItem::moveMessage);

    // Our clock two minutes ahead of the service's: its answer to our
    // question carries an earlier time.
    UMessageItem *question = item->createMessage();
    question->setMessage("why so slow?");
    item->sendingMessage(question);
    QTRY_COMPARE_WITH_TIMEOUT(question->sendStatus(), UMessageItem::Success, Patience);
    const QString serviceNow =
        QDateTime::currentDateTime().addSecs(-120).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    m_fixture.service().addEngineerEvent(item->id(), {{"message", "we are on it"}, {"create", serviceNow}});
    QSignalSpy content(item, &URepairItem::statusChanged);
    item->reload();
    QVERIFY(content.wait(Patience));
    QCOMPARE(item->messageItems().size(), 2);
    QCOMPARE(item->messageItems().first(), question);
    QCOMPARE(item->messageItems().last()->message(), QStringLiteral("we are on it"));
    // Position 1 is directly below the question at 0, so the page is told the right place from the
    // start.
    QCOMPARE(insert.last().at(0).toInt(), 1);

    // Two messages whose posts the service takes in the other order: once
    // numbered, each stands by its number, and the page hears the move.
    m_fixture.service().setNextReply({{"path", "/comment$"}, {"delay", 2}});
    UMessageItem *first = item->createMessage();
    first->setMessage("first");
    item->sendingMessage(first);
    // Held at the service before the second goes out.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.comments(item->id()).size(), 2, Patience);
    UMessageItem *second = item->createMessage();
    second->setMessage("second");
    item->sendingMessage(second);
    QTRY_COMPARE_WITH_TIMEOUT(first->sendStatus(), UMessageItem::Success, Patience);
    QCOMPARE(second->sendStatus(), UMessageItem::Success);
    QVERIFY(second->id() < first->id());
    // The first two entries are the question and the engineer's answer. The pair behind them has
    // changed places to follow the ids.
    QCOMPARE(item->messageItems().mid(2), (QList<UMessageItem *>{second, first}));
    QCOMPARE(move.size(), 1);
    // The second message was at position 3 and now stands at 2. One move describes the change, so
    // the page need not be rebuilt.
    QCOMPARE(move.first().at(0).toInt(), 2);
    QCOMPARE(move.first().at(1).value<UMessageItem *>(), second);
}

// The retries use up nothing in a moment, and a ticket that could not be
// read still reloads with its token.
void TestURepairController::storedTicketThatCannotBeRead()
{
    const QString id = m_fixture.addStoredTicket({{"status", 3}});
    // Four failing reads in a row, enough to outlast the loader's attempts.
    m_fixture.service().setNextReply({{"method", "GET"}, {"path", QString("/troubleshooting/" + id + "$")},
                                      {"status", 500}, {"body", "{}"}, {"count", 4}});
    QSignalSpy listed(m_controller, &URepairController::getRepairListSuccess);
    QSignalSpy error(m_controller, &URepairController::error);
    m_controller->getRepairs();
    QVERIFY(listed.wait(Patience));
    // However many attempts were made, the user hears of one error for the ticket.
    QCOMPARE(error.count(), 1);
    QCOMPARE(m_controller->repairItemList().size(), 1);
    URepairItem *item = m_controller->repairItemList().first();
    QCOMPARE(item->id(), id);
    QVERIFY(item->createTime().isEmpty());
    // Status 500 says nothing against the ticket, so it keeps its token and goes on reloading.
    // After an answer that it does not exist, as in restoreStoredTickets(), it does neither.
    QCOMPARE(item->token(), m_fixture.tokenOf(id));
    QVERIFY(item->reloadTimer()->isActive());

    item->reloadTimer()->setInterval(50);
    QTRY_VERIFY_WITH_TIMEOUT(!item->createTime().isEmpty(), Patience);
    QCOMPARE(item->statusCode(), 3);
    const QJsonArray fetches = m_fixture.requestsTo("GET", "/troubleshooting/" + id);
    QCOMPARE(ServiceFixture::parameter(fetches.last().toObject(), "token"), m_fixture.tokenOf(id));
}

void TestURepairController::lookupMendsListedTicket()
{
    // Not found at the start: listed with its id alone, without reloads.
    const QString id = m_fixture.addStoredTicket({{"status", 2}});
    // A single 404: the load finds nothing, and the look-up later gets the normal answer.
    m_fixture.service().setNextReply({{"method", "GET"}, {"path", QString("/troubleshooting/" + id + "$")},
                                      {"status", 404}, {"body", R"({"error":3003})"}});
    QSignalSpy listed(m_controller, &URepairController::getRepairListSuccess);
    m_controller->getRepairs();
    QVERIFY(listed.wait(Patience));
    URepairItem *item = m_controller->repairItemList().value(0);
    QVERIFY(item);
    QVERIFY(item->token().isEmpty());
    QVERIFY(!item->reloadTimer()->isActive());

    // The look-up repairs the listed item in place. The token comes back from the store, which
    // still holds it, and both timers start.
    QCOMPARE(lookUp(id), item);
    QCOMPARE(item->statusCode(), 2);
    QCOMPARE(item->token(), m_fixture.tokenOf(id));
    QVERIFY(item->reloadTimer()->isActive());
    QVERIFY(item->clockTimer()->isActive());
}

void TestURepairController::filingFirstKeepsStoredTickets()
{
    const QString stored = m_fixture.addStoredTicket();
    // Filing must work before the stored tickets have been loaded, and may not be mistaken for
    // that load.
    QVERIFY(!m_controller->storedRepairsLoaded());
    QPointer<URepairItem> filed = file();
    QVERIFY(filed);
    QCOMPARE(m_controller->repairItemList(), QList<URepairItem *>{filed.data()});

    QSignalSpy listed(m_controller, &URepairController::getRepairListSuccess);
    m_controller->getRepairs();
    QVERIFY(listed.wait(Patience));
    QVERIFY(m_controller->storedRepairsLoaded());
    // The load adds the older ticket below the new one. Had the filing overwritten the store, just
    // one id would be left.
    QCOMPARE(idsOf(m_controller->repairItemList()), (QStringList{filed->id(), stored}));
    QCOMPARE(m_controller->repairItemList().first(), filed.data());
    QTest::qWait(300);
    // A release is not immediate, so the item is checked again after a pause to see that the load
    // did not schedule one.
    QVERIFY(filed);
}

void TestURepairController::lookupKeepsStoredToken()
{
    // One of ours, pushed out of the last five by later look-ups.
    const QString own = m_fixture.addStoredTicket();
    const QString token = m_fixture.tokenOf(own);
    // Five entries without a token fill the five places, so the user's own ticket is no longer
    // among those that storedTickets() lists.
    for (int i = 0; i < 5; ++i)
        ServiceFixture::storeTicket(m_fixture.addTicket().value("id").toString(), QString());

    URepairItem *item = lookUp(own);
    QVERIFY(item);
    // The token was not lost with the place in the list: the look-up finds it again and stores it
    // with the ticket.
    QCOMPARE(item->token(), token);
    QCOMPARE(ServiceFixture::storedTickets().first().id, own);
    QCOMPARE(ServiceFixture::storedTickets().first().token, token);

    // A new start reads it with its token.
    delete m_controller;
    m_controller = new URepairController;
    QSignalSpy listed(m_controller, &URepairController::getRepairListSuccess);
    m_controller->getRepairs();
    QVERIFY(listed.wait(Patience));
    QCOMPARE(m_controller->repairItemList().first()->id(), own);
    QCOMPARE(m_controller->repairItemList().first()->token(), token);
}

void TestURepairController::lostFilingFound_data()
{
    QTest::addColumn<bool>("timedOut");

    QTest::newRow("the filing's answer came too late") << true;
    QTest::newRow("the window closed during the filing") << false;
}

// The service lists a recent ticket of this machine that the client never
// heard of: it was filed here. It is listed and stored, and the user is told
// once; a new start lists it from the store.
void TestURepairController::lostFilingFound()
{
    QFETCH(bool, timedOut);
    QString id;
    if (timedOut) {
        m_controller->apiManager()->setTimeout(1);
        // The service files the ticket but answers too late, so the client reports a failure for a
        // ticket that exists.
        m_fixture.service().setNextReply({{"method", "POST"}, {"path", "/troubleshooting$"}, {"hold", 3}});
        QSignalSpy fail(m_controller, &URepairController::addRepairFail);
        m_controller->addRepair(2, 0, "user@example.com", "lost", "player", "http://example.com/", {});
        QVERIFY(fail.wait(Patience));
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isFiling(), Patience);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.service().control("GET", "/tickets").toArray().size(), 1, Patience);
        id = m_fixture.service().control("GET", "/tickets").toArray().first().toObject().value("id").toString();
        // Back to a generous value, or the calls of the recovery itself might time out.
        m_controller->apiManager()->setTimeout(30);
    } else {
        // A ticket with this machine's identity that no controller ever filed, as after a window
        // that was closed too early.
        id = m_fixture.addTicket({{"identity", machineIdentity()}}).value("id").toString();
    }
    QVERIFY(m_controller->repairItemList().isEmpty());
    QVERIFY(ServiceFixture::storedTickets().isEmpty());

    // Wired as the editor and the frame wire them.
    const auto check = [this]() -> bool {
        auto *checker = new URepairOrderChecker(m_controller);
        connect(checker, &URepairOrderChecker::recentRepairsListed, m_controller,
                &URepairController::recoverRecentRepairs);
        QSignalSpy listed(checker, &URepairOrderChecker::recentRepairsListed);
        const bool answered = listed.wait(Patience);
        // What the answer started has ended.
        const bool ended = QTest::qWaitFor(
            [this] { return m_controller->findChildren<UHelvaneNetworkReply *>().isEmpty(); }, Patience);
        delete checker;
        return answered && ended;
    };
    QSignalSpy found(m_controller, &URepairController::repairRecovered);
    QVERIFY(check());
    QCOMPARE(found.count(), 1);
    auto *item = found.first().first().value<URepairItem *>();
    QCOMPARE(item->id(), id);
    // The service's list brings no token, so the recovered ticket is listed and stored without
    // one, like one looked up by number.
    QVERIFY(item->token().isEmpty());
    QVERIFY(!item->createTime().isEmpty());
    QVERIFY(item->reloadTimer()->isActive());
    QCOMPARE(m_controller->repairItemList(), QList<URepairItem *>{item});
    const QList<RecentTroubleshooting> stored = ServiceFixture::storedTickets();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().id, id);
    QVERIFY(stored.first().token.isEmpty());

    // Told once.
    QVERIFY(check());
    QCOMPARE(found.count(), 1);
    QCOMPARE(m_controller->repairItemList().size(), 1);

    // A new start lists it from the store and tells nothing more.
    delete m_controller;
    m_controller = new URepairController;
    QSignalSpy foundAgain(m_controller, &URepairController::repairRecovered);
    QSignalSpy loaded(m_controller, &URepairController::getRepairListSuccess);
    m_controller->getRepairs();
    QVERIFY(loaded.wait(Patience));
    QCOMPARE(idsOf(m_controller->repairItemList()), QStringList{id});
    // Here the ticket is known from the store alone, and that is enough to keep the user from
    // being told again.
    QVERIFY(check());
    QCOMPARE(foundAgain.count(), 0);
    QCOMPARE(idsOf(m_controller->repairItemList()), QStringList{id});
}

void TestURepairController::appendRepairItem()
{
    QSignalSpy changed(m_controller, &URepairController::repairItemsChanged);
    // Null is ignored, without a signal, so a page never meets an empty place in the list.
    m_controller->appendRepairItem(nullptr);
    QCOMPARE(changed.count(), 0);
    auto *item = new URepairItem(m_controller);
    m_controller->appendRepairItem(item);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_controller->repairItemList(), QList<URepairItem *>{item});
}

void TestURepairController::readFromQml()
{
    URepairItem *item = file("from the form");
    QVERIFY(item);
    // Needed before the first expression: the engine has to know the item types to read their
    // properties.
    registerQmlTypes();
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("repairController", m_controller);
    auto evaluate = [&engine](const QString &expression) {
        QQmlExpression e(engine.rootContext(), nullptr, expression);
        // A failed expression returns its error text as the value, so the comparison that fails
        // prints the reason.
        const QVariant value = e.evaluate();
        return e.hasError() ? QVariant(e.error().toString()) : value;
    };
    QCOMPARE(evaluate("repairController.repairItems.length").toInt(), 1);
    // The same limit that filingListsFiveNewestFirst() meets from the C++ side.
    QCOMPARE(evaluate("repairController.repairItemsLengthLimit").toInt(), 5);
    QCOMPARE(evaluate("repairController.addRepairItem.id").toString(), item->id());
    QCOMPARE(evaluate("repairController.repairItems[0].status").toString(), QStringLiteral("Pending"));
    // The untranslated text for a ticket filed a moment ago; no catalogue is loaded in this slot.
    QCOMPARE(evaluate("repairController.repairItems[0].updateTime").toString(), QStringLiteral("Just a moment"));
    QCOMPARE(evaluate("repairController.repairItems[0].messages[0].message").toString(),
             QStringLiteral("from the form"));
    // An assignment from QML has to reach the C++ setter, not create a property of its own on the
    // script side.
    evaluate("repairController.repairItems[0].isReading = true");
    QVERIFY(item->isReading());
}

// A full QApplication, since the file dialogs in these slots are widgets and a lesser application
// class cannot show them.
SMALL_FILE_SYSTEM_TEST_MAIN(TestURepairController, QApplication)
#include "tst_urepaircontroller.moc"

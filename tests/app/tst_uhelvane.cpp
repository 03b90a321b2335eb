/*
 * Opens the real main window and checks TLS trust, the hosted QML, the translated title, the
 * detection of a second instance and the rules for closing. The order of the tests matters: the
 * runtime folder is redirected before a window looks for its segment, the TLS test needs untouched
 * defaults, and the last test leaves a ticket in the process-wide list. The close tests fetch the
 * UHelvaneController from among the window's children, since its signal carries the warning and
 * its handler takes the user's confirmation.
 */
#include "uhelvane.h"
#include "uinstancechannel.h"
#include "uhelvanecontroller.h"
#include "testpaths.h"
#include "urepaircontroller.h"

#include <QQmlContext>
#include <QQuickWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <unistd.h>

namespace {

// Answers every connection with a TLS handshake using the given pair.
class TlsServer : public QTcpServer
{
public:
    // Both arguments are file paths; the files are read anew for each connection.
    TlsServer(const QString &certificate, const QString &key)
        : m_certificate(certificate), m_key(key)
    {
    }

protected:
    // Replaces the default handling, so no connection is queued for nextPendingConnection(). The
    // server is the socket's parent and deletes it in the end, while the handshake goes on in the
    // event loop.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        // Certificate and key must be in place before the encryption starts, as the server
        // presents them during the handshake.
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->startServerEncryption();
    }

private:
    QString m_certificate;
    QString m_key;
};

// True when a client with the process's default TLS settings trusts the
// server's certificate.
bool handshakeSucceeds(const QString &certificate, const QString &key)
{
    TlsServer server(certificate, key);
    // No port is given, so the system picks a free one and parallel runs do not collide.
    if (!server.listen(QHostAddress::LocalHost))
        return false;
    QSslSocket client;
    QSignalSpy encrypted(&client, &QSslSocket::encrypted);
    QSignalSpy failed(&client, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors));
    // Connects by address but has the certificate checked against the name "localhost", so a
    // certificate passes only if it covers that name as well as coming from a trusted authority.
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.serverPort(), QStringLiteral("localhost"));
    // Nothing here ignores SSL errors, so a rejected certificate shows up in the second spy and
    // encryption is not reached. If neither signal comes, the wait runs out after 30 seconds and
    // counts as failure.
    const bool finished = QTest::qWaitFor([&] { return !encrypted.isEmpty() || !failed.isEmpty(); }, 30000);
    return finished && !encrypted.isEmpty();
}

} // namespace

class TestUHelvane : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tempDir;

private slots:
    void initTestCase()
    {
        // The window's single-instance segment lives in the runtime folder;
        // a private one keeps a running program or another test apart.
        QVERIFY(m_tempDir.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_tempDir.path()));
        QCOMPARE(UInstanceChannel::defaultPath(), m_tempDir.filePath(QStringLiteral("helvane-instance")));
    }

    // Runs first: nothing has changed the TLS defaults yet.
    void carriedCaIsTrustedBesideTheSystemOnes()
    {
        const QString ca = TestPaths::testCaDir();
        const QString trusted = ca + QStringLiteral("/server.crt");
        const QString trustedKey = ca + QStringLiteral("/server.key");
        QVERIFY(QFile::exists(trusted));
        // Failing first proves that the system does not trust this authority already, so the later
        // success must come from installCaCertificate().
        QVERIFY(!handshakeSucceeds(trusted, trustedKey));

        UHelvane::installCaCertificate();

        QVERIFY(handshakeSucceeds(trusted, trustedKey));
        // A foreign certificate is still refused: the call adds an authority and does not switch
        // verification off.
        QVERIFY(!handshakeSucceeds(ca + QStringLiteral("/untrusted.crt"), ca + QStringLiteral("/untrusted.key")));
    }

    void windowHostsTheQmlAtItsRootSize()
    {
        UHelvane window;
        // Without Q_OBJECT in the class this would give the name of a base class, and tr() would
        // look up its texts under that name too.
        QCOMPARE(window.metaObject()->className(), "UHelvane");
        QVERIFY(!window.isSecondaryInstance());
        QCOMPARE(window.windowTitle(), QStringLiteral("Helvane - v1.6.4.3203"));

        auto *view = window.findChild<QQuickWidget *>();
        QVERIFY(view);
        // Ready means that the QML was loaded and its root object created; a mistake in the QML
        // would give Error.
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QCOMPARE(window.size(), QSize(1024, 768));
        auto *controller = qvariant_cast<QObject *>(
            view->rootContext()->contextProperty(QStringLiteral("helvaneController")));
        QVERIFY(qobject_cast<UHelvaneController *>(controller));
        // QML has to get the very singleton that C++ uses, or both sides would see different
        // tickets.
        QCOMPARE(qvariant_cast<QObject *>(view->rootContext()->contextProperty(QStringLiteral("repairController"))),
                 URepairController::instance());

        // isVisible() is false for every child of a hidden window, so the scroll bar checks mean
        // something only once the window is shown.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *scrollArea = window.findChild<QScrollArea *>();
        QVERIFY(scrollArea);
        QVERIFY(!scrollArea->horizontalScrollBar()->isVisible());
        QVERIFY(!scrollArea->verticalScrollBar()->isVisible());
    }

    void titleAndQtTextsAreTranslated()
    {
        QTranslator program;
        QVERIFY(program.load(QStringLiteral("zv_zh_CN"), QStringLiteral(":/translations/")));
        QTranslator qt;
        QVERIFY(qt.load(QStringLiteral("qt_zh_CN"), QStringLiteral(":/translations/")));
        // Installed before the window exists, because the title is compared right after
        // construction.
        QCoreApplication::installTranslator(&program);
        QCoreApplication::installTranslator(&qt);

        // Qt's catalogue only names its module catalogues; they must come along.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));

        const QString name = QCoreApplication::translate("UHelvane", "Helvane");
        // translate() returns the source text when it finds no entry, so an equal name would mean
        // that the catalogue lacks it.
        QVERIFY(name != QStringLiteral("Helvane"));
        UHelvane window;
        QCOMPARE(window.windowTitle(), name + QStringLiteral(" - v1.6.4.3203"));

        QCoreApplication::removeTranslator(&qt);
        QCoreApplication::removeTranslator(&program);
    }

    void secondWindowIsTheLaterInstance()
    {
        // Both windows live in one process, so the second must recognise the first by the shared
        // segment and not by a process id.
        UHelvane first;
        UHelvane second;
        QVERIFY(!first.isSecondaryInstance());
        QVERIFY(second.isSecondaryInstance());
        // Random ids that say nothing about the process.
        const QRegularExpression hex(QStringLiteral("^[0-9a-f]{1,16}$"));
        QVERIFY(hex.match(first.instanceId()).hasMatch());
        QVERIFY(first.instanceId() != second.instanceId());
        // The id must not be the window's address written in hex.
        QVERIFY(first.instanceId() != QString::number(quintptr(&first), 16));
    }

    // Another user's segment in the window's place keeps nothing from
    // working: the window is the first instance and says why once.
    void otherUsersSegmentIsIgnored()
    {
        if (::geteuid() != 0)
            QSKIP("a second user id needs root");
        const QString path = UInstanceChannel::defaultPath();
        {
            QFile segment(path);
            QVERIFY(segment.open(QIODevice::WriteOnly));
            // Given the regular size, so that the owner is what sets this segment apart. The block
            // ends here to close the file before it changes hands.
            QVERIFY(segment.resize(UInstanceChannel::SegmentSize));
        }
        // Runs on an early return from a failed check too, so the foreign segment does not reach
        // the later tests.
        auto removeSegment = qScopeGuard([&] { QFile::remove(path); });
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        // Has to come before the window is made. The test fails if no such warning appears, so
        // this also checks that the message is given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("belongs to another user: this instance runs on its own"));
        UHelvane window;
        QVERIFY(!window.isSecondaryInstance());
    }

    void closesAtOnceWithoutOpenTickets()
    {
        UHelvane window;
        auto *controller = window.findChild<UHelvaneController *>();
        QVERIFY(controller);
        QSignalSpy warning(controller, &UHelvaneController::sendShowCloseWarning);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // close() returns true only if the window accepted the close event.
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(warning.count(), 0);
    }

    void confirmedCloseClosesTheWindow()
    {
        UHelvane window;
        auto *controller = window.findChild<UHelvaneController *>();
        QVERIFY(controller);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // No event loop runs before the next line, so the window must already be hidden when this
        // call returns.
        controller->handleAllowCloseApplication();
        QVERIFY(!window.isVisible());
    }

    // Runs last: the ticket stays in the process-wide list.
    void closeRuleFollowsListedTickets()
    {
        UTroubleshootingContainer::Troubleshooting record;
        record.id = QStringLiteral("10001");
        // A ticket in status 7 does not hold the window open; status 3 further down does.
        record.status = 7;
        auto *ticket = new URepairItem(record, URepairController::instance());
        URepairController::instance()->appendRepairItem(ticket);

        {
            UHelvane window;
            auto *controller = window.findChild<UHelvaneController *>();
            QSignalSpy warning(controller, &UHelvaneController::sendShowCloseWarning);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(window.close());
            QCOMPARE(warning.count(), 0);
        }

        record.status = 3;
        // Changes the item already in the list, so the next window finds the same ticket with its
        // new status.
        ticket->settingContent(record);
        UHelvane window;
        auto *controller = window.findChild<UHelvaneController *>();
        QSignalSpy warning(controller, &UHelvaneController::sendShowCloseWarning);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(warning.count(), 1);

        // Once confirmed, it is not asked again.
        controller->handleAllowCloseApplication();
        QVERIFY(!window.isVisible());
        // The ticket is still open here, so this close succeeds only because the controller
        // remembers the confirmation.
        window.show();
        QVERIFY(window.close());
        QCOMPARE(warning.count(), 1);
    }
};

QTEST_MAIN(TestUHelvane)
#include "tst_uhelvane.moc"

#include "httpstandin.h"
#include "speedtestlog.h"
#include "unetworkdiagnostic.h"
#include "unetworkspeedtester.h"
#include "uqmltypes.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <QTcpServer>
#include <QThread>
#include <QtTest>

class TestUNetworkDiagnostic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
    }

    void init()
    {
        m_server.clearRequests();
        m_diagnostic = new UNetworkDiagnostic;
        m_thread = m_diagnostic->m_thread;
    }

    // The worker thread and its objects go once the thread has ended.
    void cleanup()
    {
        delete m_diagnostic;
        QTRY_VERIFY_WITH_TIMEOUT(m_thread.isNull(), 30000);
    }

    void defaults()
    {
        QCOMPARE(m_diagnostic->limitDownloadBps(), 2097152u);
        QCOMPARE(m_diagnostic->currentBpsNotifyInterval(), 200u);
        QCOMPARE(m_diagnostic->totalTestTime(), 10000);
        QVERIFY(m_diagnostic->m_thread->isRunning());
        QCOMPARE(m_diagnostic->m_tester->thread(), m_diagnostic->m_thread);
    }

    void throttledRunAcrossThreads()
    {
        // Written right after construction: they must reach the tester
        // before the start does.
        m_diagnostic->setLimitDownloadBps(800000);
        m_diagnostic->setCurrentBpsNotifyInterval(200);
        m_diagnostic->setTotalTestTime(1500);
        QCOMPARE(m_diagnostic->totalTestTime(), 1500);
        SpeedTestLog log(m_diagnostic);
        m_diagnostic->startDownloadSpeedTest(m_server.url(QStringLiteral("/big?size=50000000")));
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.withoutNotifications(), (QStringList{"started", "finished"}));
        QVERIFY(log.endedAtMs - log.startedAtMs < 8000);
        QVERIFY(log.bps.size() >= 3);
        // 20000 bytes per 200 ms tick at most; timers may fire a little early.
        QVERIFY2(log.averageBps > 0 && log.averageBps <= 800000 * 1.25, qPrintable(QString::number(log.averageBps)));
        for (double value : qAsConst(log.percentages))
            QVERIFY(value < 100);
    }

    void secondStartIsIgnored()
    {
        SpeedTestLog log(m_diagnostic);
        m_diagnostic->setTotalTestTime(1000);
        m_diagnostic->startDownloadSpeedTest(m_server.url(QStringLiteral("/first?size=50000000")));
        m_diagnostic->startDownloadSpeedTest(m_server.url(QStringLiteral("/second?size=10")));
        QVERIFY(log.waitForEnd());
        QTest::qWait(500);
        QCOMPARE(log.withoutNotifications(), (QStringList{"started", "finished"}));
        QVERIFY(m_server.requests().filter(QStringLiteral("/second")).isEmpty());
    }

    void stopWhileDownloading()
    {
        SpeedTestLog log(m_diagnostic);
        m_diagnostic->startDownloadSpeedTest(m_server.url(QStringLiteral("/big?size=50000000")));
        QTRY_VERIFY_WITH_TIMEOUT(log.bps.size() >= 2, 60000);
        m_diagnostic->stopDownloadSpeedTest();
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.withoutNotifications(), (QStringList{"started", "finished"}));
        QVERIFY(log.averageBps > 0);
    }

    void stopWithoutTestEmitsNothing()
    {
        SpeedTestLog log(m_diagnostic);
        m_diagnostic->stopDownloadSpeedTest();
        QTest::qWait(500);
        QVERIFY(log.events.isEmpty());
    }

    void errorReachesTheGuiThread()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/file").arg(closed.serverPort());
        closed.close();

        SpeedTestLog log(m_diagnostic);
        QThread *receivedIn = nullptr;
        connect(m_diagnostic, &UNetworkDiagnostic::downloadSpeedTestError, this,
                [&receivedIn] { receivedIn = QThread::currentThread(); }, Qt::DirectConnection);
        m_diagnostic->startDownloadSpeedTest(url);
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.events, QStringList{QStringLiteral("error:1")});
        QVERIFY(!log.errorText.isEmpty());
        QCOMPARE(receivedIn, QThread::currentThread());
    }

    void emptyUrlDoesNothing()
    {
        SpeedTestLog log(m_diagnostic);
        m_diagnostic->startDownloadSpeedTest(QString());
        QTest::qWait(500);
        QVERIFY(log.events.isEmpty());
    }

    void destroyedWhileRunning()
    {
        SpeedTestLog log(m_diagnostic);
        m_diagnostic->startDownloadSpeedTest(m_server.url(QStringLiteral("/big?size=50000000")));
        QTRY_VERIFY_WITH_TIMEOUT(log.bps.size() >= 2, 60000);
        // cleanup() deletes it mid-test and waits for the thread to go.
    }

    // As the frame page uses it: module Core, the order enum and the error signal.
    void usableFromQml()
    {
        registerQmlTypes();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.15\nimport Core 1.0\n"
                          "UNetworkDiagnostic {\n"
                          "    property int order: UNetworkDiagnostic.Alternate\n"
                          "    property int lastError: -1\n"
                          "    totalTestTime: 6000\n"
                          "    onDownloadSpeedTestError: lastError = errorCode\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *diagnostic = qobject_cast<UNetworkDiagnostic *>(object.get());
        QVERIFY(diagnostic);
        QCOMPARE(object->property("order").toInt(), 1);
        QCOMPARE(diagnostic->totalTestTime(), 6000);

        QPointer<QThread> thread(diagnostic->m_thread);
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
        diagnostic->startDownloadSpeedTest(url);
        QTRY_COMPARE_WITH_TIMEOUT(object->property("lastError").toInt(), int(QNetworkReply::ConnectionRefusedError),
                                  60000);
        object.reset();
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 30000);
    }

private:
    HttpStandIn m_server;
    UNetworkDiagnostic *m_diagnostic = nullptr;
    QPointer<QThread> m_thread;
};

QTEST_GUILESS_MAIN(TestUNetworkDiagnostic)
#include "tst_unetworkdiagnostic.moc"

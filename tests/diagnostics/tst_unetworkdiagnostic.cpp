#include "httpstandin.h"
#include "netnamespace.h"
#include "speedtestlog.h"
#include "standinelevation.h"
#include "standinstate.h"
#include "testpaths.h"
#include "unetworkdiagnostic.h"
#include "unetworkspeedtester.h"
#include "uqmltypes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>

#include <QTcpServer>
#include <QThread>
#include <QtTest>

namespace {

// A namespace with one pair of adapters and the given resolv.conf, in which
// the DNS side of UNetworkDiagnostic runs as its own process.
struct DnsNamespace
{
    // Afterwards ready tells whether the namespace exists and every ip command worked. Callers
    // look at ns.isValid() first, because a missing namespace is a reason to skip while a false
    // ready is a failure.
    explicit DnsNamespace(bool withAdapters)
        : ns(QStringLiteral("hvdiag"))
    {
        // The order matters, and && stops at the first command that fails. The address needs the
        // link to exist, and the default route is accepted only once v0 is up with an address in
        // the gateway's subnet. Both ends are brought up because a veth end has no carrier while
        // its peer is down.
        ready = ns.isValid()
            && (!withAdapters
                || (ns.ip({"link", "add", "v0", "type", "veth", "peer", "name", "v1"})
                    && ns.ip({"addr", "add", "192.0.2.10/24", "dev", "v0"})
                    && ns.ip({"link", "set", "v0", "up"}) && ns.ip({"link", "set", "v1", "up"})
                    && ns.ip({"route", "add", "default", "via", "192.0.2.1", "dev", "v0"})));
    }

    // Runs the helper to its end and returns the object it printed. After a failure the object
    // holds "failed" alone, so looking up another key gives an empty string or false.
    QJsonObject run(const QStringList &arguments)
    {
        const QStringList command = ns.execCommand(
            TestPaths::binaryDir() + QStringLiteral("/tests/diagnostics/diagnosticdns"), arguments);
        QProcess process;
        // Copied at the time of the call, so a variable that a test sets with qputenv just before
        // run() reaches the helper and what it starts.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each run of one DnsNamespace gets the same temporary data directory, so a second run
        // finds what the first one stored. A new DnsNamespace begins with an empty one.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), store.path());
        // The helper leaves its worker thread to end after it; that is not under test.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        process.setProcessEnvironment(environment);
        // Standard output has to stay pure JSON for the parser below, so the helper's messages go
        // to the test's own error output instead.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(command.first(), command.mid(1));
        // waitForFinished also returns false when the program could not be started, so that case
        // ends here too.
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return QJsonObject{{QStringLiteral("failed"), true}};
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    }

    NetNamespace ns;
    QTemporaryDir store;
    bool ready = false;
};


}

class TestUNetworkDiagnostic : public QObject
{
    Q_OBJECT

private slots:
    // A failed check here makes QtTest skip the test functions, so these can count on a running
    // server and a non-null m_elevation.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_elevation = std::make_unique<StandinElevation>();
    }

    void cleanupTestCase() { m_elevation.reset(); }

    void init()
    {
        // The server outlives the tests, so its request list is emptied to let a test search it
        // for its own requests alone.
        m_server.clearRequests();
        m_diagnostic = new UNetworkDiagnostic;
        // Kept apart from the diagnostic because cleanup() still has to watch the thread after the
        // object that held the pointer is gone.
        m_thread = m_diagnostic->m_thread;
    }

    // The worker thread and its objects go once the thread has ended.
    void cleanup()
    {
        delete m_diagnostic;
        // The QPointer turns null when the QThread object is destroyed. The macro runs the event
        // loop while it waits, which lets a deferred deletion take place.
        QTRY_VERIFY_WITH_TIMEOUT(m_thread.isNull(), 30000);
    }

    // The limit of 2097152 is 2 x 1024 x 1024. The last check matters for all speed tests: the
    // tester belongs to the worker thread, so settings and results have to cross between threads.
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
        // 800000 bits per second are 100000 bytes per second, or 20000 bytes in each 200 ms
        // interval. At that rate the 50000000 byte file would take 500 s, so it is the test time
        // that ends this run.
        m_diagnostic->setCurrentBpsNotifyInterval(200);
        m_diagnostic->setTotalTestTime(1500);
        // Read with no event loop turn in between: the getter must give the new value at once.
        QCOMPARE(m_diagnostic->totalTestTime(), 1500);
        // The log is connected before the start, otherwise an early "started" could be missed.
        SpeedTestLog log(m_diagnostic);
        m_diagnostic->startDownloadSpeedTest(m_server.url(QStringLiteral("/big?size=50000000")));
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.withoutNotifications(), (QStringList{"started", "finished"}));
        // The bound lies below the default test time of 10000 ms, so a run that never received the
        // 1500 ms setting is caught here.
        QVERIFY(log.endedAtMs - log.startedAtMs < 8000);
        // 1500 ms hold about seven intervals of 200 ms. Asking for three leaves room for a slow
        // machine.
        QVERIFY(log.bps.size() >= 3);
        // 20000 bytes per 200 ms tick at most; timers may fire a little early.
        QVERIFY2(log.averageBps > 0 && log.averageBps <= 800000 * 1.25, qPrintable(QString::number(log.averageBps)));
        // About seven ticks of 20000 bytes are 140000 of 50000000 bytes, or 0.28 percent, so a
        // value of 100 would mean the percentage is not taken from the file size.
        for (double value : qAsConst(log.percentages))
            QVERIFY(value < 100);
    }

    // Both starts are issued before the event loop runs again, so the second is made while the
    // first may not have begun downloading.
    void secondStartIsIgnored()
    {
        SpeedTestLog log(m_diagnostic);
        m_diagnostic->setTotalTestTime(1000);
        m_diagnostic->startDownloadSpeedTest(m_server.url(QStringLiteral("/first?size=50000000")));
        m_diagnostic->startDownloadSpeedTest(m_server.url(QStringLiteral("/second?size=10")));
        QVERIFY(log.waitForEnd());
        // Time for a late request or signal of the second start to show up, since an absence
        // cannot be waited for.
        QTest::qWait(500);
        QCOMPARE(log.withoutNotifications(), (QStringList{"started", "finished"}));
        QVERIFY(m_server.requests().filter(QStringLiteral("/second")).isEmpty());
    }

    // A stop by hand ends like a test that ran out of time, with "finished" and an average, not
    // with an error. At the default limit of 262144 bytes per second the file would last about 190
    // s, so the download is still going when two notifications have arrived.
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
        // Had the stop wrongly reached the tester as the end of a test, its signal would come back
        // through the event loop within this wait.
        QTest::qWait(500);
        QVERIFY(log.events.isEmpty());
    }

    void errorReachesTheGuiThread()
    {
        // Listening without a port number gets a free one from the system. Once the server is
        // closed nothing listens there, so connecting to it is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/file").arg(closed.serverPort());
        closed.close();

        SpeedTestLog log(m_diagnostic);
        QThread *receivedIn = nullptr;
        // A direct connection runs the lambda in whichever thread emits the signal. A queued one
        // would run it in this thread in any case and the check at the end would prove nothing.
        connect(m_diagnostic, &UNetworkDiagnostic::downloadSpeedTestError, this,
                [&receivedIn] { receivedIn = QThread::currentThread(); }, Qt::DirectConnection);
        m_diagnostic->startDownloadSpeedTest(url);
        QVERIFY(log.waitForEnd());
        // Code 1 is QNetworkReply::ConnectionRefusedError. There is no "started", because the
        // connection never came about.
        QCOMPARE(log.events, QStringList{QStringLiteral("error:1")});
        QVERIFY(!log.errorText.isEmpty());
        QCOMPARE(receivedIn, QThread::currentThread());
    }

    void localFileIsNotMeasured()
    {
        SpeedTestLog log(m_diagnostic);
        m_diagnostic->startDownloadSpeedTest(QStringLiteral("file:///etc/hostname"));
        QVERIFY(log.waitForEnd());
        // ProtocolUnknownError is 301, so the single event is "error:301": the address is turned
        // down before a test counts as started.
        QCOMPARE(log.events, QStringList{QStringLiteral("error:%1").arg(QNetworkReply::ProtocolUnknownError)});
    }

    // Unlike an address with a wrong scheme, an empty one is dropped without any signal, not even
    // an error.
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
        // Two notifications show that the worker is in the middle of the transfer when the test
        // returns.
        QTRY_VERIFY_WITH_TIMEOUT(log.bps.size() >= 2, 60000);
        // cleanup() deletes it mid-test and waits for the thread to go.
    }

    // As the frame page uses it: module Core, the order enum and the error signal.
    void usableFromQml()
    {
        // Has to come before the component is given its source, which imports the Core module
        // registered here.
        registerQmlTypes();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The handler gets errorCode from the name of the signal's parameter, so renaming that
        // parameter in C++ breaks QML users. lastError begins at -1, which no QNetworkReply error
        // uses, so a delivered code can be told from none.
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

        // The diagnostic belongs to the QML object, so the thread is watched through a pointer
        // that survives the reset below.
        QPointer<QThread> thread(diagnostic->m_thread);
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
        diagnostic->startDownloadSpeedTest(url);
        QTRY_COMPARE_WITH_TIMEOUT(object->property("lastError").toInt(), int(QNetworkReply::ConnectionRefusedError),
                                  60000);
        // Destroying the object that QML created must end its thread just as deleting one made in
        // C++ does.
        object.reset();
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 30000);
    }

    void dnsServersOfTheCurrentAdapter_data()
    {
        QTest::addColumn<bool>("withAdapters");
        QTest::addColumn<QByteArray>("resolvConf");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("alternate");

        QTest::newRow("two servers") << true << QByteArray("nameserver 192.0.2.53\nnameserver 192.0.2.54\n")
                                     << "192.0.2.53" << "192.0.2.54";
        QTest::newRow("a third is ignored")
            << true << QByteArray("nameserver 192.0.2.53\nnameserver 192.0.2.54\nnameserver 192.0.2.55\n")
            << "192.0.2.53" << "192.0.2.54";
        QTest::newRow("one server") << true << QByteArray("nameserver 192.0.2.53\n") << "192.0.2.53" << "";
        // resolv.conf names a server here, yet both results are empty: the servers are reported
        // for an adapter, and there is none.
        QTest::newRow("no adapter") << false << QByteArray("nameserver 192.0.2.53\n") << "" << "";
    }

    void dnsServersOfTheCurrentAdapter()
    {
        QFETCH(bool, withAdapters);
        QFETCH(QByteArray, resolvConf);
        QFETCH(QString, preferred);
        QFETCH(QString, alternate);
        DnsNamespace dns(withAdapters);
        if (!dns.ns.isValid())
            QSKIP(qPrintable(QStringLiteral("no network namespace: ") + dns.ns.error()));
        QVERIFY(dns.ready);
        QVERIFY(dns.ns.setResolvConf(resolvConf));

        const QJsonObject out = dns.run({QStringLiteral("get")});
        QCOMPARE(out.value(QStringLiteral("preferred")).toString(), preferred);
        QCOMPARE(out.value(QStringLiteral("alternate")).toString(), alternate);
        QCOMPARE(out.value(QStringLiteral("other")).toString(), QString());
    }

    // The adapter that traffic to the internet leaves through is reported,
    // not the one with the smallest index: here a wired port, unplugged.
    void dnsServersOfTheUplink()
    {
        NetNamespace ns(QStringLiteral("hvup"));
        if (!ns.isValid())
            QSKIP(qPrintable(QStringLiteral("no network namespace: ") + ns.error()));
        // The empty address leaves this link without one, as an unplugged port would be.
        QVERIFY(ns.addLink(QStringLiteral("wired"), QString()));
        QVERIFY(ns.addLink(QStringLiteral("wlan"), QStringLiteral("192.0.2.10/24")));
        QVERIFY(ns.ip({"route", "add", "default", "via", "192.0.2.1", "dev", "wlan"}));
        const QHash<QString, int> indexes = ns.linkIndexes();
        // A precondition of the test: if the wired port had the larger index, choosing the
        // smallest index would give the right answer by chance.
        QVERIFY(indexes.value("wired") < indexes.value("wlan"));
        StandinState standins;
        standins.setRunning(QStringLiteral("resolvectl"), true);
        // The wired link lists no servers, so choosing it would give empty results instead of
        // those of the wlan link.
        standins.addResolvedLink(indexes.value("wired"), QStringLiteral("wired"), {});
        standins.addResolvedLink(indexes.value("wlan"), QStringLiteral("wlan"), {"192.0.2.53", "192.0.2.54"});

        // Started directly because DnsNamespace::run() is tied to the pair of adapters which that
        // type builds itself.
        QProcess get;
        const QStringList command = ns.execCommand(
            TestPaths::binaryDir() + QStringLiteral("/tests/diagnostics/diagnosticdns"), {QStringLiteral("get")});
        get.start(command.first(), command.mid(1));
        QVERIFY(get.waitForFinished(60000));
        const QJsonObject out = QJsonDocument::fromJson(get.readAllStandardOutput()).object();
        QCOMPARE(out.value(QStringLiteral("preferred")).toString(), QStringLiteral("192.0.2.53"));
        QCOMPARE(out.value(QStringLiteral("alternate")).toString(), QStringLiteral("192.0.2.54"));
    }

    // In each row toolServers is the pair that must reach the tool, and an empty list means that
    // pkexec must not be started at all. The saved column holds the servers from before the
    // change, which are expected even in the rows where the change then fails.
    void settingDnsServers_data()
    {
        QTest::addColumn<bool>("withAdapters");
        QTest::addColumn<QByteArray>("resolvConf");
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<QString>("pkexecExit");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QStringList>("toolServers");
        QTest::addColumn<QStringList>("saved");

        const QByteArray two("nameserver 192.0.2.53\nnameserver 192.0.2.54\n");
        const QStringList savedTwo{"192.0.2.53", "192.0.2.54"};
        QTest::newRow("both servers") << true << two << QStringList{"198.51.100.1", "198.51.100.2"} << "0" << true
                                      << QStringList{"198.51.100.1", "198.51.100.2"} << savedTwo;
        // One server is given and the adapter has two, so the missing second is filled with the
        // adapter's own second: .1 is asked for, and .1 and .54 reach the tool.
        QTest::newRow("alternate taken from the adapter")
            << true << two << QStringList{"198.51.100.1"} << "0" << true
            << QStringList{"198.51.100.1", "192.0.2.54"} << savedTwo;
        QTest::newRow("empty alternate taken from the adapter")
            << true << two << QStringList{"198.51.100.1", ""} << "0" << true
            << QStringList{"198.51.100.1", "192.0.2.54"} << savedTwo;
        // The preferred server alone: "0.0.0.0" names no server.
        QTest::newRow("no alternate anywhere")
            << true << QByteArray("nameserver 192.0.2.53\n") << QStringList{"198.51.100.1"} << "0" << true
            << QStringList{"198.51.100.1", ""} << QStringList{"192.0.2.53", ""};
        // The zero address is saved as it was found but passed to the tool as an empty string.
        QTest::newRow("the adapter's second server is 0.0.0.0")
            << true << QByteArray("nameserver 192.0.2.53\nnameserver 0.0.0.0\n") << QStringList{"198.51.100.1"}
            << "0" << true << QStringList{"198.51.100.1", ""} << QStringList{"192.0.2.53", "0.0.0.0"};
        // pkexec exits with 126 when the user dismisses the authentication dialog. The tool's
        // arguments are still expected, since the attempt was made.
        QTest::newRow("elevation declined") << true << two << QStringList{"198.51.100.1", "198.51.100.2"} << "126"
                                            << false << QStringList{"198.51.100.1", "198.51.100.2"} << savedTwo;
        QTest::newRow("tool failed") << true << two << QStringList{"198.51.100.1", "198.51.100.2"} << "1" << false
                                     << QStringList{"198.51.100.1", "198.51.100.2"} << savedTwo;
        QTest::newRow("no adapter") << false << two << QStringList{"198.51.100.1", "198.51.100.2"} << "0" << false
                                    << QStringList() << QStringList{"", ""};
    }

    void settingDnsServers()
    {
        QFETCH(bool, withAdapters);
        QFETCH(QByteArray, resolvConf);
        QFETCH(QStringList, servers);
        QFETCH(QString, pkexecExit);
        QFETCH(bool, success);
        QFETCH(QStringList, toolServers);
        QFETCH(QStringList, saved);
        DnsNamespace dns(withAdapters);
        const QString unchangeable = whyDnsCannotChange(dns);
        if (!unchangeable.isEmpty())
            QSKIP(qPrintable(unchangeable));
        QVERIFY(dns.ready);
        QVERIFY(dns.ns.setResolvConf(resolvConf));
        StandinState standins;
        qputenv("HELVANE_STANDIN_PKEXEC_EXIT", pkexecExit.toUtf8());

        const QJsonObject out = dns.run(QStringList{"set", "--tool", toolPath()} + servers);
        // Removed before the first comparison, because a failing QCOMPARE returns from the slot
        // and would leave the value set for the following rows.
        qunsetenv("HELVANE_STANDIN_PKEXEC_EXIT");
        QCOMPARE(out.value(QStringLiteral("success")).toBool(), success);
        QCOMPARE((QStringList{out.value(QStringLiteral("savedPreferred")).toString(),
                              out.value(QStringLiteral("savedAlternate")).toString()}),
                 saved);
        const QList<QStringList> runs = standins.runs(QStringLiteral("pkexec"));
        if (toolServers.isEmpty()) {
            QVERIFY(runs.isEmpty());
            return;
        }
        QCOMPARE(runs.size(), 1);
        // The whole argument list is compared. An absent alternate is still passed, as an empty
        // argument, so the list has six entries in each row.
        QCOMPARE(runs.first(), (QStringList{toolPath(), "SetAllDnsManually", "--preferred-dns-server",
                                            toolServers.at(0), "--alternate-dns-server", toolServers.at(1)}));
    }

    // The whole way: the diagnostics' change starts the installed tool,
    // which changes the namespace's servers and nothing else.
    void settingThroughTheTool()
    {
        DnsNamespace dns(true);
        const QString unchangeable = whyDnsCannotChange(dns);
        if (!unchangeable.isEmpty())
            QSKIP(qPrintable(unchangeable));
        QVERIFY(dns.ready);
        // The search line is there to show that the tool replaces the nameserver lines and keeps
        // the others.
        QVERIFY(dns.ns.setResolvConf("search lan\nnameserver 192.0.2.53\n"));
        StandinState standins;
        qputenv("HELVANE_STANDIN_PKEXEC_EXIT", "run");
        const QJsonObject out = dns.run({"set", "--tool", toolPath(), "198.51.100.1"});
        qunsetenv("HELVANE_STANDIN_PKEXEC_EXIT");
        QCOMPARE(out.value(QStringLiteral("success")).toBool(), true);
        QFile resolvConf(dns.ns.resolvConfPath());
        QVERIFY(resolvConf.open(QIODevice::ReadOnly));
        // No alternate was given and the adapter had none, so a single nameserver line is
        // expected, not a second, empty one.
        QCOMPARE(resolvConf.readAll(), QByteArray("search lan\nnameserver 198.51.100.1\n"));
    }

    // Both runs use one DnsNamespace and therefore one data directory. The pair saved by the first
    // change must survive the second, or the user's original servers could no longer be restored.
    void savedServersAreKeptOnce()
    {
        DnsNamespace dns(true);
        const QString unchangeable = whyDnsCannotChange(dns);
        if (!unchangeable.isEmpty())
            QSKIP(qPrintable(unchangeable));
        QVERIFY(dns.ready);
        StandinState standins;
        QVERIFY(dns.ns.setResolvConf("nameserver 192.0.2.53\nnameserver 192.0.2.54\n"));
        QCOMPARE(dns.run({"set", "--tool", toolPath(), "198.51.100.1"}).value(QStringLiteral("success")).toBool(),
                 true);

        // The servers now in use are not the ones from before the first change.
        QVERIFY(dns.ns.setResolvConf("nameserver 198.51.100.1\nnameserver 198.51.100.2\n"));
        const QJsonObject out = dns.run({"set", "--tool", toolPath(), "203.0.113.1", "203.0.113.2"});
        QCOMPARE(out.value(QStringLiteral("success")).toBool(), true);
        QCOMPARE(out.value(QStringLiteral("savedPreferred")).toString(), QStringLiteral("192.0.2.53"));
        QCOMPARE(out.value(QStringLiteral("savedAlternate")).toString(), QStringLiteral("192.0.2.54"));
    }

private:
    // Usable only between initTestCase() and cleanupTestCase(), while m_elevation is set.
    QString toolPath() const { return m_elevation->toolPath(); }

    // Why a DNS change cannot run here; empty when it can.
    QString whyDnsCannotChange(const DnsNamespace &dns) const
    {
        if (!m_elevation->isValid())
            return m_elevation->error();
        return dns.ns.isValid() ? QString() : QStringLiteral("no network namespace: ") + dns.ns.error();
    }

    HttpStandIn m_server;
    std::unique_ptr<StandinElevation> m_elevation;
    // Created by init() and deleted by cleanup(), once for every row.
    UNetworkDiagnostic *m_diagnostic = nullptr;
    QPointer<QThread> m_thread;
};

// Runs on a QCoreApplication, so no display is needed. The QML test gets by with it because it
// imports QtQml and no visual module.
QTEST_GUILESS_MAIN(TestUNetworkDiagnostic)
#include "tst_unetworkdiagnostic.moc"

/*
 * Checks how UFetchProcess gets a page from a host, picks a server alias out of it and reports
 * alias, elapsed time and success as JSON text. The static steps serverAlias and resultText are
 * tested on tables, while the other tests run a whole probe, mostly against a local HttpStandIn,
 * and read its signals back from a FetchLog. A probe has no start call, so a test sets the
 * server's route first, then builds the probe and connects the log before the event loop runs. The
 * tests share one server, and its request list and the page bound in the environment are reset
 * between them.
 */
#include "httpstandin.h"
#include "peakmemory.h"
#include "testfiles.h"
#include "ufetchprocess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QtTest>

namespace {

// The body is percent-encoded so that its blanks, colons and angle brackets stay inside the one
// query value: "A : 1<BR>" becomes A%20%3A%201%3CBR%3E. Keep bodies to ASCII, since a byte above
// 0x7F is widened as Latin-1 and then encoded as two UTF-8 bytes.
QString page(const QByteArray &body)
{
    return QStringLiteral("/page?body=") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(body)));
}

// Every signal of one probe, in order.
struct FetchLog
{
    // The lambdas hold a pointer to this log, and the probe as context ends the connections only
    // when the probe goes. The log must therefore stay in place, uncopied, for as long as the
    // probe can still emit.
    explicit FetchLog(UFetchProcess *probe)
    {
        QObject::connect(probe, &UFetchProcess::result, probe,
                         [this](const QString &text) { events << QStringLiteral("result"); results << text; });
        QObject::connect(probe, &UFetchProcess::finished, probe,
                         [this] { events << QStringLiteral("finished"); });
    }
    // Runs the event loop until finished has been logged, and returns false if the time runs out
    // first.
    bool waitForFinished(int timeoutMs = 60000)
    {
        return QTest::qWaitFor([this] { return events.contains(QStringLiteral("finished")); }, timeoutMs);
    }
    // With no result, or one that is not a JSON object, this gives an empty object whose values
    // read as empty text and false. Tests that expect a failure therefore compare events too,
    // which proves that a result was sent.
    QJsonObject result() const
    {
        return results.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(results.first().toUtf8()).object();
    }
    QStringList events;
    QStringList results;
};

}

class TestUFetchProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
    }

    // QtTest runs this before each test and each data row, so a request count covers one row only
    // and the bound set by pageSizeBound does not reach the tests after it.
    void init()
    {
        m_server.clearRequests();
        qunsetenv("HELVANE_PAGE_MAX_BYTES");
    }

    // The rows fix the format: upper-case <BR> divides the parts, the key must stand at the very
    // start of a part, and the blank before the colon is required. Anything else gives empty text,
    // which the probe reports as a failure.
    void serverAlias_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("alias");

        QTest::newRow("among other parts") << "A : 1<BR>SITE_SERVER_ALIAS : web7<BR>B : 2" << "web7";
        QTest::newRow("no blank before the colon") << "SITE_SERVER_ALIAS: web7" << "";
        QTest::newRow("leading blank") << "A : 1<BR> SITE_SERVER_ALIAS : web7" << "";
        QTest::newRow("line break before the key") << "A : 1<BR>\nSITE_SERVER_ALIAS : web7" << "";
        QTest::newRow("further pieces dropped") << "SITE_SERVER_ALIAS : a : b" << "a";
        QTest::newRow("lower-case break is no separator") << "A : 1<br>SITE_SERVER_ALIAS : web7" << "";
        QTest::newRow("first match wins") << "SITE_SERVER_ALIAS : one<BR>SITE_SERVER_ALIAS : two" << "one";
        QTest::newRow("empty parts kept") << "<BR><BR>SITE_SERVER_ALIAS : web7<BR>" << "web7";
        QTest::newRow("none") << "nothing here" << "";
    }

    void serverAlias()
    {
        QFETCH(QString, body);
        QFETCH(QString, alias);
        QCOMPARE(UFetchProcess::serverAlias(body), alias);
    }

    void resultText_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("text");

        QTest::newRow("typical") << "web7" << qint64(123) << true
                                 << "{\"env\":\"web7\",\"timeused\":\"0.123\",\"success\":true}";
        // Milliseconds become seconds with six significant digits, so 1234567 ms is 1234.567 s and
        // is written as 1234.57. Trailing zeros are dropped, as in 0.01 for 10 ms, and the value
        // is a JSON string, not a number.
        QTest::newRow("six significant digits") << "web7" << qint64(1234567) << true
                                                << "{\"env\":\"web7\",\"timeused\":\"1234.57\",\"success\":true}";
        QTest::newRow("zero") << "" << qint64(0) << false << "{\"env\":\"\",\"timeused\":\"0\",\"success\":false}";
        QTest::newRow("quote and backslash") << "we\"b\\7" << qint64(5) << true
                                             << "{\"env\":\"we\\\"b\\\\7\",\"timeused\":\"0.005\",\"success\":true}";
        // An alias may look like a QString::arg place marker and must still come out unchanged.
        QTest::newRow("percent and digit copied") << "web%1%2" << qint64(10) << true
                                                  << "{\"env\":\"web%1%2\",\"timeused\":\"0.01\",\"success\":true}";
        QTest::newRow("control character") << "a\tb" << qint64(1000) << true
                                           << "{\"env\":\"a\\u0009b\",\"timeused\":\"1\",\"success\":true}";
    }

    void resultText()
    {
        QFETCH(QString, alias);
        QFETCH(qint64, elapsedMs);
        QFETCH(bool, success);
        QFETCH(QString, text);
        const QString result = UFetchProcess::resultText(alias, elapsedMs, success);
        QCOMPARE(result, text);
        // The comparison above fixes key order and escaping to the letter. Parsing the text again
        // shows that the escapes are valid JSON and lead back to the original alias.
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(result.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object.value(QStringLiteral("env")).toString(), alias);
    }

    // The requests column counts everything the server receives for one probe, so each redirect
    // that is followed adds one.
    void fetch_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("requests");

        const QByteArray aliasPage = "A : 1<BR>SITE_SERVER_ALIAS : web7<BR>B : 2";
        const QString pageWithAlias = page(aliasPage);
        QTest::newRow("page with alias") << pageWithAlias << "web7" << 1;
        QTest::newRow("page without alias") << page("hello") << "" << 1;
        // Success depends on the alias and not on the HTTP status: a 500 answer whose body names
        // web7 still counts as a success.
        QTest::newRow("error status with a body")
            << pageWithAlias + QStringLiteral("&status=500") << "web7" << 1;
        QTest::newRow("error status without a body") << "/page?status=404" << "" << 1;
        QTest::newRow("redirect without body, then the page")
            << pageWithAlias + QStringLiteral("&hops=1") << "web7" << 2;
        // The target holds the server's own address, so the server must already be running when
        // the rows are built. The route is encoded a second time here, which keeps its ? and =
        // inside the location value.
        QTest::newRow("absolute redirect")
            << QStringLiteral("/page?status=301&location=")
                   + QString::fromLatin1(QUrl::toPercentEncoding(m_server.url(pageWithAlias)))
            << "web7" << 2;
        // A redirect that carries a body is taken as the page itself. "moved" names no alias, so
        // the probe fails after one request.
        QTest::newRow("redirect with a body is not followed")
            << pageWithAlias + QStringLiteral("&hops=1&hopbody=moved") << "" << 1;
        QTest::newRow("four redirects are followed")
            << pageWithAlias + QStringLiteral("&hops=4") << "web7" << 5;
        // Four redirects and the page make five requests in the row above. Here the fifth request
        // is answered by a redirect too, and the probe stops there with no alias.
        QTest::newRow("a fifth redirect is not")
            << pageWithAlias + QStringLiteral("&hops=5") << "" << 5;
        QTest::newRow("NUL byte ends the text")
            << QStringLiteral("/page?body=A%20%3A%201%00%3CBR%3ESITE_SERVER_ALIAS%20%3A%20web7") << "" << 1;
        QTest::newRow("text before a NUL byte")
            << QStringLiteral("/page?body=SITE_SERVER_ALIAS%20%3A%20web7%00%3CBR%3E") << "web7" << 1;
        QTest::newRow("body that starts with NUL counts as empty")
            << QStringLiteral("/page?body=%00SITE_SERVER_ALIAS%20%3A%20web7") << "" << 1;
        QTest::newRow("redirect to another scheme is not followed")
            << QStringLiteral("/page?status=302&location=file%3A%2F%2F%2Fetc%2Fhostname") << "" << 1;
    }

    void fetch()
    {
        QFETCH(QString, route);
        QFETCH(QString, alias);
        QFETCH(int, requests);
        m_server.setTestTimeRoute(route);

        UFetchProcess probe(m_server.host());
        // The probe already exists here, but its signals arrive through the event loop, which
        // first runs in the wait below, so none is missed.
        FetchLog log(&probe);
        QVERIFY(log.waitForFinished());
        QCOMPARE(log.events, (QStringList{"result", "finished"}));
        const QJsonObject result = log.result();
        QCOMPARE(result.value(QStringLiteral("env")).toString(), alias);
        QCOMPARE(result.value(QStringLiteral("success")).toBool(), !alias.isEmpty());
        QVERIFY(result.value(QStringLiteral("timeused")).isString());
        QCOMPARE(m_server.requests().size(), requests);
        // Only the first request is checked by path, because a redirect may lead elsewhere, as the
        // absolute one does to /page.
        QVERIFY(m_server.requests().first().startsWith(QLatin1String("GET /testtime.php")));
    }

    // One redirect and the page make two waits of 300 ms, so at least 0.6 s must be reported. A
    // clock restarted at the redirect would show about 0.3 s.
    void timeCoversTheRedirectChain()
    {
        // Each of the two answers waits 300 ms before its headers.
        m_server.setTestTimeRoute(page("SITE_SERVER_ALIAS : web7") + QStringLiteral("&hops=1&delay=300"));
        UFetchProcess probe(m_server.host());
        FetchLog log(&probe);
        QVERIFY(log.waitForFinished());
        QVERIFY(log.result().value(QStringLiteral("timeused")).toString().toDouble() >= 0.6);
    }

    void connectionRefused()
    {
        // Listening briefly yields a port that was free, and closing it again leaves nobody there
        // to accept the connection. The port has to be read before close, after which serverPort
        // returns 0.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString host = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
        closed.close();

        UFetchProcess probe(host);
        FetchLog log(&probe);
        QVERIFY(log.waitForFinished());
        QCOMPARE(log.events, (QStringList{"result", "finished"}));
        QCOMPARE(log.result().value(QStringLiteral("success")).toBool(), false);
    }

    void timeOut()
    {
        m_server.setTestTimeRoute(page("SITE_SERVER_ALIAS : web7") + QStringLiteral("&delay=30000"));
        UFetchProcess probe(m_server.host());
        probe.setTimeout(500);
        FetchLog log(&probe);
        // The wait of 20 s is shorter than the server's delay of 30 s, so a finish within it comes
        // from the 500 ms timeout and not from a late answer.
        QVERIFY(log.waitForFinished(20000));
        QCOMPARE(log.events, (QStringList{"result", "finished"}));
        QCOMPARE(log.result().value(QStringLiteral("env")).toString(), QString());
        QCOMPARE(log.result().value(QStringLiteral("success")).toBool(), false);
    }

    void refusedHosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("path") << m_server.host() + QStringLiteral("/admin");
        QTest::newRow("user info") << QStringLiteral("user@") + m_server.host();
        QTest::newRow("blank") << QStringLiteral("127.0.0.1 x");
        QTest::newRow("option") << QStringLiteral("-x");
        QTest::newRow("query") << m_server.host() + QStringLiteral("?a=b");
    }

    void refusedHosts()
    {
        QFETCH(QString, host);
        UFetchProcess probe(host);
        FetchLog log(&probe);
        // A refusal must also come through the event loop. If the constructor emitted it, the log
        // would not be connected yet and the wait below would run out.
        QVERIFY(log.events.isEmpty());
        QVERIFY(log.waitForFinished());
        QCOMPARE(log.events, (QStringList{"result", "finished"}));
        QCOMPARE(log.result().value(QStringLiteral("success")).toBool(), false);
        // This matters for the rows built from the server's own address, where a probe that
        // ignored the extra text would reach it.
        QVERIFY(m_server.requests().isEmpty());
    }

    // An empty host gives no signals at all, not even finished, so a caller must not wait for one.
    void emptyHostDoesNothing()
    {
        // Braces are needed, as round brackets around QString() would declare a function instead
        // of a probe.
        UFetchProcess probe{QString()};
        FetchLog log(&probe);
        QTest::qWait(300);
        QVERIFY(log.events.isEmpty());
    }

    // A page is read up to the bound and no further, however long it goes on.
    void pageSizeBound_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("alias");

        // The bound is 64 KiB.
        const QByteArray head = "SITE_SERVER_ALIAS : web7<BR>";
        // The head is 28 bytes long, so 65508 fill bytes make exactly 65536, and the second file
        // has one byte more. Both carry the alias at the front, so an empty alias for the second
        // shows that a page past the bound is rejected whole and not cut short.
        QVERIFY(TestFiles::writeFile(m_server.folder() + QStringLiteral("/at-the-bound"),
                                     head + QByteArray(65536 - head.size(), 'x')));
        QVERIFY(TestFiles::writeFile(m_server.folder() + QStringLiteral("/past-the-bound"),
                                     head + QByteArray(65537 - head.size(), 'x')));
        QTest::newRow("at the bound") << "/page?file=at-the-bound" << "web7";
        QTest::newRow("past the bound") << "/page?file=past-the-bound" << "";
        QTest::newRow("past the bound, unannounced") << "/page?file=past-the-bound&cl=0" << "";
        // 256 MiB, which would otherwise be read whole.
        QTest::newRow("never ends") << "/page?size=268435456&cl=0" << "";
        QTest::newRow("redirected to a page that never ends") << "/page?size=268435456&cl=0&hops=1" << "";
    }

    void pageSizeBound()
    {
        QFETCH(QString, route);
        QFETCH(QString, alias);
        qputenv("HELVANE_PAGE_MAX_BYTES", "65536");
        m_server.setTestTimeRoute(route);
        // The peak is reset after the files have been written, so that their buffers do not hide
        // growth caused by the probe.
        QVERIFY(PeakMemory::reset());
        const qint64 before = PeakMemory::bytes();
        QVERIFY(before > 0);

        UFetchProcess probe(m_server.host());
        FetchLog log(&probe);
        QVERIFY(log.waitForFinished());
        QCOMPARE(log.events, (QStringList{"result", "finished"}));
        QCOMPARE(log.result().value(QStringLiteral("env")).toString(), alias);
        QCOMPARE(log.result().value(QStringLiteral("success")).toBool(), !alias.isEmpty());
        const qint64 growth = PeakMemory::bytes() - before;
        // The limit of 32 MiB leaves ample room for network buffers above the 64 KiB bound, yet
        // lies far below the 256 MiB that the endless rows offer. The shift by 20 turns bytes into
        // MiB for the message.
        QVERIFY2(growth < (32 << 20), qPrintable(QStringLiteral("grew %1 MiB").arg(growth >> 20)));
    }

    // The slot deletes the probe while result is still being emitted, before finished is due.
    // After that emit the probe must not touch its members unless it has checked that it still
    // exists. The QPointer turns null on deletion and so shows that the slot ran.
    void ownerMayDeleteOnResult()
    {
        m_server.setTestTimeRoute(page("SITE_SERVER_ALIAS : web7"));
        auto *probe = new UFetchProcess(m_server.host());
        QPointer<UFetchProcess> guard(probe);
        connect(probe, &UFetchProcess::result, this, [probe] { delete probe; });
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 60000);
    }

private:
    HttpStandIn m_server;
};

// The probes need an event loop but no display, hence the guiless main. The moc include after it
// is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestUFetchProcess)
#include "tst_ufetchprocess.moc"

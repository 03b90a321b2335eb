/*
 * Tests UNetworkDownloadSpeedRecorder in a single thread, against a local HTTP server that the
 * query string tells how to behave: size, delays, redirects, status or an early close. A test
 * configures the recorder, gives it an address, attaches a RecorderLog and starts it, then lets
 * the event loop run until the log shows an end. The order of the signals is compared first, then
 * the samples the recorder kept. The log must be attached before start(), and its "collected"
 * entries are left out of comparisons because their number depends on timing.
 */
#include "cutshortreply.h"
#include "httpstandin.h"
#include "unetworkdownloadspeedrecorder.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QtTest>

namespace {

// The recorder's signals in order: "started", "collected", "stopped", "error:<code>".
// A QObject, so that its connections end with it.
struct RecorderLog : QObject
{
    // Each lambda has this log as its context object, so a log that goes out of scope before the
    // recorder is no longer called.
    explicit RecorderLog(UNetworkDownloadSpeedRecorder *recorder)
    {
        QObject::connect(recorder, &UNetworkDownloadSpeedRecorder::started, this,
                         [this] { events << QStringLiteral("started"); });
        QObject::connect(recorder, &UNetworkDownloadSpeedRecorder::collected, this,
                         [this](qint64) { events << QStringLiteral("collected"); });
        QObject::connect(recorder, &UNetworkDownloadSpeedRecorder::stopped, this,
                         [this] { events << QStringLiteral("stopped"); });
        QObject::connect(recorder, &UNetworkDownloadSpeedRecorder::error, this,
                         [this](QNetworkReply::NetworkError code, const QString &text) {
                             events << QStringLiteral("error:%1").arg(int(code));
                             errorText = text;
                         });
    }
    // Returns at once when the last event is already an end, so a log used for several runs has to
    // be cleared between them.
    bool waitForEnd(int timeoutMs = 60000)
    {
        return QTest::qWaitFor([this] { return ended(); }, timeoutMs);
    }
    // Looks at the last event alone. A late "collected" after the end would make it false again.
    bool ended() const
    {
        return !events.isEmpty() && (events.last() == QLatin1String("stopped") || events.last().startsWith("error:"));
    }
    QStringList withoutSamples() const
    {
        QStringList result = events;
        result.removeAll(QStringLiteral("collected"));
        return result;
    }
    QStringList events;
    // Text of the latest error. Clearing the events does not clear it.
    QString errorText;
};

// Asks the real server for the head, answers the download itself.
class CutShortManager : public QNetworkAccessManager
{
protected:
    // HEAD goes to the real server, which reports the size asked for in the query. GET is answered
    // with a reply built for 400000 bytes that is given 100000.
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *data) override
    {
        if (operation == GetOperation)
            return new CutShortReply(request, 200, 400000, QByteArray(100000, 'x'), this);
        return QNetworkAccessManager::createRequest(operation, request, data);
    }
};

}

class TestUNetworkDownloadSpeedRecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Takes connections (the system does) and never answers.
        QVERIFY(m_silent.listen(QHostAddress::LocalHost));
    }

    void init()
    {
        // A new recorder for each row, so no samples or settings carry over. The manager is shared
        // and lasts longer than the recorders made here.
        m_recorder.reset(new UNetworkDownloadSpeedRecorder);
        m_recorder->setManager(&m_manager);
    }

    // The recorder reads at most the cap per interval, here 20000 bytes every 100 ms, which is
    // what limits the speed. Ten samples hold at most 200000 bytes, far from the end of the file,
    // so stop() is what ends the run.
    void readCapBoundsEverySample()
    {
        const qint64 cap = 20000;
        const qint64 size = 50 * 1000 * 1000;
        m_recorder->configure(cap, 100);
        m_recorder->setUrl(m_server.url(QStringLiteral("/big?size=%1").arg(size)));
        RecorderLog log(m_recorder.get());
        m_recorder->start();
        QVERIFY(m_recorder->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(m_recorder->sampleCount() >= 10, 60000);
        m_recorder->stop();
        QCOMPARE(log.withoutSamples(), (QStringList{"started", "stopped"}));
        QVERIFY(!m_recorder->isRunning());

        qint64 bytes = 0;
        qint64 elapsed = 0;
        // Nothing runs the event loop from here on, so the list cannot grow while it is walked.
        // Each sample carries its own share and the running totals, and both totals must equal the
        // sums up to that sample.
        for (int i = 0; i < m_recorder->sampleCount(); ++i) {
            const SpeedSample sample = *m_recorder->sampleAt(i);
            QVERIFY2(sample.bytes <= cap, qPrintable(QString::number(sample.bytes)));
            // At least one nanosecond, so that dividing by an elapsed time never divides by zero.
            QVERIFY(sample.elapsedNs >= 1);
            bytes += sample.bytes;
            elapsed += sample.elapsedNs;
            QCOMPARE(sample.totalBytes, bytes);
            QCOMPARE(sample.totalElapsedNs, elapsed);
        }
        QVERIFY(bytes > 0);
        QVERIFY(bytes < size);
        const SpeedSample last = *m_recorder->lastSample();
        // The index -1 stands for the last sample. 200000 bytes in one second give 200000 x 8 x
        // 1000000000 / 1000000000 = 1600000 bits per second. The product is 64 bits wide because
        // totalBytes comes first.
        QCOMPARE(m_recorder->averageBpsAt(-1), last.totalBytes * 8 * 1000000000 / last.totalElapsedNs);
        // Integer division rounds down: 200000 x 100 / 50000000 is 0.4 and gives 0.
        QCOMPARE(m_recorder->percentAt(-1), last.totalBytes * 100 / size);
    }

    void endings_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<qint64>("totalBytes");
        QTest::addColumn<qint64>("lastPercent");

        const QStringList normal{"started", "stopped"};
        QTest::newRow("empty file") << "size=0" << normal << qint64(-1) << qint64(0);
        QTest::newRow("smaller than one cap") << "size=1000" << normal << qint64(1000) << qint64(100);
        // 300000 / 65536 is about 4.6, so at least five reads are needed and the last one is
        // short.
        QTest::newRow("several caps") << "size=300000" << normal << qint64(300000) << qint64(100);
        // Without a length there is nothing to take a percentage of, so it stays 0 even when all
        // bytes have arrived.
        QTest::newRow("no Content-Length") << "size=150000&cl=0" << normal << qint64(150000) << qint64(0);
        // Code 2 is RemoteHostClosedError. It comes after "started" because the headers had
        // arrived. How much was read before the close varies, hence the -2.
        QTest::newRow("server closes early")
            << "size=400000&sent=100000" << QStringList{"started", "error:2"} << qint64(-2) << qint64(0);
        QTest::newRow("four redirects") << "hops=4&size=1000" << normal << qint64(1000) << qint64(100);
        // Four redirects are followed and the fifth is refused, before any "started". Code 99 is
        // UnknownNetworkError, so the error text has to tell the reason.
        QTest::newRow("five redirects") << "hops=5&size=1000" << QStringList{"error:99"} << qint64(-1) << qint64(0);
        // 404 becomes ContentNotFoundError, 203, and 500 in the next row InternalServerError, 401.
        // Both end the test during set-up, so no sample exists.
        QTest::newRow("error status") << "status=404" << QStringList{"error:203"} << qint64(-1) << qint64(0);
        QTest::newRow("head refused by the server")
            << "status=500&size=10" << QStringList{"error:401"} << qint64(-1) << qint64(0);
    }

    // totalBytes -1: no sample at all; -2: samples, but the count is not fixed.
    void endings()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, events);
        QFETCH(qint64, totalBytes);
        QFETCH(qint64, lastPercent);

        m_recorder->configure(65536, 100);
        m_recorder->setUrl(m_server.url(QStringLiteral("/file?") + query));
        RecorderLog log(m_recorder.get());
        m_recorder->start();
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.withoutSamples(), events);
        QVERIFY(!m_recorder->isRunning());
        if (totalBytes == -1) {
            QCOMPARE(m_recorder->sampleCount(), 0);
            QCOMPARE(m_recorder->averageBpsAt(-1), qint64(0));
        } else if (totalBytes >= 0) {
            QCOMPARE(m_recorder->lastSample()->totalBytes, totalBytes);
        }
        QCOMPARE(m_recorder->percentAt(-1), lastPercent);
        for (int i = 0; i < m_recorder->sampleCount(); ++i)
            QVERIFY(m_recorder->sampleAt(i)->bytes <= 65536);

        // Nothing arrives after the end.
        const QStringList atEnd = log.events;
        // Three sampling intervals of 100 ms, enough for a timer left running to add an event.
        QTest::qWait(300);
        QCOMPARE(log.events, atEnd);
    }

    // A node that never gets as far as the response headers ends the test
    // after the set-up time, however far it got: one time for the whole
    // set-up, redirects included.
    void setupHasATimeLimit_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("events");

        const QStringList timedOut{QStringLiteral("error:%1").arg(int(QNetworkReply::TimeoutError))};
        QTest::newRow("accepts and never answers")
            << QStringLiteral("http://127.0.0.1:%1/file").arg(m_silent.serverPort()) << timedOut;
        QTest::newRow("download's headers never come") << m_server.url("/file?getdelay=60000&size=1000") << timedOut;
        // Two redirects take three requests to reach the file, and 3 x 700 = 2100 ms exceed the
        // limit of 1500 ms although no single answer does. A limit restarted for each request
        // would let this row pass as a normal run.
        QTest::newRow("redirects, each in time, too slow together")
            << m_server.url("/file?hops=2&delay=700&size=1000") << timedOut;
        QTest::newRow("headers in time") << m_server.url("/file?getdelay=300&size=1000")
                                         << QStringList{"started", "stopped"};
    }

    void setupHasATimeLimit()
    {
        QFETCH(QString, url);
        QFETCH(QStringList, events);

        m_recorder->configure(65536, 100);
        m_recorder->setSetupTimeout(1500);
        m_recorder->setUrl(url);
        RecorderLog log(m_recorder.get());
        // Started before the recorder, so the measured time cannot be shorter than the recorder's
        // own wait.
        QElapsedTimer clock;
        clock.start();
        m_recorder->start();
        // Shorter than the 60000 ms delay of the slow row, so a late answer from the server cannot
        // be what ends the wait.
        QVERIFY(log.waitForEnd(30000));
        QCOMPARE(log.withoutSamples(), events);
        QVERIFY(!m_recorder->isRunning());
        // 1500 ms less 5 percent are 1425 ms.
        if (events.first().startsWith("error")) {
            // A coarse timer may fire up to 5 % early.
            QVERIFY(clock.elapsed() >= 1425);
            QCOMPARE(log.errorText, QStringLiteral("Network operation timed out"));
        }
        // Nothing arrives after the end, and a stop now is a stop while idle.
        const QStringList atEnd = log.events;
        m_recorder->stop();
        QTest::qWait(300);
        QCOMPARE(log.events, atEnd);
    }

    // QNetworkAccessManager can open file, data and qrc addresses by itself, so the recorder has
    // to turn them down; otherwise it would measure the disk or memory.
    void onlyWebAddressesAreMeasured_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("local file") << "file:///etc/hostname" << "file";
        QTest::newRow("data") << "data:application/octet-stream;base64,eHh4eHh4eHh4eA==" << "data";
        QTest::newRow("resource") << "qrc:/main.qml" << "qrc";
        QTest::newRow("no scheme") << "/etc/hostname" << "";
        // The address given is a normal web address. The check has to be repeated for the target
        // of a redirect, and the error names the target's scheme.
        QTest::newRow("redirect to a local file")
            << m_server.url(QStringLiteral("/file?status=302&location=file:///etc/hostname")) << "file";
    }

    void onlyWebAddressesAreMeasured()
    {
        QFETCH(QString, url);
        QFETCH(QString, scheme);
        m_recorder->configure(65536, 100);
        m_recorder->setUrl(url);
        RecorderLog log(m_recorder.get());
        m_recorder->start();
        QVERIFY(log.waitForEnd());
        // ProtocolUnknownError is the one event: no "started" comes before it and no "stopped"
        // after it.
        QCOMPARE(log.withoutSamples(),
                 QStringList{QStringLiteral("error:%1").arg(QNetworkReply::ProtocolUnknownError)});
        QCOMPARE(log.errorText, QStringLiteral("Protocol \"%1\" is unknown").arg(scheme));
        QVERIFY(!m_recorder->isRunning());
        QCOMPARE(m_recorder->sampleCount(), 0);
    }

    // The reply ends without reporting an error, so the recorder has to notice by itself that
    // fewer bytes came than announced. It then gives the same code 2 as for a connection the
    // server closed.
    void bodyCutShortWithoutAnErrorIsAClose()
    {
        CutShortManager manager;
        m_recorder->setManager(&manager);
        m_recorder->configure(65536, 100);
        m_recorder->setUrl(m_server.url(QStringLiteral("/file?size=400000")));
        RecorderLog log(m_recorder.get());
        m_recorder->start();
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.withoutSamples(), (QStringList{"started", "error:2"}));
        QCOMPARE(log.errorText, QStringLiteral("Connection closed"));
        QVERIFY(!m_recorder->isRunning());
    }

    void redirectLimitText()
    {
        m_recorder->configure(65536, 100);
        m_recorder->setUrl(m_server.url(QStringLiteral("/file?hops=5&size=10")));
        RecorderLog log(m_recorder.get());
        m_recorder->start();
        QVERIFY(log.waitForEnd());
        QCOMPARE(log.errorText, QStringLiteral("location over the limit."));
    }

    void eachTestHasTheWholeRedirectAllowance()
    {
        m_recorder->configure(65536, 100);
        RecorderLog log(m_recorder.get());
        // Two runs with three redirects each make six, more than the four allowed for one test. A
        // count carried over from the first run would end the second with an error.
        for (int run = 0; run < 2; ++run) {
            // Without this the "stopped" of the first run would satisfy waitForEnd() at once.
            log.events.clear();
            m_recorder->setUrl(m_server.url(QStringLiteral("/file?hops=3&size=1000&run=%1").arg(run)));
            m_recorder->start();
            QVERIFY(log.waitForEnd());
            QCOMPARE(log.withoutSamples(), (QStringList{"started", "stopped"}));
        }
    }

    // Sampling begins before the headers of the download are there. With 700 ms of delay and an
    // interval of 100 ms, several samples of zero bytes come before "started", and they have to
    // give a speed of 0.
    void lateHeadersGiveEmptySamples()
    {
        m_recorder->configure(65536, 100);
        m_recorder->setUrl(m_server.url(QStringLiteral("/file?getdelay=700&size=1000")));
        RecorderLog log(m_recorder.get());
        m_recorder->start();
        QVERIFY(log.waitForEnd());
        const int started = log.events.indexOf(QStringLiteral("started"));
        QVERIFY(started > 0);
        QCOMPARE(log.events.first(), QStringLiteral("collected"));
        QCOMPARE(m_recorder->sampleAt(0)->bytes, qint64(0));
        QCOMPARE(m_recorder->lastSample()->totalBytes, qint64(1000));
        QCOMPARE(m_recorder->bpsAt(0), qint64(0));
    }

    void stopDuringHead()
    {
        m_recorder->configure(65536, 100);
        m_recorder->setUrl(m_server.url(QStringLiteral("/file?headdelay=5000&size=10")));
        RecorderLog log(m_recorder.get());
        m_recorder->start();
        // Waits until the server has the request, so that the stop hits a HEAD in progress. The
        // request list is not cleared between tests here, so the filter relies on headdelay, which
        // no other test uses.
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.requests().filter(QStringLiteral("HEAD /file?headdelay")).isEmpty(), 30000);
        m_recorder->stop();
        // Compared with no event loop turn after stop(), so both signals must come from within the
        // call. Code 5 is OperationCanceledError, the result of aborting the HEAD.
        QCOMPARE(log.events, (QStringList{"error:5", "stopped"}));
        QVERIFY(!m_recorder->isRunning());
    }

    void stopWhileIdleEmitsNothing()
    {
        RecorderLog log(m_recorder.get());
        m_recorder->stop();
        QTest::qWait(100);
        QVERIFY(log.events.isEmpty());
    }

    void callsWhileRunningAreIgnored()
    {
        m_recorder->configure(65536, 100);
        m_recorder->setUrl(m_server.url(QStringLiteral("/file?size=1000&getdelay=300")));
        RecorderLog log(m_recorder.get());
        m_recorder->start();
        m_recorder->setUrl(m_server.url(QStringLiteral("/other")));
        // If this were taken over, one byte every 5 s would need 5000 s for the 1000 bytes and the
        // wait below would run out.
        m_recorder->configure(1, 5000);
        m_recorder->start();
        QVERIFY(log.waitForEnd());
        QCOMPARE(m_recorder->lastSample()->totalBytes, qint64(1000));
        // The path /other appears in no other test, so a match in the shared request list could
        // come only from the calls above.
        QVERIFY(m_server.requests().filter(QStringLiteral("/other")).isEmpty());
    }

    // Before the first run there are no samples: an index gives no sample, and the derived figures
    // are 0 whether the index is past the end or -1.
    void missingSamples()
    {
        QVERIFY(!m_recorder->sampleAt(0));
        QVERIFY(!m_recorder->sampleAt(-1));
        QCOMPARE(m_recorder->bpsAt(3), qint64(0));
        QCOMPARE(m_recorder->averageBpsAt(-1), qint64(0));
        QCOMPARE(m_recorder->percentAt(0), qint64(0));
    }

    // Each missing part is tried alone: the first recorder has a manager but no address, the
    // second an address but no manager. Neither may count as running.
    void startWithoutUrlOrManager()
    {
        RecorderLog log(m_recorder.get());
        m_recorder->start();
        QVERIFY(!m_recorder->isRunning());
        UNetworkDownloadSpeedRecorder unmanaged;
        unmanaged.setUrl(m_server.url(QStringLiteral("/file?size=1")));
        unmanaged.start();
        QVERIFY(!unmanaged.isRunning());
    }

    void destroyedWhileRunning()
    {
        m_recorder->configure(20000, 100);
        m_recorder->setUrl(m_server.url(QStringLiteral("/file?size=50000000")));
        m_recorder->start();
        // At 20000 bytes per 100 ms the file would last 250 s, so the reset below falls in the
        // middle of the transfer.
        QTRY_VERIFY_WITH_TIMEOUT(m_recorder->sampleCount() >= 2, 60000);
        m_recorder.reset();
        // Gives timers and network events still on their way the chance to reach the destroyed
        // recorder, which would show up as a crash.
        QTest::qWait(100);
    }

private:
    HttpStandIn m_server;
    QTcpServer m_silent;
    QNetworkAccessManager m_manager;
    // Declared after the manager so that it is destroyed first, while the manager it uses still
    // exists.
    std::unique_ptr<UNetworkDownloadSpeedRecorder> m_recorder;
};

QTEST_GUILESS_MAIN(TestUNetworkDownloadSpeedRecorder)
#include "tst_unetworkdownloadspeedrecorder.moc"

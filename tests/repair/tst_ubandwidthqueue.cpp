/*
 * Drives a UBandwidthQueue through real downloads from an in-process HTTP server and checks what
 * it signals. The helper that builds a requirement and the one that listens to a queue both write
 * into one event list, so a test can compare the exact order of starts, results and failures
 * across requirements. The tests wait on the length of that list, then compare its content and the
 * queue's state. The server lives for the whole run, while events and requests are cleared before
 * each test and requirements are released after it.
 */
#include "httpstandin.h"
#include "ubandwidthqueue.h"
#include "urequireanalyze.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <memory>

// Bandwidth measurements against a local file server: one at a time, in
// queue order, each reported once, the queue idle again at the end.
class TestUBandwidthQueue : public QObject
{
    Q_OBJECT

private:
    HttpStandIn m_server;
    // Sole owner of the requirements: the tests and the queue get raw pointers, so removing an
    // entry here destroys the object at once. Two tests rely on that.
    QList<std::shared_ptr<URequireAnalyze>> m_requires;
    QStringList m_events;

    // A requirement to measure the stand-in's pathAndQuery; none at all when empty.
    URequireAnalyze *requirement(const QString &name, const QString &pathAndQuery, int samples = 3)
    {
        // An empty path must stay an empty file value; passing it through url() could yield an
        // address that can be requested.
        const QString file = pathAndQuery.isEmpty() ? QString() : m_server.url(pathAndQuery);
        auto require = std::make_shared<URequireAnalyze>(
            QVariantMap{{"type", "bandwidth"}, {"name", name}, {"file", file}, {"samples", samples}}, nullptr);
        // The name is captured by value, so the handler never touches the requirement itself.
        connect(require.get(), &URequireAnalyze::downloadSpeedTestStarted, this,
                [this, name] { m_events << name + QStringLiteral(" started"); });
        m_requires << require;
        return require.get();
    }

    void record(UBandwidthQueue &queue)
    {
        // Events hold names rather than pointers, so they stay comparable after a requirement is
        // destroyed.
        connect(&queue, &UBandwidthQueue::measured, this, [this](URequireAnalyze *require, bool success) {
            m_events << require->name() + (success ? QStringLiteral(" measured") : QStringLiteral(" failed"));
        });
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, none of which would have a server
        // to download from.
        QVERIFY(m_server.start());
        // Qt needs the type registered to carry it in queued signals or to store it in a
        // QSignalSpy.
        qRegisterMetaType<QNetworkReply::NetworkError>();
    }

    void init()
    {
        m_events.clear();
        m_server.clearRequests();
    }

    void cleanup() { m_requires.clear(); }

    // The rows follow (samples - 2) * 1000 ms, held between 1000 and 600000. Ten samples give 8 *
    // 1000 = 8000, the two left out matching the zeros that frame a measurement.
    void testTime_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("msec");
        QTest::newRow("ten samples") << 10 << 8000;
        QTest::newRow("three samples") << 3 << 1000;
        QTest::newRow("two samples still measure") << 2 << 1000;
        QTest::newRow("none given") << 0 << 1000;
        QTest::newRow("negative") << -5 << 1000;
        QTest::newRow("ten minutes") << 602 << 600000;
        QTest::newRow("just over ten minutes") << 603 << 600000;
        // 2147484 * 1000 is 2147484000, just above the int maximum of 2147483647, so a product
        // computed in int would overflow before the upper limit applied.
        QTest::newRow("over the int range in ms") << 2147486 << 600000;
        QTest::newRow("largest") << std::numeric_limits<int>::max() << 600000;
        // Subtracting two from the smallest int already overflows, so the lower limit cannot
        // simply be applied to an int difference.
        QTest::newRow("smallest") << std::numeric_limits<int>::min() << 1000;
    }

    void testTime()
    {
        QFETCH(int, samples);
        QFETCH(int, msec);
        QCOMPARE(UBandwidthQueue::testTime(samples), msec);
    }

    void runsOneAfterTheOther()
    {
        UBandwidthQueue queue;
        record(queue);
        URequireAnalyze *first = requirement("first", "/first?size=50000000");
        URequireAnalyze *second = requirement("second", "/second?size=50000000");
        queue.append(first);
        queue.append(second);
        QVERIFY(queue.isRunning());
        // The running requirement still counts: one is being measured and one waits.
        QCOMPARE(queue.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 4, 60000);
        QCOMPARE(m_events, (QStringList{"first started", "first measured", "second started", "second measured"}));
        QVERIFY(!queue.isRunning());
        QCOMPARE(queue.size(), 0);
        QCOMPARE(queue.index(), 0);
        // Each requirement gathered its own samples, framed by zeros.
        for (URequireAnalyze *require : {first, second}) {
            const QVariantList samples = require->sampleValues();
            // Two of the samples are the framing zeros, so three is the least that holds a
            // measured value.
            QVERIFY(samples.size() >= 3);
            QCOMPARE(samples.first().toInt(), 0);
            QCOMPARE(samples.last().toInt(), 0);
            QVERIFY(require->average() > 0);
        }

        // Idle again: a third one starts at once, at the front.
        queue.append(requirement("third", "/third?size=50000000"));
        QVERIFY(queue.isRunning());
        QCOMPARE(queue.index(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 6, 60000);
        QCOMPARE(m_events.mid(4), (QStringList{"third started", "third measured"}));
    }

    void failureIsReportedAndTheQueueMovesOn()
    {
        UBandwidthQueue queue;
        record(queue);
        queue.append(requirement("missing", "/missing?status=404"));
        queue.append(requirement("good", "/good?size=50000000"));
        // Three events rather than four, because the failed requirement adds no start.
        QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 3, 60000);
        // A refused download fails before it starts measuring.
        QCOMPARE(m_events, (QStringList{"missing failed", "good started", "good measured"}));
        QVERIFY(!queue.isRunning());
    }

    void requirementWithoutFileFailsOnce()
    {
        UBandwidthQueue queue;
        record(queue);
        queue.append(requirement("nofile", QString()));
        // Reported later, as a measurement's end is: the caller can connect first.
        QVERIFY(m_events.isEmpty());
        // The queue counts as running while the failure is still pending, so the next requirement
        // waits its turn.
        QVERIFY(queue.isRunning());
        queue.append(requirement("good", "/good?size=50000000"));
        QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 3, 60000);
        QCOMPARE(m_events, (QStringList{"nofile failed", "good started", "good measured"}));
        QVERIFY(!queue.isRunning());
        // The wait above ends as soon as the third event arrives; this pause would let a second
        // report of the same failure show up.
        QTest::qWait(300);
        QCOMPARE(m_events.size(), 3);
    }

    void answeredOrGoneRequirementsArePassedOver()
    {
        UBandwidthQueue queue;
        record(queue);
        URequireAnalyze *running = requirement("running", "/running?size=50000000");
        URequireAnalyze *answered = requirement("answered", "/answered?size=50000000");
        URequireAnalyze *gone = requirement("gone", "/gone?size=50000000");
        queue.append(running);
        queue.append(answered);
        queue.append(gone);
        queue.append(requirement("last", "/last?size=50000000"));
        // Both changes come after queueing, while the first is measured, so the queue has to check
        // each entry when its turn comes, not only on append.
        answered->setOperatingStatus(URequireAnalyze::Success);
        // Index 2 is "gone", after "running" and "answered"; the list held its only reference.
        m_requires.removeAt(2);
        QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 4, 60000);
        QCOMPARE(m_events, (QStringList{"running started", "running measured", "last started", "last measured"}));
        QVERIFY(!queue.isRunning());
        QCOMPARE(m_server.requests().filter(QRegularExpression("/(answered|gone)")).size(), 0);

        // Only answered ones in the queue: it ends idle without measuring.
        URequireAnalyze *done = requirement("done", "/done?size=50000000");
        done->setOperatingStatus(URequireAnalyze::Success);
        queue.append(done);
        // No event loop runs between append and this check, so passing over an answered
        // requirement finishes within append, unlike the missing file, which is reported later.
        QVERIFY(!queue.isRunning());
        QCOMPARE(queue.size(), 0);
    }

    void requirementGoneWhileMeasured()
    {
        UBandwidthQueue queue;
        record(queue);
        queue.append(requirement("dropped", "/dropped?size=50000000"));
        queue.append(requirement("next", "/next?size=50000000"));
        QTRY_VERIFY_WITH_TIMEOUT(m_events.contains("dropped started"), 30000);
        // Destroys the requirement in the middle of its download. It gets no result event, since a
        // handler could not use the dead pointer, and the queue still has to go on to the next.
        m_requires.removeFirst();
        QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), 3, 60000);
        QCOMPARE(m_events, (QStringList{"dropped started", "next started", "next measured"}));
    }

    void droppedWhileMeasuring()
    {
        // The measurement has no parent; the queue takes it down with it.
        auto queue = std::make_unique<UBandwidthQueue>();
        URequireAnalyze *cut = requirement("cut", "/cut?size=50000000");
        queue->append(cut);
        // Waiting for the request to reach the server ensures a download is under way when the
        // queue is destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.requests().filter("/cut").isEmpty(), 30000);
        // The requirement outlives the queue, so these spies would catch any signal that a
        // surviving measurement still sent through it.
        QSignalSpy samples(cut, &URequireAnalyze::notifyCurrentDownloadBps);
        QSignalSpy finished(cut, &URequireAnalyze::downloadSpeedTestFinished);
        QSignalSpy failed(cut, &URequireAnalyze::downloadSpeedTestError);
        queue.reset();
        // Well past the one second it would have measured for.
        QTest::qWait(3000);
        QCOMPARE(samples.count(), 0);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(failed.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUBandwidthQueue)
#include "tst_ubandwidthqueue.moc"

/*
 * Starts and clears script timers through functions of timers.qml, then checks how often the
 * script functions ran and which timers CanvasTimer's list still holds. Requests go out through
 * call() and counts come back through calls(), both by invoking the QML root object. The list is
 * shared by all canvases, so init() and cleanup() check that it is empty before and after each
 * test, each of which gets a new view.
 */
#include "canvas.h"
#include "canvastestview.h"
#include "canvastimer.h"
#include "uqmltypes.h"

#include <QPointer>
#include <QQuickItem>
#include <QtTest>

// The script timers of canvases, driven from QML functions.
class TestCanvasTimer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void timeoutOfZeroCallsOnce();
    void intervalRunsUntilCleared_data();
    void intervalRunsUntilCleared();
    void twoIntervalsOneFunction();
    void clearedFromAnotherCanvas();
    void destroyedCanvasLeavesNoTimers();
    void nonFunctionsIgnored_data();
    void nonFunctionsIgnored();

private:
    // The default of -1 leaves the delay out of the call, as the clear functions need; 0 is a real
    // delay and is passed on.
    void call(const char *function, const QString &canvas, const QString &name, int ms = -1);
    int calls(const QString &name);

    CanvasTestView *m_view = nullptr;
};

void TestCanvasTimer::initTestCase()
{
    registerQmlTypes();
}

void TestCanvasTimer::init()
{
    m_view = new CanvasTestView;
    QVERIFY(m_view->load(QStringLiteral("timers.qml")));
    QVERIFY(CanvasTimer::timers().isEmpty());
}

void TestCanvasTimer::cleanup()
{
    delete m_view;
    m_view = nullptr;
    // Checked after the view is gone: destroying the canvases has to take their remaining timers
    // along, even when a test ended early on a failure.
    QVERIFY(CanvasTimer::timers().isEmpty());
}

void TestCanvasTimer::call(const char *function, const QString &canvas, const QString &name, int ms)
{
    // A QML function is found by its name and number of arguments, so the two forms cannot share
    // one call with a dummy delay.
    if (ms < 0)
        QMetaObject::invokeMethod(m_view->rootObject(), function, Q_ARG(QVariant, canvas), Q_ARG(QVariant, name));
    else
        QMetaObject::invokeMethod(m_view->rootObject(), function, Q_ARG(QVariant, canvas), Q_ARG(QVariant, name),
                                  Q_ARG(QVariant, ms));
}

int TestCanvasTimer::calls(const QString &name)
{
    QVariant result;
    QMetaObject::invokeMethod(m_view->rootObject(), "calls", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, name));
    return result.toInt();
}

void TestCanvasTimer::timeoutOfZeroCallsOnce()
{
    call("setTimeoutOn", QStringLiteral("a"), QStringLiteral("f"), 0);
    // The timer is listed at once, but even with a delay of 0 its function runs only from the
    // event loop.
    QCOMPARE(CanvasTimer::timers().size(), 1);
    QTRY_COMPARE(calls(QStringLiteral("f")), 1);
    // A timeout leaves the list once it has fired; the wait below shows that it does not fire
    // again.
    QVERIFY(CanvasTimer::timers().isEmpty());
    QTest::qWait(100);
    QCOMPARE(calls(QStringLiteral("f")), 1);
}

void TestCanvasTimer::intervalRunsUntilCleared_data()
{
    // Either clear function has to stop an interval.
    QTest::addColumn<QByteArray>("clear");
    QTest::newRow("clearInterval") << QByteArray("clearIntervalOn");
    QTest::newRow("clearTimeout") << QByteArray("clearTimeoutOn");
}

void TestCanvasTimer::intervalRunsUntilCleared()
{
    QFETCH(QByteArray, clear);

    call("setIntervalOn", QStringLiteral("a"), QStringLiteral("f"), 100);
    QTRY_VERIFY_WITH_TIMEOUT(calls(QStringLiteral("f")) >= 3, 10000);
    QCOMPARE(CanvasTimer::timers().size(), 1);

    call(clear.constData(), QStringLiteral("a"), QStringLiteral("f"));
    QVERIFY(CanvasTimer::timers().isEmpty());
    // No event loop runs between the clear and this reading, so the count is final. The wait of
    // 400 ms would have room for about four more calls.
    const int count = calls(QStringLiteral("f"));
    QTest::qWait(400);
    QCOMPARE(calls(QStringLiteral("f")), count);
}

void TestCanvasTimer::twoIntervalsOneFunction()
{
    call("setIntervalOn", QStringLiteral("a"), QStringLiteral("f"), 50);
    call("setIntervalOn", QStringLiteral("a"), QStringLiteral("f"), 50);
    QCOMPARE(CanvasTimer::timers().size(), 2);
    // These become null when the timers are deleted, which tells a timer taken off the list from
    // one that is gone.
    const QPointer<CanvasTimer> first = CanvasTimer::timers().at(0);
    const QPointer<CanvasTimer> second = CanvasTimer::timers().at(1);

    // One clear stops only the timer created first.
    call("clearIntervalOn", QStringLiteral("a"), QStringLiteral("f"));
    QCOMPARE(CanvasTimer::timers(), QList<CanvasTimer *> { second.data() });
    // The list changes at once, but the object may be deleted only later by the event loop, so
    // this one polls.
    QTRY_VERIFY(first.isNull());
    const int count = calls(QStringLiteral("f"));
    QTRY_VERIFY_WITH_TIMEOUT(calls(QStringLiteral("f")) >= count + 2, 10000);

    call("clearIntervalOn", QStringLiteral("a"), QStringLiteral("f"));
    QVERIFY(CanvasTimer::timers().isEmpty());
}

void TestCanvasTimer::clearedFromAnotherCanvas()
{
    // Timers are known by their function, whichever canvas made them.
    call("setIntervalOn", QStringLiteral("a"), QStringLiteral("f"), 50);
    call("setTimeoutOn", QStringLiteral("a"), QStringLiteral("g"), 50);
    // Crossed on purpose: the interval is cleared as a timeout and the timeout as an interval,
    // both through the other canvas.
    call("clearTimeoutOn", QStringLiteral("b"), QStringLiteral("f"));
    call("clearIntervalOn", QStringLiteral("b"), QStringLiteral("g"));
    QVERIFY(CanvasTimer::timers().isEmpty());
    QTest::qWait(200);
    QCOMPARE(calls(QStringLiteral("f")), 0);
    QCOMPARE(calls(QStringLiteral("g")), 0);
}

void TestCanvasTimer::destroyedCanvasLeavesNoTimers()
{
    call("setIntervalOn", QStringLiteral("a"), QStringLiteral("f"), 30);
    // A minute is far longer than the test, so these timeouts can leave the list only by being
    // cleared or destroyed.
    call("setTimeoutOn", QStringLiteral("a"), QStringLiteral("g"), 60000);
    call("setTimeoutOn", QStringLiteral("b"), QStringLiteral("h"), 60000);
    QCOMPARE(CanvasTimer::timers().size(), 3);
    // The list keeps the order of creation, so index 2 is the timer of canvas b.
    CanvasTimer *kept = CanvasTimer::timers().at(2);

    // Deletes only this canvas while the view lives on, so the timer of b has to stay.
    delete m_view->canvas("a");
    QCOMPARE(CanvasTimer::timers(), QList<CanvasTimer *> { kept });

    // Clearing on the other canvas still works.
    call("clearTimeoutOn", QStringLiteral("b"), QStringLiteral("h"));
    QVERIFY(CanvasTimer::timers().isEmpty());
}

void TestCanvasTimer::nonFunctionsIgnored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("number") << "number";
    QTest::newRow("string") << "string";
    QTest::newRow("undefined") << "undefined";
}

void TestCanvasTimer::nonFunctionsIgnored()
{
    QFETCH(QString, kind);

    // With one real timer in the list, a size of 1 shows that the bad value neither added a timer
    // nor removed this one.
    call("setIntervalOn", QStringLiteral("a"), QStringLiteral("f"), 60000);
    QMetaObject::invokeMethod(m_view->rootObject(), "setTimeoutWithValue", Q_ARG(QVariant, kind));
    QCOMPARE(CanvasTimer::timers().size(), 1);
    call("clearIntervalOn", QStringLiteral("a"), QStringLiteral("f"));
}

QTEST_MAIN(TestCanvasTimer)
#include "tst_canvastimer.moc"

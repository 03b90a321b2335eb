/*
 * Turns a runner's signals into a list of strings, so a test can compare their order in one step.
 * The log is a child of the runner and is deleted with it.
 */
#include "runnerlog.h"

#include <QtTest>

RunnerLog::RunnerLog(UCommandProcess *runner)
    : QObject(runner)
{
    connect(runner, &UCommandProcess::started, this, [this] { events << QStringLiteral("started"); });
    connect(runner, &UCommandProcess::readyRead, this,
            [this](const QString &line) { events << QStringLiteral("line:") + line; });
    connect(runner, &UCommandProcess::success, this, [this] { events << QStringLiteral("success"); });
    connect(runner, &UCommandProcess::fail, this, [this](UCommandProcess::CommandProcessError code) {
        events << QStringLiteral("fail:%1").arg(int(code));
    });
    connect(runner, &UCommandProcess::finished, this, [this] { events << QStringLiteral("finished"); });
}

QStringList RunnerLog::lines() const
{
    QStringList result;
    for (const QString &event : events) {
        if (event.startsWith(QLatin1String("line:")))
            result << event.mid(5);
    }
    return result;
}

// Runs the event loop while waiting. A lone "fail:0" ends the wait, but after "started" a fail
// does not: "finished" must still follow.
bool RunnerLog::waitForEnd(int timeoutMs)
{
    return QTest::qWaitFor([this] {
        return events.contains(QStringLiteral("finished"))
            || (!events.contains(QStringLiteral("started")) && !events.isEmpty()
                && events.last().startsWith(QLatin1String("fail:")));
    }, timeoutMs);
}

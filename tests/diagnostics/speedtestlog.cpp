/*
 * Keeps the events, values and times of a speed test for later checks. endedAtMs is -1 until a
 * finish or an error sets it, and waitForEnd() watches just that field. Call clear() before a
 * second run, or the wait returns at once.
 */
#include "speedtestlog.h"

#include <QDateTime>
#include <QtTest>

namespace {
qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}
}

bool SpeedTestLog::waitForEnd(int timeoutMs)
{
    return QTest::qWaitFor([this] { return endedAtMs >= 0; }, timeoutMs);
}

QStringList SpeedTestLog::withoutNotifications() const
{
    QStringList result = events;
    // Works on a copy, so the full record in events stays intact.
    result.removeAll(QStringLiteral("notify"));
    return result;
}

void SpeedTestLog::clear()
{
    events.clear();
    bps.clear();
    percentages.clear();
    averageBps = -1;
    errorText.clear();
    startedAtMs = endedAtMs = -1;
}

void SpeedTestLog::onStarted()
{
    events << QStringLiteral("started");
    startedAtMs = now();
}

void SpeedTestLog::onNotify(double value, double percentage)
{
    events << QStringLiteral("notify");
    // Both lists grow together, so equal indexes belong to the same notification.
    bps << value;
    percentages << percentage;
}

void SpeedTestLog::onFinished(double average)
{
    events << QStringLiteral("finished");
    averageBps = average;
    endedAtMs = now();
}

void SpeedTestLog::onError(QNetworkReply::NetworkError code, const QString &text)
{
    events << QStringLiteral("error:%1").arg(int(code));
    errorText = text;
    endedAtMs = now();
}

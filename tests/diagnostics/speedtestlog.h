/*
 * Connects to a source's four speed-test signals on construction and offers the results as public
 * fields that a test can read directly.
 */
#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QStringList>
#include <QVector>

// Records the four speed-test signals of a tester or diagnostic object in
// order: "started", "notify", "finished", "error:<code>".
class SpeedTestLog : public QObject
{
    Q_OBJECT
public:
    // A template, so any QObject class with these four signals fits without a common base, and a
    // class that lacks one fails to compile.
    template<typename Source>
    explicit SpeedTestLog(Source *source)
    {
        connect(source, &Source::downloadSpeedTestStarted, this, &SpeedTestLog::onStarted);
        connect(source, &Source::notifyCurrentDownloadBps, this, &SpeedTestLog::onNotify);
        connect(source, &Source::downloadSpeedTestFinished, this, &SpeedTestLog::onFinished);
        connect(source, &Source::downloadSpeedTestError, this, &SpeedTestLog::onError);
    }

    bool waitForEnd(int timeoutMs = 60000);
    QStringList withoutNotifications() const;
    void clear();

    QStringList events;
    QVector<double> bps;
    QVector<double> percentages;
    // Starts at -1, which tells a missing result from a measured 0.
    double averageBps = -1;
    QString errorText;
    qint64 startedAtMs = -1;
    qint64 endedAtMs = -1;

private:
    void onStarted();
    void onNotify(double bps, double percentage);
    void onFinished(double averageBps);
    void onError(QNetworkReply::NetworkError code, const QString &text);
};

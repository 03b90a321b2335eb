/*
 * Drives one download recorder and one single-shot timer to measure download speed. init() has to
 * run first, since it creates both; until then starting and stopping a test have no effect. The
 * limit and the interval are read when a test is started, the test time when the recorder reports
 * its start. A test ends when the timer or a caller invokes stopDownloadSpeedTest(), and the
 * recorder's stopped signal then leads to the finished signal with the average.
 */
#include "unetworkspeedtester.h"

#include "unetworkdownloadspeedrecorder.h"

#include <QNetworkAccessManager>
#include <QTimer>

UNetworkSpeedTester::UNetworkSpeedTester(QObject *parent)
    : QObject(parent)
{
}

UNetworkSpeedTester::~UNetworkSpeedTester()
{
    // The recorder is a child object, so it still exists here; QObject deletes children only after
    // this body has run.
    if (m_recorder)
        m_recorder->stop();
}

qint64 UNetworkSpeedTester::readCap(uint limitDownloadBps, uint notifyIntervalMs)
{
    // In 64 bits: a high limit times a long interval overflows 32.
    const quint64 cap = quint64(notifyIntervalMs) * (limitDownloadBps / 8) / 1000;
    // With the defaults, 2097152 / 8 = 262144 bytes a second, times 200 ms / 1000 gives 52428. A
    // limit below 8 bits divides to 0 and is raised to 1.
    return qint64(qMax<quint64>(cap, 1));
}

void UNetworkSpeedTester::init()
{
    // Objects made here belong to the thread that runs init(); a QTimer can be started and stopped
    // only from its own thread.
    auto *manager = new QNetworkAccessManager(this);
    m_recorder = new UNetworkDownloadSpeedRecorder(this);
    m_recorder->setManager(manager);
    connect(m_recorder, &UNetworkDownloadSpeedRecorder::started,
            this, &UNetworkSpeedTester::handleDownloadSpeedRecorderStarted);
    connect(m_recorder, &UNetworkDownloadSpeedRecorder::collected,
            this, &UNetworkSpeedTester::handleDownloadSpeedRecorderCollected);
    connect(m_recorder, &UNetworkDownloadSpeedRecorder::stopped,
            this, &UNetworkSpeedTester::handleDownloadSpeedRecorderStopped);
    connect(m_recorder, &UNetworkDownloadSpeedRecorder::error,
            this, &UNetworkSpeedTester::handleDownloadSpeedRecorderError);

    m_durationTimer = new QTimer(this);
    m_durationTimer->setSingleShot(true);
    connect(m_durationTimer, &QTimer::timeout, this, &UNetworkSpeedTester::stopDownloadSpeedTest);
}

void UNetworkSpeedTester::startDownloadSpeedTest(const QString &url)
{
    if (!m_recorder)
        return;
    // The notify interval is also the sampling interval: one notification per sample.
    m_recorder->configure(readCap(m_limitDownloadBps, m_currentBpsNotifyInterval), m_currentBpsNotifyInterval);
    m_recorder->setUrl(url);
    m_recorder->start();
}

void UNetworkSpeedTester::stopDownloadSpeedTest()
{
    // The timer is created together with the recorder, so this one check covers both.
    if (!m_recorder)
        return;
    m_durationTimer->stop();
    m_recorder->stop();
}

void UNetworkSpeedTester::setLimitDownloadBps(uint bps)
{
    m_limitDownloadBps = bps;
}

void UNetworkSpeedTester::setCurrentBpsNotifyInterval(uint msec)
{
    m_currentBpsNotifyInterval = msec;
}

void UNetworkSpeedTester::setTotalTestTime(int msec)
{
    m_totalTestTime = msec;
}

void UNetworkSpeedTester::handleDownloadSpeedRecorderStarted()
{
    m_durationTimer->start(m_totalTestTime);
    emit downloadSpeedTestStarted();
}

void UNetworkSpeedTester::handleDownloadSpeedRecorderCollected(qint64 times)
{
    // The index read is one less than times: a value of 3 reads index 2.
    emit notifyCurrentDownloadBps(double(m_recorder->bpsAt(int(times - 1))),
                                  double(m_recorder->percentAt(int(times - 1))));
}

void UNetworkSpeedTester::handleDownloadSpeedRecorderStopped()
{
    m_durationTimer->stop();
    emit downloadSpeedTestFinished(double(m_recorder->averageBpsAt(-1)));
}

void UNetworkSpeedTester::handleDownloadSpeedRecorderError(QNetworkReply::NetworkError errorCode,
                                                           const QString &errorMessage)
{
    // A test that failed must not leave its timer to stop the next one.
    m_durationTimer->stop();
    emit downloadSpeedTestError(errorCode, errorMessage);
}

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qwindowdefs.h>

class UWidSearcher;

// Proves that the remote-support program runs: finds its window, waits until
// the window shows the program's ready state and saves a picture of it.
class UScreenshotControler : public QObject
{
    Q_OBJECT

public:
    explicit UScreenshotControler(QObject *parent = nullptr);
    ~UScreenshotControler() override;

    // How long the window search and the whole capture may take; 30 s and
    // 60 s unless set.
    void setTimeLimits(int searchSeconds, int captureSeconds);
    // Private per-user folder of the picture, which shows the program's
    // access id and password.
    static QString pictureFolder();

public slots:
    void start();

signals:
    // The saved picture's full path, or "" when no picture was taken.
    void teamviewerScreenShotFinished(const QString &path);

protected slots:
    void handleProcessSearchSucceed(WId windowsId);
    void handleProcessSearchTimeout();

protected:
    void timerEvent(QTimerEvent *event) override;
    bool captureWindow();
    void stopTimer();

private:
    void finish(const QString &path);
    void releaseSearcher();

    QPointer<UWidSearcher> m_searcher;
    WId m_window = 0;
    QElapsedTimer m_clock;
    int m_searchLimitSeconds = 30;
    int m_captureLimitSeconds = 60;
    int m_timerId = 0;
};

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <qwindowdefs.h>

#include "uprocessinformation.h"

// Polls every 250 ms for the main window of a process with a given name until
// it appears or the time limit passes.
class UWidSearcher : public QObject
{
    Q_OBJECT

public:
    explicit UWidSearcher(QObject *parent = nullptr);
    ~UWidSearcher() override;

    void searchProcessWindow(const QString &processName, int timeLimitSeconds);
    bool searchOnce();
    void stopTimer();

signals:
    void searchTimeout();
    void searchSuccess(WId windowId);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    UProcessInformation m_processes;
    QString m_processName;
    QElapsedTimer m_clock;
    int m_timeLimitSeconds = 0;
    int m_timerId = 0;
};

#pragma once

#include "ucommandprocess.h"

#include <QObject>
#include <QStringList>

// Records every signal of a runner in order, as "started", "line:<text>",
// "success", "fail:<code>" and "finished".
class RunnerLog : public QObject
{
    Q_OBJECT
public:
    explicit RunnerLog(UCommandProcess *runner);

    QStringList events;
    QStringList lines() const;
    // Waits until "finished" or a fail that ends a run that never started.
    bool waitForEnd(int timeoutMs = 60000);
};

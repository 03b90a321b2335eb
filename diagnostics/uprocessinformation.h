#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <qwindowdefs.h>

#include "ux11windows.h"

// Looks up running processes and their top-level windows.
class UProcessInformation : public QObject
{
    Q_OBJECT

public:
    explicit UProcessInformation(QObject *parent = nullptr);

    QList<qint64> processIds() const;
    // Base name of the process's executable; empty when it cannot be read
    // (another user's process, for one).
    QString processName(qint64 processId) const;
    // The first process whose name equals name, case ignored; 0 when none.
    qint64 processIdByName(const QString &name) const;
    QList<WId> windowsOfProcess(qint64 processId);
    // The first window of the process that has no owner, is shown and has a
    // title; 0 when none.
    WId mainWindowOfProcess(qint64 processId);
    QString windowTitle(WId window);

private:
    UX11Windows m_windows;
};

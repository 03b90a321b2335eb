#pragma once

#include <QImage>
#include <QObject>

// Tells from a picture of the remote-support program's window whether the
// program shows its ready state (its id and password).
class UTeamviewerChecker : public QObject
{
    Q_OBJECT

public:
    explicit UTeamviewerChecker(QObject *parent = nullptr);

    bool isReadyWindow(const QImage &image) const;
};

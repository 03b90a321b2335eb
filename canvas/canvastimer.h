#pragma once

#include <QJSValue>
#include <QList>
#include <QTimer>

// A script timer of a canvas: calls a script function once or repeatedly.
// Scripts know a timer only by its function, so every live timer of every
// canvas is kept in one process-wide list, oldest first.
class CanvasTimer : public QTimer
{
    Q_OBJECT

public:
    CanvasTimer(QObject *parent, const QJSValue &handler);
    ~CanvasTimer() override;

    // The live timers of all canvases in creation order.
    static QList<CanvasTimer *> &timers();

public slots:
    void handleTimeout();
    bool equals(const QJSValue &value) const;

private:
    QJSValue m_handler;
};

#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

// Builds what QML asks for in the background (an asynchronous Loader) in
// short slices between the window's events, so that frames go on meanwhile.
// A QQuickWidget brings no controller of its own, and without one the engine
// builds such objects in one go.
class UIncubationController : public QObject, public QQmlIncubationController
{
    Q_OBJECT

public:
    explicit UIncubationController(QObject *parent = nullptr);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void incubateSlice();

    QTimer m_pause;
};

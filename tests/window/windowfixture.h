#pragma once

#include "standinservice.h"
#include "testhome.h"
#include "ucatalogues.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>

class QQuickItem;
class QQuickWidget;
class UHelvane;

// The program's own window against the stand-in ticket service, on the X
// server and with the program's catalogue, as a user sees it. A test drives
// it step by step with the mouse, checks the layout of each view on the
// screen's pixels and saves a screenshot of it into <build>/screenshots.
class WindowFixture
{
public:
    // A home folder of its own, the stand-in as the service, the catalogues.
    WindowFixture();
    ~WindowFixture();

    // Builds and shows the window; true once the start page is on screen.
    bool start();

    StandInService &service() { return m_service; }
    UHelvane *window() const { return m_window.get(); }
    QQuickWidget *view() const { return m_view; }

    // The first item of that name in the frame, or in the page on show.
    QQuickItem *item(const QString &objectName) const;
    QQuickItem *pageItem(const QString &objectName) const;
    QString shownPage() const;
    // The page of that source, on show or left behind; null if none.
    QQuickItem *loadedPage(const QString &source) const;
    // The page on show has slid into place.
    bool slideFinished() const;

    // Where an item lies, in the window's pixels.
    QRect rectOf(const QQuickItem *item) const;
    void moveTo(const QPoint &point) const;
    void click(const QPoint &point) const;
    void click(const QQuickItem *item) const;

    // Every shown text under root that cannot be read whole: cut or elided,
    // running out of its box, its clip or the window, or lying under an
    // item drawn after it. Empty when all can be read.
    QStringList unreadableTexts(QQuickItem *root) const;
    // Fails the running test with the list above unless it is empty.
    void verifyReadable(QQuickItem *root) const;

    // The window as the X server shows it.
    QImage grab() const;
    QColor pixel(const QPoint &point) const;
    // Grabs the window and saves it as <name>.png; returns the picture.
    QImage screenshot(const QString &name) const;
    // Renders a frame of the scene as it stands and lets the widget paint it
    // into the window: a grab after it shows every change made before.
    void waitForFrame() const;
    // Waits for that frame, then until the screen shows what the step
    // expects, and saves it either way: the step's own checks then fail on
    // what was saved.
    QImage screenshotWhen(const QString &name, const std::function<bool(const QImage &)> &shown) const;

    static bool near(const QColor &actual, const QColor &expected, int tolerance = 3);
    // What a colour at that opacity shows over another.
    static QColor blend(const QColor &over, qreal opacity, const QColor &under);
    // Pixels of that colour inside a rectangle of a picture.
    static int count(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 3);

private:
    QQuickItem *shownLoader() const;
    QList<QQuickItem *> loaders() const;

    TestHome m_home;
    StandInService m_service;
    UCatalogues m_catalogues; // as the program's main installs them
    std::unique_ptr<UHelvane> m_window;
    QQuickWidget *m_view = nullptr;
};

#include "windowfixture.h"

#include "testpaths.h"
#include "uhelvane.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQuickWidget>
#include <QScreen>
#include <QtTest>

WindowFixture::WindowFixture()
{
    m_service.useAsServiceHost();
}

WindowFixture::~WindowFixture()
{
    m_window.reset();
}

bool WindowFixture::start()
{
    if (!m_service.isRunning())
        return false;
    m_window = std::make_unique<UHelvane>();
    m_view = m_window->findChild<QQuickWidget *>();
    if (!m_view || m_view->status() != QQuickWidget::Ready)
        return false;
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return false;
    QQuickItem *startButton = pageItem(QStringLiteral("startDiagnosisButton"));
    if (!startButton)
        return false;
    // Up once the button's colour reaches the screen.
    const QRect button = rectOf(startButton);
    return QTest::qWaitFor([&] { return near(pixel(button.topLeft() + QPoint(10, 48)), QColor("#46CE95")); },
                           20000);
}

QQuickItem *WindowFixture::item(const QString &objectName) const
{
    return m_view->rootObject()->findChild<QQuickItem *>(objectName);
}

QQuickItem *WindowFixture::shownLoader() const
{
    return item(QStringLiteral("mainLoader"))->property("shownLoader").value<QQuickItem *>();
}

QList<QQuickItem *> WindowFixture::loaders() const
{
    return {item(QStringLiteral("firstLoader")), item(QStringLiteral("secondLoader")),
            item(QStringLiteral("spareLoader"))};
}

QQuickItem *WindowFixture::loadedPage(const QString &source) const
{
    for (QQuickItem *loader : loaders()) {
        if (loader->property("source").toUrl().toString() == source)
            return loader->property("item").value<QQuickItem *>();
    }
    return nullptr;
}

QQuickItem *WindowFixture::pageItem(const QString &objectName) const
{
    auto *page = shownLoader()->property("item").value<QQuickItem *>();
    return page ? page->findChild<QQuickItem *>(objectName) : nullptr;
}

QString WindowFixture::shownPage() const
{
    return shownLoader()->property("source").toUrl().toString();
}

bool WindowFixture::slideFinished() const
{
    QQuickItem *shown = shownLoader();
    for (QQuickItem *loader : loaders()) {
        if (loader == shown ? loader->x() != 0 : qAbs(loader->x()) != m_view->width())
            return false;
    }
    return true;
}

QRect WindowFixture::rectOf(const QQuickItem *item) const
{
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRect(m_view->mapTo(m_window.get(), scene.topLeft().toPoint()), scene.size().toSize());
}

void WindowFixture::moveTo(const QPoint &point) const
{
    QTest::mouseMove(m_view, m_view->mapFrom(m_window.get(), point));
}

void WindowFixture::click(const QPoint &point) const
{
    moveTo(point);
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->mapFrom(m_window.get(), point));
}

void WindowFixture::click(const QQuickItem *item) const
{
    click(rectOf(item).center());
}

QImage WindowFixture::grab() const
{
    QScreen *screen = m_window->windowHandle()->screen();
    return screen->grabWindow(m_window->winId()).toImage();
}

QColor WindowFixture::pixel(const QPoint &point) const
{
    return grab().pixelColor(point);
}

QImage WindowFixture::screenshot(const QString &name) const
{
    const QImage image = grab();
    const QString folder = TestPaths::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

void WindowFixture::waitForFrame() const
{
    // A change reaches the screen only with the next frame; a grab before it
    // would still find the previous state there.
    QQuickWindow *scene = m_view->quickWindow();
    QSignalSpy rendered(scene, &QQuickWindow::afterRendering);
    scene->update();
    rendered.wait(5000);
    // The widget then paints that frame into the window.
    QCoreApplication::processEvents();
}

QImage WindowFixture::screenshotWhen(const QString &name, const std::function<bool(const QImage &)> &shown) const
{
    waitForFrame();
    if (!QTest::qWaitFor([&] { return shown(grab()); }, 10000))
        qWarning("%s: the screen did not show the step", qPrintable(name));
    return screenshot(name);
}

bool WindowFixture::near(const QColor &actual, const QColor &expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
           && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

QColor WindowFixture::blend(const QColor &over, qreal opacity, const QColor &under)
{
    auto mix = [opacity](int a, int b) { return qRound(a * opacity + b * (1 - opacity)); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

int WindowFixture::count(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(image.pixelColor(x, y), colour, tolerance))
                ++found;
        }
    }
    return found;
}

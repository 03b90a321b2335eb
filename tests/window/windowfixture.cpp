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

#include <algorithm>

namespace {

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput");
}

// The opacity the item is drawn with, its parents' included.
qreal shownOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

bool shown(const QQuickItem *item)
{
    return item->isVisible() && shownOpacity(item) > 0.05;
}

// Draws something over what lies below it: a text, a picture, a filled or
// framed rectangle. Rows, mouse areas and transparent boxes draw nothing.
bool paints(const QQuickItem *item)
{
    if (!(item->flags() & QQuickItem::ItemHasContents))
        return false;
    if (isText(item))
        return !item->property("text").toString().isEmpty();
    if (item->inherits("QQuickRectangle")) {
        const auto *border = item->property("border").value<QObject *>();
        const bool framed = border && border->property("width").toReal() > 0
                            && border->property("color").value<QColor>().alpha() > 0;
        return item->property("color").value<QColor>().alpha() > 0 || framed;
    }
    if (item->inherits("QQuickImageBase"))
        return item->property("status").toInt() == 1;
    return true;
}

// The shown items below item in the order the scene graph draws them:
// children with a negative z before their parent, the others after it,
// each group by z and then in the order of creation.
void collectPaintOrder(QQuickItem *item, QList<QQuickItem *> &order)
{
    if (!shown(item))
        return;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (QQuickItem *child : children) {
        if (child->z() < 0)
            collectPaintOrder(child, order);
    }
    order << item;
    for (QQuickItem *child : children) {
        if (child->z() >= 0)
            collectPaintOrder(child, order);
    }
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Where a text's lines lie in the item, by their size and alignment. (The
// bounding rectangle of a text makes room for a cursor or adds the spacing
// of a last line.)
QRectF textRect(const QQuickItem *text)
{
    const qreal width = text->property("contentWidth").toReal();
    const qreal height = text->property("contentHeight").toReal();
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    const qreal x = horizontal & Qt::AlignRight ? text->width() - width
                    : horizontal & Qt::AlignHCenter ? (text->width() - width) / 2 : 0;
    const qreal y = vertical & Qt::AlignBottom ? text->height() - height
                    : vertical & Qt::AlignVCenter ? (text->height() - height) / 2 : 0;
    return QRectF(x, y, width, height);
}

// Where a text's lines lie, or the whole item for anything else.
QRectF drawnRect(const QQuickItem *item)
{
    return isText(item) ? item->mapRectToScene(textRect(item)) : sceneRect(item);
}

// The part of the scene the item may draw on: the window cut by every
// clipping item on its way up, its own clip included.
QRectF clipOf(const QQuickItem *item, const QRectF &window, const QQuickItem **scroller = nullptr)
{
    QRectF clip = window;
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (!up->clip())
            continue;
        const QRectF area = sceneRect(up);
        if (scroller && !*scroller && up->inherits("QQuickFlickable") && !area.contains(drawnRect(item)))
            *scroller = up;
        clip &= area;
    }
    return clip;
}

bool isAncestor(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// Inside with a pixel to spare for rounding.
bool inside(const QRectF &inner, const QRectF &outer)
{
    return outer.adjusted(-1, -1, 1, 1).contains(inner);
}

} // namespace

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
    // Up once the button's colour reaches the screen and the diagnosis
    // page, loaded behind the start page, is there.
    const QRect button = rectOf(startButton);
    return QTest::qWaitFor([&] { return near(pixel(button.topLeft() + QPoint(10, 48)), QColor("#46CE95")); },
                           20000)
           && QTest::qWaitFor([&] { return loadedPage(QStringLiteral("qrc:/UDiagnosisPage.qml")) != nullptr; },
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

QStringList WindowFixture::unreadableTexts(QQuickItem *root) const
{
    QQuickItem *scene = m_view->quickWindow()->contentItem();
    const QRectF window(0, 0, m_view->width(), m_view->height());
    QList<QQuickItem *> order;
    collectPaintOrder(scene, order);
    QStringList problems;
    for (int i = 0; i < order.size(); ++i) {
        QQuickItem *text = order.at(i);
        if (!isText(text) || !paints(text) || (text != root && !isAncestor(root, text)))
            continue;
        const QString name = QLatin1Char('"') + text->property("text").toString() + QLatin1Char('"');
        const QRectF drawn = drawnRect(text);
        const QQuickItem *scroller = nullptr;
        const QRectF clip = clipOf(text, window, &scroller);
        const QRectF seen = drawn & clip;
        // Wholly scrolled or slid away: not on show.
        if (seen.isEmpty())
            continue;
        if (text->property("truncated").toBool())
            problems << name + QStringLiteral(" is elided");
        // An input field scrolls its line; every other text fits its item.
        if (!text->inherits("QQuickTextInput") && !inside(drawn, sceneRect(text)))
            problems << name + QStringLiteral(" runs out of its box");
        // Cut by a clip, unless the user scrolled it partly out of a view.
        if (!inside(drawn, clip) && !scroller)
            problems << name + QStringLiteral(" is cut by its clip or the window");
        // A text that starts on a surface (a filled box, a picture) ends on it.
        for (const QQuickItem *up = text->parentItem(); up; up = up->parentItem()) {
            const QRectF surface = sceneRect(up);
            if (!paints(up) || !surface.contains(drawn.topLeft()))
                continue;
            if (!inside(drawn, surface))
                problems << name + QStringLiteral(" runs off the %1 it stands on").arg(up->objectName());
            break;
        }
        // Nothing drawn later lies over the lines shown; a veil that lets
        // them show through (a cool-down pie) does not hide them.
        for (int j = i + 1; j < order.size(); ++j) {
            const QQuickItem *over = order.at(j);
            if (!paints(over) || isAncestor(over, text) || shownOpacity(over) < 0.6)
                continue;
            const QRectF covered = seen & drawnRect(over) & clipOf(over, window);
            if (covered.width() > 1 && covered.height() > 1) {
                problems << name + QStringLiteral(" lies under %1 %2")
                                       .arg(QString::fromLatin1(over->metaObject()->className()), over->objectName());
            }
        }
    }
    return problems;
}

void WindowFixture::verifyReadable(QQuickItem *root) const
{
    const QStringList problems = unreadableTexts(root);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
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

/*
 * Shows the image held by a Context2D in a QML item and gives scripts the calls to draw it. A
 * repaint runs in two steps: requestPaint() asks for a polish, in which updatePolish() emits
 * paint() so that the script draws into the context; then paint(QPainter *) copies the context's
 * image to the item, scaled or tiled by m_fillMode. While canvasWidth and canvasHeight are both 0,
 * the drawing takes the item's size. Script timers go into one list shared by all canvases, kept
 * by CanvasTimer.
 */
#include "canvas.h"

#include "canvasimage.h"
#include "canvastimer.h"
#include "context2d.h"

#include <QDebug>
#include <QPainter>

Canvas::Canvas(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_context(new Context2D(this))
{
    setRenderTarget(QQuickPaintedItem::Image);
    setFillColor(Qt::transparent);
    // The drawing is shown 1:1 unless the item asks for smoothing.
    setSmooth(false);
}

int Canvas::canvasWidth() const
{
    return m_canvasWidth;
}

void Canvas::setCanvasWidth(int width)
{
    if (width == m_canvasWidth)
        return;
    m_canvasWidth = width;
    m_context->setSize(m_canvasWidth, m_canvasHeight);
    emit canvasWidthChanged();
}

int Canvas::canvasHeight() const
{
    return m_canvasHeight;
}

void Canvas::setCanvasHeight(int height)
{
    if (height == m_canvasHeight)
        return;
    m_canvasHeight = height;
    m_context->setSize(m_canvasWidth, m_canvasHeight);
    emit canvasHeightChanged();
}

// The new object has no parent, so the caller has to take ownership.
CanvasImage *Canvas::toImage() const
{
    return new CanvasImage(m_context->image());
}

Context2D *Canvas::getContext(const QString &contextId)
{
    if (contextId == QLatin1String("2d"))
        return m_context;
    qDebug("Canvas:requesting unsupported context");
    return nullptr;
}

Context2D *Canvas::getContext()
{
    return getContext(QStringLiteral("2d"));
}

void Canvas::requestPaint()
{
    if (m_polishing) {
        // Asked from inside onPaint: a polish now would start another one at
        // once, without end; repaint in the next pass instead.
        QMetaObject::invokeMethod(this, &Canvas::requestPaint, Qt::QueuedConnection);
        return;
    }
    // polish() leads to onPaint and update() to paint(QPainter *); with update() alone the script
    // would not draw anew.
    polish();
    update();
}

Canvas::FillMode Canvas::fillMode() const
{
    return m_fillMode;
}

void Canvas::setFillMode(FillMode mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    requestPaint();
    emit fillModeChanged();
}

QColor Canvas::color() const
{
    return m_color;
}

void Canvas::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

bool Canvas::save(const QString &filename)
{
    return m_context->image().save(filename);
}

void Canvas::setInterval(const QJSValue &handler, long timeout)
{
    createTimer(handler, timeout, false);
}

void Canvas::setTimeout(const QJSValue &handler, long timeout)
{
    createTimer(handler, timeout, true);
}

void Canvas::clearInterval(const QJSValue &handler)
{
    clearTimer(handler);
}

void Canvas::clearTimeout(const QJSValue &handler)
{
    clearTimer(handler);
}

void Canvas::createTimer(const QJSValue &handler, long timeout, bool singleShot)
{
    if (!handler.isCallable())
        return;
    // A child of the canvas, so a running timer ends with it; the timer's destructor takes it off
    // the list.
    auto *timer = new CanvasTimer(this, handler);
    timer->setInterval(int(timeout));
    timer->setSingleShot(singleShot);
    connect(timer, &QTimer::timeout, timer, &CanvasTimer::handleTimeout);
    CanvasTimer::timers().append(timer);
    timer->start();
}

void Canvas::clearTimer(const QJSValue &handler)
{
    if (!handler.isCallable())
        return;
    // Any canvas's timer: scripts know a timer only by its function.
    QList<CanvasTimer *> &timers = CanvasTimer::timers();
    // Stops the oldest match only: after setInterval(f, 100) twice, one clear ends the first timer
    // and leaves the second running.
    for (int i = 0; i < timers.size(); ++i) {
        CanvasTimer *timer = timers.at(i);
        if (timer->equals(handler)) {
            timers.removeAt(i);
            timer->stop();
            // Not deleted at once, as the handler may be clearing the very timer that is calling
            // it.
            timer->deleteLater();
            return;
        }
    }
}

void Canvas::componentComplete()
{
    // Sized before init(), so that onInit finds a drawing of the right size. changed() is
    // connected after this sizing, which therefore asks for no repaint.
    if (m_canvasWidth == 0 && m_canvasHeight == 0)
        m_context->setSize(int(width()), int(height()));
    else
        m_context->setSize(m_canvasWidth, m_canvasHeight);
    connect(m_context, &Context2D::changed, this, &Canvas::requestPaint);
    emit init();
    QQuickPaintedItem::componentComplete();
}

void Canvas::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    // A size with an empty side leaves the drawing as it is. int() cuts fractions: an item 100.5
    // wide gets an image 100 wide, which paint() then sends through drawScaled().
    if (m_canvasWidth == 0 && m_canvasHeight == 0 && newGeometry.width() > 0 && newGeometry.height() > 0)
        m_context->setSize(int(width()), int(height()));
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
}

void Canvas::updatePolish()
{
    QQuickPaintedItem::updatePolish();
    // onPaint runs here, on the GUI thread; paint(QPainter *) may run on the
    // render thread and only shows the drawing.
    m_polishing = true;
    // The emit runs directly connected handlers at once, so both flags cover the whole of onPaint,
    // and a requestPaint() inside it is put off.
    m_context->setInPaint(true);
    emit paint();
    m_context->setInPaint(false);
    m_polishing = false;
}

void Canvas::paint(QPainter *painter)
{
    const bool smoothing = smooth();
    const bool antialiasing = painter->testRenderHint(QPainter::Antialiasing);
    const bool smoothTransform = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    if (smoothing)
        painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, true);

    const QImage image = m_context->image();
    // Without an image the item is filled with color, the one place where that property shows.
    if (image.isNull())
        painter->fillRect(QRect(0, 0, int(width()), int(height())), m_color);
    else if (image.width() == width() && image.height() == height())
        painter->drawImage(0, 0, image);
    else
        drawScaled(painter, image);

    if (smoothing) {
        painter->setRenderHint(QPainter::Antialiasing, antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, smoothTransform);
    }
}

void Canvas::drawScaled(QPainter *painter, const QImage &image) const
{
    const qreal W = width();
    const qreal H = height();
    // At least 1 each, since paint() handles a null image itself, so the divisions below are
    // defined.
    const qreal w = image.width();
    const qreal h = image.height();

    switch (m_fillMode) {
    case Stretch:
    case PreserveAspectFit:
    case PreserveAspectCrop: {
        qreal sx = W / w;
        qreal sy = H / h;
        QTransform t;
        // Fit takes the smaller scale and centres the result: a 100 x 100 image in a 200 x 100
        // item has the scales 2 and 1, so it is drawn at scale 1 from x = 50.
        if (m_fillMode == PreserveAspectFit) {
            if (sy < sx) {
                t.translate((W - sy * w) * 0.5, 0);
                sx = sy;
            } else {
                t.translate(0, (H - sx * h) * 0.5);
                sy = sx;
            }
        } else if (m_fillMode == PreserveAspectCrop) {
            // Crop takes the larger scale: the same image becomes 200 x 200 and starts at y = -50,
            // so equal parts above and below fall outside.
            if (sy < sx) {
                t.translate(0, (H - sx * h) * 0.5);
                sy = sx;
            } else if (sy > sx) {
                t.translate((W - sy * w) * 0.5, 0);
                sx = sy;
            }
        }
        const bool clipping = clip();
        if (clipping) {
            painter->save();
            painter->setClipRect(boundingRect(), Qt::IntersectClip);
        }
        // Comes after the translation, so the offset stays in item pixels and is not scaled.
        t.scale(sx, sy);
        const QTransform previous = painter->transform();
        painter->setTransform(t * previous);
        painter->drawImage(0, 0, image);
        painter->setTransform(previous);
        if (clipping)
            painter->restore();
        break;
    }
    case Tile:
        drawTiled(painter, image, QRectF(0, 0, W, H), 1.0, 1.0);
        break;
    case TileVertically:
        // The area's width is in image units: a 50 x 20 image in a 200 x 100 item fills 50 x 100
        // at a scale of 4 across, giving five copies, each 200 wide, one below the other.
        drawTiled(painter, image, QRectF(0, 0, w, H), W / w, 1.0);
        break;
    case TileHorizontally:
    default:
        // The same with the axes swapped: scale 5 down and four copies, each 50 wide, side by
        // side.
        drawTiled(painter, image, QRectF(0, 0, W, h), 1.0, H / h);
        break;
    }
}

void Canvas::drawTiled(QPainter *painter, const QImage &image, const QRectF &area, qreal sx, qreal sy) const
{
    const QTransform previous = painter->transform();
    painter->setTransform(QTransform::fromScale(sx, sy) * previous);
    // A texture brush tiles from the origin like a tiled pixmap, without
    // needing a QPixmap off the GUI thread.
    painter->save();
    painter->setBrushOrigin(0, 0);
    painter->fillRect(area, QBrush(image));
    painter->restore();
    painter->setTransform(previous);
}

/*
 * Turns script calls into pixels: setters store a value in m_state and flag it, and drawing
 * operations open with beginPainting, which picks the surface, hands the flagged values to the
 * shared painter and returns false when nothing can be drawn. Without blur the painter works on
 * m_image; with a positive shadowBlur it works on m_shadowImage until endPainting blurs that
 * image's alpha and lays shadow and drawing onto m_image. Operations end with scheduleChange,
 * whose zero timer composes pending shadow work and emits changed(). Path points pass through the
 * current matrix when added, so m_path and the clip hold surface coordinates.
 */
#include "context2d.h"

#include "canvas.h"
#include "canvasgradient.h"
#include "canvasimage.h"

#include <QDebug>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>
#include <QtMath>

#include <memory>

QT_BEGIN_NAMESPACE
// Qt's exponential blur, exported by QtWidgets for its graphics effects.
Q_DECL_IMPORT void qt_blurImage(QImage &blurImage, qreal radius, bool quality, int transposed);
QT_END_NAMESPACE

namespace {

struct CompositionName
{
    const char *name;
    QPainter::CompositionMode mode;
};

// Names that can be set, tested in this order; the rest mean source-over.
const CompositionName settableCompositions[] = {
    { "source-over", QPainter::CompositionMode_SourceOver },
    { "source-out", QPainter::CompositionMode_SourceOut },
    { "source-in", QPainter::CompositionMode_SourceIn },
    { "source-atop", QPainter::CompositionMode_SourceAtop },
    { "destination-atop", QPainter::CompositionMode_DestinationAtop },
    { "destination-in", QPainter::CompositionMode_DestinationIn },
    { "destination-out", QPainter::CompositionMode_DestinationOut },
    { "destination-over", QPainter::CompositionMode_DestinationOver },
    { "darker", QPainter::CompositionMode_SourceOver },
    { "lighter", QPainter::CompositionMode_SourceOver },
    { "copy", QPainter::CompositionMode_Source },
    { "xor", QPainter::CompositionMode_Xor },
};

// Read-back names, indexed by QPainter::CompositionMode.
const char *const compositionNames[] = {
    "source-over", "destination-over", "clear", "source", "destination",
    "source-in", "destination-in", "source-out", "destination-out",
    "source-atop", "destination-atop", "xor", "plus", "multiply", "screen",
    "overlay", "darken", "lighten", "color-dodge", "color-burn", "hard-light",
    "soft-light", "difference", "exclusion",
};

// Both lists follow the order of the TextAlign and TextBaseline enums: the setters store the
// position found by nameIndex as the enum value, and the getters use that value as the index.
const char *const textAlignNames[] = { "start", "end", "left", "right", "center" };
const char *const textBaselineNames[] = { "alphabetic", "top", "middle", "bottom", "hanging" };

// The position of name in names (exact, case-sensitive), -1 when absent.
template <std::size_t N>
int nameIndex(const char *const (&names)[N], const QString &name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return int(i);
    }
    return -1;
}

// Font sizes are given in points; the surfaces get the screen's resolution so
// that text drawn on them has the size it has everywhere else on screen.
void useScreenResolution(QImage &image)
{
    // Without a screen 96 dots per inch are assumed. An inch is 0.0254 m, so 96 becomes 96 /
    // 0.0254 = 3779.5, rounded to 3780 dots per metre.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpiX = screen ? screen->logicalDotsPerInchX() : 96;
    const qreal dpiY = screen ? screen->logicalDotsPerInchY() : 96;
    image.setDotsPerMeterX(qRound(dpiX / 0.0254));
    image.setDotsPerMeterY(qRound(dpiY / 0.0254));
}

// The comma-separated numbers of a colour function, from pos on; stops at
// the first character that cannot start a number.
QList<qreal> parseNumberList(const QString &text, int pos)
{
    QList<qreal> numbers;
    const int length = text.length();
    auto skipSpace = [&] {
        while (pos < length && text.at(pos).isSpace())
            ++pos;
    };
    auto takeDigits = [&](QString &token) {
        while (pos < length && text.at(pos).isDigit())
            token += text.at(pos++);
    };
    auto startsNumber = [&] {
        if (pos >= length)
            return false;
        const QChar c = text.at(pos);
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.');
    };

    skipSpace();
    // Every pass takes at least the sign, digit or point that startsNumber saw, so the loop ends.
    // Commas are optional: from position 4, "rgb(10, 20 30)" gives 10, 20 and 30, and the closing
    // bracket stops it.
    while (startsNumber()) {
        QString token;
        const QChar c = text.at(pos);
        if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
            token += c;
            ++pos;
        }
        takeDigits(token);
        if (pos < length && text.at(pos) == QLatin1Char('.')) {
            token += QLatin1Char('.');
            ++pos;
        }
        takeDigits(token);
        skipSpace();
        if (pos < length && text.at(pos) == QLatin1Char(','))
            ++pos;
        numbers.append(token.toDouble());
        skipSpace();
    }
    return numbers;
}

QBrush brushFromStyle(const QVariant &style)
{
    // qobject_cast accepts null, so a style that holds no object falls through to the colour
    // cases.
    if (auto *gradient = qobject_cast<CanvasGradient *>(style.value<QObject *>()))
        return QBrush(gradient->value());
    // A QML colour arrives as a QColor; its alpha is not part of a style.
    if (style.userType() == QMetaType::QColor)
        return QBrush(Context2D::colorFromString(style.value<QColor>().name(QColor::HexRgb)));
    return QBrush(Context2D::colorFromString(style.toString()));
}

} // namespace

Context2D::Context2D(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<ImageData>("ImageData");
    reset();
}

Context2D::~Context2D()
{
    if (m_painter.isActive())
        m_painter.end();
}

void Context2D::reset()
{
    // The painter goes first, because the images it may be drawing on are replaced below.
    if (m_painter.isActive())
        m_painter.end();
    if (m_changeTimerId != -1)
        killTimer(m_changeTimerId);
    m_changeTimerId = -1;
    m_path = QPainterPath();
    m_state = State();
    m_stateStack.clear();
    m_image = QImage();
    m_shadowImage = QImage();
    m_shadowColorTable.clear();
    m_shadowTableColor = QColor();
    m_width = 0;
    m_height = 0;
    m_inPaint = false;
}

// --- style properties -------------------------------------------------------

qreal Context2D::globalAlpha() const
{
    return m_state.globalAlpha;
}

// Setters of this kind leave the painter alone: the flag makes the next beginPainting pass the
// value on, so they work without an active painter.
void Context2D::setGlobalAlpha(qreal alpha)
{
    m_state.globalAlpha = alpha;
    m_state.flags |= DirtyGlobalAlpha;
}

QString Context2D::globalCompositeOperation() const
{
    return QString::fromLatin1(compositionNames[m_state.globalCompositeOperation]);
}

void Context2D::setGlobalCompositeOperation(const QString &op)
{
    // Starting from source-over gives an unknown name that mode instead of leaving the previous
    // one.
    m_state.globalCompositeOperation = QPainter::CompositionMode_SourceOver;
    for (const CompositionName &entry : settableCompositions) {
        if (op == QLatin1String(entry.name)) {
            m_state.globalCompositeOperation = entry.mode;
            break;
        }
    }
    m_state.flags |= DirtyGlobalCompositeOperation;
}

QVariant Context2D::strokeStyle() const
{
    return m_state.strokeStyle;
}

void Context2D::setStrokeStyle(const QVariant &style)
{
    m_state.strokeStyle = brushFromStyle(style);
    m_state.flags |= DirtyStrokeStyle;
}

QVariant Context2D::fillStyle() const
{
    return m_state.fillStyle;
}

void Context2D::setFillStyle(const QVariant &style)
{
    m_state.fillStyle = brushFromStyle(style);
    m_state.flags |= DirtyFillStyle;
}

qreal Context2D::lineWidth() const
{
    return m_state.lineWidth;
}

void Context2D::setLineWidth(qreal w)
{
    m_state.lineWidth = w;
    m_state.flags |= DirtyLineWidth;
}

QString Context2D::lineCap() const
{
    switch (m_state.lineCap) {
    case Qt::RoundCap:
        return QStringLiteral("round");
    case Qt::SquareCap:
        return QStringLiteral("square");
    default:
        return QStringLiteral("butt");
    }
}

void Context2D::setLineCap(const QString &cap)
{
    if (cap == QLatin1String("round"))
        m_state.lineCap = Qt::RoundCap;
    else if (cap == QLatin1String("square"))
        m_state.lineCap = Qt::SquareCap;
    else
        m_state.lineCap = Qt::FlatCap;
    m_state.flags |= DirtyLineCap;
}

QString Context2D::lineJoin() const
{
    switch (m_state.lineJoin) {
    case Qt::RoundJoin:
        return QStringLiteral("round");
    case Qt::BevelJoin:
        return QStringLiteral("bevel");
    default:
        return QStringLiteral("miter");
    }
}

void Context2D::setLineJoin(const QString &join)
{
    if (join == QLatin1String("round"))
        m_state.lineJoin = Qt::RoundJoin;
    else if (join == QLatin1String("bevel"))
        m_state.lineJoin = Qt::BevelJoin;
    else
        m_state.lineJoin = Qt::MiterJoin;
    m_state.flags |= DirtyLineJoin;
}

qreal Context2D::miterLimit() const
{
    return m_state.miterLimit;
}

void Context2D::setMiterLimit(qreal limit)
{
    m_state.miterLimit = limit;
    m_state.flags |= DirtyMiterLimit;
}

qreal Context2D::shadowOffsetX() const
{
    return m_state.shadowOffsetX;
}

void Context2D::setShadowOffsetX(qreal x)
{
    setShadowValue(&State::shadowOffsetX, x, DirtyShadowOffsetX);
}

qreal Context2D::shadowOffsetY() const
{
    return m_state.shadowOffsetY;
}

void Context2D::setShadowOffsetY(qreal y)
{
    setShadowValue(&State::shadowOffsetY, y, DirtyShadowOffsetY);
}

qreal Context2D::shadowBlur() const
{
    return m_state.shadowBlur;
}

void Context2D::setShadowBlur(qreal b)
{
    setShadowValue(&State::shadowBlur, b, DirtyShadowBlur);
}

void Context2D::setShadowValue(qreal State::*field, qreal value, int flag)
{
    if (m_state.*field == value)
        return;
    // What was drawn under the old shadow is composed with it first: with the
    // new values it could be lost (a blur of 0 composes nothing) or land in a
    // shadow image that has just been replaced.
    if (drawingIntoShadow())
        endPainting();
    m_state.*field = value;
    // Comes after the new value is stored, since the offsets decide the image's size, and after
    // endPainting, since an image that may be replaced must have no painter on it.
    prepareShadowImage();
    m_state.flags |= flag;
}

QString Context2D::shadowColor() const
{
    return m_state.shadowColor.name();
}

void Context2D::setShadowColor(const QString &str)
{
    const QColor color = colorFromString(str);
    // Pending drawing gets the old colour first, because endPainting colours the whole shadow at
    // once with the colour then in force.
    if (color != m_state.shadowColor && drawingIntoShadow())
        endPainting();
    m_state.shadowColor = color;
    m_state.flags |= DirtyShadowColor;
}

QString Context2D::font() const
{
    return m_state.font.toString();
}

void Context2D::setFont(const QString &fontString)
{
    m_state.font = fontFromString(fontString);
    m_state.flags |= DirtyFont;
}

QString Context2D::textBaseline() const
{
    return QString::fromLatin1(textBaselineNames[m_state.textBaseline]);
}

void Context2D::setTextBaseline(const QString &baseline)
{
    const int index = nameIndex(textBaselineNames, baseline);
    if (index < 0)
        qWarning() << "Context2D: invalid baseline:" << baseline;
    // The fallback keeps the stored value a valid index for textBaseline().
    m_state.textBaseline = index < 0 ? Alphabetic : index;
    m_state.flags |= DirtyTextBaseline;
}

QString Context2D::textAlign() const
{
    return QString::fromLatin1(textAlignNames[m_state.textAlign]);
}

void Context2D::setTextAlign(const QString &align)
{
    const int index = nameIndex(textAlignNames, align);
    if (index < 0)
        qWarning("Context2D: invalid text align");
    m_state.textAlign = index < 0 ? Start : index;
    m_state.flags |= DirtyTextAlign;
}

// --- parsers ----------------------------------------------------------------

QColor Context2D::colorFromString(const QString &name)
{
    // The opening bracket is part of each prefix, so 5 and 4 are the positions just behind it. A
    // wrong number of components yields an invalid QColor.
    if (name.startsWith(QLatin1String("rgba("))) {
        const QList<qreal> n = parseNumberList(name, 5);
        if (n.size() != 4)
            return QColor();
        QColor color;
        // Red, green and blue run from 0 to 255 but alpha from 0 to 1: 0.5 becomes int(127.5) =
        // 127.
        color.setRgb(int(n[0]), int(n[1]), int(n[2]), int(n[3] * 255));
        return color;
    }
    if (name.startsWith(QLatin1String("rgb("))) {
        const QList<qreal> n = parseNumberList(name, 4);
        if (n.size() != 3)
            return QColor();
        // Clamped before conversion, so rgb(300, -5, 20) becomes 255, 0, 20.
        return QColor(int(qBound(0.0, n[0], 255.0)), int(qBound(0.0, n[1], 255.0)),
                      int(qBound(0.0, n[2], 255.0)));
    }
    if (name.startsWith(QLatin1String("hsla("))) {
        const QList<qreal> n = parseNumberList(name, 5);
        if (n.size() != 4)
            return QColor();
        return QColor::fromHslF(n[0], n[1], n[2], n[3]);
    }
    if (name.startsWith(QLatin1String("hsl("))) {
        const QList<qreal> n = parseNumberList(name, 4);
        if (n.size() != 3)
            return QColor();
        return QColor::fromHslF(n[0], n[1], n[2], 1.0);
    }
    // Checked first so that an unknown name makes no warning of Qt's.
    return QColor::isValidColor(name) ? QColor(name) : QColor();
}

// Reads the string word by word, in any order; a word that is neither italic, bold nor a px size
// is taken as the family. "bold 12px Arial" gives a bold 12 point Arial.
QFont Context2D::fontFromString(const QString &fontString)
{
    QFont font;
    const QStringList parts = fontString.split(QLatin1Char(' '));
    for (const QString &part : parts) {
        if (part == QLatin1String("italic")) {
            font.setItalic(true);
        } else if (part == QLatin1String("bold")) {
            font.setWeight(QFont::Bold);
        } else if (part.endsWith(QLatin1String("px"))) {
            QString size = part;
            size.remove(QLatin1String("px"));
            // Taken as points, which is what the interface was drawn with.
            font.setPointSizeF(size.trimmed().toFloat());
        } else {
            font.setFamily(part);
        }
    }
    return font;
}

// --- state ------------------------------------------------------------------

void Context2D::save()
{
    // The copy takes in matrix, clip, styles and shadow settings but not m_path, so a path being
    // built carries on across save and restore.
    m_stateStack.push_back(m_state);
}

void Context2D::restore()
{
    if (m_stateStack.isEmpty())
        return;
    // Pending shadow drawing is composed with the shadow it was drawn under.
    if (drawingIntoShadow())
        endPainting();
    m_state = m_stateStack.takeLast();
    // The painter may still be active with the values of the state just dropped, so all of the
    // restored state must be sent again.
    m_state.flags = DirtyAll;
}

void Context2D::setInPaint(bool val)
{
    m_inPaint = val;
}

void Context2D::setSize(int width, int height)
{
    // Pending shadow work is composed onto the old image before the size changes; otherwise
    // beginPainting would end the painter on finding the new size and the work would be lost.
    endPainting();
    m_width = width;
    m_height = height;
    scheduleChange();
}

void Context2D::setSize(const QSize &size)
{
    setSize(size.width(), size.height());
}

QSize Context2D::size() const
{
    // This is the size of the existing image, not the one asked for: 0 by 0 before the first
    // drawing, and the old size between setSize and the next drawing.
    return m_image.size();
}

const QImage &Context2D::image() const
{
    return m_image;
}

void Context2D::scheduleChange()
{
    // A zero timer fires once control is back in the event loop, so a script that draws a hundred
    // rectangles in one go starts one timer and causes one changed().
    if (m_changeTimerId == -1 && !m_inPaint)
        m_changeTimerId = startTimer(0);
}

void Context2D::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_changeTimerId)
        return;
    // Qt timers repeat, so this one is killed after its first shot. The id is cleared before
    // changed() goes out so that a receiver that draws can schedule the next change.
    killTimer(m_changeTimerId);
    m_changeTimerId = -1;
    endPainting();
    emit changed();
}

// The background is the parent's color property; without a parent, or when the property is missing
// or holds no valid colour, it is transparent. New images and cleared areas both get it.
QColor Context2D::fillColor() const
{
    if (!parent())
        return Qt::transparent;
    const QColor color = parent()->property("color").value<QColor>();
    return color.isValid() ? color : QColor(Qt::transparent);
}

void Context2D::newImage()
{
    m_image = QImage(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    useScreenResolution(m_image);
    m_image.fill(fillColor());
}

// True implies a positive shadowBlur: beginPainting opens the shadow image only then, and
// setShadowValue and restore compose pending work before the blur can change.
bool Context2D::drawingIntoShadow() const
{
    return m_painter.isActive() && m_painter.device() == &m_shadowImage;
}

bool Context2D::beginPainting()
{
    if (m_width < 1 || m_height < 1)
        return false;

    // Catches both the first drawing, when m_image is null, and a size changed by setSize. The
    // painter must be off the image before newImage replaces it.
    if (m_image.size() != QSize(m_width, m_height)) {
        if (m_painter.isActive())
            m_painter.end();
        newImage();
    }

    // Three cases: a shadow is wanted but the painter is not on its image, which is then cleared
    // and opened; the painter is already in the right place and needs only the flagged changes; or
    // no painter is active and one is begun on m_image.
    if (m_state.shadowBlur > 0 && !drawingIntoShadow()) {
        if (m_painter.isActive())
            m_painter.end();
        prepareShadowImage();
        m_shadowImage.fill(Qt::transparent);
        if (!m_painter.begin(&m_shadowImage))
            return false;
        // The viewport shifts the drawing without touching the transform that operations set. It
        // is as large as the painter's window, so nothing is scaled: with shadowOffsetX 4, x = 10
        // lands at 14 in the shadow image.
        m_painter.setViewport(int(m_state.shadowOffsetX), int(m_state.shadowOffsetY),
                              m_shadowImage.width(), m_shadowImage.height());
        pushState();
    } else if (m_painter.isActive()) {
        applyState();
    } else {
        if (!m_painter.begin(&m_image))
            return false;
        pushState();
    }
    return true;
}

void Context2D::pushState()
{
    // A freshly begun painter lacks all of the state.
    m_state.flags = DirtyAll;
    applyState();
}

void Context2D::applyState()
{
    // Relies on operations restoring the painter after their own changes, so that what was sent
    // earlier still holds and only the flagged parts are missing.
    const int flags = m_state.flags;
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    // The painter has no transform at this point, which suits a clip path kept in surface
    // coordinates.
    if (flags & DirtyClippingRegion) {
        // A state without a clip (one restored, say) lifts the painter's clip.
        if (m_state.clipPath.isEmpty())
            m_painter.setClipping(false);
        else
            m_painter.setClipPath(m_state.clipPath, Qt::ReplaceClip);
    }
    if (flags & DirtyFillStyle)
        m_painter.setBrush(m_state.fillStyle);
    if (flags & DirtyGlobalAlpha)
        m_painter.setOpacity(m_state.globalAlpha);
    if (flags & DirtyGlobalCompositeOperation)
        m_painter.setCompositionMode(m_state.globalCompositeOperation);
    if (flags & DirtyPen) {
        // Starting from the painter's present pen keeps the parts that are not flagged.
        QPen pen = m_painter.pen();
        if (flags & DirtyStrokeStyle)
            pen.setBrush(m_state.strokeStyle);
        if (flags & DirtyLineWidth)
            pen.setWidthF(m_state.lineWidth);
        if (flags & DirtyLineCap)
            pen.setCapStyle(m_state.lineCap);
        if (flags & DirtyLineJoin)
            pen.setJoinStyle(m_state.lineJoin);
        if (flags & DirtyMiterLimit)
            pen.setMiterLimit(m_state.miterLimit);
        m_painter.setPen(pen);
    }
    // Transform, shadow, font and text settings are not sent from here, because the operations
    // read them straight from m_state; their flags are cleared all the same.
    m_state.flags = 0;
}

// --- transforms ---------------------------------------------------------------

void Context2D::scale(qreal x, qreal y)
{
    // Works in the local coordinate system: after translate(10, 0), scale(2, 2) maps x = 5 to 5 *
    // 2 + 10 = 20.
    m_state.matrix.scale(x, y);
    m_state.flags |= DirtyTransform;
}

void Context2D::rotate(qreal angle)
{
    m_state.matrix.rotate(qRadiansToDegrees(angle));
    m_state.flags |= DirtyTransform;
}

void Context2D::translate(qreal x, qreal y)
{
    m_state.matrix.translate(x, y);
    m_state.flags |= DirtyTransform;
}

void Context2D::transform(qreal m11, qreal m12, qreal m21, qreal m22, qreal dx, qreal dy)
{
    m_state.matrix *= QTransform(m11, m12, m21, m22, dx, dy);
    m_state.flags |= DirtyTransform;
}

void Context2D::setTransform(qreal m11, qreal m12, qreal m21, qreal m22, qreal dx, qreal dy)
{
    m_state.matrix = QTransform(m11, m12, m21, m22, dx, dy);
    m_state.flags |= DirtyTransform;
}

// --- gradients and images -----------------------------------------------------

CanvasGradient *Context2D::createLinearGradient(qreal x0, qreal y0, qreal x1, qreal y1)
{
    // The object is given no parent and no pointer to it is kept, so this class does not delete
    // it; the same goes for the two factories below.
    return new CanvasGradient(QLinearGradient(x0, y0, x1, y1));
}

CanvasGradient *Context2D::createRadialGradient(qreal x0, qreal y0, qreal r0, qreal x1, qreal y1, qreal r1)
{
    return new CanvasGradient(QRadialGradient(QPointF(x1, y1), r0 + r1, QPointF(x0, y0)));
}

CanvasImage *Context2D::createImage(const QString &url)
{
    return new CanvasImage(url);
}

void Context2D::drawImage(const QVariant &var, qreal dx, qreal dy, qreal dw, qreal dh)
{
    QObject *source = var.value<QObject *>();
    QImage image;
    if (auto *canvasImage = qobject_cast<CanvasImage *>(source)) {
        image = canvasImage->image();
    } else if (auto *canvas = qobject_cast<Canvas *>(source)) {
        // The object from toImage() is owned here and deleted at the end of this block; the QImage
        // taken from it shares the pixels and keeps them alive.
        const std::unique_ptr<CanvasImage> copy(canvas->toImage());
        image = copy->image();
    } else {
        return;
    }
    if (!beginPainting())
        return;
    if (dw == 0 && dh == 0)
        m_painter.drawImage(QPointF(dx, dy), image);
    else
        m_painter.drawImage(QRect(int(dx), int(dy), int(dw), int(dh)), image);
    scheduleChange();
}

ImageData Context2D::getImageData(qreal, qreal, qreal, qreal)
{
    return ImageData();
}

void Context2D::putImageData(ImageData, qreal, qreal)
{
}

// --- rectangles ---------------------------------------------------------------

void Context2D::clearRect(qreal x, qreal y, qreal w, qreal h)
{
    if (!beginPainting())
        return;
    // The bracket of save and restore undoes the temporary settings, here and in the operations
    // below; applyState has cleared the flags and would not send the real values again.
    m_painter.save();
    m_painter.setTransform(m_state.matrix);
    // Source mode writes the colour as it is, so a transparent background really erases;
    // source-over would leave the old pixels.
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Clearing replaces the pixels whatever globalAlpha says; with the
    // opacity in force the old drawing would shine through.
    m_painter.setOpacity(1.0);
    m_painter.fillRect(QRectF(x, y, w, h), fillColor());
    m_painter.restore();
    scheduleChange();
}

void Context2D::fillRect(qreal x, qreal y, qreal w, qreal h)
{
    if (!beginPainting())
        return;
    m_painter.save();
    m_painter.setTransform(m_state.matrix);
    m_painter.fillRect(QRectF(x, y, w, h), m_painter.brush());
    m_painter.restore();
    scheduleChange();
}

void Context2D::strokeRect(qreal x, qreal y, qreal w, qreal h)
{
    if (!beginPainting())
        return;
    QPainterPath path;
    path.addRect(x, y, w, h);
    m_painter.save();
    m_painter.setTransform(m_state.matrix);
    m_painter.strokePath(path, m_painter.pen());
    m_painter.restore();
    scheduleChange();
}

// --- paths --------------------------------------------------------------------

void Context2D::beginPath()
{
    m_path = QPainterPath();
}

void Context2D::closePath()
{
    m_path.closeSubpath();
}

void Context2D::moveTo(qreal x, qreal y)
{
    // Mapped at once, so that a later change of the matrix leaves this point where it is: after
    // translate(10, 0), moveTo(5, 5) stores (15, 5).
    m_path.moveTo(m_state.matrix.map(QPointF(x, y)));
}

void Context2D::lineTo(qreal x, qreal y)
{
    m_path.lineTo(m_state.matrix.map(QPointF(x, y)));
}

void Context2D::quadraticCurveTo(qreal cpx, qreal cpy, qreal x, qreal y)
{
    // Mapping the control points is enough, since an affine map of a Bezier curve is the curve of
    // the mapped points; bezierCurveTo relies on the same.
    m_path.quadTo(m_state.matrix.map(QPointF(cpx, cpy)), m_state.matrix.map(QPointF(x, y)));
}

void Context2D::bezierCurveTo(qreal cp1x, qreal cp1y, qreal cp2x, qreal cp2y, qreal x, qreal y)
{
    m_path.cubicTo(m_state.matrix.map(QPointF(cp1x, cp1y)), m_state.matrix.map(QPointF(cp2x, cp2y)),
                   m_state.matrix.map(QPointF(x, y)));
}

void Context2D::arcTo(qreal x1, qreal y1, qreal x2, qreal y2, qreal radius)
{
    const QPointF p1 = m_state.matrix.map(QPointF(x1, y1));
    const QPointF p2 = m_state.matrix.map(QPointF(x2, y2));
    m_path.arcTo(QRectF(p1, QSizeF(p2.x() - p1.x(), p2.y() - p1.y())), radius, 90);
}

void Context2D::rect(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    m_path.addPath(m_state.matrix.map(path));
}

void Context2D::arc(qreal x, qreal y, qreal radius, qreal startAngle, qreal endAngle, bool anticlockwise)
{
    const float a = float(qRadiansToDegrees(startAngle));
    const float b = float(qRadiansToDegrees(endAngle));
    qreal turn = 0;
    if (anticlockwise)
        turn = a > b ? 360 : 0;
    else
        turn = a < b ? -360 : 0;
    // For 0 to 2 pi with anticlockwise false, a = 0, b = 360 and turn = -360, so this sum is 0 and
    // the test below puts -360 back. That test adds 1 because qFuzzyCompare does not work against
    // 0.
    qreal sweep = qreal(b) - qreal(a) + turn;
    // Start and end one turn apart: a full circle, not an empty arc.
    if (qFuzzyCompare(sweep + 1, 1.0) && qFuzzyCompare(qAbs(turn), 360.0))
        sweep = turn;

    // The arc is built unmapped in the circle's bounding box and mapped as a whole, so uneven
    // scaling yields an ellipse: radius 10 under scale(2, 1) is 40 wide and 20 high.
    const QRectF box(x - radius, y - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    path.arcMoveTo(box, a);
    path.arcTo(box, a, sweep);
    m_path.addPath(m_state.matrix.map(path));
}

void Context2D::fill()
{
    if (!beginPainting())
        return;
    // No transform is set, because m_path has already been through the matrix.
    m_painter.fillPath(m_path, m_painter.brush());
    scheduleChange();
}

void Context2D::stroke()
{
    if (!beginPainting())
        return;
    m_painter.save();
    // With scale(2, 2) a point (10, 0) is stored as (20, 0), mapped back to (10, 0) and painted at
    // (20, 0), while a pen of width 1 comes out 2 wide.
    m_painter.setTransform(m_state.matrix);
    // The path is kept in surface coordinates; under the current matrix the
    // pen's width and dashes scale with it.
    m_painter.strokePath(m_state.matrix.inverted().map(m_path), m_painter.pen());
    m_painter.restore();
    scheduleChange();
}

void Context2D::clip()
{
    // The path so far replaces any earlier clip. It is a copy, so later path calls do not alter
    // it, and an empty path means no clip.
    m_state.clipPath = m_path;
    m_state.flags |= DirtyClippingRegion;
}

bool Context2D::isPointInPath(qreal x, qreal y) const
{
    // The point is compared as a surface coordinate; the current matrix is not applied to it.
    return m_path.contains(QPointF(x, y));
}

// --- text ---------------------------------------------------------------------

int Context2D::baselineOffset(const QFontMetrics &metrics) const
{
    // The result is how far the top of the text lies above y. With ascent 12, height 15 and y =
    // 100, the box starts at 100 for top, at 85 for bottom and otherwise at 88, which puts the
    // baseline on 100.
    switch (m_state.textBaseline) {
    case Top:
        return 0;
    case Bottom:
        return metrics.height();
    default:
        return metrics.ascent();
    }
}

// Tells how far to the left of x the text starts. Center halves an int, so a width of 41 gives 20.
int Context2D::alignOffset(const QFontMetrics &metrics, const QString &text) const
{
    const int width = metrics.horizontalAdvance(text);
    const bool rtl = QGuiApplication::isRightToLeft();
    switch (m_state.textAlign) {
    case Start:
        return rtl ? width : 0;
    case End:
        return rtl ? 0 : width;
    case Right:
        return width;
    case Center:
        return width / 2;
    default:
        return 0;
    }
}

// Of the line settings only the width is used; lineCap and lineJoin do not apply to text.
QPen Context2D::textPen(const QBrush &brush) const
{
    return QPen(brush, m_state.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void Context2D::fillText(const QString &text, qreal x, qreal y)
{
    if (!beginPainting())
        return;
    m_painter.save();
    // Text is drawn with the pen, so the pen takes the fill style.
    m_painter.setPen(textPen(m_state.fillStyle));
    m_painter.setTransform(m_state.matrix);
    m_painter.setFont(m_state.font);
    const QFontMetrics metrics = m_painter.fontMetrics();
    // The huge width keeps the text on one line, since a default QTextOption wraps at word
    // boundaries when the box is too narrow.
    const QRectF box(x - alignOffset(metrics, text), y - baselineOffset(metrics), 16777215.0,
                     metrics.height());
    m_painter.drawText(box, text, QTextOption());
    m_painter.restore();
    // A text's shadow is composed at once instead of waiting for the timer; without a shadow the
    // call does nothing and the painter stays open.
    endPainting();
    scheduleChange();
}

void Context2D::strokeText(const QString &text, qreal x, qreal y)
{
    if (!beginPainting())
        return;
    m_painter.save();
    m_painter.setTransform(m_state.matrix);
    QFont font = m_state.font;
    font.setStyleStrategy(QFont::ForceOutline);
    m_painter.setFont(font);
    const QFontMetrics metrics = m_painter.fontMetrics();
    QPainterPath path;
    // addText wants the baseline, not the top edge, so the ascent is added back: with y = 100 and
    // ascent 12, alphabetic gives 100 - 12 + 12 = 100 and top gives 112.
    path.addText(x - alignOffset(metrics, text), y - baselineOffset(metrics) + metrics.ascent(), font,
                 text);
    m_painter.strokePath(path, textPen(m_state.strokeStyle));
    m_painter.restore();
    endPainting();
    scheduleChange();
}

// --- shadows ------------------------------------------------------------------

void Context2D::prepareShadowImage()
{
    // Room is added for the offset: a surface 300 wide with shadowOffsetX 4 needs 304, because
    // beginPainting shifts the drawing by that much. An image that already fits is kept with its
    // contents.
    const qreal width = m_width + m_state.shadowOffsetX;
    const qreal height = m_height + m_state.shadowOffsetY;
    if (m_shadowImage.isNull() || m_shadowImage.width() != width || m_shadowImage.height() != height) {
        m_shadowImage = QImage(int(width), int(height), QImage::Format_ARGB32);
        useScreenResolution(m_shadowImage);
        m_shadowImage.fill(Qt::transparent);
    }
}

// Merges the shadow image into m_image and then leaves no painter active. A painter working
// directly on m_image is left running.
void Context2D::endPainting()
{
    // Only drawing done into the shadow image since it was last cleared is
    // composed; composing it twice would darken both shadow and drawing.
    if (m_state.shadowBlur <= 0 || !drawingIntoShadow())
        return;
    m_painter.end();

    // A shadow depends only on coverage, so the blur runs on one byte per pixel, the drawing's
    // alpha, stored as a colour index.
    QImage blurred(m_shadowImage.size(), QImage::Format_Indexed8);
    for (int y = 0; y < m_shadowImage.height(); ++y) {
        const QRgb *source = reinterpret_cast<const QRgb *>(m_shadowImage.constScanLine(y));
        uchar *alpha = blurred.scanLine(y);
        for (int x = 0; x < m_shadowImage.width(); ++x)
            alpha[x] = uchar(qAlpha(source[x]));
    }
    qt_blurImage(blurred, m_state.shadowBlur, false, 1);

    // Entry i is the shadow colour with alpha i, so a blurred byte of 128 shows as that colour at
    // alpha 128. The table is kept until the colour changes.
    if (m_shadowColorTable.isEmpty() || m_shadowTableColor != m_state.shadowColor) {
        const QColor &color = m_state.shadowColor;
        const int red = qRound(color.redF() * 255);
        const int green = qRound(color.greenF() * 255);
        const int blue = qRound(color.blueF() * 255);
        m_shadowColorTable.resize(256);
        for (int i = 0; i < 256; ++i)
            m_shadowColorTable[i] = qRgba(red, green, blue, i);
        m_shadowTableColor = color;
    }
    blurred.setColorTable(m_shadowColorTable);

    // A freshly begun painter has full opacity and no clip; globalAlpha and the clip already took
    // effect when the shadow image was drawn.
    m_painter.begin(&m_image);
    m_painter.save();
    // The blur comes back transposed; turn it back onto the shadow's place.
    m_painter.translate(0, m_shadowImage.height());
    // Rotation alone would put the image above the top edge: one that is 154 wide would cover y
    // from -154 to 0, and the shift by the shadow image's height, 154, brings it to 0 to 154.
    m_painter.rotate(-90);
    m_painter.drawImage(0, 0, blurred);
    m_painter.restore();
    // Drawn last so that it covers its shadow. Moving it back by the offset undoes the viewport
    // shift: with offset 4, x = 14 returns to 10 while the shadow stays at 14.
    m_painter.drawImage(QPoint(-int(m_state.shadowOffsetX), -int(m_state.shadowOffsetY)), m_shadowImage);
    m_painter.end();
}

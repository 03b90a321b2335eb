/*
 * Declares the object through which scripts draw: properties hold the style, slots do the drawing,
 * and image() and changed() bring the result to the owner. The style lives in a State value, so
 * save() and restore() push and pop copies, and State::flags records what the painter has yet to
 * receive. One painter serves two images, the visible one and the one that shadows are made from,
 * and private helpers decide which is open. setSize() must have given at least 1 by 1 before
 * drawing has an effect.
 */
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVariant>
#include <QVector>

class CanvasGradient;
class CanvasImage;

// What getImageData hands back; pixel access is not offered.
typedef int ImageData;

// The HTML5-like 2D drawing context of a Canvas. It paints at once into an
// image that the canvas shows; the painter stays active on the image between
// operations, and changes are batched into one changed() per pass of the
// event loop.
class Context2D : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal globalAlpha READ globalAlpha WRITE setGlobalAlpha)
    Q_PROPERTY(QString globalCompositeOperation READ globalCompositeOperation WRITE setGlobalCompositeOperation)
    Q_PROPERTY(QVariant strokeStyle READ strokeStyle WRITE setStrokeStyle)
    Q_PROPERTY(QVariant fillStyle READ fillStyle WRITE setFillStyle)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth)
    Q_PROPERTY(QString lineCap READ lineCap WRITE setLineCap)
    Q_PROPERTY(QString lineJoin READ lineJoin WRITE setLineJoin)
    Q_PROPERTY(qreal miterLimit READ miterLimit WRITE setMiterLimit)
    Q_PROPERTY(qreal shadowOffsetX READ shadowOffsetX WRITE setShadowOffsetX)
    Q_PROPERTY(qreal shadowOffsetY READ shadowOffsetY WRITE setShadowOffsetY)
    Q_PROPERTY(qreal shadowBlur READ shadowBlur WRITE setShadowBlur)
    Q_PROPERTY(QString shadowColor READ shadowColor WRITE setShadowColor)
    Q_PROPERTY(QString font READ font WRITE setFont)
    Q_PROPERTY(QString textBaseline READ textBaseline WRITE setTextBaseline)
    Q_PROPERTY(QString textAlign READ textAlign WRITE setTextAlign)

public:
    // Left and Right are fixed sides; Start and End swap in a right-to-left application.
    enum TextAlign { Start, End, Left, Right, Center };
    enum TextBaseline { Alphabetic, Top, Middle, Bottom, Hanging };

    // The initialisers are the defaults of a new context, because reset() assigns State().
    struct State
    {
        // Maps script coordinates to surface coordinates.
        QTransform matrix;
        // Already mapped, so it must not be transformed again; empty means no clipping.
        QPainterPath clipPath;
        QBrush strokeStyle = QBrush(Qt::black, Qt::SolidPattern);
        QBrush fillStyle = QBrush(Qt::black, Qt::SolidPattern);
        qreal globalAlpha = 1.0;
        qreal lineWidth = 1.0;
        Qt::PenCapStyle lineCap = Qt::FlatCap;
        Qt::PenJoinStyle lineJoin = Qt::MiterJoin;
        qreal miterLimit = 10.0;
        qreal shadowOffsetX = 0;
        qreal shadowOffsetY = 0;
        // Zero or less means no shadow at all, whatever the offsets.
        qreal shadowBlur = 0;
        // This QColor constructor ignores the alpha of a QRgb, so the default is opaque black.
        QColor shadowColor = QColor(QRgb(0));
        QPainter::CompositionMode globalCompositeOperation = QPainter::CompositionMode_SourceOver;
        QFont font;
        int textAlign = Start;
        int textBaseline = Alphabetic;
        // Equal to DirtyAll, so a new state goes to the painter whole.
        int flags = 0xfffff;
    };

    // The parent also supplies the background through its color property, see fillColor().
    explicit Context2D(QObject *parent = nullptr);
    ~Context2D() override;

    qreal globalAlpha() const;
    void setGlobalAlpha(qreal alpha);
    QString globalCompositeOperation() const;
    void setGlobalCompositeOperation(const QString &op);
    QVariant strokeStyle() const;
    void setStrokeStyle(const QVariant &style);
    QVariant fillStyle() const;
    void setFillStyle(const QVariant &style);
    qreal lineWidth() const;
    void setLineWidth(qreal w);
    QString lineCap() const;
    void setLineCap(const QString &cap);
    QString lineJoin() const;
    void setLineJoin(const QString &join);
    qreal miterLimit() const;
    void setMiterLimit(qreal limit);
    qreal shadowOffsetX() const;
    void setShadowOffsetX(qreal x);
    qreal shadowOffsetY() const;
    void setShadowOffsetY(qreal y);
    qreal shadowBlur() const;
    void setShadowBlur(qreal b);
    QString shadowColor() const;
    void setShadowColor(const QString &str);
    QString font() const;
    void setFont(const QString &fontString);
    QString textBaseline() const;
    void setTextBaseline(const QString &baseline);
    QString textAlign() const;
    void setTextAlign(const QString &align);

    // The drawing size; the image is remade at the next drawing operation.
    void setSize(int width, int height);
    void setSize(const QSize &size);
    QSize size() const;
    // The drawing surface; null until something is drawn.
    const QImage &image() const;

    // Returns an invalid QColor for text it cannot read.
    static QColor colorFromString(const QString &name);
    static QFont fontFromString(const QString &fontString);

signals:
    // Sent from the timer, not from the drawing call itself, once pending shadow work is in
    // image().
    void changed();

public slots:
    void save();
    void restore();

    void fillText(const QString &text, qreal x, qreal y);
    void strokeText(const QString &text, qreal x, qreal y);

    void setInPaint(bool val);

    void scale(qreal x, qreal y);
    void rotate(qreal angle);
    void translate(qreal x, qreal y);
    void transform(qreal m11, qreal m12, qreal m21, qreal m22, qreal dx, qreal dy);
    void setTransform(qreal m11, qreal m12, qreal m21, qreal m22, qreal dx, qreal dy);

    CanvasGradient *createLinearGradient(qreal x0, qreal y0, qreal x1, qreal y1);
    CanvasGradient *createRadialGradient(qreal x0, qreal y0, qreal r0, qreal x1, qreal y1, qreal r1);

    void clearRect(qreal x, qreal y, qreal w, qreal h);
    void fillRect(qreal x, qreal y, qreal w, qreal h);
    void strokeRect(qreal x, qreal y, qreal w, qreal h);

    void beginPath();
    void closePath();
    void moveTo(qreal x, qreal y);
    void lineTo(qreal x, qreal y);
    void quadraticCurveTo(qreal cpx, qreal cpy, qreal x, qreal y);
    void bezierCurveTo(qreal cp1x, qreal cp1y, qreal cp2x, qreal cp2y, qreal x, qreal y);
    void arcTo(qreal x1, qreal y1, qreal x2, qreal y2, qreal radius);
    void rect(qreal x, qreal y, qreal w, qreal h);
    void arc(qreal x, qreal y, qreal radius, qreal startAngle, qreal endAngle, bool anticlockwise);
    void fill();
    void stroke();
    void clip();
    bool isPointInPath(qreal x, qreal y) const;

    CanvasImage *createImage(const QString &url);
    void drawImage(const QVariant &var, qreal dx, qreal dy, qreal dw, qreal dh);

    ImageData getImageData(qreal sx, qreal sy, qreal sw, qreal sh);
    void putImageData(ImageData image, qreal dx, qreal dy);

    // Call this before reading image() other than in response to changed(): shadow work may still
    // be waiting.
    void endPainting();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // Bits of State::flags: which parts of the state the painter lacks.
    enum Dirty {
        DirtyTransform = 0x1,
        DirtyClippingRegion = 0x2,
        DirtyStrokeStyle = 0x4,
        DirtyFillStyle = 0x8,
        DirtyGlobalAlpha = 0x10,
        DirtyLineWidth = 0x20,
        DirtyLineCap = 0x40,
        DirtyLineJoin = 0x80,
        DirtyMiterLimit = 0x100,
        DirtyShadowOffsetX = 0x200,
        DirtyShadowOffsetY = 0x400,
        DirtyShadowBlur = 0x800,
        DirtyShadowColor = 0x1000,
        DirtyGlobalCompositeOperation = 0x2000,
        DirtyFont = 0x4000,
        DirtyTextAlign = 0x10000,
        DirtyTextBaseline = 0x10000,
        DirtyAll = 0xfffff,
        // Any of these bits means setting a new QPen, because the painter takes brush, width, cap,
        // join and miter limit only together.
        DirtyPen = DirtyStrokeStyle | DirtyLineWidth | DirtyLineCap | DirtyLineJoin | DirtyMiterLimit
    };

    void reset();
    bool beginPainting();
    // Hands the flagged parts of the state to the painter and clears the flags.
    void applyState();
    // The same for the whole state, on a painter just begun.
    void pushState();
    void scheduleChange();
    QColor fillColor() const;
    void newImage();
    void prepareShadowImage();
    bool drawingIntoShadow() const;
    void composeShadow();
    void setShadowValue(qreal State::*field, qreal value, int flag);
    int baselineOffset(const QFontMetrics &metrics) const;
    int alignOffset(const QFontMetrics &metrics, const QString &text) const;
    QPen textPen(const QBrush &brush) const;

    // The value -1 means that no changed() is pending.
    int m_changeTimerId = -1;
    // Emptied by beginPath(), not by fill(), stroke() or clip(), which only read it.
    QPainterPath m_path;
    State m_state;
    QVector<State> m_stateStack;
    QImage m_image;
    // Differs from m_image in size by the shadow offsets. It holds the drawing itself and also
    // provides the mask for its shadow.
    QImage m_shadowImage;
    // Shades of a single colour, kept from one shadow to the next; m_shadowTableColor tells which
    // colour they were made from.
    QVector<QRgb> m_shadowColorTable;
    QColor m_shadowTableColor;
    // Declared after both images, so it is destroyed before them.
    QPainter m_painter;
    // The size asked for; beginPainting() compares it with m_image to see whether a new image is
    // due.
    int m_width = 0;
    int m_height = 0;
    // While true, scheduleChange() starts no timer, so drawing is not followed by changed(); a
    // timer already running still fires.
    bool m_inPaint = false;
};

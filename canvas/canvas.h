#pragma once

#include <QColor>
#include <QJSValue>
#include <QQuickPaintedItem>

class CanvasImage;
class Context2D;

// A QML item that shows what its 2D context draws. Scripts draw in onPaint
// (or at any other time) through getContext("2d") and ask for a repaint with
// requestPaint().
class Canvas : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int canvasWidth READ canvasWidth WRITE setCanvasWidth NOTIFY canvasWidthChanged)
    Q_PROPERTY(int canvasHeight READ canvasHeight WRITE setCanvasHeight NOTIFY canvasHeightChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)

public:
    // How a drawing of another size than the item is shown.
    enum FillMode { Stretch, PreserveAspectFit, PreserveAspectCrop, Tile, TileVertically, TileHorizontally };
    Q_ENUM(FillMode)

    explicit Canvas(QQuickItem *parent = nullptr);

    int canvasWidth() const;
    void setCanvasWidth(int width);
    int canvasHeight() const;
    void setCanvasHeight(int height);

    // A copy of the current drawing, for drawing one canvas onto another.
    CanvasImage *toImage() const;

    void paint(QPainter *painter) override;

signals:
    void fillModeChanged();
    void canvasWidthChanged();
    void canvasHeightChanged();
    void colorChanged();
    void init();
    void paint();

public slots:
    Context2D *getContext(const QString &contextId);
    Context2D *getContext();
    void requestPaint();
    FillMode fillMode() const;
    void setFillMode(FillMode mode);
    QColor color() const;
    void setColor(const QColor &color);
    bool save(const QString &filename);
    void setInterval(const QJSValue &handler, long timeout);
    void setTimeout(const QJSValue &handler, long timeout);
    void clearInterval(const QJSValue &handler);
    void clearTimeout(const QJSValue &handler);

protected:
    void componentComplete() override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void createTimer(const QJSValue &handler, long timeout, bool singleShot);
    void clearTimer(const QJSValue &handler);
    void drawScaled(QPainter *painter, const QImage &image) const;
    void drawTiled(QPainter *painter, const QImage &image, const QRectF &area, qreal sx, qreal sy) const;

    Context2D *m_context;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    FillMode m_fillMode = Stretch;
    QColor m_color = Qt::transparent;
    bool m_polishing = false;
};

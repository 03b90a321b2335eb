/*
 * Drives canvas items from C++ and checks the grabbed frames, the size of the context's drawing
 * and the paints counter that the QML file keeps. Each test that shows a canvas makes a view of
 * its own, so no drawing or size passes from one test to the next. Drawing reaches the screen only
 * through the event loop, so checks poll with the QTRY macros, and tests that count repaints first
 * let the counter settle. The QML types are registered once, before any view loads.
 */
#include "canvas.h"
#include "canvastestview.h"
#include "context2d.h"
#include "uqmltypes.h"

#include <QtTest>

// The canvas item in a QQuickWidget: what it shows and when it repaints.
class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void getContext_data();
    void getContext();
    void drawingSizeFollowsGeometry();
    void drawingSizeFromCanvasSize();
    void sameSizeDrawnOneToOne();
    void fillModes_data();
    void fillModes();
    void colorShownWhenNeverDrawn();
    void changesBatchedIntoOneRepaint();
    void fillModeAndColorChangeOnlyOnDifference();
    void requestPaintInsideOnPaint();
    void resizeRepaints();
    void saveWritesDrawing();
    void drawImageOfCanvas();
};

namespace {

// Waits until the settled count of onPaint calls stops changing.
int settledPaints(Canvas *canvas)
{
    // No real count equals -1, so at least one wait of 150 ms takes place. A count that stays the
    // same through one wait is taken as settled, so a repaint that comes later than that would be
    // missed.
    int paints = -1;
    while (paints != canvas->property("paints").toInt()) {
        paints = canvas->property("paints").toInt();
        QTest::qWait(150);
    }
    return paints;
}

} // namespace

void TestCanvas::initTestCase()
{
    registerQmlTypes();
}

void TestCanvas::getContext_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("supported");

    // The name has to match exactly: another case, a trailing blank or an empty name gives null,
    // although the call without an argument gives the context.
    QTest::newRow("2d") << "2d" << true;
    QTest::newRow("2D") << "2D" << false;
    QTest::newRow("trailing blank") << "2d " << false;
    QTest::newRow("3d") << "3d" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCanvas::getContext()
{
    QFETCH(QString, name);
    QFETCH(bool, supported);

    Canvas canvas;
    Context2D *context = canvas.getContext();
    QVERIFY(context);
    // Has to be announced before the call that prints it. The test also fails if the message does
    // not come.
    if (!supported)
        QTest::ignoreMessage(QtDebugMsg, "Canvas:requesting unsupported context");
    // Compares with the pointer from the first call: asking again must give the same context, not
    // a second one.
    QCOMPARE(canvas.getContext(name), supported ? context : nullptr);
}

void TestCanvas::drawingSizeFollowsGeometry()
{
    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("plain.qml")));
    Canvas *canvas = view.canvas("free");
    Context2D *ctx = canvas->getContext();

    canvas->setSize(QSizeF(120.7, 40.2));
    ctx->fillRect(0, 0, 1, 1);
    // The fractions are cut off, not rounded: 120.7 gives 120. As in the steps below, the size is
    // read after a drawing call, once the context has had reason to take up the new geometry.
    QCOMPARE(ctx->size(), QSize(120, 40));

    // A zero width is not followed.
    canvas->setWidth(0);
    ctx->fillRect(0, 0, 1, 1);
    QCOMPARE(ctx->size(), QSize(120, 40));

    canvas->setWidth(80);
    ctx->fillRect(0, 0, 1, 1);
    QCOMPARE(ctx->size(), QSize(80, 40));

    // With only canvasWidth set the height is 0: nothing is drawn.
    canvas->setCanvasWidth(50);
    ctx->clearRect(0, 0, 200, 200);
    QCOMPARE(ctx->size(), QSize(80, 40));
    canvas->setCanvasHeight(30);
    ctx->fillRect(0, 0, 1, 1);
    QCOMPARE(ctx->size(), QSize(50, 30));

    // Once set, the canvas size no longer follows the item.
    canvas->setSize(QSizeF(90, 90));
    ctx->fillRect(0, 0, 1, 1);
    QCOMPARE(ctx->size(), QSize(50, 30));
}

void TestCanvas::drawingSizeFromCanvasSize()
{
    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("plain.qml")));
    Context2D *ctx = view.canvas("sized")->getContext();
    ctx->fillRect(0, 0, 1, 1);
    QCOMPARE(ctx->size(), QSize(64, 32));

    QCOMPARE(view.canvas("canvas")->property("inits").toInt(), 1);
    QVERIFY(!view.canvas("canvas")->smooth());
}

void TestCanvas::sameSizeDrawnOneToOne()
{
    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("plain.qml")));
    Context2D *ctx = view.canvas("canvas")->getContext();
    ctx->setFillStyle(QStringLiteral("#ff0000"));
    ctx->fillRect(10, 10, 10, 10);
    QTRY_COMPARE(view.pixel(10, 10), QColor(255, 0, 0));
    // The fill from 10 with a width of 10 covers pixels 10 to 19. Red at 19 and white at 9 and 20
    // show that the drawing is neither scaled, shifted nor blurred at its edges.
    QCOMPARE(view.pixel(19, 19), QColor(255, 0, 0));
    QCOMPARE(view.pixel(20, 20), QColor(255, 255, 255));
    QCOMPARE(view.pixel(9, 9), QColor(255, 255, 255));
}

void TestCanvas::fillModes_data()
{
    // The drawing is 100 x 50 and the item 200 x 200. To check a row, trace a point back into the
    // drawing by undoing shift and scale: under Stretch (100, 20) is (50, 5), green, and (20, 100)
    // is (10, 25), red. Under PreserveAspectFit (100, 60) is (50, (60 - 50) / 2), again (50, 5)
    // and green, while (100, 30) lies in the band above the drawing and is white. Under
    // PreserveAspectCrop (2, 100) is ((2 + 100) / 4, 25), right of the red stripe and so blue.
    QTest::addColumn<int>("fillMode");
    // Points of the item and the colour each shows: r, g, b, or w (the
    // white background).
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QString>("colors");

    // Stretch: scaled by (2, 4).
    QTest::newRow("Stretch") << int(Canvas::Stretch)
                             << QList<QPoint> { { 20, 100 }, { 100, 100 }, { 100, 20 }, { 199, 199 } } << "rbgb";
    // Fit: scaled by 2, moved down by 50.
    QTest::newRow("PreserveAspectFit")
        << int(Canvas::PreserveAspectFit)
        << QList<QPoint> { { 20, 100 }, { 100, 100 }, { 100, 60 }, { 100, 30 }, { 100, 170 } } << "rbgww";
    // Crop: scaled by 4, moved left by 100, so the red stripe is cut off.
    QTest::newRow("PreserveAspectCrop")
        << int(Canvas::PreserveAspectCrop)
        << QList<QPoint> { { 2, 100 }, { 100, 100 }, { 100, 20 }, { 100, 45 }, { 199, 199 } } << "bbgbb";
    // Tiles of 100 x 50 from (0, 0).
    QTest::newRow("Tile") << int(Canvas::Tile)
                          << QList<QPoint> { { 10, 20 }, { 110, 20 }, { 60, 20 }, { 60, 5 }, { 60, 55 }, { 10, 170 } }
                          << "rrbggr";
    // Scaled by (2, 1) and tiled downwards.
    QTest::newRow("TileVertically")
        << int(Canvas::TileVertically)
        << QList<QPoint> { { 20, 20 }, { 100, 20 }, { 100, 55 }, { 100, 105 }, { 20, 70 }, { 60, 70 } } << "rbggrb";
    // Scaled by (1, 4) and tiled to the right.
    QTest::newRow("TileHorizontally")
        << int(Canvas::TileHorizontally)
        << QList<QPoint> { { 10, 100 }, { 110, 100 }, { 60, 100 }, { 60, 20 }, { 160, 20 } } << "rrbgg";
}

void TestCanvas::fillModes()
{
    QFETCH(int, fillMode);
    QFETCH(QList<QPoint>, points);
    QFETCH(QString, colors);

    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("fillmodes.qml")));
    view.canvas("canvas")->setFillMode(Canvas::FillMode(fillMode));

    const QHash<QChar, QColor> named { { QLatin1Char('r'), QColor(255, 0, 0) },
                                       { QLatin1Char('g'), QColor(0, 255, 0) },
                                       { QLatin1Char('b'), QColor(0, 0, 255) },
                                       { QLatin1Char('w'), QColor(255, 255, 255) } };
    // Reads all points from one frame and gives one letter for each, so a failure shows at which
    // point the colour is wrong. Only exact colours have a letter: a blend of two, as smoothing
    // would make, becomes '?' and fails.
    auto shown = [&] {
        const QImage frame = view.grabFramebuffer();
        QString seen;
        for (const QPoint &p : points) {
            const QColor c = frame.pixelColor(p);
            seen += named.key(c, QLatin1Char('?'));
        }
        return seen;
    };
    // shown() runs again on every try with a new frame, because the new fill mode may not be on
    // screen yet.
    QTRY_COMPARE(shown(), colors);
}

void TestCanvas::colorShownWhenNeverDrawn()
{
    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("plain.qml")));
    Canvas *canvas = view.canvas("canvas");
    QCOMPARE(canvas->color(), QColor(Qt::transparent));
    // Nothing is expected to appear, so there is no condition to poll for; the wait gives a wrong
    // colour time to show.
    QTest::qWait(100);
    QCOMPARE(view.pixel(100, 100), QColor(255, 255, 255));

    canvas->setColor(QColor(0, 255, 0));
    // Needed because setting the colour does not repaint by itself.
    canvas->requestPaint();
    QTRY_COMPARE(view.pixel(100, 100), QColor(0, 255, 0));
    QCOMPARE(view.pixel(199, 199), QColor(0, 255, 0));

    // The colour is also that of a fresh drawing and of clearRect.
    canvas->getContext()->fillRect(0, 0, 10, 10);
    // Black is the fill style of a context on which none was set.
    QTRY_COMPARE(view.pixel(5, 5), QColor(0, 0, 0));
    QCOMPARE(view.pixel(100, 100), QColor(0, 255, 0));
    canvas->getContext()->clearRect(0, 0, 10, 10);
    QTRY_COMPARE(view.pixel(5, 5), QColor(0, 255, 0));
}

void TestCanvas::changesBatchedIntoOneRepaint()
{
    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("plain.qml")));
    Canvas *canvas = view.canvas("canvas");
    // The paints of the first showing have to be over, or they would be counted as the effect of
    // the calls below.
    const int paints = settledPaints(canvas);
    QVERIFY(paints >= 1); // painted when first shown

    QSignalSpy changed(canvas->getContext(), &Context2D::changed);
    canvas->setProperty("drawInPaint", true);
    QMetaObject::invokeMethod(canvas, "drawMany");
    // Still 0 right after drawMany returns: the signal is put off to the event loop, which is what
    // lets many calls share one repaint.
    QCOMPARE(changed.count(), 0);
    QTRY_COMPARE(canvas->property("paints").toInt(), paints + 1);
    QCOMPARE(changed.count(), 1);
    // onPaint drew too, but that scheduled no further change.
    QCOMPARE(settledPaints(canvas), paints + 1);
    QCOMPARE(changed.count(), 1);

    // One change per pass of the event loop.
    QMetaObject::invokeMethod(canvas, "drawMany");
    // Waiting here lets the event loop run between the two drawMany calls. Without it both could
    // fall into one pass and give a single change.
    QTRY_COMPARE(changed.count(), 2);
    QMetaObject::invokeMethod(canvas, "drawMany");
    QTRY_COMPARE(changed.count(), 3);
}

void TestCanvas::fillModeAndColorChangeOnlyOnDifference()
{
    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("plain.qml")));
    Canvas *canvas = view.canvas("canvas");
    const int paints = settledPaints(canvas);
    QSignalSpy fillModeChanged(canvas, &Canvas::fillModeChanged);
    QSignalSpy colorChanged(canvas, &Canvas::colorChanged);

    // Both values are the ones the canvas already has, so neither a signal nor a repaint may
    // follow.
    canvas->setFillMode(Canvas::Stretch);
    canvas->setColor(Qt::transparent);
    QCOMPARE(settledPaints(canvas), paints);
    QCOMPARE(fillModeChanged.count(), 0);
    QCOMPARE(colorChanged.count(), 0);

    canvas->setFillMode(Canvas::Tile);
    QCOMPARE(fillModeChanged.count(), 1);
    QTRY_COMPARE(canvas->property("paints").toInt(), paints + 1);

    // A colour change repaints nothing by itself.
    canvas->setColor(Qt::red);
    QCOMPARE(colorChanged.count(), 1);
    // settledPaints waits at least 150 ms, long enough for an unwanted repaint to turn up in the
    // count.
    QCOMPARE(settledPaints(canvas), paints + 1);
}

void TestCanvas::requestPaintInsideOnPaint()
{
    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("plain.qml")));
    Canvas *canvas = view.canvas("canvas");
    const int paints = settledPaints(canvas);

    canvas->setProperty("repaintsWanted", 3);
    canvas->requestPaint();
    // One paint for the request above and three for those made within onPaint give 4. The settled
    // count below shows that the requests do not go on after that.
    QTRY_COMPARE(canvas->property("paints").toInt(), paints + 4);
    QCOMPARE(settledPaints(canvas), paints + 4);
}

void TestCanvas::resizeRepaints()
{
    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("plain.qml")));
    Canvas *canvas = view.canvas("canvas");
    const int paints = settledPaints(canvas);

    view.rootObject()->setWidth(150);
    QTRY_COMPARE(canvas->property("paints").toInt(), paints + 1);
    canvas->getContext()->fillRect(0, 0, 1, 1);
    // Only the width of the root item was changed, so the height stays at 200.
    QCOMPARE(canvas->getContext()->size(), QSize(150, 200));
}

void TestCanvas::saveWritesDrawing()
{
    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("plain.qml")));
    Canvas *canvas = view.canvas("canvas");
    canvas->getContext()->setFillStyle(QStringLiteral("#123456"));
    canvas->getContext()->fillRect(0, 0, 20, 20);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drawing.png"));
    // Saved without a pass of the event loop since fillRect, so the file has to hold drawing that
    // has not been shown yet.
    QVERIFY(canvas->save(file));
    const QImage saved(file);
    QCOMPARE(saved.size(), QSize(200, 200));
    QCOMPARE(saved.pixelColor(5, 5), QColor(0x12, 0x34, 0x56));
    // Untouched pixels are transparent in the file, though the view shows them white against its
    // background.
    QCOMPARE(saved.pixelColor(50, 50).alpha(), 0);

    // A missing folder is not created: save reports failure.
    QVERIFY(!canvas->save(dir.filePath(QStringLiteral("missing/drawing.png"))));
}

void TestCanvas::drawImageOfCanvas()
{
    CanvasTestView view;
    QVERIFY(view.load(QStringLiteral("plain.qml")));
    Canvas *source = view.canvas("sized");
    source->getContext()->setFillStyle(QStringLiteral("#00ff00"));
    source->getContext()->fillRect(0, 0, 64, 32);

    Context2D *ctx = view.canvas("canvas")->getContext();
    // A width and height of 0 mean the source's own size. Its 64 x 32 drawing placed at (100, 100)
    // ends at pixel (163, 131), so (164, 132) stays white.
    ctx->drawImage(QVariant::fromValue<QObject *>(source), 100, 100, 0, 0);
    QTRY_COMPARE(view.pixel(100, 100), QColor(0, 255, 0));
    QCOMPARE(view.pixel(163, 131), QColor(0, 255, 0));
    QCOMPARE(view.pixel(164, 132), QColor(255, 255, 255));
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"

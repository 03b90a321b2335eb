/*
 * Checks a drawing context by calling its setters and drawing operations directly, then reading
 * back properties, pixels of its image, path hits and the changed signal. The helpers in the
 * unnamed namespace sample single pixels, find the inked rows, and draw a text with a fresh
 * context so that two placements can be compared as whole images. Table-driven tests get their
 * rows from the slot with the same name plus _data. Nearly all tests build their own context, so
 * state passes between operations on one object and not between tests. The image appears with the
 * first operation on a context that has a size, so pixels can be read only after that.
 */
#include "canvasgradient.h"
#include "canvasimage.h"
#include "context2d.h"

#include <QtTest>

#include <cmath>

// The context on its own, drawing into its image without a canvas.
class TestContext2D : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared. A slot ending in _data is not a test: it
    // runs before its namesake, which is then called once for each row.
    void defaults();
    void names_data();
    void names();
    void invalidTextNamesWarn_data();
    void invalidTextNamesWarn();
    void colorFromString_data();
    void colorFromString();
    void styleTakesQmlColorWithoutAlpha();
    void fontParser_data();
    void fontParser();
    void saveRestore();
    void restoredStateLiftsClip();

    void arcDirections_data();
    void arcDirections();
    void arcAfterMoveToFillsSegmentOrPie();
    void fillTextAlignment_data();
    void fillTextAlignment();
    void fillTextBaselines_data();
    void fillTextBaselines();
    void alphabeticBaselineSitsOnY();
    void strokeTextPlacedLikeFillText();
    void clearRect_data();
    void clearRect();
    void strokeAndFillAfterScale();
    void transformsOrder();
    void isPointInPathIgnoresTransform();
    void strokeThenExtendAndFill();
    void lineCaps_data();
    void lineCaps();
    void globalAlphaAndCopy();
    void gradients();
    void drawImageSizes();
    void drawImageIgnoresOtherValues_data();
    void drawImageIgnoresOtherValues();
    void nothingDrawnWithoutSize();
    void changesBatched();
    void shadowFallsBelowDrawing();
    void shadowComposedOnceWhenSettingsChange();
};

namespace {

const QColor transparentColor(0, 0, 0, 0);

// The point must lie inside the image. A null image has no valid pixel, so something must have
// been drawn first.
int alphaAt(const Context2D &ctx, int x, int y)
{
    return qAlpha(ctx.image().pixel(x, y));
}

// More than half opaque counts as ink, so faint antialiased edges do not. An alpha of exactly 128
// is still not inked; tests for traces of ink or for blank pixels use alphaAt() instead.
bool inked(const Context2D &ctx, int x, int y)
{
    return alphaAt(ctx, x, y) > 128;
}

// The colour comes back without premultiplication, so a half-transparent pure red still reads red
// 255 and the alpha is checked separately.
QColor colorAt(const Context2D &ctx, int x, int y)
{
    return ctx.image().pixelColor(x, y);
}

// Rows of the image that have any ink.
QPair<int, int> inkRows(const QImage &image)
{
    // Both stay -1 when no pixel has ink, which also covers a null image with its height of 0.
    // Tests use a first value of at least 0 as proof that something was drawn.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any trace of alpha counts here, unlike in inked(), so antialiased edge rows are
            // included in the range.
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (top < 0)
                    top = y;
                // Moves down with each inked row, so blank rows between the two ends do not
                // matter. One inked pixel settles a row, hence the break.
                bottom = y;
                break;
            }
        }
    }
    return { top, bottom };
}

// Going by the rows of fontParser_data, the number becomes a point size and the last word replaces
// earlier family words, so this asks for 14 points of "Sans".
const QString textFont = QStringLiteral("14px DejaVu Sans");

QFontMetrics textMetrics()
{
    // The image exists after the first operation and carries the resolution
    // that text is measured with.
    Context2D probe;
    probe.setSize(10, 10);
    // An empty rectangle leaves no ink but counts as an operation, which is what brings the image
    // into being.
    probe.fillRect(0, 0, 0, 0);
    // The metrics constructor wants a pointer to the paint device. It takes the resolution at that
    // moment, so the returned metrics may outlive this local image.
    QImage surface = probe.image();
    return QFontMetrics(Context2D::fontFromString(textFont), &surface);
}

// A text with the given advance in the test font, built from a few glyphs.
QString textOfWidth(const QFontMetrics &metrics, int width)
{
    // Tries up to 8 * 8 * 12 = 768 strings and takes the first whose measured advance fits. The
    // whole string is measured, not a sum of glyph widths, because that is the width the alignment
    // has to work with. An empty result means that no combination fits; callers must check for it.
    for (int wide = 0; wide < 8; ++wide) {
        for (int mid = 0; mid < 8; ++mid) {
            for (int narrow = 0; narrow < 12; ++narrow) {
                const QString text = QString(wide, QLatin1Char('W')) + QString(mid, QLatin1Char('n'))
                    + QString(narrow, QLatin1Char('i'));
                if (metrics.horizontalAdvance(text) == width)
                    return text;
            }
        }
    }
    return QString();
}

enum class TextPaint { Fill, Stroke };

// A new context per call keeps font, alignment and earlier ink from leaking into the next image.
// The size is fixed, so two results can be compared directly with QCOMPARE.
QImage drawText(const QString &text, const QString &align, const QString &baseline, qreal x, qreal y,
                TextPaint paint = TextPaint::Fill)
{
    Context2D ctx;
    ctx.setSize(300, 150);
    ctx.setFont(textFont);
    ctx.setTextAlign(align);
    ctx.setTextBaseline(baseline);
    if (paint == TextPaint::Fill)
        ctx.fillText(text, x, y);
    else
        ctx.strokeText(text, x, y);
    return ctx.image();
}

} // namespace

void TestContext2D::defaults()
{
    Context2D ctx;
    QCOMPARE(ctx.lineCap(), QStringLiteral("butt"));
    QCOMPARE(ctx.lineJoin(), QStringLiteral("miter"));
    QCOMPARE(ctx.globalCompositeOperation(), QStringLiteral("source-over"));
    QCOMPARE(ctx.textAlign(), QStringLiteral("start"));
    QCOMPARE(ctx.textBaseline(), QStringLiteral("alphabetic"));
    QCOMPARE(ctx.shadowColor(), QStringLiteral("#000000"));
    QCOMPARE(ctx.lineWidth(), 1.0);
    QCOMPARE(ctx.miterLimit(), 10.0);
    QCOMPARE(ctx.globalAlpha(), 1.0);
    QCOMPARE(ctx.shadowBlur(), 0.0);
    QCOMPARE(ctx.shadowOffsetX(), 0.0);
    QCOMPARE(ctx.shadowOffsetY(), 0.0);
    // Styles are read back as a brush inside the variant, whatever kind of value was assigned.
    QCOMPARE(ctx.fillStyle().value<QBrush>(), QBrush(Qt::black));
    QCOMPARE(ctx.strokeStyle().value<QBrush>(), QBrush(Qt::black));
    // The font reads back in the form of QFont::toString(), not in the "14px Name" form that
    // setFont() takes.
    QCOMPARE(ctx.font(), QFont().toString());
    // Creating a context and reading its properties must not allocate an image.
    QVERIFY(ctx.image().isNull());
}

void TestContext2D::names_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("cap round") << QByteArray("lineCap") << "round" << "round";
    QTest::newRow("cap square") << QByteArray("lineCap") << "square" << "square";
    QTest::newRow("cap butt") << QByteArray("lineCap") << "butt" << "butt";
    // Names match case-sensitively. A name that does not match selects the default, "butt" here,
    // rather than leaving the previous value in place.
    QTest::newRow("cap Round") << QByteArray("lineCap") << "Round" << "butt";
    QTest::newRow("cap unknown") << QByteArray("lineCap") << "pointed" << "butt";
    QTest::newRow("join round") << QByteArray("lineJoin") << "round" << "round";
    QTest::newRow("join bevel") << QByteArray("lineJoin") << "bevel" << "bevel";
    QTest::newRow("join Bevel") << QByteArray("lineJoin") << "Bevel" << "miter";

    const QByteArray op("globalCompositeOperation");
    const char *const kept[] = { "source-over", "source-out", "source-in", "source-atop",
                                 "destination-atop", "destination-in", "destination-out",
                                 "destination-over", "xor" };
    for (const char *name : kept)
        QTest::newRow(name) << op << name << name;
    QTest::newRow("darker") << op << "darker" << "source-over";
    QTest::newRow("lighter") << op << "lighter" << "source-over";
    // The one accepted name that changes on the way: "copy" is stored as plain source composition
    // and reads back as "source". The capitalised "Copy" below is unknown and falls back to
    // "source-over".
    QTest::newRow("copy") << op << "copy" << "source";
    QTest::newRow("multiply") << op << "multiply" << "source-over";
    QTest::newRow("Copy") << op << "Copy" << "source-over";

    for (const char *name : { "start", "end", "left", "right", "center" })
        QTest::newRow(name) << QByteArray("textAlign") << name << name;
    for (const char *name : { "alphabetic", "top", "middle", "bottom", "hanging" })
        QTest::newRow(name) << QByteArray("textBaseline") << name << name;
}

void TestContext2D::names()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, value);
    QFETCH(QString, readBack);

    Context2D ctx;
    // Start from a value other than the default, so a fallback shows.
    if (property == "lineCap" || property == "lineJoin")
        ctx.setProperty(property.constData(), QStringLiteral("round"));
    else if (property == "globalCompositeOperation")
        ctx.setProperty(property.constData(), QStringLiteral("xor"));
    // setProperty() returns true only for a property declared on the class. A misspelt name in the
    // table would create a dynamic property, return false and fail here instead of passing
    // unnoticed.
    QVERIFY(ctx.setProperty(property.constData(), value));
    QCOMPARE(ctx.property(property.constData()).toString(), readBack);
}

// The valid value is set first and differs from the default, so the readBack column proves that a
// bad name resets the property instead of keeping the old value.
void TestContext2D::invalidTextNamesWarn_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("valid");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("align middle") << QByteArray("textAlign") << "center" << "middle"
                                  << "Context2D: invalid text align" << "start";
    QTest::newRow("align Center") << QByteArray("textAlign") << "right" << "Center"
                                  << "Context2D: invalid text align" << "start";
    // The baseline warning quotes the rejected name, while the alignment warning does not, so the
    // expected texts differ in form.
    QTest::newRow("baseline ideographic") << QByteArray("textBaseline") << "top" << "ideographic"
                                          << "Context2D: invalid baseline: \"ideographic\""
                                          << "alphabetic";
    QTest::newRow("baseline Top") << QByteArray("textBaseline") << "bottom" << "Top"
                                  << "Context2D: invalid baseline: \"Top\"" << "alphabetic";
}

void TestContext2D::invalidTextNamesWarn()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, valid);
    QFETCH(QString, value);
    QFETCH(QString, warning);
    QFETCH(QString, readBack);

    Context2D ctx;
    ctx.setProperty(property.constData(), valid);
    // Has to be registered before the call that warns. The text must match in full, and the test
    // also fails if the message never arrives.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    ctx.setProperty(property.constData(), value);
    QCOMPARE(ctx.property(property.constData()).toString(), readBack);
}

void TestContext2D::colorFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");

    // 0.5 * 255 is 127.5, and the fraction is cut off, not rounded, giving 127.
    QTest::newRow("rgba half alpha") << "rgba(255, 0, 0, 0.5)" << QColor(255, 0, 0, 127);
    QTest::newRow("rgba truncates") << "rgba(10.9,20.2,30.7,1)" << QColor(10, 20, 30, 255);
    // A sign without digits still counts as a number with the value 0, so there are four numbers
    // and the colour is valid but fully transparent.
    QTest::newRow("rgba lone sign") << "rgba(1,2,3,-)" << QColor(1, 2, 3, 0);
    // A default QColor is invalid and stands for text that must be rejected.
    QTest::newRow("rgba three numbers") << "rgba(1,2,3)" << QColor();
    // The rgb() form limits its numbers: 300 becomes 255, -5 becomes 0, and 10.9 is cut to 10. The
    // rgba() form does not limit them, as the test after colorFromString() shows.
    QTest::newRow("rgb clamps") << "rgb(300, -5, 10.9)" << QColor(255, 0, 10);
    QTest::newRow("rgb spaces") << "rgb(  1 ,2,  3  )" << QColor(1, 2, 3);
    // A leading plus, a missing integer part and a missing fraction are all accepted: ".5" is cut
    // to 0 and "6." is 6.
    QTest::newRow("rgb signs and dots") << "rgb(+4,.5,6.)" << QColor(4, 0, 6);
    QTest::newRow("rgb two numbers") << "rgb(1,2)" << QColor();
    QTest::newRow("rgb four numbers") << "rgb(1,2,3,4)" << QColor();
    // A letter ends the reading of numbers. In "2x0" that happens after two of them, which is too
    // few; in "30x" below, three are already complete, so the colour stands.
    QTest::newRow("rgb letter stops") << "rgb(10, 2x0, 30)" << QColor();
    QTest::newRow("rgb letter after three") << "rgb(10, 20, 30x)" << QColor(10, 20, 30);
    QTest::newRow("RGB upper case") << "RGB(1,2,3)" << QColor();
    // Hue is a fraction of the full circle, not degrees: 0.5 is 180 degrees, which is cyan.
    QTest::newRow("hsl fractions") << "hsl(0.5, 1, 0.5)" << QColor(0, 255, 255);
    QTest::newRow("hsla alpha") << "hsla(0, 1, 0.5, 0.25)" << QColor::fromRgbF(1, 0, 0, 0.25);
    QTest::newRow("hsl two numbers") << "hsl(0.5, 1)" << QColor();
    QTest::newRow("hex") << "#52DDA4" << QColor(0x52, 0xdd, 0xa4);
    QTest::newRow("short hex") << "#fff" << QColor(255, 255, 255);
    QTest::newRow("name") << "red" << QColor(255, 0, 0);
    QTest::newRow("unknown name") << "reddish" << QColor();
    QTest::newRow("empty") << "" << QColor();
}

void TestContext2D::colorFromString()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);

    const QColor color = Context2D::colorFromString(text);
    // Validity is compared first because an invalid QColor also yields an rgba() value, that of
    // opaque black, and would otherwise pass for a real colour.
    QCOMPARE(color.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(color.toRgb().rgba(), expected.rgba());

    // The same text as a style gives a brush of that colour.
    Context2D ctx;
    // The style is set for rejected text too, but what it then becomes is left open here; the
    // brush is compared only for valid colours.
    ctx.setFillStyle(text);
    if (expected.isValid())
        QCOMPARE(ctx.fillStyle().value<QBrush>().color().toRgb().rgba(), expected.rgba());
}

void TestContext2D::styleTakesQmlColorWithoutAlpha()
{
    Context2D ctx;
    // A colour object loses its alpha on the way into a style: 100 goes in and the brush is
    // opaque. Text such as "rgba(255, 0, 0, 0.5)" keeps its alpha, as colorFromString() checks.
    ctx.setStrokeStyle(QColor(10, 20, 30, 100));
    QCOMPARE(ctx.strokeStyle().value<QBrush>().color().rgba(), QColor(10, 20, 30).rgba());

    // Out-of-range red is handed to Qt, which rejects it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QColor::setRgb"));
    QVERIFY(!Context2D::colorFromString(QStringLiteral("rgba(300,0,0,1)")).isValid());
}

void TestContext2D::fontParser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<QString>("family");

    // The default point size depends on the platform, so it is asked from Qt instead of being
    // written into the table.
    const qreal defaultSize = QFont().pointSizeF();
    // The trailing space leaves the family as an empty string, not as the application's default
    // family.
    QTest::newRow("empty family") << "bold 14px " << true << false << 14.0 << "";
    QTest::newRow("size and family") << "11px Arial" << false << false << 11.0 << "Arial";
    // Families are not joined: each further word replaces the one before, so "Sans Serif" ends as
    // "Serif".
    QTest::newRow("last family wins") << "italic bold 12px Sans Serif" << true << true << 12.0 << "Serif";
    QTest::newRow("fraction") << "14.5px DejaVu" << false << false << 14.5 << "DejaVu";
    // Only the "px" suffix marks a size. "12pt" is first taken as a family, then replaced by
    // "Foo", and the size stays at the default.
    QTest::newRow("points are a family") << "12pt Foo" << false << false << defaultSize << "Foo";
    QTest::newRow("Bold is a family") << "Bold 9px" << false << false << 9.0 << "Bold";
}

void TestContext2D::fontParser()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(qreal, pointSize);
    QFETCH(QString, family);

    Context2D ctx;
    const QFont font = Context2D::fontFromString(text);
    ctx.setFont(text);
    // Ties the property to the static parser, so the checks that follow on the parsed font hold
    // for the context's font too.
    QCOMPARE(ctx.font(), font.toString());
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    // The number before "px" ends up as a point size, so 14.5px must read back as 14.5 points.
    QCOMPARE(font.pointSizeF(), pointSize);
    QCOMPARE(font.family(), family);
}

void TestContext2D::saveRestore()
{
    Context2D ctx;
    ctx.setSize(40, 40);

    ctx.setLineWidth(3);
    ctx.restore(); // nothing saved: nothing changes
    QCOMPARE(ctx.lineWidth(), 3.0);
    // Back to the default, so that the save below stores a width of 1 for the last restore to
    // bring back.
    ctx.setLineWidth(1);

    // Two nested saves. The inner restore must undo the cap alone, since the width of 9 was set
    // between the two saves; the outer one brings back the width and the black stroke.
    ctx.save();
    ctx.setLineWidth(9);
    ctx.setStrokeStyle(QStringLiteral("red"));
    ctx.save();
    ctx.setLineCap(QStringLiteral("round"));
    ctx.restore();
    QCOMPARE(ctx.lineCap(), QStringLiteral("butt"));
    QCOMPARE(ctx.lineWidth(), 9.0);
    // Draw with the changed state once, so that the painter has it.
    ctx.strokeRect(5, 5, 30, 30);
    // Removes the red frame, so the pixels checked below can come only from the line drawn after
    // the restore.
    ctx.clearRect(0, 0, 40, 40);
    ctx.restore();
    QCOMPARE(ctx.lineWidth(), 1.0);
    QCOMPARE(ctx.strokeStyle().value<QBrush>().color(), QColor(Qt::black));

    // The next operation draws with the restored black 1-px pen.
    ctx.beginPath();
    // A 1-pixel line centred on 20.5 covers y 20 to 21, exactly one pixel row. At y 20 it would
    // spread over rows 19 and 20 in half tones, and the exact comparisons would fail.
    ctx.moveTo(0, 20.5);
    ctx.lineTo(40, 20.5);
    ctx.stroke();
    QCOMPARE(colorAt(ctx, 20, 20), QColor(Qt::black));
    QCOMPARE(alphaAt(ctx, 20, 19), 0);
    QCOMPARE(alphaAt(ctx, 20, 21), 0);

    // The path is not part of the state.
    ctx.beginPath();
    ctx.save();
    // Added after save() and still there after restore(): a restore must not roll the path back.
    ctx.rect(0, 0, 10, 10);
    ctx.restore();
    QVERIFY(ctx.isPointInPath(5, 5));
}

void TestContext2D::restoredStateLiftsClip()
{
    Context2D ctx;
    ctx.setSize(40, 40);
    // The save must come before clip(), because restoring this state is how the test removes the
    // clip again.
    ctx.save();
    ctx.rect(0, 0, 10, 10);
    ctx.clip();
    // The fill covers the whole image, but the clip lets through just the 10 by 10 corner, so (20,
    // 20) stays blank until the restore.
    ctx.fillRect(0, 0, 40, 40);
    QVERIFY(inked(ctx, 5, 5));
    QCOMPARE(alphaAt(ctx, 20, 20), 0);

    ctx.restore();
    ctx.fillRect(0, 0, 40, 40);
    QVERIFY(inked(ctx, 20, 20));
}

void TestContext2D::arcDirections_data()
{
    QTest::addColumn<qreal>("start");
    QTest::addColumn<qreal>("end");
    QTest::addColumn<bool>("anticlockwise");
    // Screen angles, counter-clockwise from 3 o'clock, where the arc shows
    // and where it does not.
    QTest::addColumn<QList<int>>("lit");
    QTest::addColumn<QList<int>>("dark");

    // The sample angles keep clear of 0, 90, 180 and 270 degrees, where arcs in the table begin
    // and end, so line ends and edge smoothing cannot decide a result.
    const QList<int> upper { 30, 60, 120, 150 };
    const QList<int> lower { 210, 240, 300, 330 };
    const QList<int> all = upper + lower;
    QTest::newRow("full circle clockwise") << 0.0 << 2 * M_PI << false << all << QList<int>();
    QTest::newRow("full circle counter-clockwise") << 0.0 << 2 * M_PI << true << all << QList<int>();
    // The start and end angles of arc() grow counter-clockwise on screen, with pi / 2 at 12
    // o'clock, while rotate() turns clockwise for positive angles. The flag picks the way round:
    // clockwise from 0 to pi passes 6 o'clock, and from pi to pi / 2 it covers just the quarter
    // from 9 to 12.
    QTest::newRow("0 to pi clockwise: lower half") << 0.0 << M_PI << false << lower << upper;
    QTest::newRow("0 to pi counter-clockwise: upper half") << 0.0 << M_PI << true << upper << lower;
    QTest::newRow("pi to pi/2 clockwise: 9 to 12")
        << M_PI << M_PI / 2 << false << QList<int> { 120, 150 } << QList<int> { 30, 60, 210, 240, 300, 330 };
    QTest::newRow("pi to pi/2 counter-clockwise: the long way")
        << M_PI << M_PI / 2 << true << QList<int> { 210, 240, 300, 330, 30, 60 } << QList<int> { 120, 150 };
    // Equal angles draw nothing in either direction, whereas 0 to 2 * pi gives the full circle.
    // The two cases must not be merged by reducing the angles modulo a full turn.
    QTest::newRow("equal angles clockwise") << 1.0 << 1.0 << false << QList<int>() << all;
    QTest::newRow("equal angles counter-clockwise") << 1.0 << 1.0 << true << QList<int>() << all;
    // The gauge's angles arrive through degree-to-radian conversions.
    QTest::newRow("180 to 150 degrees clockwise")
        << qDegreesToRadians(180.0) << qDegreesToRadians(150.0) << false << QList<int> { 165 }
        << QList<int> { 120, 210 };
}

void TestContext2D::arcDirections()
{
    QFETCH(qreal, start);
    QFETCH(qreal, end);
    QFETCH(bool, anticlockwise);
    QFETCH(QList<int>, lit);
    QFETCH(QList<int>, dark);

    Context2D ctx;
    ctx.setSize(200, 200);
    // The stroke covers radii 57 to 63, which leaves room for rounding the sample points on radius
    // 60 to whole pixels.
    ctx.setLineWidth(6);
    ctx.arc(100, 100, 60, start, end, anticlockwise);
    ctx.stroke();

    // The sine is subtracted because image rows grow downwards. At 30 degrees the sample is x 100
    // + 52 = 152 and y 100 - 30 = 70.
    auto inkedAtAngle = [&](int angle) {
        const qreal rad = qDegreesToRadians(qreal(angle));
        return inked(ctx, qRound(100 + 60 * std::cos(rad)), qRound(100 - 60 * std::sin(rad)));
    };
    for (int angle : lit)
        QVERIFY2(inkedAtAngle(angle), qPrintable(QStringLiteral("nothing at %1 degrees").arg(angle)));
    for (int angle : dark)
        QVERIFY2(!inkedAtAngle(angle), qPrintable(QStringLiteral("ink at %1 degrees").arg(angle)));
    // With no lit angles the whole image must be blank, so a stray dot or spoke away from the
    // sampled points is caught too.
    if (lit.isEmpty())
        QCOMPARE(inkRows(ctx.image()).first, -1);
}

void TestContext2D::arcAfterMoveToFillsSegmentOrPie()
{
    Context2D segment;
    segment.setSize(200, 200);
    segment.moveTo(100, 100);
    // The arc starts a part of its own and is not joined to the moveTo point. Filling closes it
    // along the chord from (160, 100) to (100, 40), the line x - y = 60. At (139, 61) the
    // difference is 78, beyond the chord, and the distance to the centre is about 55, inside the
    // arc; at (110, 90) it is 20, on the empty side.
    segment.arc(100, 100, 60, 0, M_PI / 2, true);
    segment.fill();
    QVERIFY(inked(segment, 139, 61)); // between chord and arc
    QCOMPARE(alphaAt(segment, 110, 90), 0); // between centre and chord
    QCOMPARE(alphaAt(segment, 100, 100), 0);

    Context2D pie;
    pie.setSize(200, 200);
    pie.moveTo(100, 100);
    pie.arc(100, 100, 60, 0, M_PI / 2, true);
    // This explicit line to the centre turns the segment into a quarter pie, so (110, 90) is now
    // filled. The opposite quadrant at (90, 110) stays blank.
    pie.lineTo(100, 100);
    pie.closePath();
    pie.fill();
    QVERIFY(inked(pie, 139, 61));
    QVERIFY(inked(pie, 110, 90));
    QCOMPARE(alphaAt(pie, 90, 110), 0);
}

// The left column is where the text begins when it is anchored at x 100. Right alignment gives 100
// - 41 = 59. Centring halves in whole numbers, so widths 40 and 41 both give 100 - 20 = 80. In
// right-to-left layout "start" and "end" swap sides, while "left" stays put.
void TestContext2D::fillTextAlignment_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("align");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("left");

    QTest::newRow("center 40") << 40 << "center" << false << 80;
    QTest::newRow("center 41") << 41 << "center" << false << 80;
    QTest::newRow("left") << 41 << "left" << false << 100;
    QTest::newRow("start") << 41 << "start" << false << 100;
    QTest::newRow("right") << 41 << "right" << false << 59;
    QTest::newRow("end") << 40 << "end" << false << 60;
    QTest::newRow("start right-to-left") << 40 << "start" << true << 60;
    QTest::newRow("end right-to-left") << 40 << "end" << true << 100;
    QTest::newRow("left right-to-left") << 40 << "left" << true << 100;
}

void TestContext2D::fillTextAlignment()
{
    QFETCH(int, width);
    QFETCH(QString, align);
    QFETCH(bool, rightToLeft);
    QFETCH(int, left);

    const QString text = textOfWidth(textMetrics(), width);
    // Whether the exact width can be built depends on the installed font, so a miss skips the row
    // instead of failing it.
    if (text.isEmpty())
        QSKIP("no text of that width in the test font");

    // The layout direction belongs to the whole application. It is put back before the reference
    // is drawn, so it affects neither that image nor later tests.
    QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const QImage aligned = drawText(text, align, QStringLiteral("alphabetic"), 100, 60);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    const QImage atLeft = drawText(text, QStringLiteral("left"), QStringLiteral("alphabetic"), left, 60);
    // Two blank images would also compare equal, so ink is required first.
    QVERIFY(inkRows(aligned).first >= 0);
    QCOMPARE(aligned, atLeft);
}

void TestContext2D::fillTextBaselines_data()
{
    QTest::addColumn<QString>("baseline");
    // Where the alphabetic baseline lands, as a function of the metrics.
    QTest::addColumn<int>("ascents");
    QTest::addColumn<int>("heights");

    QTest::newRow("alphabetic") << "alphabetic" << 0 << 0;
    QTest::newRow("top: top of the text at y") << "top" << 1 << 0;
    // The baseline lands at y + ascent - height. As the height is ascent plus descent, that is y -
    // descent, which puts the lower edge of the text at y.
    QTest::newRow("bottom: bottom of the text at y") << "bottom" << 1 << -1;
    // This name and "hanging" are accepted and read back unchanged, but they place the text
    // exactly like "alphabetic".
    QTest::newRow("middle like alphabetic") << "middle" << 0 << 0;
    QTest::newRow("hanging like alphabetic") << "hanging" << 0 << 0;
}

void TestContext2D::fillTextBaselines()
{
    QFETCH(QString, baseline);
    QFETCH(int, ascents);
    QFETCH(int, heights);

    const QFontMetrics metrics = textMetrics();
    // The letters reach both above and below the baseline, so a shift in either direction changes
    // the image.
    const QString text = QStringLiteral("Hgjy");

    const QImage placed = drawText(text, QStringLiteral("left"), baseline, 10, 70);
    // For "top" this is 70 + ascent, and for "bottom" 70 + ascent - height. The reference is drawn
    // at that y with the plain baseline, so the two images must match pixel for pixel.
    const int alphabeticY = 70 + ascents * metrics.ascent() + heights * metrics.height();
    const QImage reference = drawText(text, QStringLiteral("left"), QStringLiteral("alphabetic"), 10, alphabeticY);
    QVERIFY(inkRows(placed).first >= 0);
    QCOMPARE(placed, reference);
}

void TestContext2D::alphabeticBaselineSitsOnY()
{
    const QImage image = drawText(QStringLiteral("HHH"), QStringLiteral("left"), QStringLiteral("alphabetic"), 10, 70);
    const QPair<int, int> rows = inkRows(image);
    // "H" has no descender, so its lowest ink should be in row 69, just above the baseline at 70.
    // One row either way is allowed for font rendering.
    QVERIFY2(rows.second >= 68 && rows.second <= 70, qPrintable(QString::number(rows.second)));

    const QImage top = drawText(QStringLiteral("HHH"), QStringLiteral("left"), QStringLiteral("top"), 10, 70);
    // Capitals are lower than the full ascent, so their first ink lies a little below y, but
    // within ten rows of it.
    QVERIFY(inkRows(top).first > 70);
    QVERIFY(inkRows(top).first < 80);
}

void TestContext2D::strokeTextPlacedLikeFillText()
{
    const QString text = QStringLiteral("HIH");
    const QString align = QStringLiteral("center");
    const QString baseline = QStringLiteral("top");
    const QImage filled = drawText(text, align, baseline, 150, 50);
    const QImage stroked = drawText(text, align, baseline, 150, 50, TextPaint::Stroke);

    const QPair<int, int> f = inkRows(filled);
    const QPair<int, int> s = inkRows(stroked);
    QVERIFY(f.first >= 0 && s.first >= 0);
    // The outline is drawn with the default 1-pixel line that straddles the glyph edges, so its
    // rows may differ from the filled text by one at each end.
    QVERIFY2(qAbs(f.first - s.first) <= 1 && qAbs(f.second - s.second) <= 1,
             qPrintable(QStringLiteral("fill %1-%2, stroke %3-%4").arg(f.first).arg(f.second).arg(s.first).arg(s.second)));
}

void TestContext2D::clearRect_data()
{
    QTest::addColumn<QColor>("canvasColor");
    QTest::addColumn<qreal>("alpha");

    QTest::newRow("transparent") << QColor(Qt::transparent) << 1.0;
    QTest::newRow("opaque white") << QColor(QStringLiteral("#FFFFFF")) << 1.0;
    QTest::newRow("transparent under globalAlpha") << QColor(Qt::transparent) << 0.3;
    QTest::newRow("white under globalAlpha") << QColor(Qt::white) << 0.3;
}

void TestContext2D::clearRect()
{
    QFETCH(QColor, canvasColor);
    QFETCH(qreal, alpha);

    // The context takes its fill colour from its parent's "color".
    QObject canvas;
    // A plain QObject with a dynamic "color" property is enough to act as the canvas. It owns the
    // context, which is deleted along with it when the test ends.
    canvas.setProperty("color", canvasColor);
    auto *ctx = new Context2D(&canvas);
    ctx->setSize(60, 60);
    ctx->setFillStyle(QStringLiteral("red"));
    ctx->setGlobalAlpha(0.5);
    ctx->fillRect(0, 0, 60, 60);
    // clearRect() must ignore this value. If it blended at 0.3, part of the red would remain and
    // the exact comparison with the canvas colour would fail.
    ctx->setGlobalAlpha(alpha);

    ctx->clearRect(0, 0, 60, 30);
    QCOMPARE(colorAt(*ctx, 10, 10).rgba(), canvasColor.rgba());
    QVERIFY(alphaAt(*ctx, 10, 40) > 0);

    // Under scale(2, 2) the rectangle is twice as large.
    ctx->scale(2, 2);
    // Covers x 0 to 20 and y 30 to 50 in the image. The points (15, 45) and (19, 49) are inside
    // it, and (25, 45) just outside must keep its red.
    ctx->clearRect(0, 15, 10, 10);
    QCOMPARE(colorAt(*ctx, 15, 45).rgba(), canvasColor.rgba());
    QCOMPARE(colorAt(*ctx, 19, 49).rgba(), canvasColor.rgba());
    QVERIFY(colorAt(*ctx, 25, 45).red() > 100);
}

void TestContext2D::strokeAndFillAfterScale()
{
    // A path built before scale(2, 2) is filled where it was built.
    Context2D before;
    before.setSize(100, 100);
    before.rect(10, 10, 20, 20);
    // Path points are transformed when they are added, so the square stays at 10 to 30. If fill()
    // scaled it again it would reach from 20 to 60 and ink (50, 50).
    before.scale(2, 2);
    before.fill();
    QVERIFY(inked(before, 20, 20));
    QCOMPARE(alphaAt(before, 50, 50), 0);

    // Points added after the scale land at twice their coordinates.
    Context2D after;
    after.setSize(100, 100);
    after.scale(2, 2);
    after.moveTo(10, 10);
    after.lineTo(30, 10);
    after.lineTo(30, 30);
    after.lineTo(10, 30);
    // The path is left open; fill() closes it by itself. The square covers 20 to 60, so (15, 15),
    // which the unscaled square would include, stays blank.
    after.fill();
    QVERIFY(inked(after, 50, 50));
    QCOMPARE(alphaAt(after, 15, 15), 0);

    // A stroke after the scale stays in place with twice the width.
    Context2D stroked;
    stroked.setSize(100, 100);
    stroked.setLineWidth(4);
    stroked.moveTo(10, 50);
    stroked.lineTo(90, 50);
    // The line itself stays at y 50, but the pen is scaled when drawing: 4 * 2 = 8 pixels,
    // covering rows 46 to 53. Had the path been scaled too, it would lie at y 100 and ink row 99.
    stroked.scale(2, 2);
    stroked.stroke();
    QVERIFY(inked(stroked, 50, 47));
    QVERIFY(inked(stroked, 50, 53));
    QCOMPARE(alphaAt(stroked, 50, 45), 0);
    QCOMPARE(alphaAt(stroked, 50, 55), 0);
    QCOMPARE(alphaAt(stroked, 50, 99), 0);
}

void TestContext2D::transformsOrder()
{
    // scale, rotate and translate act before the existing transform;
    // transform() acts after it; setTransform() replaces it.
    Context2D ctx;
    ctx.translate(10, 0);
    ctx.scale(2, 2);
    // The scale applies to the points first and the translation second, so x 0 to 5 becomes 0 to
    // 10 and then 10 to 20. That includes 15 and not 25.
    ctx.rect(0, 0, 5, 5);
    QVERIFY(ctx.isPointInPath(15, 5));
    QVERIFY(!ctx.isPointInPath(25, 5));

    ctx.beginPath();
    ctx.setTransform(1, 0, 0, 1, 10, 0);
    ctx.transform(2, 0, 0, 2, 0, 0);
    // Here the translation comes first: x 0 to 5 becomes 10 to 15 and then, doubled, 20 to 30. The
    // same two probe points give the opposite answers.
    ctx.rect(0, 0, 5, 5);
    QVERIFY(ctx.isPointInPath(25, 5));
    QVERIFY(!ctx.isPointInPath(15, 5));

    ctx.beginPath();
    ctx.setTransform(1, 0, 0, 1, 50, 0);
    ctx.rect(0, 0, 5, 5);
    QVERIFY(ctx.isPointInPath(52, 2));
    QVERIFY(!ctx.isPointInPath(2, 2));

    // A positive angle turns clockwise on screen: +x goes to +y.
    ctx.beginPath();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.rotate(M_PI / 2);
    // A quarter turn takes (x, y) to (-y, x), so the rectangle ends up at x -2 to 2 and y 10 to
    // 15.
    ctx.rect(10, -2, 5, 4);
    QVERIFY(ctx.isPointInPath(0, 12));
    QVERIFY(!ctx.isPointInPath(12, 0));
}

void TestContext2D::isPointInPathIgnoresTransform()
{
    Context2D ctx;
    ctx.translate(100, 0);
    ctx.rect(0, 0, 10, 10);
    // The point is taken in image coordinates, while the path was translated when built and lies
    // at x 100 to 110.
    QVERIFY(!ctx.isPointInPath(5, 5));
    QVERIFY(ctx.isPointInPath(105, 5));
}

void TestContext2D::strokeThenExtendAndFill()
{
    // What the line charts do: stroke the line, close it down to the bottom
    // edge and fill; the fill covers the inner half of the stroke.
    Context2D ctx;
    ctx.setSize(100, 100);
    ctx.setLineWidth(10);
    ctx.setStrokeStyle(QStringLiteral("#ff0000"));
    ctx.setFillStyle(QStringLiteral("#0000ff"));
    ctx.moveTo(0, 40);
    ctx.lineTo(100, 40);
    ctx.stroke();
    // Continues from (100, 40): stroke() must leave the path and its current point in place, or
    // there would be nothing to extend.
    ctx.lineTo(100, 100);
    ctx.lineTo(0, 100);
    ctx.closePath();
    ctx.fill();
    // The stroke covers y 35 to 45 and the later fill starts at 40, so row 37 stays red and row 42
    // turns blue.
    QCOMPARE(colorAt(ctx, 50, 37), QColor(255, 0, 0));
    QCOMPARE(colorAt(ctx, 50, 42), QColor(0, 0, 255));
    QCOMPARE(colorAt(ctx, 50, 80), QColor(0, 0, 255));
    QCOMPARE(alphaAt(ctx, 50, 30), 0);
}

void TestContext2D::lineCaps_data()
{
    QTest::addColumn<QString>("cap");
    QTest::addColumn<bool>("beyondEnd");
    QTest::addColumn<bool>("corner");

    QTest::newRow("butt") << "butt" << false << false;
    QTest::newRow("round") << "round" << true << false;
    QTest::newRow("square") << "square" << true << true;
}

void TestContext2D::lineCaps()
{
    QFETCH(QString, cap);
    QFETCH(bool, beyondEnd);
    QFETCH(bool, corner);

    Context2D ctx;
    ctx.setSize(100, 100);
    ctx.setLineWidth(10);
    ctx.setLineCap(cap);
    ctx.moveTo(20, 50);
    ctx.lineTo(80, 50);
    ctx.stroke();
    QVERIFY(inked(ctx, 50, 50));
    // The line ends at x 20 and half its width is 5, so round and square caps reach x 15 and cover
    // this pixel, while butt stops at 20.
    QCOMPARE(inked(ctx, 16, 50), beyondEnd);
    // The outer corner of a square cap. It is more than 5 pixels from the line's end at (20, 50),
    // so a round cap does not reach it.
    QCOMPARE(inked(ctx, 15, 45), corner);
}

void TestContext2D::globalAlphaAndCopy()
{
    Context2D ctx;
    ctx.setSize(40, 40);
    ctx.setFillStyle(QStringLiteral("#00ff00"));
    ctx.fillRect(0, 0, 40, 40);
    ctx.setFillStyle(QStringLiteral("#ff0000"));
    ctx.setGlobalAlpha(0.5);
    ctx.fillRect(0, 0, 20, 40);
    const QColor blended = colorAt(ctx, 10, 10);
    QCOMPARE(blended.alpha(), 255);
    // Half of the red over the opaque green gives about 128 red and 127 green; the margin allows
    // for rounding.
    QVERIFY(qAbs(blended.red() - 128) <= 2 && qAbs(blended.green() - 127) <= 2);

    // "copy" replaces the pixels, alpha included.
    ctx.setGlobalAlpha(1);
    ctx.setGlobalCompositeOperation(QStringLiteral("copy"));
    ctx.setFillStyle(QStringLiteral("rgba(0, 0, 255, 0.5)"));
    ctx.fillRect(20, 0, 20, 40);
    const QColor copied = colorAt(ctx, 30, 10);
    // Ordinary blending over the opaque green would keep alpha 255 and leave some green. Alpha
    // near 127 and green 0 show that the old pixels were discarded.
    QVERIFY(qAbs(copied.alpha() - 127) <= 1);
    QCOMPARE(copied.green(), 0);
}

void TestContext2D::gradients()
{
    Context2D ctx;
    ctx.setSize(100, 20);
    CanvasGradient *linear = ctx.createLinearGradient(0, 0, 100, 0);
    linear->addColorStop(0, QStringLiteral("#ff0000"));
    linear->addColorStop(1, QStringLiteral("#0000ff"));
    // The gradient is handed over as a QObject pointer in a variant, and the style takes its stops
    // at this moment.
    ctx.setFillStyle(QVariant::fromValue<QObject *>(linear));
    // A stop added after the assignment does not change the style.
    linear->addColorStop(0.5, QStringLiteral("#00ff00"));
    ctx.fillRect(0, 0, 100, 20);
    QVERIFY(colorAt(ctx, 2, 10).red() > 240);
    QVERIFY(colorAt(ctx, 97, 10).blue() > 240);
    // Halfway between red and blue there is no green. Had the late stop counted, green would be
    // near 255 here.
    QVERIFY(colorAt(ctx, 50, 10).green() < 10);
    delete linear;

    // Radial: centre (x1, y1), radius r0 + r1.
    Context2D radial;
    radial.setSize(100, 100);
    CanvasGradient *gradient = radial.createRadialGradient(50, 50, 10, 50, 50, 30);
    gradient->addColorStop(0, QStringLiteral("#ffffff"));
    gradient->addColorStop(1, QStringLiteral("#000000"));
    radial.setFillStyle(QVariant::fromValue<QObject *>(gradient));
    radial.fillRect(0, 0, 100, 100);
    QVERIFY(colorAt(radial, 50, 50).red() > 240);
    // The radius is 10 + 30 = 40, so a pixel 20 from the centre is halfway from white to black. At
    // (95, 50) the distance is 45, past the end, and the last colour continues.
    QVERIFY(qAbs(colorAt(radial, 70, 50).red() - 127) < 10);
    QCOMPARE(colorAt(radial, 95, 50).red(), 0);
    delete gradient;
}

void TestContext2D::drawImageSizes()
{
    QImage green(20, 20, QImage::Format_ARGB32);
    green.fill(Qt::green);
    CanvasImage image(green);

    Context2D ctx;
    ctx.setSize(100, 100);
    ctx.scale(3, 3); // not applied to images
    // A width and height of 0 stand for the image's own size, so 20 by 20 pixels cover 10 to 29.
    // The position is not scaled either.
    ctx.drawImage(QVariant::fromValue<QObject *>(&image), 10, 10, 0, 0);
    QCOMPARE(colorAt(ctx, 10, 10), QColor(Qt::green));
    QCOMPARE(colorAt(ctx, 29, 29), QColor(Qt::green));
    QCOMPARE(alphaAt(ctx, 30, 30), 0);

    // Sizes are cut to whole pixels: 10.9 becomes 10 and covers 50 to 59. Rounding up to 11 would
    // put ink at 60.
    ctx.drawImage(QVariant::fromValue<QObject *>(&image), 50, 50, 10.9, 10.9);
    QCOMPARE(colorAt(ctx, 50, 50), QColor(Qt::green));
    QCOMPARE(colorAt(ctx, 59, 59), QColor(Qt::green));
    QCOMPARE(alphaAt(ctx, 60, 60), 0);
    QCOMPARE(alphaAt(ctx, 60, 55), 0);
}

void TestContext2D::drawImageIgnoresOtherValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("string") << QVariant(QStringLiteral("image.png"));
    QTest::newRow("number") << QVariant(42);
    // A QObject pointer like a real image, but of the wrong class, so the check has to be on the
    // type and not just on the variant holding an object.
    QTest::newRow("other object") << QVariant::fromValue<QObject *>(this);
}

void TestContext2D::drawImageIgnoresOtherValues()
{
    QFETCH(QVariant, value);

    Context2D ctx;
    ctx.setSize(50, 50);
    // Lets events already queued by the setup run before the spy exists, so they are not counted
    // against drawImage().
    QTest::qWait(0);
    QSignalSpy changed(&ctx, &Context2D::changed);
    ctx.drawImage(value, 0, 0, 0, 0);
    // A rejected value must not even create the image, although the context has a size.
    QVERIFY(ctx.image().isNull());
    // The signal arrives through the event loop, so its absence means something only after some
    // time has passed there.
    QTest::qWait(50);
    QCOMPARE(changed.count(), 0);
}

void TestContext2D::nothingDrawnWithoutSize()
{
    Context2D ctx;
    ctx.fillRect(0, 0, 10, 10);
    QVERIFY(ctx.image().isNull());
    ctx.rect(0, 0, 10, 10); // paths still work
    QVERIFY(ctx.isPointInPath(5, 5));

    // A size with one side 0 is as good as none: the operation is skipped and no image is made.
    ctx.setSize(30, 0);
    ctx.fill();
    QVERIFY(ctx.image().isNull());
    ctx.setSize(30, 20);
    // Fills the rectangle added while there was no size. Neither setSize() nor the skipped fill()
    // drops the path.
    ctx.fill();
    QCOMPARE(ctx.image().size(), QSize(30, 20));
    QVERIFY(inked(ctx, 5, 5));
}

void TestContext2D::changesBatched()
{
    Context2D ctx;
    ctx.setSize(50, 50);
    // Repeats until a fresh spy sees no signal for 10 ms, which drains any notification left from
    // setSize() before counting starts.
    QTRY_COMPARE(QSignalSpy(&ctx, &Context2D::changed).wait(10), false);

    QSignalSpy changed(&ctx, &Context2D::changed);
    for (int i = 0; i < 20; ++i)
        ctx.fillRect(i, i, 5, 5);
    ctx.stroke();
    ctx.fillText(QStringLiteral("x"), 10, 10);
    // Nothing is emitted during the drawing calls themselves; the notification waits for the event
    // loop.
    QCOMPARE(changed.count(), 0);
    QVERIFY(changed.wait(5000));
    // Gives a second signal the time to show up. All 22 operations above must have led to a single
    // one.
    QTest::qWait(50);
    QCOMPARE(changed.count(), 1);

    // Drawing while the canvas paints schedules nothing.
    ctx.setInPaint(true);
    ctx.fillRect(0, 0, 50, 50);
    ctx.setInPaint(false);
    QTest::qWait(50);
    QCOMPARE(changed.count(), 1);
}

void TestContext2D::shadowFallsBelowDrawing()
{
    Context2D ctx;
    ctx.setSize(140, 140);
    ctx.setShadowColor(QStringLiteral("#ff0000"));
    ctx.setShadowBlur(4);
    ctx.setShadowOffsetX(10);
    ctx.setShadowOffsetY(10);
    ctx.setFillStyle(QStringLiteral("#0000ff"));
    ctx.fillRect(40, 40, 40, 40);
    // Composes the pending shadow with the drawing, which has to happen before the pixels below
    // are read.
    ctx.endPainting();

    // The drawing at its place, on top of its shadow.
    QCOMPARE(colorAt(ctx, 60, 60), QColor(0, 0, 255));
    // The shadow, displaced by the offsets, in the shadow colour.
    const QColor shadow = colorAt(ctx, 85, 85);
    // This point is inside the shadow, which covers 50 to 90 in both directions, and outside the
    // drawing, which ends at 80, so the shadow shows alone.
    QVERIFY2(shadow.alpha() > 150, qPrintable(QString::number(shadow.alpha())));
    QCOMPARE(shadow.red(), 255);
    QCOMPARE(shadow.blue(), 0);
    // Blurred equally on opposite sides; nothing on the side away from it.
    QVERIFY(alphaAt(ctx, 91, 85) > 0);
    // Pixels 91 and 48 both lie 1.5 pixels beyond the shadow's edges at 90 and 50, so an even blur
    // gives them nearly equal alpha. Row 85 is below the drawing, which therefore hides neither of
    // them.
    QVERIFY(qAbs(alphaAt(ctx, 91, 85) - alphaAt(ctx, 48, 85)) <= 4);
    QVERIFY(alphaAt(ctx, 85, 91) > 0);
    QVERIFY(qAbs(alphaAt(ctx, 85, 91) - alphaAt(ctx, 85, 48)) <= 4);
    QVERIFY(alphaAt(ctx, 30, 60) < 5);
    QVERIFY(alphaAt(ctx, 60, 30) < 5);
    QCOMPARE(alphaAt(ctx, 130, 130), 0);

    // Composing again adds nothing: the shadow is not drawn twice.
    const QImage once = ctx.image();
    ctx.endPainting();
    QCOMPARE(ctx.image(), once);

    // Without a blur, endPainting leaves the painter on the image.
    Context2D plain;
    plain.setSize(10, 10);
    plain.fillRect(0, 0, 5, 5);
    plain.endPainting();
    QVERIFY(plain.image().paintingActive());
}

void TestContext2D::shadowComposedOnceWhenSettingsChange()
{
    // Drawing done under a shadow survives when the shadow is switched off
    // again, directly or by restore().
    Context2D direct;
    direct.setSize(100, 100);
    direct.setShadowBlur(3);
    direct.fillRect(10, 10, 20, 20);
    // Switching the blur off while a shadowed drawing is pending must not lose that drawing. The
    // test never calls endPainting(), so the setting change and the next operation have to bring
    // it into the image.
    direct.setShadowBlur(0);
    direct.fillRect(60, 60, 20, 20);
    QVERIFY(inked(direct, 20, 20));
    QVERIFY(inked(direct, 70, 70));

    Context2D restored;
    restored.setSize(100, 100);
    restored.save();
    restored.setShadowBlur(3);
    restored.setShadowOffsetX(5);
    restored.fillRect(10, 10, 20, 20);
    // Goes from blur 3 back to 0 through the saved state instead of the setter, and the pending
    // drawing has to survive in the same way.
    restored.restore();
    restored.fillRect(60, 60, 20, 20);
    QVERIFY(inked(restored, 20, 20));
    // The drawing ends at x 30 and the shadow, moved by 5, at 35, so ink at 33 can only be the
    // shadow.
    QVERIFY(alphaAt(restored, 33, 20) > 0); // its shadow
    QVERIFY(inked(restored, 70, 70));
}

// Creates the application object that fonts and the layout direction need, then runs the slots.
// The moc file is included below because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_MAIN(TestContext2D)
#include "tst_context2d.moc"

/*
 * Checks the size that images loaded by file name report and what a context draws from them,
 * without a widget or QML. One blue PNG of 12 x 7, written before the first test, serves them all;
 * a source that cannot be loaded has to give 0 x 0 and draw nothing.
 */
#include "canvasimage.h"
#include "context2d.h"

#include <QtTest>

// Images that scripts load through the context to draw them.
class TestCanvasImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createImageLoadsFile_data();
    void createImageLoadsFile();
    void setSrcAlwaysNotifies();

private:
    // Removes the folder when the test object is destroyed, so m_png stays valid for every test.
    QTemporaryDir m_dir;
    QString m_png;
};

void TestCanvasImage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_png = m_dir.filePath(QStringLiteral("square.png"));
    QImage square(12, 7, QImage::Format_ARGB32);
    square.fill(QColor(0, 0, 255));
    QVERIFY(square.save(m_png));
}

void TestCanvasImage::createImageLoadsFile_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QSize>("size");

    QTest::newRow("file") << m_png << QSize(12, 7);
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("none.png")) << QSize(0, 0);
    // A URL is not a file name.
    QTest::newRow("file URL") << QUrl::fromLocalFile(m_png).toString() << QSize(0, 0);
}

void TestCanvasImage::createImageLoadsFile()
{
    QFETCH(QString, url);
    QFETCH(QSize, size);

    Context2D ctx;
    ctx.setSize(40, 40);
    QScopedPointer<CanvasImage> image(ctx.createImage(url));
    // Without a parent the image belongs to the caller, here the scoped pointer.
    QVERIFY(!image->parent());
    QCOMPARE(image->src(), url);
    QCOMPARE(QSize(image->width(), image->height()), size);
    QCOMPARE(image->property("width").toInt(), size.width());

    ctx.drawImage(QVariant::fromValue<QObject *>(image.data()), 5, 5, 0, 0);
    if (size.isEmpty()) {
        QCOMPARE(qAlpha(ctx.image().pixel(5, 5)), 0);
    } else {
        QCOMPARE(ctx.image().pixelColor(5, 5), QColor(0, 0, 255));
        // Drawn at (5, 5), the 12 x 7 image ends at (16, 11).
        QCOMPARE(ctx.image().pixelColor(16, 11), QColor(0, 0, 255));
        QCOMPARE(qAlpha(ctx.image().pixel(17, 12)), 0);
    }
}

void TestCanvasImage::setSrcAlwaysNotifies()
{
    CanvasImage image;
    QSignalSpy changed(&image, &CanvasImage::sourceChanged);
    image.setSrc(m_png);
    // The same name again still has to notify.
    image.setSrc(m_png);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(image.width(), 12);

    image.setSrc(m_dir.filePath(QStringLiteral("none.png")));
    QCOMPARE(changed.count(), 3);
    // A failed load drops the size of the image before it.
    QCOMPARE(image.width(), 0);
    QCOMPARE(image.height(), 0);
}

QTEST_MAIN(TestCanvasImage)
#include "tst_canvasimage.moc"

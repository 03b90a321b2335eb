#include "uteamviewerchecker.h"

#include <QImage>
#include <QtTest>

namespace {

const QRgb greyPixel = qRgb(200, 200, 200);
const QRgb redPixel = qRgb(255, 0, 0);
const QRgb whitePixel = qRgb(255, 255, 255);

// Paints count pixels of the rectangle (x1, y1)-(x2, y2), row by row.
void paint(QImage &image, int x1, int y1, int x2, int y2, int count, QRgb colour)
{
    for (int y = y1; y <= y2 && count > 0; ++y) {
        for (int x = x1; x <= x2 && count > 0; ++x, --count) {
            if (image.valid(x, y))
                image.setPixel(x, y, colour);
        }
    }
}

struct Picture {
    QSize size = QSize(320, 240);
    int red = 205 * 44;
    QRgb redColour = redPixel;
    int label = 73 * 24;
    QRgb labelColour = whitePixel;
    // White pixels in the bottom row beside the label.
    int bottom = 0;

    QImage image() const
    {
        QImage result(size, QImage::Format_RGB32);
        result.fill(greyPixel);
        paint(result, 44, 29, 248, 72, red, redColour);
        paint(result, 12, 191, 84, 214, label, labelColour);
        paint(result, 85, 194, 255, 212, bottom, whitePixel);
        return result;
    }
};

Picture with(void (*change)(Picture &))
{
    Picture picture;
    change(picture);
    return picture;
}

}

class TestUTeamviewerChecker : public QObject
{
    Q_OBJECT

private slots:
    void isReadyWindow_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("ready");
        QTest::newRow("ready") << Picture().image() << true;
        QTest::newRow("5700 red") << with([](Picture &p) { p.red = 5700; }).image() << false;
        QTest::newRow("5701 red") << with([](Picture &p) { p.red = 5701; }).image() << true;
        QTest::newRow("red 254") << with([](Picture &p) { p.redColour = qRgb(254, 0, 0); }).image() << false;
        QTest::newRow("any colour with full red") << with([](Picture &p) { p.redColour = qRgb(255, 255, 0); }).image()
                                                  << true;
        QTest::newRow("1200 label") << with([](Picture &p) { p.label = 1200; }).image() << false;
        QTest::newRow("1201 label") << with([](Picture &p) { p.label = 1201; }).image() << true;
        QTest::newRow("grey 168 label") << with([](Picture &p) { p.labelColour = qRgb(168, 168, 168); }).image()
                                        << true;
        QTest::newRow("grey 167 label") << with([](Picture &p) { p.labelColour = qRgb(167, 167, 167); }).image()
                                        << false;
        // The label reaches 95 pixels into the bottom rectangle.
        QTest::newRow("2499 white at the bottom") << with([](Picture &p) { p.bottom = 2404; }).image() << true;
        QTest::newRow("2500 white at the bottom") << with([](Picture &p) { p.bottom = 2405; }).image() << false;
        QTest::newRow("just the two first regions") << with([](Picture &p) { p.size = QSize(249, 215); }).image()
                                                    << true;
        QTest::newRow("label outside the image") << with([](Picture &p) { p.size = QSize(200, 100); }).image()
                                                 << false;
        QTest::newRow("null image") << QImage() << false;
    }

    void isReadyWindow()
    {
        QFETCH(QImage, image);
        QFETCH(bool, ready);
        QCOMPARE(UTeamviewerChecker().isReadyWindow(image), ready);
    }
};

QTEST_GUILESS_MAIN(TestUTeamviewerChecker)
#include "tst_uteamviewerchecker.moc"

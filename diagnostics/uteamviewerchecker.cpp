#include "uteamviewerchecker.h"

#include <QColor>
#include <QRect>

#include <functional>

namespace {

// Counts the pixels of the rectangle with inclusive corners (x1, y1)-(x2, y2);
// pixels outside the image count as transparent black.
int countPixels(const QImage &image, int x1, int y1, int x2, int y2, const std::function<bool(QRgb)> &accept)
{
    const QImage part = image.copy(QRect(QPoint(x1, y1), QPoint(x2, y2)));
    int count = 0;
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            if (accept(part.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

}

UTeamviewerChecker::UTeamviewerChecker(QObject *parent)
    : QObject(parent)
{
}

bool UTeamviewerChecker::isReadyWindow(const QImage &image) const
{
    // The program's ready window: a red banner at the top, white or grey text
    // on the lower left, and few white pixels along the bottom row.
    const int red = countPixels(image, 44, 29, 248, 72, [](QRgb pixel) { return QColor(pixel).red() == 255; });
    if (red <= 5700)
        return false;
    const int label = countPixels(image, 12, 191, 84, 214, [](QRgb pixel) {
        const int gray = qGray(pixel);
        return gray == 255 || gray == 168;
    });
    if (label <= 1200)
        return false;
    const int white = countPixels(image, 80, 194, 255, 212, [](QRgb pixel) { return qGray(pixel) == 255; });
    return white < 2500;
}

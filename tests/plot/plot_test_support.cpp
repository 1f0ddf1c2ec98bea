#include "plot_test_support.h"

#include <cmath>
#include <cstdlib>

namespace plottest {

bool sameColour(QRgb pixel, const QColor& expected, int tolerance) {
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

namespace {

template <typename Predicate>
int countIn(const QImage& image, const QRect& area, Predicate predicate) {
    const QRect clipped = area.intersected(image.rect());
    int count = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += predicate(image.pixel(x, y)) ? 1 : 0;
    return count;
}

} // namespace

int inkCount(const QImage& image, const QRect& area) {
    return countIn(image, area, [](QRgb p) { return (p & 0xffffff) != 0xffffff; });
}

int colourCount(const QImage& image, const QRect& area, const QColor& colour, int tolerance) {
    return countIn(image, area, [&](QRgb p) { return sameColour(p, colour, tolerance); });
}

QRect inkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QRect around(double x, double y, int half) {
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    return QRect(cx - half, cy - half, 2 * half + 1, 2 * half + 1);
}

} // namespace plottest

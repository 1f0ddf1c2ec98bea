/*
 * Pixel helpers for plot tests that inspect rendered QImages. They count matching pixels inside a
 * rectangle, find a page's panels from runs of ink, and bound the drawn area. Throughout, ink
 * means any pixel whose RGB is not pure white; alpha is ignored by masking to the low 24 bits.
 * countIn does the clipped scan for the three counters, each of which supplies its own pixel test.
 */
#include "plot_test_support.h"

#include <cmath>
#include <cstdlib>

namespace plottest {

// Compares each channel separately within the tolerance, ignoring alpha. A tolerance of 0 requires
// an exact match.
bool sameColour(QRgb pixel, const QColor& expected, int tolerance) {
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

namespace {

template <typename Predicate>
int countIn(const QImage& image, const QRect& area, Predicate predicate) {
    // Clipping keeps pixel() inside the image. An area wholly outside the image gives a count of
    // 0.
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

int colouredCount(const QImage& image, const QRect& area) {
    // Black, white and greys have a saturation near 0, so only clearly coloured pixels pass the
    // 0.3 threshold.
    return countIn(image, area, [](QRgb p) { return QColor(p).hsvSaturationF() > 0.3f; });
}

// Scans columns from the left across the left half of the page. The first column holding vertical
// ink runs of at least minRun pixels defines the bands. Each band's right edge is found by
// following ink along its top row. The result is empty if no column qualifies.
std::vector<Band> findPanels(const QImage& page) {
    const int minRun = 30;
    auto isInk = [](QRgb p) { return (p & 0xffffff) != 0xffffff; };
    for (int x = 0; x < page.width() / 2; ++x) {
        std::vector<Band> bands;
        int start = -1;
        // y goes one past the last row and counts that step as non-ink, so a run reaching the
        // bottom edge is still closed.
        for (int y = 0; y <= page.height(); ++y) {
            const bool ink = y < page.height() && isInk(page.pixel(x, y));
            if (ink && start < 0)
                start = y;
            if (!ink && start >= 0) {
                if (y - start >= minRun) {
                    int right = x;
                    while (right + 1 < page.width() && isInk(page.pixel(right + 1, start)))
                        ++right;
                    bands.push_back({start, y - 1, x, right});
                }
                start = -1;
            }
        }
        if (!bands.empty())
            return bands;
    }
    return {};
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
    // Returns a square of side 2*half+1 centred on the rounded point. For example, (10.4, 7.6)
    // with half 2 gives QRect(8, 6, 5, 5).
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    return QRect(cx - half, cy - half, 2 * half + 1, 2 * half + 1);
}

} // namespace plottest

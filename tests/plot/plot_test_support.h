#pragma once

// Helpers for looking at rendered pages: colours with a tolerance and ink inside rectangles.

#include <QColor>
#include <QImage>
#include <QRect>
#include <vector>

namespace plottest {

// Channels of the two colours differ by at most tolerance.
bool sameColour(QRgb pixel, const QColor& expected, int tolerance = 2);

// Pixels of the rectangle (clipped to the image) that are not white.
int inkCount(const QImage& image, const QRect& area);

// Pixels of the rectangle (clipped to the image) of the given colour.
int colourCount(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 2);

// Smallest rectangle holding every non-white pixel of the image; empty when there is none.
QRect inkBounds(const QImage& image);

// A panel frame found on a page (inclusive pixel bounds).
struct Band {
    int top, bottom, left, right;
};

// Panel frames found on the page: the first column holding a long unbroken vertical run of ink
// is the frames' left edge (texts never give such runs); each run there is one panel.
std::vector<Band> findPanels(const QImage& page);

// Pixels of the rectangle (clipped) that are clearly coloured (not white, grey or black).
int colouredCount(const QImage& image, const QRect& area);

// A square of the given half-size around a point.
QRect around(double x, double y, int half = 1);

} // namespace plottest

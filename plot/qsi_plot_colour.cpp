/*
 * Maps values to colours for spectrogram panels and draws the colour bar beside them.
 * colourBarDefinition turns a position u in [0, 1] into a colour, either a plain hue sweep or the
 * kRampStops ramp, and colourPosition places a value on a logarithmic scale between the bar's
 * limits. drawSpectrogramSlice uses both to fill one rectangle through fillSlice, and
 * drawColourBox draws the matching bar, its label and its decade ticks; both calls need the same
 * limits for the colours to agree.
 */
#include "plot/axis_ticks.h"
#include "plot/qsi_plot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// One ramp stop: position u in [0, 1], HSV hue and HSV value; saturation is always full.
struct RampStop {
    double u, hue, value;
};

// The second ramp: red through yellow, green and blue, darkening to black at the minimum.
constexpr RampStop kRampStops[] = {
    {0.00, 0.00, 1.0}, {0.18, 0.10, 1.0}, {0.24, 0.18, 1.0}, {0.43, 0.26, 1.0}, {0.55, 0.48, 1.0},
    {0.75, 0.64, 1.0}, {0.85, 0.72, 1.0}, {0.95, 0.78, 0.3}, {0.98, 0.85, 0.1}, {1.00, 0.85, 0.0},
};

// Decades the colour bar can label, a wider range than an axis gets.
constexpr int kFirstColourDecade = -20;
constexpr int kLastColourDecade = 19;

} // namespace

QColor QsiPlot::colourBarDefinition(double in) const {
    // u = 1 is white, so a cell at or below the bar's minimum shows as plain background.
    if (in == 1.0)
        return QColor::fromHsvF(0.0f, 0.0f, 1.0f);
    // Any other value outside [0, 1), NaN included, gives an invalid QColor.
    if (!(in >= 0.0 && in < 1.0))
        return QColor();
    // Outside ramp 1 the hue runs linearly from 0 (red) at u = 0 towards 0.85 at full saturation
    // and value.
    if (colourBarDef != 1)
        return QColor::fromHsvF(static_cast<float>(0.85 * in), 1.0f, 1.0f);
    // Hue and value are interpolated between the two stops enclosing u; u = 0.965 lies halfway
    // between 0.95 and 0.98, giving hue 0.815 and value 0.2.
    for (size_t s = 0; s + 1 < std::size(kRampStops); ++s) {
        const RampStop& a = kRampStops[s];
        const RampStop& b = kRampStops[s + 1];
        if (in >= a.u && in < b.u) {
            const double t = (in - a.u) / (b.u - a.u);
            return QColor::fromHsvF(static_cast<float>(a.hue + t * (b.hue - a.hue)), 1.0f,
                                    static_cast<float>(a.value + t * (b.value - a.value)));
        }
    }
    return QColor();
}

// Place of a value on the logarithmic colour scale: 0 at (or above) the maximum, 1 at (or
// below) the minimum.
double QsiPlot::colourPosition(double z, double colourBarMin, double colourBarMax) const {
    const double low = SafeLog(colourBarMin), high = SafeLog(colourBarMax);
    const double v = std::clamp(SafeLog(z), std::min(low, high), std::max(low, high));
    if (high == low)
        return v > low ? 0.0 : 1.0;
    // Log limits -2 and 2 with a log value of 0 give 1 - 2/4 = 0.5; with reversed limits the
    // maximum still maps to 0.
    return 1.0 - (v - low) / (high - low);
}

void QsiPlot::fillSlice(QPainter& painter, double u, double x1, double x2, double y1,
                        double y2) const {
    const QColor colour = colourBarDefinition(u);
    painter.setPen(QPen(colour));
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    painter.drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void QsiPlot::drawSpectrogramSlice(int iRow, int iCol, double z, double xBegin, double xEnd,
                                   double yBegin, double yEnd, double colourBarMin,
                                   double colourBarMax) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    PanelMap map = panelMap(index);
    // The x axis of a spectrogram is always linear.
    map.xMin = axisLimits[index][0][0];
    map.xMax = axisLimits[index][0][1];
    if (scaleTypeY[index] == 1) {
        yBegin = SafeLog(yBegin);
        yEnd = SafeLog(yEnd);
    }
    const double u = colourPosition(z, colourBarMin, colourBarMax);
    // Values at or below the minimum are left unpainted.
    if (u == 1.0)
        return;
    // Each edge is clamped to the axes before mapping, so a slice reaching past the frame is cut
    // off at it.
    paintCell([&](QPainter& painter) {
        fillSlice(painter, u, map.px(map.clampX(xBegin)), map.px(map.clampX(xEnd)),
                  map.py(map.clampY(yBegin)), map.py(map.clampY(yEnd)));
    });
}

void QsiPlot::drawColourBox(int iRow, int iCol, double colourBarMin, double colourBarMax,
                            const QString& label, int iRowB) {
    // In multi-column layouts a positive iRowB puts the bar beside the last column, spanning from
    // the top row to the last row.
    if (numCols > 1 && iRowB > 0) {
        iCol = numCols - 1;
        iRow = 0;
        iRowB = numRows - 1;
    }
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    const double x0 = plotStartsX[index], w = plotWidths[index], y0 = plotStartsY[index];
    double h = plotHeights[index];
    // With iRowB -1 the bar spans one panel; otherwise it reaches down to the bottom of panel
    // iRowB, when that panel exists.
    if (iRowB != -1) {
        const int bottomIndex = panelIndex(iRowB, iCol);
        if (bottomIndex >= 0)
            h = plotStartsY[bottomIndex] + plotHeights[bottomIndex] - y0;
    }
    if (!(h > 0.0))
        return;

    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.save();
    // The label is rotated to read upward and centred on the bar's height, 10 pixels right of the
    // panel.
    painter.translate(x0 + w + 10.0, y0 + h / 2.0);
    painter.rotate(270.0);
    drawRichText(label, fontColourBox, 2, &painter, 2);
    painter.restore();

    const double barLeft = x0 + w + 20.0;
    const double barRight = barLeft + colourBarWidth;
    // One 1-pixel line per whole pixel of height, drawn upward from the bottom with u = (h - d) /
    // h; for h = 200 the bottom line gets 1.0 and the top one 0.005, so the top matches
    // colourPosition's 0 for the maximum.
    const int lines = static_cast<int>(h);
    for (int i = 0; i < lines; ++i) {
        const double d = h / lines * i;
        painter.setPen(QPen(colourBarDefinition((h - d) / h), 1));
        painter.drawLine(QLineF(barLeft, y0 + h - d, barRight, y0 + h - d));
    }
    painter.setPen(QPen(Qt::black, iPlotLineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(barLeft, y0, colourBarWidth, h));

    const double lo = SafeLog(colourBarMin), hi = SafeLog(colourBarMax);
    // Equal limits use a span of 1 so that barY never divides by zero; lo maps to the bar's bottom
    // and hi to its top.
    const double span = hi != lo ? hi - lo : 1.0;
    auto barY = [&](double v) { return y0 + h - (v - lo) * h / span; };
    for (const LogTick& tick : logAxisTicks(lo, hi, kFirstColourDecade, kLastColourDecade)) {
        const double y = barY(tick.position);
        if (tick.drawn) {
            const int length = tick.major ? iPlotTickMajor : iPlotTickMinor;
            painter.drawLine(QLineF(barRight, y, barRight - length, y));
        }
        if (tick.labelled) {
            painter.save();
            painter.translate(barRight + gapBetweenAxisAndTick, y);
            drawRichText(QStringLiteral("%1").arg(tick.value, 0, 'e', 0), fontTicksColour, 0,
                         &painter, 1);
            painter.restore();
        }
    }
}

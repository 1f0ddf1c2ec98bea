/*
 * Draws the tick marks, grid lines and tick labels of a panel's y and x axes, for linear and
 * logarithmic scales, and works out how tall the strip of x values under a panel must be.
 * setNumTicksY and setNumTicksX are the entry points: each resolves the panel, opens a PagePainter
 * on the page and hands logarithmic axes to drawLogTicksY or drawLogTicksX, which take their
 * positions from logAxisTicks. Y labels pass through placeTickLabelsY, which keeps only labels
 * that do not overlap, before drawTickLabelsY draws them. X labels are drawn in place, and time
 * axes add a date line under them.
 */
#include "plot/axis_ticks.h"
#include "plot/qsi_plot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Decades a logarithmic axis can label.
constexpr int kFirstDecade = -8;
constexpr int kLastDecade = 7;
// Label positions below the frame of a panel that prints x values.
constexpr double kXLabelOffset = 15.0;
// Pixels left between the bottom of the time labels and the top of the date line under them;
// valuesStripHeight reserves the same gap.
constexpr double kDateGap = 1.0;
// More minor ticks than this per major step would only blacken the axis.
constexpr int kMaxMinorTicks = 100;

void setSolidPen(QPainter& painter, int width) {
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine));
}

void drawGridLine(QPainter& painter, int width, const QLineF& line) {
    painter.setPen(QPen(Qt::black, width, Qt::DotLine));
    painter.drawLine(line);
    // Restores the solid pen so the ticks drawn after a grid line are not dotted.
    setSolidPen(painter, width);
}

} // namespace

void QsiPlot::setNumTicksY(int iRow, int iCol, int numMajor, int numMinor) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    const PanelMap map = panelMap(index);
    // Y tick labels are printed for a single-column layout, otherwise only where
    // indexPositionReturn gives 0 for this panel.
    const bool labels = numCols == 1 || indexPositionReturn(iRow, iCol, 1) == 0;
    const bool exponentForm = useExponentForm(axisLimits[index][1][0], axisLimits[index][1][1]);
    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setRenderHint(QPainter::TextAntialiasing);
    setSolidPen(painter, iPlotLineWidth);
    if (scaleTypeY[index] == 1) {
        drawLogTicksY(painter, index, labels, exponentForm);
        return;
    }
    // At least one major step and at most one per pixel of panel height, so the spacing below
    // stays at least one pixel; a panel under one pixel high still gets one step.
    const int majors = std::clamp(numMajor, 1, std::max(1, static_cast<int>(map.h)));
    const int minors = std::min(numMinor, kMaxMinorTicks);
    const double spacing = map.h / majors;
    std::vector<std::pair<double, QString>> everyLabel;
    std::vector<double> values;
    // Majors run from the top of the frame (i = 0) to the bottom (i = majors), and each tick
    // points inward from both the left and the right edge.
    for (int i = 0; i <= majors; ++i) {
        const double py = map.y0 + i * spacing;
        painter.drawLine(QLineF(map.x0, py, map.x0 + iPlotTickMajor, py));
        painter.drawLine(QLineF(map.x0 + map.w, py, map.x0 + map.w - iPlotTickMajor, py));
        if (yGrid)
            drawGridLine(painter, iPlotLineWidth, QLineF(map.x0, py, map.x0 + map.w, py));
        if (labels) {
            // Values are read back from the pixel position, so each label shows the value its tick
            // actually sits on.
            values.push_back(getValueFromPositionY(iRow, iCol, py));
            everyLabel.emplace_back(py, tickText(values.back(), exponentForm, 3));
        }
        // The bottom major closes the axis; minor ticks only fill the steps below each major, so
        // none are drawn past the frame.
        if (i == majors)
            break;
        // j = 0 falls on the major itself, so a minor count of n splits each step into n parts; a
        // count of zero or less draws no minors.
        for (int j = 0; j < minors; ++j) {
            const double pm = py + j * spacing / minors;
            painter.drawLine(QLineF(map.x0, pm, map.x0 + iPlotTickMinor, pm));
            painter.drawLine(QLineF(map.x0 + map.w, pm, map.x0 + map.w - iPlotTickMinor, pm));
        }
    }
    if (everyLabel.empty())
        return;
    // Every stride-th major is labelled, on whole multiples of stride steps (-200, 0, 200, 400
    // rather than 500, 200, -200), with the smallest stride whose labels all fit the panel.
    const double valueStep = (map.yMax - map.yMin) / majors;
    auto onStride = [&](int i, int stride) {
        // With limits -200 to 400 and three majors, valueStep is 200 and the values 400, 200, 0
        // and -200 are 2, 1, 0 and -1 steps; stride 2 keeps 400 and 0, because the double modulo
        // below turns -1 into 1. A zero valueStep gives 0.5, which is never whole, so the count
        // falls back to the bottom tick.
        const double steps = valueStep != 0.0 ? values[i] / valueStep : 0.5;
        const long long whole = std::llround(steps);
        // Limits that are not on a multiple of the step leave fractional step counts; then majors
        // - i counts from the bottom tick, which is always kept.
        if (std::fabs(steps - static_cast<double>(whole)) > 1e-6)
            return (majors - i) % stride == 0; // limits off the step: count from the bottom
        return ((whole % stride) + stride) % stride == 0;
    };
    // Strides are tried from 1 upward, so the densest set whose labels all fit wins; once a stride
    // keeps fewer than two labels the search stops.
    for (int stride = 1; stride <= majors; ++stride) {
        std::vector<std::pair<double, QString>> chosen;
        for (int i = 0; i <= majors; ++i)
            if (onStride(i, stride))
                chosen.push_back(everyLabel[i]);
        if (chosen.size() < 2)
            break;
        // placeTickLabelsY drops any label that overlaps an earlier one, so an equal count means
        // every chosen label fits.
        if (placeTickLabelsY(index, chosen).size() == chosen.size()) {
            drawTickLabelsY(painter, index, chosen);
            return;
        }
    }
    // No two labels fit on any stride: the two ends where they fit, as they tell the range.
    std::rotate(everyLabel.begin() + 1, everyLabel.end() - 1, everyLabel.end());
    drawTickLabelsY(painter, index, everyLabel);
}

std::vector<std::pair<double, QString>>
QsiPlot::placeTickLabelsY(int index, const std::vector<std::pair<double, QString>>& labels) const {
    const double top = plotStartsY[index], bottom = top + plotHeights[index];
    std::vector<std::pair<double, double>> taken; // vertical extents of the labels placed
    std::vector<std::pair<double, QString>> placed;
    // Greedy in list order: a label is kept only if its extent misses every label kept before it,
    // so earlier entries win. A panel shorter than the label puts it at the panel's middle.
    for (const auto& [py, text] : labels) {
        const double h = measureText(text, fontTicks, 1).height();
        // Inside the panel's own height, so it never reaches a neighbouring panel's labels.
        const double y = bottom - top > h ? std::clamp(py, top + h / 2.0, bottom - h / 2.0)
                                          : (top + bottom) / 2.0;
        // Extents that only touch do not count as overlapping, since both comparisons are strict.
        const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const auto& extent) {
            return y - h / 2.0 < extent.second && y + h / 2.0 > extent.first;
        });
        if (overlaps)
            continue;
        taken.emplace_back(y - h / 2.0, y + h / 2.0);
        placed.emplace_back(y, text);
    }
    // The returned positions are the clamped ones, and drawTickLabelsY uses them in place of the
    // tick positions.
    return placed;
}

void QsiPlot::drawTickLabelsY(QPainter& painter, int index,
                              const std::vector<std::pair<double, QString>>& labels) {
    // Placement runs again here, so callers may pass unfiltered lists, as drawLogTicksY does.
    for (const auto& [y, text] : placeTickLabelsY(index, labels)) {
        painter.save();
        // Labels hang left of the frame by gapBetweenAxisAndTick; save and restore keep each
        // translation from adding to the next.
        painter.translate(plotStartsX[index] - gapBetweenAxisAndTick, y);
        // Decades as powers of ten (10^4, not 1e+04), as the colour bar labels them.
        drawRichText(text, fontTicks, 1, &painter, 1);
        painter.restore();
    }
}

void QsiPlot::drawLogTicksY(QPainter& painter, int index, bool labels, bool exponentForm) {
    const PanelMap map = panelMap(index);
    std::vector<std::pair<double, QString>> tickLabels;
    // Only drawn ticks get marks, with major or minor length, and only majors get grid lines;
    // labelled ticks are written with no decimals.
    for (const LogTick& tick : logAxisTicks(map.yMin, map.yMax, kFirstDecade, kLastDecade)) {
        const double py = map.py(tick.position);
        const int length = tick.major ? iPlotTickMajor : iPlotTickMinor;
        if (tick.drawn) {
            painter.drawLine(QLineF(map.x0, py, map.x0 + length, py));
            painter.drawLine(QLineF(map.x0 + map.w, py, map.x0 + map.w - length, py));
            if (tick.major && yGrid)
                drawGridLine(painter, iPlotLineWidth, QLineF(map.x0, py, map.x0 + map.w, py));
        }
        if (labels && tick.labelled)
            tickLabels.emplace_back(py, tickText(tick.value, exponentForm, 0));
    }
    // Overlapping log labels are dropped in tick order, with no stride search.
    drawTickLabelsY(painter, index, tickLabels);
}

void QsiPlot::setNumTicksX(int iRow, int iCol, double durMajor, int numMinor) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    const PanelMap map = panelMap(index);
    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setRenderHint(QPainter::TextAntialiasing);
    setSolidPen(painter, iPlotLineWidth);
    if (scaleTypeX[index] == 1) {
        drawLogTicksX(painter, index,
                      useExponentForm(axisLimits[index][0][0], axisLimits[index][0][1]));
        return;
    }
    const double span = axisLimits[index][0][1] - axisLimits[index][0][0];
    // Pixels per major step: a 400-pixel panel spanning 3600 with durMajor 900 gives a step of 100
    // pixels.
    const double step = map.w / span * durMajor;
    // A zero span or a non-positive durMajor yields an infinite, NaN or non-positive step, and
    // then no ticks are drawn.
    if (!(step > 0.0) || !std::isfinite(step))
        return;
    const double widthWhole = std::trunc(map.w);
    // One major per step plus the closing one, capped at one per whole pixel; the example above
    // gives 400 / 100 + 1 = 5 majors.
    const int majors = static_cast<int>(std::min(widthWhole / step + 1.0, widthWhole + 1.0));
    const int minors = std::min(numMinor, kMaxMinorTicks);
    const bool values = showValueX[index] == 1;
    const bool isTime = plotType[index] == 1 || plotType[index] == 2;
    const double right = map.x0 + map.w;
    const double bottom = map.y0 + map.h;
    // Time ticks fall on whole multiples of the step (12:05:00, not 12:05:42) whatever the
    // limits; the minor ticks before the first of them are drawn back from it.
    double firstMajor = map.x0;
    if (isTime) {
        const double xMin = axisLimits[index][0][0];
        // The -1e-9 keeps a lower limit that already sits on a multiple from jumping a whole step
        // through rounding; with xMin 43542 and durMajor 300 the first major is 146 × 300 = 43800
        // (12:10:00).
        double first = std::ceil(xMin / durMajor - 1e-9) * durMajor;
        if (first > axisLimits[index][0][1])
            first = xMin; // a span shorter than a step keeps its label at the start
        firstMajor = map.x0 + (first - xMin) * map.w / span;
        // Starting at j = 1 skips the major itself; the ticks stop at the left edge of the frame.
        for (int j = 1; j < minors; ++j) {
            const double pm = firstMajor - j * step / minors;
            if (pm < map.x0)
                break;
            painter.drawLine(QLineF(pm, bottom, pm, bottom - iPlotTickMinor));
            painter.drawLine(QLineF(pm, map.y0, pm, map.y0 + iPlotTickMinor));
        }
    }
    bool haveFirst = false, haveNextDay = false;
    double firstX = 0.0, nextDayX = 0.0, lastLabelHeight = 0.0;
    // Under the time labels, clear of them: from their real height and the date's own.
    for (int i = 0; i <= majors; ++i) {
        const double px = firstMajor + i * step;
        // With a shifted first major the last ones can pass the right edge; those are skipped,
        // together with their minor ticks.
        if (px > right)
            continue;
        painter.drawLine(QLineF(px, bottom, px, bottom - iPlotTickMajor));
        painter.drawLine(QLineF(px, map.y0, px, map.y0 + iPlotTickMajor));
        if (xGrid)
            drawGridLine(painter, iPlotLineWidth, QLineF(px, map.y0, px, bottom));
        if (values) {
            const double value = getValueFromPositionX(iRow, iCol, px);
            // Seconds become whole milliseconds, rounded to nearest for non-negative values.
            const QString text = isTime ? toTimeString(static_cast<int>(value * 1000.0 + 0.5))
                                        : QStringLiteral("%1").arg(value, 0, 'g', 6);
            painter.save();
            painter.translate(px, bottom + kXLabelOffset);
            // The height of the last label drawn sets how far below the labels the date line sits.
            lastLabelHeight = drawRichText(text, fontTicksX, 2, &painter, 0).height();
            painter.restore();
            if (!haveFirst) {
                haveFirst = true;
                firstX = px;
            } else if (!haveNextDay && value >= 86400.0) {
                haveNextDay = true;
                nextDayX = px;
            }
        }
        if (i == majors)
            break;
        for (int j = 0; j < minors; ++j) {
            const double pm = px + j * step / minors;
            if (pm > right)
                break;
            painter.drawLine(QLineF(pm, bottom, pm, bottom - iPlotTickMinor));
            painter.drawLine(QLineF(pm, map.y0, pm, map.y0 + iPlotTickMinor));
        }
    }
    // Dates are written only for panels whose plotType is not 0 and that printed at least one
    // value label.
    if (plotType[index] == 0 || !values || !haveFirst)
        return;
    const double dateHeight =
        measureText(initialDate.toString(QStringLiteral("yyyy-MM-dd")), fontTicksX, 0).height();
    // Date centre = label centre + half a label + kDateGap + half a date; with 14-pixel labels and
    // a 14-pixel date this gives bottom + 15 + 7 + 1 + 7 = bottom + 30.
    const double dateY =
        bottom + kXLabelOffset + lastLabelHeight / 2.0 + kDateGap + dateHeight / 2.0;
    auto drawDate = [&](double x, const QDate& date) {
        painter.save();
        painter.translate(x, dateY);
        drawRichText(date.toString(QStringLiteral("yyyy-MM-dd")), fontTicksX, 2, &painter, 0);
        painter.restore();
    };
    // The start date goes under the first label, and the following date goes under the first label
    // past a day.
    drawDate(firstX, initialDate);
    if (haveNextDay)
        drawDate(nextDayX, initialDate.addDays(1));
}

void QsiPlot::drawLogTicksX(QPainter& painter, int index, bool exponentForm) {
    const PanelMap map = panelMap(index);
    const bool labels = showValueX[index] == 1;
    const double bottom = map.y0 + map.h;
    for (const LogTick& tick : logAxisTicks(map.xMin, map.xMax, kFirstDecade, kLastDecade)) {
        const double px = map.px(tick.position);
        const int length = tick.major ? iPlotTickMajor : iPlotTickMinor;
        if (tick.drawn) {
            painter.drawLine(QLineF(px, bottom, px, bottom - length));
            painter.drawLine(QLineF(px, map.y0, px, map.y0 + length));
            if (tick.major && xGrid)
                drawGridLine(painter, iPlotLineWidth, QLineF(px, map.y0, px, bottom));
        }
        // Log x labels are drawn without overlap checks; majors get no decimals and labelled
        // minors get three.
        if (labels && tick.labelled) {
            painter.save();
            painter.translate(px, bottom + kXLabelOffset);
            drawRichText(tickText(tick.value, exponentForm, tick.major ? 0 : 3), fontTicksX, 2,
                         &painter, 1);
            painter.restore();
        }
    }
}

double QsiPlot::valuesStripHeight() const {
    // The time labels centred kXLabelOffset below the frame, the date line under them, a pixel to
    // spare; the strip itself is followed by the cell's bottom margin.
    const double line = measureText(QStringLiteral("00:00:00"), fontTicksX, 0).height();
    // The 1.5 lines are half a time label below its centre plus the whole date line; with a
    // 14-pixel line the strip needs 15 + 21 + 1 + 2 = 39 pixels less bMarginDef, or
    // heightOfValuesX if that is larger.
    return std::max(heightOfValuesX, kXLabelOffset + 1.5 * line + kDateGap + 2.0 - bMarginDef);
}

/*
 * Draws the energy bands of a pitch-angle panel and fills cells inside them. setVantrelEnergyTable
 * turns each band's lower and upper energy into a pixel row, logarithmically when the panel's y
 * scale type is 1. It stores those rows and the band centres in member arrays and labels the
 * visible bands. drawVantrelSlice then finds a band by its centre value and maps a pitch-angle
 * range into that band's rows, and drawVantrelEnergyLines rules the stored edges. The table must
 * therefore be set before either of the other two is called, since they read only the stored
 * arrays and count.
 */
#include "plot/qsi_plot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Each band's pixel height is shared out linearly over this many degrees of pitch angle.
constexpr double kFullPitchAngle = 180.0;

// Accepts a and b in either order, because a band's upper edge may map to a smaller pixel row than
// its lower edge.
bool insideSpan(double v, double a, double b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

} // namespace

void QsiPlot::setVantrelEnergyTable(int iRow, int iCol, int n, const float* lower,
                                    const float* upper, const float* centre) {
    // A negative index means there is no such panel; a null array also leaves the stored table
    // untouched.
    const int index = panelIndex(iRow, iCol);
    if (index < 0 || lower == nullptr || upper == nullptr || centre == nullptr)
        return;
    const PanelMap map = panelMap(index);
    const bool logY = scaleTypeY[index] == 1;
    // The clamp keeps the fixed-size arrays from being overrun; a negative n stores no bands, and
    // the entries past the new count are no longer read by any of these methods.
    numEnergyBinVantrel = std::clamp(n, 0, kMaxEnergyBands);
    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(QColor(QStringLiteral("black")), iPlotLineWidth));
    bool sideTextsDrawn = false;
    for (int i = 0; i < numEnergyBinVantrel; ++i) {
        // Edges are kept as pixel rows, not energies; the logarithm is taken before mapping when
        // the axis is logarithmic.
        energyLowerVantrel[i] =
            static_cast<float>(map.py(logY ? SafeLog(lower[i]) : static_cast<double>(lower[i])));
        energyUpperVantrel[i] =
            static_cast<float>(map.py(logY ? SafeLog(upper[i]) : static_cast<double>(upper[i])));
        // The centre stays in data units because drawVantrelSlice matches its ePos against it
        // exactly.
        energyCentreValueVantrel[i] = centre[i];
        const double middle = (energyLowerVantrel[i] + energyUpperVantrel[i]) / 2.0;
        // A band whose middle row lies outside the panel is still stored, but it gets no label;
        // for example, with y0 = 50 and h = 400, a middle at 460 is skipped.
        if (!insideSpan(middle, map.y0, map.y0 + map.h))
            continue;
        const double value = centre[i];
        // Centres of 100 or more are written with one-digit exponent notation (150 gives
        // "1.5e+02"), and smaller ones with one decimal (42.34 gives "42.3").
        const QString text = value >= 100.0 ? QStringLiteral("%1").arg(value, 0, 'e', 1)
                                            : QStringLiteral("%1").arg(value, 0, 'f', 1);
        painter.save();
        // Alignment 1 ends the label at this point, so the text sits right-aligned, one tick gap
        // left of the axis.
        painter.translate(map.x0 - gapBetweenAxisAndTick, middle);
        drawRichText(text, fontTicks, 1, &painter, 0);
        painter.restore();
        if (sideTextsDrawn)
            continue;
        // The band's height stands for pitch angle: 0 at its lower edge, 180 at its upper edge,
        // so the first band inside the panel carries the key once, right of the panel.
        sideTextsDrawn = true;
        // The key sits 4 pixels right of the panel's right edge, with 180 at the band's upper row
        // and 0 at its lower row.
        const double textX = map.x0 + map.w + 4.0;
        painter.save();
        painter.translate(textX, energyUpperVantrel[i]);
        drawRichText(QStringLiteral("180"), fontColourBox, 0, &painter, 0);
        painter.restore();
        painter.save();
        painter.translate(textX, energyLowerVantrel[i]);
        drawRichText(QStringLiteral("0"), fontColourBox, 0, &painter, 0);
        painter.restore();
        painter.save();
        // Rotated by 270 degrees, the word reads upward, centred on the band's middle, 30 pixels
        // further right.
        painter.translate(textX + 30.0, middle);
        painter.rotate(270.0);
        drawRichText(QStringLiteral("Flow"), fontColourBox, 2, &painter, 0);
        painter.restore();
    }
}

void QsiPlot::drawVantrelSlice(int iRow, int iCol, double z, double xBegin, double xEnd,
                               double yBegin, double yEnd, double ePos, double colourBarMin,
                               double colourBarMax) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    int band = -1;
    for (int i = 0; i < numEnergyBinVantrel; ++i) {
        // The comparison is exact in float, so ePos must carry the same value that was passed in
        // as the centre.
        if (energyCentreValueVantrel[i] == static_cast<float>(ePos)) {
            band = i;
            break;
        }
    }
    if (band < 0)
        return;
    PanelMap map = panelMap(index);
    // The panel's own x limits replace the map's x range before the cell's time edges are
    // converted.
    map.xMin = axisLimits[index][0][0];
    map.xMax = axisLimits[index][0][1];
    const double lowEdge = energyLowerVantrel[band], highEdge = energyUpperVantrel[band];
    const double top = map.y0, bottom = map.y0 + map.h;
    // Both band edges must lie within the panel, so a band that is only partly visible is not
    // filled.
    if (!insideSpan(lowEdge, top, bottom) || !insideSpan(highEdge, top, bottom))
        return;
    const double u = colourPosition(z, colourBarMin, colourBarMax);
    if (u == 1.0)
        return;
    // The angle is clamped to 0..180, where 0 falls on lowEdge and 180 on highEdge; for example,
    // lowEdge 300, highEdge 200 and angle 90 give row 250, which is then clamped to the panel.
    auto pitchToPixel = [&](double angle) {
        const double a = std::clamp(angle, 0.0, kFullPitchAngle);
        return std::clamp(lowEdge + (highEdge - lowEdge) * a / kFullPitchAngle, top, bottom);
    };
    paintCell([&](QPainter& painter) {
        fillSlice(painter, u, map.px(map.clampX(xBegin)), map.px(map.clampX(xEnd)),
                  pitchToPixel(yBegin), pitchToPixel(yEnd));
    });
}

void QsiPlot::drawVantrelEnergyLines(int iRow, int iCol) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    const PanelMap map = panelMap(index);
    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setPen(QPen(QColor(QStringLiteral("black")), iPlotLineWidth));
    for (int i = 0; i < numEnergyBinVantrel; ++i) {
        for (double edge : {static_cast<double>(energyLowerVantrel[i]),
                            static_cast<double>(energyUpperVantrel[i])}) {
            // Only edges strictly inside the panel get a line, so an edge lying on the panel
            // border is not drawn.
            if (edge > map.y0 && edge < map.y0 + map.h)
                painter.drawLine(QLineF(map.x0, edge, map.x0 + map.w, edge));
        }
    }
}

#include "plot/moments_drawing.h"

#include "plot/qsi_plot.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A panel whose values all lie this close to zero gets a fixed axis.
constexpr double kNearZero = 1e-5;
constexpr double kFlatAxisLow = -5.0, kFlatAxisHigh = 5.0;

const char* const kCurveColours[] = {"black", "blue", "red",        "lime",      "magenta",
                                     "cyan",  "navy", "darkorange", "blueviolet"};

QColor curveColour(size_t k) {
    return k < std::size(kCurveColours) ? QColor(QLatin1String(kCurveColours[k])) : QColor();
}

MomentsAxis panelAxis(const MomentPanel& panel) {
    double low = 3e30, high = -3e30;
    for (const MomentCurve& curve : panel.curves) {
        low = std::min(low, curve.min);
        high = std::max(high, curve.max);
    }
    // No valid value at all, or values indistinguishable from zero: a fixed axis.
    if (low > high || (std::fabs(low) < kNearZero && std::fabs(high) < kNearZero)) {
        low = kFlatAxisLow;
        high = kFlatAxisHigh;
    }
    MomentsAxis axis;
    QsiPlot::getAutoScaleY(low, high, &axis.majors, &axis.minors, &axis.low, &axis.high, 0);
    if (!(axis.high > axis.low)) {
        // A constant curve whose value falls on a step: open the axis around it.
        const double pad = std::max(1.0, 0.1 * std::fabs(low));
        QsiPlot::getAutoScaleY(low - pad, high + pad, &axis.majors, &axis.minors, &axis.low,
                               &axis.high, 0);
    }
    return axis;
}

} // namespace

MomentsPlan planMomentsPlot(const MomentSeries& series) {
    MomentsPlan plan;
    QsiPlot::getAutoScaleX(series.times.data(), static_cast<int>(series.times.size()), -1.0, -1.0,
                           &plan.timeStep, &plan.timeMinors, &plan.timeLow, &plan.timeHigh);
    for (const MomentPanel& panel : series.panels)
        plan.axes.push_back(panelAxis(panel));
    return plan;
}

int drawMomentsPlot(const MomentSeries& series, const MomentsPlan& plan, QsiPlot& engine) {
    const int numPanels = static_cast<int>(series.panels.size());
    // A page without panels still carries its title.
    const int layout = engine.setLayout(std::max(1, numPanels), 1, series.title, QString());
    if (layout != kStatusOk)
        return layout;
    for (int p = 0; p < numPanels; ++p) {
        engine.showValuesX(p, 0, p == numPanels - 1 ? 1 : 0);
        engine.setPlotType(p, 0, 1);
        engine.setScaleTypeY(p, 0, 0);
        engine.setScaleTypeX(p, 0, 0);
    }
    engine.initialDate = series.firstDay;
    engine.initialYear = series.firstDay.year();
    engine.initialDoy = series.firstDay.dayOfYear();

    for (int p = 0; p < numPanels; ++p) {
        const MomentsAxis& axis = plan.axes[p];
        engine.setPlotAxisLimits(p, 0, plan.timeLow, plan.timeHigh, axis.low, axis.high);
        engine.drawFrame(p, 0, true);
        engine.setNumTicksY(p, 0, axis.majors, axis.minors);
        engine.setNumTicksX(p, 0, plan.timeStep, plan.timeMinors);
        engine.setLabelY(p, 0, series.panels[p].label());
    }

    // Legends in the right margin: inside a panel they hide the curves they name.
    engine.setLegendLocation(2);
    const int numRecords = static_cast<int>(series.times.size());
    for (int p = 0; p < numPanels; ++p) {
        const std::vector<MomentCurve>& curves = series.panels[p].curves;
        for (size_t k = 0; k < curves.size(); ++k)
            engine.drawCurve(p, 0, curveColour(k), numRecords, series.times.data(),
                             curves[k].values.data(), curves[k].legend, 0);
        // An empty frame with an axis of its own could pass for data near zero.
        if (std::all_of(curves.begin(), curves.end(),
                        [](const MomentCurve& c) { return c.min > c.max; }))
            engine.drawPanelNote(p, 0, QStringLiteral("no valid values"));
        // Each panel of several curves tells them apart.
        if (curves.size() > 1)
            for (size_t k = 0; k < curves.size(); ++k)
                engine.showLegendEntry(p, 0, static_cast<int>(k), curveColour(k), curves[k].legend,
                                       0);
    }
    return kStatusOk;
}

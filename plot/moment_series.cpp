/*
 * Reads a moments file back for plotting. assignMomentPanels decides from the variable names,
 * fills and selection which variable and component each curve shows. describePanels then takes the
 * panel names, units and legends from the variables' attributes. The record loop adds one time and
 * one value per curve for each record. A value equal to its curve's fill, not finite, or beyond
 * 1e30 becomes kMomentGap and leaves the curve's min and max unchanged.
 */
#include "plot/moment_series.h"

#include "input/read_file.h"
#include "plot/moments_panels.h"
#include "plot/plot_time.h"
#include "plot/qsi_plot.h"
#include "timeutil/time_utils.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Values of this magnitude are fills, never data.
constexpr double kNoDataMagnitude = 1e30;

// Falls back when the attribute is missing or not numeric, as with an absent FILLVAL.
double attributeNumber(const ReadFile& file, int variable, const char* name, double fallback) {
    bool ok = false;
    const double value = file.getVariableAttr(variable, QLatin1String(name)).toDouble(&ok);
    return ok ? value : fallback;
}

QString attribute(const ReadFile& file, int variable, const char* name) {
    return file.getVariableAttr(variable, QLatin1String(name));
}

// Names, labels and legends of the panels, from the variables' attributes.
void describePanels(const ReadFile& file, const std::vector<PlotPanel>& assigned,
                    std::vector<MomentPanel>* panels) {
    for (size_t p = 0; p < assigned.size(); ++p) {
        const PlotPanel& from = assigned[p];
        MomentPanel& panel = (*panels)[p];
        // The first curve's variable gives the representation and units for the whole panel.
        const int first = from.tsVar[0];
        QStringList curveNames;
        for (int k = 0; k < from.numTimeSeries; ++k)
            curveNames << attribute(file, from.tsVar[k], "LABLAXIS");
        const QStringList components = momentComponents(attribute(file, first, "REPRESENTATION_1"));
        panel.name = momentPanelName(curveNames, components, from.tsVarComp[0]);
        panel.units = momentPanelUnits(attribute(file, first, "UNITS"));
        // True when several curves all carry the same axis label, as with the three components of
        // one vector in one panel. Each legend then gets its component added.
        const bool wholeVector =
            curveNames.count(curveNames.front()) == curveNames.size() && from.numTimeSeries > 1;
        for (int k = 0; k < from.numTimeSeries; ++k) {
            const int v = from.tsVar[k];
            panel.curves[k].legend = momentCurveLegend(
                curveNames[k], momentComponents(attribute(file, v, "REPRESENTATION_1")),
                from.tsVarComp[k], wholeVector);
        }
    }
}

} // namespace

int loadMomentSeries(const QString& fileName, const sPML& selection, MomentSeries* series) {
    *series = MomentSeries();
    ReadFile file;
    if (file.open(fileName) != kStatusOk)
        return kStatusCannotOpen;
    file.readHeader();
    series->title = file.getDATASET_TITLE();

    QStringList names;
    std::vector<double> fills;
    for (int i = 0; i < file.getNumVariables(); ++i) {
        names.append(file.getVariableName(i));
        // One fill per variable, matched to names by index.
        fills.push_back(attributeNumber(file, i, "FILLVAL", kFillValue));
    }
    std::vector<double> scales;
    const std::vector<PlotPanel> assigned = assignMomentPanels(names, fills, selection, &scales);
    // This is checked before any record is read, so on this return the series holds only the
    // title.
    if (static_cast<int>(assigned.size()) > kMaxPlotPanels)
        return kStatusTooManyPanels;

    std::vector<MomentPanel>& panels = series->panels;
    panels.resize(assigned.size());
    // Each variable used by any curve is listed once, so it is read once per record even when
    // several curves share it.
    std::set<int> plotted;
    for (size_t p = 0; p < assigned.size(); ++p) {
        panels[p].curves.resize(static_cast<size_t>(assigned[p].numTimeSeries));
        for (int k = 0; k < assigned[p].numTimeSeries; ++k)
            plotted.insert(assigned[p].tsVar[k]);
    }
    describePanels(file, assigned, &panels);

    std::vector<std::vector<float>> buffers(static_cast<size_t>(names.size()));
    for (int v : plotted)
        buffers[v].assign(static_cast<size_t>(std::max(1, file.getValueCount(v))), 0.0f);
    // The CEF moments file's time is time_tags, the CDF one's Epoch.
    int timeVariable = file.getVariableNumber(QStringLiteral("time_tags"));
    if (timeVariable < 0)
        timeVariable = std::max(0, file.getVariableNumber(QStringLiteral("Epoch")));
    while (file.readRecord(true) == kStatusOk) {
        QString epoch;
        file.getDataEpoch(timeVariable, &epoch);
        // The first record fixes firstDay. Later times count in seconds from its start, so they
        // can pass 86400 after midnight.
        if (series->times.empty())
            series->firstDay = toQDate(epoch);
        series->times.push_back(secondsFromDayStart(epoch, series->firstDay));
        for (int v : plotted) {
            // A variable that fails to read for this record gets gaps in every component.
            if (file.getDataValue(v, buffers[v].data()) != kStatusOk)
                std::fill(buffers[v].begin(), buffers[v].end(), static_cast<float>(kMomentGap));
        }
        for (size_t p = 0; p < assigned.size(); ++p) {
            for (int k = 0; k < assigned[p].numTimeSeries; ++k) {
                const int v = assigned[p].tsVar[k];
                // Scalars carry component -1, which reads element 0; an index past the buffer is
                // clamped to its last element.
                const size_t component =
                    std::min(static_cast<size_t>(std::max(0, assigned[p].tsVarComp[k])),
                             buffers[v].size() - 1);
                // For example, a current of 2e-6 A/m^2 times its scale of 1e6 gives 2, in the
                // microampere units momentPanelUnits shows.
                const float value = buffers[v][component] * static_cast<float>(scales[v]);
                MomentCurve& curve = panels[p].curves[k];
                if (value == static_cast<float>(assigned[p].tsFill[k]) ||
                    !(std::fabs(value) <= kNoDataMagnitude)) {
                    curve.values.push_back(kMomentGap);
                    continue;
                }
                curve.values.push_back(value);
                curve.min = std::min(curve.min, static_cast<double>(value));
                curve.max = std::max(curve.max, static_cast<double>(value));
            }
        }
    }
    file.close();
    return kStatusOk;
}

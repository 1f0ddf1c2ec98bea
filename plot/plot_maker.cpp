#include "plot/plot_maker.h"

#include "input/read_file.h"
#include "plot/moments_panels.h"
#include "plot/plot_time.h"
#include "plot/qsi_plot.h"
#include "plot/rich_text_available.h"
#include "timeutil/time_utils.h"
#include "vocabulary/vocabulary.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

constexpr int kStatusCannotOpen = -30;
constexpr double kGapValue = -3.4e38;
// Values of this magnitude are fills, never data.
constexpr double kNoDataMagnitude = 1e30;
// A panel whose values all lie this close to zero gets a fixed axis.
constexpr double kNearZero = 1e-5;
constexpr double kFlatAxisLow = -5.0, kFlatAxisHigh = 5.0;
// Default page of the command line when the settings give no size.
constexpr double kDefaultPageWidth = 1000.0, kDefaultPageHeight = 1000.0;

const char* const kCurveColours[] = {"black", "blue", "red",        "lime",      "magenta",
                                     "cyan",  "navy", "darkorange", "blueviolet"};

QColor curveColour(int k) {
    return k >= 0 && k < static_cast<int>(std::size(kCurveColours))
               ? QColor(QLatin1String(kCurveColours[k]))
               : QColor();
}

struct Curve {
    std::vector<double> values;
    double min = 3e30, max = -3e30;
};

double attributeNumber(const ReadFile& file, int variable, const char* name, double fallback) {
    bool ok = false;
    const double value = file.getVariableAttr(variable, QLatin1String(name)).toDouble(&ok);
    return ok ? value : fallback;
}

} // namespace

int PlotMaker::makePlot(const QString& fileName, const QString& fileNamePotential) {
    Q_UNUSED(fileNamePotential);
    const sPML noSelection;
    const sPML& selection = mySettings != nullptr ? *mySettings : noSelection;

    ReadFile file;
    if (file.open(fileName) != 100)
        return kStatusCannotOpen;
    file.readHeader();
    const QString title = file.getDATASET_TITLE();

    QStringList names;
    std::vector<double> fills;
    for (int i = 0; i < file.getNumVariables(); ++i) {
        names.append(file.getVariableName(i));
        fills.push_back(attributeNumber(file, i, "FILLVAL", kFillValue));
    }
    std::vector<double> scales;
    std::vector<PlotPanel> panels = assignMomentPanels(names, fills, selection, &scales);
    if (static_cast<int>(panels.size()) > kMaxPlotPanels)
        return kStatusTooManyPanels;

    // Curves in panel order; the variables to read per record.
    std::vector<std::vector<Curve>> curves(panels.size());
    std::set<int> plotted;
    for (size_t p = 0; p < panels.size(); ++p) {
        curves[p].resize(static_cast<size_t>(panels[p].numTimeSeries));
        for (int k = 0; k < panels[p].numTimeSeries; ++k)
            plotted.insert(panels[p].tsVar[k]);
    }
    std::vector<std::vector<float>> buffers(names.size());
    for (int v : plotted)
        buffers[v].assign(static_cast<size_t>(std::max(1, file.getValueCount(v))), 0.0f);

    const int timeVariable = std::max(0, file.getVariableNumber(QStringLiteral("time_tags")));
    std::vector<double> times;
    QDate firstDay;
    while (file.readRecord(true) == 100) {
        QString epoch;
        file.getDataEpoch(timeVariable, &epoch);
        if (times.empty())
            firstDay = toQDate(epoch);
        times.push_back(secondsFromDayStart(epoch, firstDay));
        for (int v : plotted) {
            if (file.getDataValue(v, buffers[v].data()) != 100)
                std::fill(buffers[v].begin(), buffers[v].end(), static_cast<float>(kGapValue));
        }
        for (size_t p = 0; p < panels.size(); ++p) {
            for (int k = 0; k < panels[p].numTimeSeries; ++k) {
                const int v = panels[p].tsVar[k];
                const size_t component =
                    std::min(static_cast<size_t>(std::max(0, panels[p].tsVarComp[k])),
                             buffers[v].size() - 1);
                const float value = buffers[v][component] * static_cast<float>(scales[v]);
                Curve& curve = curves[p][k];
                if (value == static_cast<float>(panels[p].tsFill[k]) ||
                    !(std::fabs(value) <= kNoDataMagnitude)) {
                    curve.values.push_back(kGapValue);
                    continue;
                }
                curve.values.push_back(value);
                curve.min = std::min(curve.min, static_cast<double>(value));
                curve.max = std::max(curve.max, static_cast<double>(value));
            }
        }
    }

    const int numPanels = static_cast<int>(panels.size());
    QsiPlot engine(static_cast<int>(selection.plotWidth), static_cast<int>(selection.plotHeight),
                   title, -1, useRichText);
    engine.setPlotLineWidth(1);
    engine.setCurveLineWidth(1);
    engine.setBackgroundColor(Qt::white);
    // A page without panels still carries its title.
    engine.setLayout(std::max(1, numPanels), 1, title, QString());
    for (int p = 0; p < numPanels; ++p) {
        engine.showValuesX(p, 0, p == numPanels - 1 ? 1 : 0);
        engine.setPlotType(p, 0, 1);
        engine.setScaleTypeY(p, 0, 0);
        engine.setScaleTypeX(p, 0, 0);
    }
    engine.initialDate = firstDay;
    engine.initialYear = firstDay.year();
    engine.initialDoy = firstDay.dayOfYear();

    double majorStep = 0.0, timeLow = 0.0, timeHigh = 0.0;
    int timeMinors = 0;
    engine.getAutoScaleX(times.data(), static_cast<int>(times.size()), -1.0, -1.0, &majorStep,
                         &timeMinors, &timeLow, &timeHigh);
    if (selection.includeSpectrogram && numPanels > 0 && !curves[0].empty()) {
        curves[0][0].min = selection.spectroEmin;
        curves[0][0].max = selection.spectroEmax;
    }

    for (int p = 0; p < numPanels; ++p) {
        double low = 3e30, high = -3e30;
        for (const Curve& curve : curves[p]) {
            low = std::min(low, curve.min);
            high = std::max(high, curve.max);
        }
        // No valid value at all, or values indistinguishable from zero: a fixed axis.
        if (low > high || (std::fabs(low) < kNearZero && std::fabs(high) < kNearZero)) {
            low = kFlatAxisLow;
            high = kFlatAxisHigh;
        }
        int majors = 0, minors = 0;
        double axisLow = 0.0, axisHigh = 0.0;
        engine.getAutoScaleY(low, high, &majors, &minors, &axisLow, &axisHigh, 0);
        if (!(axisHigh > axisLow)) {
            // A constant curve whose value falls on a step: open the axis around it.
            const double pad = std::max(1.0, 0.1 * std::fabs(low));
            engine.getAutoScaleY(low - pad, high + pad, &majors, &minors, &axisLow, &axisHigh, 0);
        }
        engine.setPlotAxisLimits(p, 0, timeLow, timeHigh, axisLow, axisHigh);
        engine.drawFrame(p, 0, true);
        engine.setNumTicksY(p, 0, majors, minors);
        engine.setNumTicksX(p, 0, majorStep, timeMinors);
    }
    if (selection.includeSpectrogram && numPanels > 0)
        engine.setLabelY(0, 0, QStringLiteral("energy (eV)"));

    for (int p = 0; p < numPanels; ++p) {
        PlotPanel& panel = panels[p];
        const int first = panel.tsVar[0];
        const QString name = momentPanelName(
            file.getVariableAttr(first, QStringLiteral("LABLAXIS")),
            momentComponents(file.getVariableAttr(first, QStringLiteral("REPRESENTATION_1"))),
            panel.numTimeSeries, panel.tsVarComp[0]);
        const QString units =
            momentPanelUnits(file.getVariableAttr(first, QStringLiteral("UNITS")));
        engine.setLabelY(p, 0, name + QStringLiteral(" (") + units + QLatin1Char(')'));
        if (panel.numTimeSeries < 2)
            continue;
        for (int k = 0; k < panel.numTimeSeries; ++k) {
            const int v = panel.tsVar[k];
            panel.tsLegend[k] = momentCurveLegend(
                name, file.getVariableAttr(v, QStringLiteral("LABLAXIS")),
                momentComponents(file.getVariableAttr(v, QStringLiteral("REPRESENTATION_1"))), k);
        }
    }
    file.close();

    if (selection.includeSpectrogram && numPanels > 0)
        engine.drawColourBox(0, 0, selection.spectroCmin, selection.spectroCmax,
                             QStringLiteral("Diff. energy flux"), 0);

    engine.setLegendLocation(1);
    const int numRecords = static_cast<int>(times.size());
    for (int p = 0; p < numPanels; ++p) {
        const PlotPanel& panel = panels[p];
        const bool legends =
            panel.numTimeSeries > 1 && (panel.tsVarComp[0] == -1 || panel.tsVarComp[0] == 0);
        for (int k = 0; k < panel.numTimeSeries; ++k) {
            engine.drawCurve(p, 0, curveColour(k), numRecords, times.data(),
                             curves[p][k].values.data(), panel.tsLegend[k], 0);
            if (legends)
                engine.showLegend(p, 0, k, 0);
        }
    }

    qPlot = engine.image();
    if (selection.saveToFile)
        engine.saveToFile(selection.plotFileName);
    return 100;
}

int renderMomentsPlot(const QString& momentsFile, const sPML& settings, const QString& pngPath,
                      QString* error) {
    sPML selection = settings;
    selection.saveToFile = false;
    if (selection.plotWidth <= 0.0)
        selection.plotWidth = kDefaultPageWidth;
    if (selection.plotHeight <= 0.0)
        selection.plotHeight = kDefaultPageHeight;
    PlotMaker maker;
    maker.mySettings = &selection;
    maker.useRichText = richTextAvailable();
    const int status = maker.makePlot(momentsFile, QString());
    if (status != 100) {
        if (error != nullptr)
            *error = statusMessage(status);
        return status;
    }
    if (!maker.qPlot.save(pngPath, "PNG")) {
        if (error != nullptr)
            *error = QStringLiteral("Unable to write the plot file ") + pngPath;
        return kStatusFail;
    }
    return 100;
}

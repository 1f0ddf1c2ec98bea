/*
 * Loads a moments file with loadMomentSeries, plans its panels with planMomentsPlot and draws them
 * into a QsiPlot engine with drawMomentsPlot. PlotMaker::makePlot keeps the result as a raster
 * image in qPlot. renderMomentsPlot passes the same drawing to writePlotFile as a callback, so one
 * path produces PNG, PDF or SVG.
 */
#include "plot/plot_maker.h"

#include "plot/moment_series.h"
#include "plot/moments_drawing.h"
#include "plot/plot_file.h"
#include "plot/qsi_plot.h"
#include "plot/rich_text_available.h"
#include "vocabulary/vocabulary.h"

namespace {

// Default page of the command line when the settings give no size.
constexpr double kDefaultPageWidth = 1000.0, kDefaultPageHeight = 1000.0;

} // namespace

int PlotMaker::makePlot(const QString& fileName, const QString& fileNamePotential) {
    Q_UNUSED(fileNamePotential);
    const sPML noSelection;
    // Without settings, a default-constructed selection that lives for this call stands in for
    // them.
    const sPML& selection = mySettings != nullptr ? *mySettings : noSelection;
    MomentSeries series;
    const int status = loadMomentSeries(fileName, selection, &series);
    if (status != kStatusOk)
        return status;
    // The settings' size is used as it is; the engine raises a zero or negative size to one pixel.
    QsiPlot engine(static_cast<int>(selection.plotWidth), static_cast<int>(selection.plotHeight),
                   series.title, -1, useRichText);
    engine.setPlotLineWidth(1);
    engine.setCurveLineWidth(1);
    engine.setBackgroundColor(Qt::white);
    const int drawn = drawMomentsPlot(series, planMomentsPlot(series), engine);
    if (drawn != kStatusOk)
        return drawn;
    qPlot = engine.image();
    if (selection.saveToFile)
        engine.saveToFile(selection.plotFileName);
    return kStatusOk;
}

int renderMomentsPlot(const QString& momentsFile, const sPML& settings, const QString& plotPath,
                      QString* error) {
    // Non-positive sizes fall back to the 1000-pixel default; a positive one is truncated, so
    // 812.7 gives 812.
    const int width = settings.plotWidth > 0.0 ? static_cast<int>(settings.plotWidth)
                                               : static_cast<int>(kDefaultPageWidth);
    const int height = settings.plotHeight > 0.0 ? static_cast<int>(settings.plotHeight)
                                                 : static_cast<int>(kDefaultPageHeight);
    MomentSeries series;
    int status = loadMomentSeries(momentsFile, settings, &series);
    if (status == kStatusOk) {
        // The plan is made once, before writing, and the callback only draws from it.
        const MomentsPlan plan = planMomentsPlot(series);
        status = writePlotFile(
            plotPath, width, height, richTextAvailable(),
            [&](QsiPlot& engine) {
                engine.setPlotLineWidth(1);
                engine.setCurveLineWidth(1);
                return drawMomentsPlot(series, plan, engine);
            },
            error);
        // Any other status, such as draw's kStatusTooManyPanels, falls through to get its message
        // from statusMessage.
        if (status == kStatusOk || status == kStatusFail)
            return status; // a failed write has its message already
    }
    if (error != nullptr)
        *error = statusMessage(status);
    return status;
}

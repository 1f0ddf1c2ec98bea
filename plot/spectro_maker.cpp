/*
 * Joins the spectrogram's data source to its painter. The inputs are opened first, then every
 * slice is drawn into a QsiPlot of the maker's size, and the resulting image is kept in qPlot.
 * makePlot draws into its own engine and may save it to a file. renderSpectrogram instead hands
 * the drawing to writePlotFile, which chooses the output from the path. Both open the source
 * before an engine exists, so a failed open draws nothing.
 */
#include "plot/spectro_maker.h"

#include "plot/plot_file.h"
#include "plot/qsi_plot.h"
#include "plot/rich_text_available.h"
#include "plot/spectrogram_drawing.h"
#include "vocabulary/vocabulary.h"

int SpectroMaker::getSpacecraftPotential(double azBegin, double azEnd, int* iScpCount, int iMax,
                                         const double* pX, const double* pA,
                                         double* potential) const {
    // The caller's cursor is advanced in place, so repeated calls for later intervals continue
    // from where the last one stopped.
    return spacecraftPotentialAt(azBegin, azEnd, iScpCount, iMax, pX, pA, potential);
}

SpectrogramInputs SpectroMaker::inputs() const {
    SpectrogramInputs in;
    in.fileToran1 = fileToran1;
    in.fileToran2 = fileToran2;
    in.filePotential = filePotential;
    in.units = unitsSpectro;
    in.spectroEnergy = spectroEnergy;
    in.spectroSensors = spectroSensors;
    in.scpOff1 = scpOff1;
    return in;
}

SpectrogramScale SpectroMaker::scale() const {
    SpectrogramScale s;
    s.yMin = yMin;
    s.yMax = yMax;
    s.cMin = cMin;
    s.cMax = cMax;
    s.units = unitsSpectro;
    return s;
}

int SpectroMaker::makePlot() {
    SpectrogramSource source;
    const int status = source.open(inputs());
    if (status != kStatusOk)
        return status;

    // The rich-text choice here comes from the maker's useRichText field.
    QsiPlot engine(plotWidth, plotHeight, QString(), -1, useRichText);
    engine.setPlotLineWidth(1);
    engine.setCurveLineWidth(1);
    engine.setBackgroundColor(Qt::white);
    SpectrogramPainter painter(engine, source.frame(), scale());
    source.readSlices(painter);
    // finish comes after every slice, so the potential line, ticks and frame are drawn over the
    // coloured cells.
    painter.finish();
    qPlot = engine.image();
    if (!fileSave.isEmpty())
        engine.saveToFile(fileSave);
    return kStatusOk;
}

// The substrings are tested in this order, and any other text falls back to energy flux.
int spectroUnitsFromText(const QString& units) {
    if (units.contains(QLatin1String("Phase space density")))
        return kSpectroPhaseSpaceDensity;
    if (units.contains(QLatin1String("Differential number flux")))
        return kSpectroNumberFlux;
    return kSpectroEnergyFlux;
}

int renderSpectrogram(SpectroMaker& maker, const QString& plotPath, QString* error) {
    SpectrogramSource source;
    const int status = source.open(maker.inputs());
    if (status != kStatusOk) {
        // The error text is filled only when the source fails to open.
        if (error != nullptr)
            *error = statusMessage(status);
        return status;
    }
    const SpectrogramScale scale = maker.scale();
    return writePlotFile(
        plotPath, maker.plotWidth, maker.plotHeight, richTextAvailable(),
        [&](QsiPlot& engine) {
            engine.setPlotLineWidth(1);
            engine.setCurveLineWidth(1);
            SpectrogramPainter painter(engine, source.frame(), scale);
            source.readSlices(painter);
            painter.finish();
            // qPlot receives the image of the engine that writePlotFile supplies.
            maker.qPlot = engine.image();
            return kStatusOk;
        },
        error);
}

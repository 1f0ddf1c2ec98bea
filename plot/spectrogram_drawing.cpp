/*
 * Draws a one-panel spectrogram page in three stages. The constructor sets up the layout, the
 * logarithmic energy axis, the time axis and the colour bar. slice then fills one cell per
 * arriving slice. finish draws the potential curve and the ticks, then the frame on top. The tick
 * counts are computed once at construction and applied only at finish.
 */
#include "plot/spectrogram_drawing.h"

#include "plot/qsi_plot.h"

void spectrogramTimeAxis(const SpectrogramFrame& frame, double* low, double* high, double* step,
                         int* minors) {
    // Passing size -1 together with the frame's begin and end makes the range come from the frame
    // alone. The range is widened to whole minutes when it is longer than 60 s.
    QsiPlot::getAutoScaleX(frame.potentialTimes.data(), -1, frame.beginSeconds, frame.endSeconds,
                           step, minors, low, high);
}

SpectrogramPainter::SpectrogramPainter(QsiPlot& engine, const SpectrogramFrame& frame,
                                       const SpectrogramScale& scale)
    : engine_(engine), frame_(frame), scale_(scale) {
    engine_.setLayout(1, 1, frame_.title, QString());
    engine_.setLegendLocation(2);
    engine_.showValuesX(0, 0, 1);
    engine_.setPlotType(0, 0, 2);
    engine_.setScaleTypeY(0, 0, 1);
    engine_.setScaleTypeX(0, 0, 0);
    engine_.initialDate = frame_.initialDate;
    engine_.initialYear = frame_.initialDate.year();
    engine_.initialDoy = frame_.initialDate.dayOfYear();

    double timeLow = 0.0, timeHigh = 0.0;
    spectrogramTimeAxis(frame_, &timeLow, &timeHigh, &timeStep_, &timeMinors_);
    double energyLow = 0.0, energyHigh = 0.0;
    // Scale type 1 keeps yMin..yMax unwidened; the major and minor counts are kept for finish.
    QsiPlot::getAutoScaleY(scale_.yMin, scale_.yMax, &energyMajors_, &energyMinors_, &energyLow,
                           &energyHigh, 1);
    engine_.setPlotAxisLimits(0, 0, timeLow, timeHigh, energyLow, energyHigh);
    // The frame is drawn here with false and again at finish with true.
    engine_.drawFrame(0, 0, false);
    engine_.setLabelY(0, 0, QStringLiteral("energy (eV)"));
    engine_.drawColourBox(0, 0, scale_.cMin, scale_.cMax, spectroUnitsLabel(scale_.units), -1);
}

void SpectrogramPainter::slice(const SpectroSlice& slice) {
    // Each slice's value is placed on the colour bar between cMin and cMax.
    engine_.drawSpectrogramSlice(0, 0, slice.value, slice.start, slice.end, slice.lower,
                                 slice.upper, scale_.cMin, scale_.cMax);
}

void SpectrogramPainter::finish() {
    // The curve draws the potential times and values, which readPotential always appends in pairs,
    // so their lengths match.
    if (frame_.showPotential)
        engine_.drawCurve(0, 0, Qt::black, static_cast<int>(frame_.potentialTimes.size()),
                          frame_.potentialTimes.data(), frame_.potentialValues.data(), QString(),
                          0);
    engine_.setNumTicksY(0, 0, energyMajors_, energyMinors_);
    engine_.setNumTicksX(0, 0, timeStep_, timeMinors_);
    engine_.drawFrame(0, 0, true);
}

#pragma once

// The spectrogram drawn from its data: a frame with a logarithmic energy axis and a colour bar,
// the slices as they arrive, then the potential line, the ticks and the frame on top.

#include "plot/spectrogram_source.h"

class QsiPlot;

struct SpectrogramScale {
    double yMin = 1.0, yMax = 3e4; // energy axis (eV)
    double cMin = 1.0, cMax = 1e5; // colour bar, in the chosen units
    int units = kSpectroEnergyFlux;
};

// Draws into an engine sized by the caller (background white): the layout, axes and colour bar
// at construction, every slice handed to slice(), the rest at finish().
class SpectrogramPainter : public SpectrogramSink {
public:
    SpectrogramPainter(QsiPlot& engine, const SpectrogramFrame& frame,
                       const SpectrogramScale& scale);
    void slice(const SpectroSlice& slice) override;
    void finish();

private:
    QsiPlot& engine_;
    const SpectrogramFrame& frame_;
    SpectrogramScale scale_;
    double timeStep_ = 0.0;
    int timeMinors_ = 0, energyMajors_ = 0, energyMinors_ = 0;
};

// The time axis of a spectrogram: the frame's interval widened to whole minutes when it is
// longer than one (low, high, major step, minor ticks).
void spectrogramTimeAxis(const SpectrogramFrame& frame, double* low, double* high, double* step,
                         int* minors);

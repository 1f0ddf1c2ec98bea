#pragma once

// The energy-time spectrogram of the input electron distributions: time across, energy up on a
// logarithmic axis, every azimuth sector and energy bin of every spin a coloured rectangle on a
// logarithmic colour scale, optionally with the spacecraft potential drawn over it and the
// energies masked or corrected by it. The data come from SpectrogramSource, the drawing from
// SpectrogramPainter; the maker joins them for the window and the command line.

#include "plot/spectrogram_drawing.h"
#include "plot/spectrogram_source.h"

#include <QImage>
#include <QString>

class SpectroMaker {
public:
    SpectroMaker() = default;
    ~SpectroMaker() = default;
    SpectroMaker(const SpectroMaker&) = delete;
    SpectroMaker& operator=(const SpectroMaker&) = delete;

    // 100; -30 when a file cannot be opened; -3 when the potential file is no spacecraft
    // potential; -1 when a distribution file is no TORAN distribution; -27 without any
    // distribution file.
    int makePlot();
    // The maker's settings as the data and drawing sides take them.
    SpectrogramInputs inputs() const;
    SpectrogramScale scale() const;

    // spacecraftPotentialAt (spectrogram_source.h), with the caller's cursor *iScpCount.
    int getSpacecraftPotential(double azBegin, double azEnd, int* iScpCount, int iMax,
                               const double* pX, const double* pA, double* potential) const;

    QImage qPlot;
    int plotHeight = 600, plotWidth = 900;
    double yMin = 1.0, yMax = 3e4;  // energy axis (eV)
    double cMin = 1.0, cMax = 1e5;  // colour-bar limits in the chosen units
    QString fileToran1, fileToran2; // either may be empty
    QString filePotential;          // may be empty
    QString fileSave;               // empty: not saved
    int unitsSpectro = kSpectroEnergyFlux;
    int spectroEnergy = kSpectroMeasured;
    int spectroPolars = 0;  // the drawing always averages over every polar bin
    int spectroSensors = 0; // 0 both; 1 LEEA only; 2 HEEA only
    double scpOff1 = 0.0;   // added to the negated potential-file value
    double scpOff2 = 0.0;   // passed through
    int scpOff2units = 1;   // passed through
    // Rich-text labels need the GUI thread; worker threads leave this false.
    bool useRichText = false;
};

// Units code of the window's units text.
int spectroUnitsFromText(const QString& units);

// The spectrogram written to plotPath as PNG, PDF or SVG by its ending, for the command line:
// 100 or a status code (with its message in *error when error is not null). The maker's qPlot
// receives the page when it is drawn as an image.
int renderSpectrogram(SpectroMaker& maker, const QString& plotPath, QString* error);

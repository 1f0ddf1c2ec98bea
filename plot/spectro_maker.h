#pragma once

// The energy-time spectrogram of the input electron distributions: time across, energy up on a
// logarithmic axis, every azimuth sector and energy bin of every spin a coloured rectangle on a
// logarithmic colour scale, optionally with the spacecraft potential drawn over it and the
// energies masked or corrected by it.

#include <QImage>
#include <QString>

// Phase space density (s^3/km^6) times energy squared (eV^2) to differential energy flux in
// ergs/(cm^2 s sr eV).
inline constexpr double cPtoD = 9.907880889867832e-12;
// The same for the number flux, as far as the system carries it.
inline constexpr double cPtoN = 1.0;

// Units of the spectrogram's values.
inline constexpr int kSpectroPhaseSpaceDensity = 0;
inline constexpr int kSpectroEnergyFlux = 1;
inline constexpr int kSpectroNumberFlux = 2;
// Energy handling.
inline constexpr int kSpectroMeasured = 0;
inline constexpr int kSpectroHideBelowPotential = 1;
inline constexpr int kSpectroCorrected = 2;
// Edge value of a bin that vanishes under the potential.
inline constexpr double kVanishedEdge = -100.0;

// The energy edges of one bin as drawn: lower = centre - lowerDelta, upper = centre +
// upperDelta, then corrected by (spectroEnergy 2) or masked below (1) the potential when it is
// valid. Returns false when the bin is not drawn (a negative centre, or vanished: both edges
// kVanishedEdge).
bool spectroBinEdges(double centre, double lowerDelta, double upperDelta, double potential,
                     int spectroEnergy, double* lower, double* upper);

class SpectroMaker {
public:
    SpectroMaker() = default;
    ~SpectroMaker() = default;
    SpectroMaker(const SpectroMaker&) = delete;
    SpectroMaker& operator=(const SpectroMaker&) = delete;

    // 100; -30 when a file cannot be opened; -3 when the potential file is no spacecraft
    // potential; -1 when a distribution file is no TORAN distribution.
    int makePlot();

    // Potential for the interval [azBegin, azEnd) from the samples pX (seconds) and pA, walking
    // forward from *iScpCount (a cursor the caller keeps between calls): a sample inside the
    // interval is taken, else the samples on either side (each within 6 s of the interval) are
    // interpolated at its centre. 100 when found (the cursor then moves back 8 samples), else
    // -100 with *potential 0.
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

// The spectrogram written to a PNG file, for the command line: 100 or a status code (with its
// message in *error when error is not null). The maker's qPlot is drawn (with rich-text labels on
// the GUI thread) and saved to pngPath.
int renderSpectrogram(SpectroMaker& maker, const QString& pngPath, QString* error);

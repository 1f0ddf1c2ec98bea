#pragma once

// The spectrogram's data: the distribution files (and the optional spacecraft-potential file)
// read into a frame (title, interval, potential series) and a stream of slices, one per azimuth
// sector and energy bin of every spin. Nothing here draws.

#include "input/read_file.h"
#include "input/variable_location.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

// Phase space density (s^3/km^6) times energy squared (eV^2) to differential energy flux in
// ergs/(cm^2 s sr eV).
inline constexpr double cPtoD = 9.907880889867832e-12;
// Phase space density (s^3/km^6) times energy (eV) to differential number flux in
// 1/(cm^2 s sr eV): the energy flux's constant without its eV-to-erg factor (number flux times
// the energy is the energy flux).
inline constexpr double cPtoN = cPtoD / 1.602176634e-12;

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

// Factor turning phase space density at the bin centre energy (eV) into the chosen units.
double spectroUnitsFactor(int units, double energy);

// The colour bar's label for the units, with the units themselves.
QString spectroUnitsLabel(int units);

// Potential for the interval [azBegin, azEnd) from the samples pX (seconds, rising) and pA,
// starting from *cursor, which the caller keeps between calls for one rising series of
// intervals: a sample inside the interval is taken, else the samples on either side (each
// within 6 s of the interval) are interpolated at its centre. 100 when found, else -100 with
// *potential 0. The cursor is left at the last sample before the interval, so a walk through
// all sectors of a file visits every sample a bounded number of times.
int spacecraftPotentialAt(double azBegin, double azEnd, int* cursor, int iMax, const double* pX,
                          const double* pA, double* potential);

struct SpectrogramInputs {
    QString fileToran1, fileToran2; // either may be empty
    QString filePotential;          // may be empty
    int units = kSpectroEnergyFlux;
    int spectroEnergy = kSpectroMeasured;
    int spectroSensors = 0; // 0 both; 1 LEEA only; 2 HEEA only
    double scpOff1 = 0.0;   // added to the negated potential-file value
};

struct SpectrogramFrame {
    QString title;     // the used files' data sets, joined by " + "
    QDate initialDate; // date of the interval's begin; times count from its start
    double beginSeconds = 0.0, endSeconds = 0.0;         // the interval every used file covers
    std::vector<double> potentialTimes, potentialValues; // the potential as an energy (eV)
    bool showPotential = false; // the line means something on this energy axis
};

// One coloured rectangle: a time slice of one azimuth sector, one energy bin.
struct SpectroSlice {
    double start, end;   // seconds
    double lower, upper; // eV, as drawn
    double value;        // in the chosen units
};

class SpectrogramSink {
public:
    virtual ~SpectrogramSink() = default;
    virtual void slice(const SpectroSlice& slice) = 0;
};

class SpectrogramSource {
public:
    // Opens the files, checks them and reads the frame. 100; -30 when a file cannot be opened;
    // -3 when the potential file is no spacecraft potential; -1 when a distribution file is no
    // TORAN distribution; -27 when no distribution file is given.
    int open(const SpectrogramInputs& inputs);
    const SpectrogramFrame& frame() const { return frame_; }
    // Hands every slice of every record to sink, file by file, and closes the files.
    void readSlices(SpectrogramSink& sink);

private:
    struct Distribution {
        bool used = false;
        ReadFile file;
        int type = -1;
        int locations[kLocationSlots];
        QString title;
    };
    void readPotential(ReadFile& potentialFile);
    void readFile(Distribution& in, SpectrogramSink& sink);

    SpectrogramInputs inputs_;
    SpectrogramFrame frame_;
    std::array<Distribution, 2> files_;
};

// The whole spectrogram as data: the frame and every slice, for short files and for tests.
struct SpectrogramData {
    SpectrogramFrame frame;
    std::vector<SpectroSlice> slices;
};
int loadSpectrogram(const SpectrogramInputs& inputs, SpectrogramData* data);

#pragma once

// Phase space density of one spin on a sensor's grid, as the distribution files carry it:
// azimuth sector slowest, then polar (or pitch-angle) bin, energy fastest; energies from the
// highest down, after the sweep's leading flyback bins.

#include "tools/synth/plasma_model.h"
#include "tools/synth/synth_config.h"

#include <vector>

namespace synth {

// The energy axis of one sensor's sweep.
struct EnergyAxis {
    int flybacks = 0;
    int skip = 1;      // level step between adjacent bins
    int rangeHigh = 0; // Mode_EnergyLevelRange: first value (the engine numbers the top bin
                       // rangeHigh - 1)
    int rangeLow = 0;  // second value: the level of the lowest bin
    std::vector<float> centre, lower, upper; // eV; flybacks carry -1.0 and zero widths
    std::vector<int> level;                  // instrument level of each entry, -1 for flybacks
    int size() const { return int(centre.size()); }
};
EnergyAxis makeEnergyAxis(const SensorGrid& grid, int distType);

// The grid a product is written on: a reduced (3DR) product sums pairs of adjacent energies
// wherever that doubles its level step, so it carries half the bins, with data origin 3.
SensorGrid productGrid(const SensorGrid& grid, bool reduced);

// How the sensor's angles map to directions in GSE for one spin.
struct SpinFrame {
    Mat3 toGse{};              // sensor (or field-aligned) frame to GSE
    bool fieldAligned = false; // polar angle is the pitch angle
};
SpinFrame sensorFrame(double latitudeDeg, double longitudeDeg, double sunAzimuthDeg);
SpinFrame fieldAlignedFrame(const Vec3& field);

// Samples one spin: `out` receives numA × numP × axis.size() values. `sectorPotential` holds the
// spacecraft potential (V) of each azimuth sector. Bins whose `skip` entry is set (pitch-angle
// bins served by the other sensor) receive `fill`; flyback bins receive 0.
void sampleSpin(const PlasmaState& state, const SpinFrame& frame, int sensor, int numA, int numP,
                const EnergyAxis& axis, const std::vector<double>& sectorPotential, float* out,
                const std::vector<char>* skip = nullptr, float fill = -1.0e31f);

// The pitch-angle product splits the bins at the energies both sensors sweep: in sector a, LEEA
// serves the pitch bins p with (a + p) even and HEEA the others, so that together they supply
// every pitch angle once. Returns the skip mask (numA × numP × axis.size()) of `sensor`.
std::vector<char> pitchSplitMask(int sensor, int numA, int numP, const EnergyAxis& own,
                                 const EnergyAxis& other);

} // namespace synth

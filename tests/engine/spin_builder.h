#pragma once

// Builds one-sensor and two-sensor spins of ToranData from an analytic phase space density
// sampled at the bin centres, on grids that mimic the two TORAN sensors.

#include "engine/toran_data.h"

#include <functional>
#include <vector>

namespace enginetest {

inline constexpr double kMassElectron = 9.1093837e-31; // kg
inline constexpr double kChargeElementary = 1.602176634e-19;
inline constexpr double kBoltzmannK = 1.380649e-23;
inline constexpr double kPi = 3.14159265358979323846;

// Phase space density in s^3/km^6 of a particle velocity given in km/s.
using Psd = std::function<double(const double velocityKmS[3])>;

struct EnergyGrid {
    // Bin centres and half-widths in eV, highest energy first.
    std::vector<double> centre, lower, upper;
};

// count bins whose edges are edgeLow * r^k (k = 0..count), centres at the geometric mean.
EnergyGrid logGridByEdges(double edgeLow, double edgeHigh, int count);
// count log-spaced centres from eLow to eHigh; edges at the geometric means of neighbours.
EnergyGrid logGridByCentres(double eLow, double eHigh, int count);

struct SensorGrid {
    int sensor = kSensorHEEA;
    int numA = 32;
    int numP = 12;
    EnergyGrid energies;
    int flybacks = 0;   // leading -1 energies
    int levelHigh = 60; // instrument level range of the sweep
    int levelLow = 0;
};

// Velocity (km/s) of a particle of energy eV moving along the bin's centre direction.
void binVelocity(const SensorGrid& grid, int a, int p, double energyEv, double out[3]);

// A one-sensor spin filled from psd.
ToranData makeSpin(const SensorGrid& grid, const Psd& psd);
// A two-sensor spin; each sensor filled from psd.
ToranData makeTwoSensorSpin(const SensorGrid& leea, const SensorGrid& heea, const Psd& psd);
// Copies the grid and the sampled psd into the sensor's arrays of an existing spin.
void fillSensor(ToranData* spin, const SensorGrid& grid, const Psd& psd);

// Drifting Maxwellian: density cm^-3, temperature K, drift km/s.
Psd maxwellian(double densityCm3, double temperatureK, const double driftKmS[3]);
// Bi-Maxwellian along the unit vector b: temperatures parallel and perpendicular, K.
Psd biMaxwellian(double densityCm3, double tPara, double tPerp, const double b[3],
                 const double driftKmS[3]);

// Integrates, converts and adjusts units in the sensor frame; returns integrate's status.
int momentsInSensorFrame(ToranData* spin, int combination, bool potentialCorrection);

} // namespace enginetest

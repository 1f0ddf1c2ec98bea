/*
 * Builds ToranData spins for the engine tests by sampling an analytic phase space density at the
 * centre of every bin. Energy grids are log-spaced and listed highest energy first; binVelocity
 * turns a bin index and energy into a velocity, the Psd closure maps that velocity to a density,
 * and fillSensor writes the result into one sensor's energy and data arrays, marking the leading
 * flyback entries. makeSpin and makeTwoSensorSpin size the ToranData and call fillSensor, so the
 * arrays are allocated before they are written. momentsInSensorFrame then runs the engine's
 * integration and conversion chain on such a spin.
 */
#include "spin_builder.h"

#include <cmath>

namespace enginetest {

EnergyGrid logGridByEdges(double edgeLow, double edgeHigh, int count) {
    EnergyGrid grid;
    const double ratio = std::pow(edgeHigh / edgeLow, 1.0 / count);
    for (int k = count - 1; k >= 0; --k) {
        const double lo = edgeLow * std::pow(ratio, k);
        const double hi = lo * ratio;
        const double c = std::sqrt(lo * hi);
        grid.centre.push_back(c);
        grid.lower.push_back(c - lo);
        grid.upper.push_back(hi - c);
    }
    return grid;
}

// count must be at least 2, since the ratio divides by count - 1. The outer edges are pushed half
// a step beyond eLow and eHigh so that the end centres land on them. Example: 10 to 1000 with
// count 3 gives a ratio of 10 and edges from 3.162 to 3162, so the centres are 1000, 100 and 10.
EnergyGrid logGridByCentres(double eLow, double eHigh, int count) {
    const double ratio = std::pow(eHigh / eLow, 1.0 / (count - 1));
    const double half = std::sqrt(ratio);
    return logGridByEdges(eLow / half, eHigh * half, count);
}

// The polar and azimuth angles are taken at the middle of bin p and bin a. The speed is sqrt(2 E e
// / m) in m/s, divided by 1000 to give km/s; 1 eV gives about 593 km/s.
void binVelocity(const SensorGrid& grid, int a, int p, double energyEv, double out[3]) {
    const double theta = (p + 0.5) * kPi / grid.numP;
    double phi = (a + 0.5) * 2.0 * kPi / grid.numA;
    // An HEEA bin points half a turn round from the LEEA bin with the same azimuth index.
    if (grid.sensor == kSensorHEEA)
        phi += kPi;
    const double speed = std::sqrt(2.0 * energyEv * kChargeElementary / kMassElectron) / 1000.0;
    out[0] = speed * std::sin(theta) * std::cos(phi);
    out[1] = speed * std::sin(theta) * std::sin(phi);
    out[2] = speed * std::cos(theta);
}

// This writes by index only, so the spin's arrays must already hold flybacks plus centre.size()
// energies for this sensor. Flyback entries get an energy of -1 and zero widths, and their data
// are kFillValue.
void fillSensor(ToranData* spin, const SensorGrid& grid, const Psd& psd) {
    const bool leea = grid.sensor == kSensorLEEA;
    std::vector<float>& centre = leea ? spin->energyLEEA : spin->energyHEEA;
    std::vector<float>& low = leea ? spin->energyLowLEEA : spin->energyLowHEEA;
    std::vector<float>& high = leea ? spin->energyHighLEEA : spin->energyHighHEEA;
    std::vector<float>& store = leea ? spin->dataStoreLEEA : spin->dataStoreHEEA;
    const int total = grid.flybacks + static_cast<int>(grid.energies.centre.size());
    for (int e = 0; e < total; ++e) {
        const int k = e - grid.flybacks;
        centre[e] = k < 0 ? -1.0f : static_cast<float>(grid.energies.centre[k]);
        low[e] = k < 0 ? 0.0f : static_cast<float>(grid.energies.lower[k]);
        high[e] = k < 0 ? 0.0f : static_cast<float>(grid.energies.upper[k]);
    }
    for (int a = 0; a < grid.numA; ++a)
        for (int p = 0; p < grid.numP; ++p)
            for (int e = 0; e < total; ++e) {
                const int k = e - grid.flybacks;
                float value = static_cast<float>(kFillValue);
                if (k >= 0) {
                    double vel[3];
                    binVelocity(grid, a, p, grid.energies.centre[k], vel);
                    // The psd is sampled only at the bin centre, so nothing is averaged across the
                    // bin's energy or angle width.
                    value = static_cast<float>(psd(vel));
                }
                store[spin->storeIndex(grid.sensor, a, p, e)] = value;
            }
    (leea ? spin->sweepModeLEEA : spin->sweepModeHEEA) = 1;
    (leea ? spin->dataOriginLEEA : spin->dataOriginHEEA) = 0;
}

namespace {

int energyCount(const SensorGrid& g) {
    return g.flybacks + static_cast<int>(g.energies.centre.size());
}

} // namespace

ToranData makeSpin(const SensorGrid& grid, const Psd& psd) {
    const int numE = energyCount(grid);
    const bool leea = grid.sensor == kSensorLEEA;
    // The flag pair says which sensor is present: the present sensor gets numE energies and the
    // absent one gets 0.
    ToranData spin(leea, !leea, leea ? numE : 0, leea ? 0 : numE, grid.numA, grid.numP, numE,
                   numE - grid.flybacks, grid.levelLow, grid.levelHigh, "C1_CP_TRN_3DXPL_PSD",
                   grid.numA, grid.numP, numE, numE - grid.flybacks, grid.levelLow, grid.levelHigh,
                   "C1_CP_TRN_3DXPH_PSD");
    // The absent sensor's level range is set to -1, which the energy-region tests show makes the
    // engine drop that sensor.
    if (!leea) {
        spin.energyLevelLowLEEA = spin.energyLevelHighLEEA = -1;
    } else {
        spin.energyLevelLowHEEA = spin.energyLevelHighHEEA = -1;
    }
    fillSensor(&spin, grid, psd);
    return spin;
}

// Both sensors are filled from the same psd, so any mismatch between them comes only from their
// grids.
ToranData makeTwoSensorSpin(const SensorGrid& l, const SensorGrid& h, const Psd& psd) {
    const int numEL = energyCount(l), numEH = energyCount(h);
    ToranData spin(true, true, numEL, numEH, l.numA, l.numP, numEL, numEL - l.flybacks, l.levelLow,
                   l.levelHigh, "C1_CP_TRN_3DXPL_PSD", h.numA, h.numP, numEH, numEH - h.flybacks,
                   h.levelLow, h.levelHigh, "C1_CP_TRN_3DXPH_PSD");
    fillSensor(&spin, l, psd);
    fillSensor(&spin, h, psd);
    return spin;
}

// n is converted from cm^-3 to m^-3 and a = m / (2 k T). The normalisation n (a/pi)^1.5 in s^3/m^6
// is scaled by 1e18 to give s^3/km^6, and velocities are turned into m/s before the exponent.
Psd maxwellian(double densityCm3, double temperatureK, const double driftKmS[3]) {
    const double n = densityCm3 * 1e6;
    const double a = kMassElectron / (2.0 * kBoltzmannK * temperatureK);
    const double norm = n * std::pow(a / kPi, 1.5) * 1e18; // s^3/m^6 -> s^3/km^6
    const double V[3] = {driftKmS[0] * 1e3, driftKmS[1] * 1e3, driftKmS[2] * 1e3};
    return [=](const double vel[3]) {
        double w2 = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double w = vel[i] * 1e3 - V[i];
            w2 += w * w;
        }
        return norm * std::exp(-a * w2);
    };
}

// b must be a unit vector: wPara is the plain dot product w·b, and the perpendicular part is taken
// as |w|^2 - wPara^2. The norm sqrt(aPara/pi)·(aPerp/pi) is the one-parallel, two-perpendicular
// product of Gaussians.
Psd biMaxwellian(double densityCm3, double tPara, double tPerp, const double b[3],
                 const double driftKmS[3]) {
    const double n = densityCm3 * 1e6;
    const double aPara = kMassElectron / (2.0 * kBoltzmannK * tPara);
    const double aPerp = kMassElectron / (2.0 * kBoltzmannK * tPerp);
    const double norm = n * std::sqrt(aPara / kPi) * (aPerp / kPi) * 1e18;
    const double V[3] = {driftKmS[0] * 1e3, driftKmS[1] * 1e3, driftKmS[2] * 1e3};
    const double bb[3] = {b[0], b[1], b[2]};
    return [=](const double vel[3]) {
        double w[3], w2 = 0.0, wPara = 0.0;
        for (int i = 0; i < 3; ++i) {
            w[i] = vel[i] * 1e3 - V[i];
            w2 += w[i] * w[i];
            wPara += w[i] * bb[i];
        }
        const double wPerp2 = w2 - wPara * wPara;
        return norm * std::exp(-aPara * wPara * wPara - aPerp * wPerp2);
    };
}

int momentsInSensorFrame(ToranData* spin, int combination, bool potentialCorrection) {
    // The flag becomes 1 or 0 for integrate's second argument. The following steps run only when
    // integration succeeds, so on failure the spin keeps whatever integrate left and the status is
    // passed back unchanged.
    const int status = spin->integrate(combination, potentialCorrection ? 1 : 0, 0);
    if (status == kStatusOk) {
        spin->convertToRelativeMoments();
        spin->applyRotation(kCoordSensor);
        spin->calculateCurrents();
        spin->adjustUnits();
    }
    return status;
}

} // namespace enginetest

/*
 * Builds energy axes and product grids, and fills one spin's phase space density into the flat
 * azimuth/polar/energy layout. sampleSpin and pitchSplitMask take their energy count, flyback
 * count and levels from an EnergyAxis, so the axis has to come from the grid that the product is
 * written on.
 */
#include "tools/synth/distribution_sampler.h"

#include <algorithm>

namespace synth {

// Flyback entries come first, then bins from topLevel down in steps of skip. Example: topLevel 40,
// skip 2, 5 bins gives levels 40, 38, 36, 34, 32, rangeHigh 41 and rangeLow 32.
EnergyAxis makeEnergyAxis(const SensorGrid& grid, int distType) {
    EnergyAxis axis;
    axis.flybacks = flybackCount(grid.sweepMode);
    axis.skip = levelSkip(grid.sweepMode, distType);
    axis.rangeHigh = grid.topLevel + 1;
    axis.rangeLow = grid.topLevel - axis.skip * (grid.bins - 1);
    for (int i = 0; i < axis.flybacks; ++i) {
        axis.centre.push_back(-1.0f);
        axis.lower.push_back(0.0f);
        axis.upper.push_back(0.0f);
        axis.level.push_back(-1);
    }
    for (int i = 0; i < grid.bins; ++i) {
        const int level = grid.topLevel - axis.skip * i;
        const EnergyBin bin = energyBin(level, axis.skip);
        axis.centre.push_back(float(bin.centre));
        axis.lower.push_back(float(bin.lower));
        axis.upper.push_back(float(bin.upper));
        axis.level.push_back(level);
    }
    return axis;
}

SensorGrid productGrid(const SensorGrid& grid, bool reduced) {
    SensorGrid g = grid;
    if (reduced) {
        g.dataOrigin = 3;
        // Bins are halved, rounding up, only when type 2's level step exceeds type 3's, e.g. 31
        // bins become 16.
        if (levelSkip(g.sweepMode, 2) > levelSkip(g.sweepMode, 3))
            g.bins = (g.bins + 1) / 2;
    }
    return g;
}

SpinFrame sensorFrame(double latitudeDeg, double longitudeDeg, double sunAzimuthDeg) {
    return SpinFrame{sensorToGse(latitudeDeg, longitudeDeg, sunAzimuthDeg), false};
}

SpinFrame fieldAlignedFrame(const Vec3& field) {
    // toGse holds the transpose of gseToFieldAligned, and the polar angle is treated as the pitch
    // angle.
    return SpinFrame{transpose(gseToFieldAligned(field)), true};
}

void sampleSpin(const PlasmaState& state, const SpinFrame& frame, int sensor, int numA, int numP,
                const EnergyAxis& axis, const std::vector<double>& sectorPotential, float* out,
                const std::vector<char>* skip, float fill) {
    const PsdEvaluator eval(state);
    const int numE = axis.size();
    std::vector<double> speed(numE);
    std::vector<double> photo(numE);
    std::vector<char> isPhoto(numE);
    for (int a = 0; a < numA; ++a) {
        const double pot = sectorPotential[a];
        // These depend only on the sector's potential, so they are computed once per sector and
        // reused for every polar bin. Energies below a positive potential take the photoelectron
        // value; other energies use the speed after subtracting the potential.
        for (int e = axis.flybacks; e < numE; ++e) {
            const double energy = axis.centre[e];
            isPhoto[e] = pot > 0 && energy < pot;
            photo[e] = isPhoto[e] ? eval.photo(energy) : 0.0;
            speed[e] = speedOfEnergy(energy - pot);
        }
        const double phi = azimuthCentre(sensor, a, numA);
        for (int p = 0; p < numP; ++p) {
            const Vec3 dir = multiply(frame.toGse, sensorDirection(polarCentre(p, numP), phi));
            const PsdEvaluator::Direction d = eval.prepare(dir);
            // Example: a = 2, numP = 8, p = 3, numE = 20 gives base (16 + 3) × 20 = 380; skip is
            // indexed the same way, so the mask must share this layout.
            const std::size_t base = (std::size_t(a) * numP + p) * numE;
            float* row = out + base;
            for (int e = 0; e < axis.flybacks; ++e)
                row[e] = 0.0f;
            for (int e = axis.flybacks; e < numE; ++e) {
                if (skip != nullptr && (*skip)[base + e])
                    row[e] = fill;
                else
                    row[e] = float(isPhoto[e] ? photo[e] : eval.ambient(d, speed[e]));
            }
        }
    }
}

std::vector<char> pitchSplitMask(int sensor, int numA, int numP, const EnergyAxis& own,
                                 const EnergyAxis& other) {
    const int numE = own.size();
    std::vector<char> mask(std::size_t(numA) * numP * numE, 0);
    std::vector<char> shared(numE, 0);
    // Flyback entries stay 0, so only real energies that both sensors sweep can be skipped.
    for (int e = own.flybacks; e < numE; ++e)
        shared[e] = std::find(other.level.begin() + other.flybacks, other.level.end(),
                              own.level[e]) != other.level.end();
    // A bin the sensor does not keep, i.e. one whose (a + p) parity differs, has its shared
    // energies masked. Example: LEEA at a = 1, p = 0 masks them, and HEEA keeps them there.
    const int keepParity = sensor == kSensorLeea ? 0 : 1;
    for (int a = 0; a < numA; ++a)
        for (int p = 0; p < numP; ++p)
            if ((a + p) % 2 != keepParity)
                for (int e = 0; e < numE; ++e)
                    mask[(std::size_t(a) * numP + p) * numE + e] = shared[e];
    return mask;
}

} // namespace synth

// A spin sampled on a sensor grid, integrated bin by bin with closed-form angular and speed
// integrals and rotated back to GSE, gives the model's exact density and bulk velocity: the
// sampling uses the inverse of the frame chain that turns sensor-frame sums into GSE.

#include "tools/synth/distribution_sampler.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace synth;

namespace {

struct Recovered {
    double density = 0; // cm^-3
    Vec3 velocity{};    // km/s, in the frame of the bins
};

// Integrates the PSD of each bin, taken as constant over the bin, over speed, polar angle and
// azimuth. Energies are corrected for the potential; bins reaching below it are left out.
Recovered integrateBins(const std::vector<float>& values, int sensor, int numA, int numP,
                        const EnergyAxis& axis, const std::vector<double>& potential) {
    const int numE = axis.size();
    double n = 0;
    Vec3 flux{};
    for (int a = 0; a < numA; ++a) {
        const double width = 360.0 / numA;
        const double phiC = azimuthCentre(sensor, a, numA) * kDegToRad;
        const double f1 = phiC - width / 2 * kDegToRad, f2 = phiC + width / 2 * kDegToRad;
        for (int p = 0; p < numP; ++p) {
            const double t1 = p * kPi / numP, t2 = (p + 1) * kPi / numP;
            const double sinInt = std::cos(t1) - std::cos(t2);
            const double sin2Int = ((t2 - t1) - (std::sin(2 * t2) - std::sin(2 * t1)) / 2) / 2;
            const double sinCosInt =
                (std::sin(t2) * std::sin(t2) - std::sin(t1) * std::sin(t1)) / 2;
            for (int e = axis.flybacks; e < numE; ++e) {
                const double f = values[(std::size_t(a) * numP + p) * numE + e] / 1e18;
                if (!(f > 0))
                    continue;
                const double e1 = axis.centre[e] - axis.lower[e] - potential[a];
                const double e2 = axis.centre[e] + axis.upper[e] - potential[a];
                if (e1 <= 0)
                    continue;
                const double v1 = speedOfEnergy(e1), v2 = speedOfEnergy(e2);
                const double speed2 = (std::pow(v2, 3) - std::pow(v1, 3)) / 3;
                const double speed3 = (std::pow(v2, 4) - std::pow(v1, 4)) / 4;
                n += f * speed2 * sinInt * (f2 - f1);
                flux[0] += f * speed3 * sin2Int * (std::sin(f2) - std::sin(f1));
                flux[1] += f * speed3 * sin2Int * (std::cos(f1) - std::cos(f2));
                flux[2] += f * speed3 * sinCosInt * (f2 - f1);
            }
        }
    }
    Recovered r;
    r.density = n / 1e6;
    for (int i = 0; i < 3; ++i)
        r.velocity[i] = flux[i] / n / 1e3;
    return r;
}

struct SpinCase {
    const char* name;
    int sensor;
    SensorGrid grid;
    Maxwellian core;
    double potential;
    bool fieldAligned;
};

} // namespace

TEST(SampledSpin, BinIntegralRotatedToGseGivesTheTruth) {
    const SpinCase cases[] = {
        {"HEEA, hot flowing plasma",
         kSensorHeea,
         {32, 12, 3, 94, 30, 0},
         {1.0, {600, -400, 300}, 800, 800},
         0.0,
         false},
        {"LEEA, cold plasma behind +4 V",
         kSensorLeea,
         {32, 12, 3, 64, 30, 0},
         {8.0, {200, 150, -100}, 30, 30},
         4.0,
         false},
        {"LEEA, sweep mode 1",
         kSensorLeea,
         {16, 8, 1, 60, 60, 0},
         {3.0, {-250, 100, 200}, 40, 40},
         0.0,
         false},
        {"HEEA, pitch angles about B",
         kSensorHeea,
         {16, 13, 3, 94, 30, 0},
         {1.0, {500, -300, 400}, 900, 900},
         0.0,
         true},
    };
    const double lat = -70, lon = 130, sunAz = 75;
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlasmaState s;
        s.core = c.core;
        s.field = {3, -2, 6};
        s.potential = c.potential;
        s.photoDensity = 50;
        s.photoTemperature = 1.5;
        const EnergyAxis axis = makeEnergyAxis(c.grid, 3);
        const SpinFrame frame =
            c.fieldAligned ? fieldAlignedFrame(s.field) : sensorFrame(lat, lon, sunAz);
        const std::vector<double> potential(std::size_t(c.grid.azimuths), c.potential);
        std::vector<float> values(std::size_t(c.grid.azimuths) * c.grid.polars * axis.size());
        sampleSpin(s, frame, c.sensor, c.grid.azimuths, c.grid.polars, axis, potential,
                   values.data());

        const Recovered r =
            integrateBins(values, c.sensor, c.grid.azimuths, c.grid.polars, axis, potential);
        const Vec3 vGse = multiply(frame.toGse, r.velocity);
        const Moments truth = exactMoments(s);
        EXPECT_NEAR(r.density, truth.density, 0.02 * truth.density);
        const double speed = std::sqrt(dot(truth.gse.velocity, truth.gse.velocity));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(vGse[i], truth.gse.velocity[i], 0.04 * speed);
    }
}

TEST(SampledSpin, FlybacksAreZeroAndPitchSplitServesEachBinOnce) {
    const SensorGrid leea{8, 13, 3, 64, 30, 0}, heea{8, 13, 3, 94, 30, 0};
    const EnergyAxis la = makeEnergyAxis(leea, 0), ha = makeEnergyAxis(heea, 0);
    ASSERT_EQ(la.flybacks, 2);
    EXPECT_EQ(la.centre[0], -1.0f);
    EXPECT_EQ(la.centre[1], -1.0f);
    // Levels are numbered as the engine does: the top bin is one below the range's first value.
    EXPECT_EQ(la.level[la.flybacks], la.rangeHigh - 1);
    EXPECT_EQ(la.level.back(), la.rangeLow);

    const std::vector<char> ml = pitchSplitMask(kSensorLeea, 8, 13, la, ha);
    const std::vector<char> mh = pitchSplitMask(kSensorHeea, 8, 13, ha, la);
    for (int a = 0; a < 8; ++a) {
        for (int el = la.flybacks; el < la.size(); ++el) {
            const auto it = std::find(ha.level.begin(), ha.level.end(), la.level[el]);
            int served = 0;
            for (int p = 0; p < 13; ++p) {
                served += !ml[(std::size_t(a) * 13 + p) * la.size() + el];
                if (it != ha.level.end()) {
                    const int eh = int(it - ha.level.begin());
                    served += !mh[(std::size_t(a) * 13 + p) * ha.size() + eh];
                }
            }
            // Shared energies: the two sensors together give each pitch bin once.
            EXPECT_EQ(served, 13) << "sector " << a << " level " << la.level[el];
        }
    }
}

// Moments recovered from analytic distributions sampled at the bin centres.

#include "spin_builder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace {

SensorGrid heeaLikeGrid() {
    SensorGrid g;
    g.sensor = kSensorHEEA;
    g.numA = 32;
    g.numP = 12;
    g.energies = logGridByCentres(35.0, 26000.0, 30);
    return g;
}

double kelvinOfEv(double ev) {
    return ev * kChargeElementary / kBoltzmannK;
}

} // namespace

TEST(MomentAccuracy, DriftingMaxwellianOnHeeaGrid) {
    const double n = 1.0, T = 10e6, V[3] = {300.0, -200.0, 100.0};
    ToranData spin = makeSpin(heeaLikeGrid(), maxwellian(n, T, V));
    ASSERT_EQ(momentsInSensorFrame(&spin, kCombHEEA, false), kStatusOk);

    EXPECT_NEAR(spin.n, n, 0.005 * n);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(spin.v[i], V[i], 3.0) << "component " << i;
    EXPECT_NEAR(spin.T, T / 1e6, 0.02 * T / 1e6);

    // Scalar pressure n k T in nPa; the tensor is written in nPa.
    const double p = n * 1e6 * kBoltzmannK * T * 1e9;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(spin.P[i][i], p, 0.02 * p) << "diagonal " << i;
        for (int k = 0; k < 3; ++k) {
            if (k != i) {
                EXPECT_LT(std::fabs(spin.P[i][k]), 0.02 * p) << i << "," << k;
            }
        }
    }
    // The energy flux of a drifting Maxwellian is (5/2) n k T V + (1/2) n m V^2 V; in uW/m^2.
    const double v2 = (V[0] * V[0] + V[1] * V[1] + V[2] * V[2]) * 1e6;
    for (int i = 0; i < 3; ++i) {
        const double q = (2.5 * n * 1e6 * kBoltzmannK * T * V[i] * 1e3 +
                          0.5 * n * 1e6 * kMassElectron * v2 * V[i] * 1e3) *
                         1e6;
        EXPECT_NEAR(spin.Q[i], q, 0.03 * std::fabs(q) + 0.01) << "component " << i;
    }
}

TEST(MomentAccuracy, ColdPlasmaOnLeeaGrid) {
    SensorGrid g;
    g.sensor = kSensorLEEA;
    g.numA = 16;
    g.numP = 12;
    g.energies = logGridByCentres(0.6, 1000.0, 40);
    const double n = 10.0, T = kelvinOfEv(15.0), V[3] = {-50.0, 80.0, 30.0};
    ToranData spin = makeSpin(g, maxwellian(n, T, V));
    ASSERT_EQ(momentsInSensorFrame(&spin, kCombLEEA, false), kStatusOk);
    EXPECT_NEAR(spin.n, n, 0.01 * n);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(spin.v[i], V[i], 10.0) << "component " << i;
    EXPECT_NEAR(spin.T, T / 1e6, 0.03 * T / 1e6);
}

// Ambient electrons reach a spacecraft at +5 V with 5 eV more energy; photoelectrons held by
// the spacecraft fill the bins below 5 eV.
class PositivePotential : public ::testing::Test {
protected:
    static constexpr double kPotential = 5.0;
    static constexpr double kDensity = 10.0;
    SensorGrid grid;
    double temperature = kelvinOfEv(15.0);

    void SetUp() override {
        grid.sensor = kSensorLEEA;
        grid.numA = 16;
        grid.numP = 12;
        // One bin edge just above the potential.
        const double ratio = std::pow(1000.0 / 0.6, 1.0 / 40.0);
        const double edge = 5.05;
        const int below = static_cast<int>(std::floor(std::log(edge / 0.6) / std::log(ratio)));
        grid.energies = logGridByEdges(edge / std::pow(ratio, below), 1200.0, 40);
    }

    ToranData measuredSpin() const {
        const double drift[3] = {0.0, 0.0, 0.0};
        const Psd ambient = maxwellian(kDensity, temperature, drift);
        const Psd photo = maxwellian(200.0, kelvinOfEv(1.5), drift);
        const Psd measured = [=](const double vel[3]) {
            const double v2 = (vel[0] * vel[0] + vel[1] * vel[1] + vel[2] * vel[2]) * 1e6;
            const double energy = 0.5 * kMassElectron * v2 / kChargeElementary;
            if (energy < kPotential)
                return photo(vel);
            // Liouville: the same density at the energy the electron had far away.
            const double scale = std::sqrt((energy - kPotential) / energy);
            const double far[3] = {vel[0] * scale, vel[1] * scale, vel[2] * scale};
            return ambient(far);
        };
        ToranData spin = makeSpin(grid, measured);
        for (float& p : spin.potentialLEEA)
            p = static_cast<float>(-kPotential); // probe-to-spacecraft potential
        spin.potentialOffset1 = 0.0;
        return spin;
    }
};

TEST_F(PositivePotential, CorrectedDensityMatchesAmbient) {
    ToranData spin = measuredSpin();
    ASSERT_EQ(momentsInSensorFrame(&spin, kCombLEEA, true), kStatusOk);
    EXPECT_NEAR(spin.n, kDensity, 0.01 * kDensity);
    EXPECT_NEAR(spin.T, temperature / 1e6, 0.03 * temperature / 1e6);
}

TEST_F(PositivePotential, UncorrectedDensityCountsPhotoelectrons) {
    ToranData spin = measuredSpin();
    ASSERT_EQ(momentsInSensorFrame(&spin, kCombLEEA, false), kStatusOk);
    EXPECT_GT(std::fabs(spin.n - kDensity), 0.5 * kDensity);
}

TEST_F(PositivePotential, CutOffInEvDropsPhotoelectronsWithoutCorrection) {
    ToranData spin = measuredSpin();
    spin.potentialOffset2 = kPotential;
    spin.potentialOffset2units = 1;
    ASSERT_EQ(momentsInSensorFrame(&spin, kCombLEEA, false), kStatusOk);
    // Without the energy shift the accelerated ambient electrons are counted at their measured
    // speeds: n' / n = int sqrt(E + U) exp(-E/kT) dE / int sqrt(E) exp(-E/kT) dE.
    const double kT = 15.0;
    double shifted = 0.0, plain = 0.0;
    for (double x = 0.5e-3; x < 40.0; x += 1e-3) {
        shifted += std::sqrt(x * kT + kPotential) * std::exp(-x);
        plain += std::sqrt(x * kT) * std::exp(-x);
    }
    const double expected = kDensity * shifted / plain;
    EXPECT_NEAR(spin.n, expected, 0.015 * expected);
}

TEST(MomentAccuracy, BiMaxwellianTemperatureAnisotropy) {
    const double b[3] = {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0};
    const double drift[3] = {100.0, 50.0, -150.0};
    const double tPara = 20e6, tPerp = 10e6;
    ToranData spin = makeSpin(heeaLikeGrid(), biMaxwellian(1.0, tPara, tPerp, b, drift));
    ASSERT_EQ(spin.integrate(kCombHEEA, 0, 0), kStatusOk);
    spin.convertToRelativeMoments();
    // A field along b in the sensor frame, given to the split through the field-aligned frame.
    spin.currentCoordinateSystem = kCoordGSE;
    for (int i = 0; i < 3; ++i)
        spin.fieldInFrame[i] = 5.0 * b[i];
    ASSERT_EQ(spin.generateParaPerp(), 0);
    spin.adjustUnits();
    EXPECT_NEAR(spin.Tpara / spin.Tperp, tPara / tPerp, 0.02 * tPara / tPerp);
    EXPECT_NEAR(spin.Tpara, tPara / 1e6, 0.02 * tPara / 1e6);
    EXPECT_NEAR(spin.Tperp, tPerp / 1e6, 0.02 * tPerp / 1e6);
    EXPECT_NEAR(spin.T, (tPara + 2 * tPerp) / 3 / 1e6, 0.02 * tPerp / 1e6);
}

TEST(MomentAccuracy, FieldAlignedBeamHeatFlux) {
    // A hot beam streaming along b and a core drifting back so that the electrons carry no net
    // flux. The heat flux is the sum over the two of n u ((5/2) k T + m u^2 / 2), u the drift.
    const double b[3] = {0.48, -0.6, 0.64};
    const double nc = 1.0, tc = 5e6, nb = 0.1, tb = 20e6, beamSpeed = 5000.0;
    const double coreSpeed = -nb * beamSpeed / nc;
    const double coreDrift[3] = {coreSpeed * b[0], coreSpeed * b[1], coreSpeed * b[2]};
    const double beamDrift[3] = {beamSpeed * b[0], beamSpeed * b[1], beamSpeed * b[2]};
    const Psd core = maxwellian(nc, tc, coreDrift);
    const Psd beam = maxwellian(nb, tb, beamDrift);
    ToranData spin =
        makeSpin(heeaLikeGrid(), [&](const double vel[3]) { return core(vel) + beam(vel); });
    ASSERT_EQ(spin.integrate(kCombHEEA, 0, 0), kStatusOk);
    spin.convertToRelativeMoments();
    spin.currentCoordinateSystem = kCoordGSE;
    for (int i = 0; i < 3; ++i)
        spin.fieldInFrame[i] = b[i];
    ASSERT_EQ(spin.generateParaPerp(), 0);
    spin.adjustUnits();

    auto part = [](double dens, double temp, double uKmS) {
        const double u = uKmS * 1e3;
        return dens * 1e6 * u * (2.5 * kBoltzmannK * temp + 0.5 * kMassElectron * u * u);
    };
    const double q = (part(nc, tc, coreSpeed) + part(nb, tb, beamSpeed)) * 1e6; // uW/m^2
    EXPECT_NEAR(spin.Hpara_mag, q, 0.02 * std::fabs(q));
    EXPECT_LT(spin.Hperp_mag, 0.02 * std::fabs(q));
    EXPECT_NEAR(spin.vpara_mag, 0.0, 3.0);
}

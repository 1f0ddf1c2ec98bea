// The plasma model against brute-force quadrature of its own phase space density, and the frame
// chain against its defining geometry.

#include "tools/synth/plasma_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace synth;

namespace {

// Moments of the ambient PSD by the trapezoid rule on a Cartesian velocity grid: for smooth,
// rapidly decaying integrands it converges faster than any power of the spacing.
struct Quadrature {
    double n = 0; // cm^-3
    Vec3 v{};     // km/s
    Mat3 p{};     // nPa
    Vec3 heat{};  // µW m^-2
};

Quadrature integrate(const PlasmaState& s, double halfWidth, double step) {
    const int count = int(std::ceil(halfWidth / step));
    const double h3 = step * step * step;
    double n = 0;
    Vec3 flux{};
    std::vector<std::array<double, 4>> samples; // vx, vy, vz, f (s^3/m^6)
    samples.reserve(std::size_t(2 * count + 1) * (2 * count + 1) * (2 * count + 1));
    for (int i = -count; i <= count; ++i)
        for (int j = -count; j <= count; ++j)
            for (int k = -count; k <= count; ++k) {
                const Vec3 vel{i * step, j * step, k * step};
                const double f = ambientPsd(s, vel) / 1e18;
                if (f < 1e-300)
                    continue;
                samples.push_back({vel[0], vel[1], vel[2], f});
                n += f * h3;
                for (int c = 0; c < 3; ++c)
                    flux[c] += f * vel[c] * h3;
            }
    Quadrature q;
    const Vec3 bulk{flux[0] / n, flux[1] / n, flux[2] / n};
    for (const auto& smp : samples) {
        const Vec3 w{smp[0] - bulk[0], smp[1] - bulk[1], smp[2] - bulk[2]};
        const double w2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b)
                q.p[a][b] += kElectronMass * smp[3] * w[a] * w[b] * h3;
            q.heat[a] += 0.5 * kElectronMass * smp[3] * w2 * w[a] * h3;
        }
    }
    q.n = n / 1e6;
    for (int a = 0; a < 3; ++a) {
        q.v[a] = bulk[a] / 1e3;
        q.heat[a] *= 1e6;
        for (int b = 0; b < 3; ++b)
            q.p[a][b] *= 1e9;
    }
    return q;
}

double thermalSpeed(double tEv) {
    return std::sqrt(2 * tEv * kElementaryCharge / kElectronMass);
}

struct PlasmaCase {
    const char* name;
    Maxwellian core;
    Maxwellian beam; // velocity: relative drift along B in component 0 (km/s)
    Vec3 field;
};

PlasmaState stateOf(const PlasmaCase& c) {
    PlasmaState s;
    s.core = c.core;
    s.field = c.field;
    s.potential = 0;
    s.beam = c.beam;
    const double b = std::sqrt(dot(c.field, c.field));
    for (int i = 0; i < 3; ++i)
        s.beam.velocity[i] = c.core.velocity[i] + c.beam.velocity[0] * c.field[i] / b;
    return s;
}

} // namespace

TEST(PlasmaModel, ExactMomentsMatchQuadratureOfThePsd) {
    const PlasmaCase cases[] = {
        {"drifting Maxwellian", {2.0, {300, -200, 100}, 40, 40}, {}, {1, 2, 3}},
        {"bi-Maxwellian, oblique field", {1.0, {-150, 250, 50}, 60, 25}, {}, {4, -3, 7}},
        {"core and field-aligned beam",
         {3.0, {200, 0, -100}, 30, 30},
         {0.4, {4000, 0, 0}, 10, 10},
         {2, 5, -1}},
    };
    for (const PlasmaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlasmaState s = stateOf(c);
        const Moments m = exactMoments(s);
        double tMin = std::min(c.core.tPara, c.core.tPerp);
        double reach = std::sqrt(dot(c.core.velocity, c.core.velocity)) * 1e3 +
                       9 * thermalSpeed(std::max(c.core.tPara, c.core.tPerp));
        if (c.beam.density > 0) {
            tMin = std::min(tMin, c.beam.tPara);
            reach = std::max(reach, std::sqrt(dot(s.beam.velocity, s.beam.velocity)) * 1e3 +
                                        9 * thermalSpeed(c.beam.tPara));
        }
        const Quadrature q = integrate(s, reach, thermalSpeed(tMin) / 2.5);

        EXPECT_NEAR(q.n, m.density, 1e-6 * m.density);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(q.v[i], m.gse.velocity[i], 1e-3);
        const double pScale = m.gse.pressure[0][0] + m.gse.pressure[1][1] + m.gse.pressure[2][2];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(q.p[i][j], m.gse.pressure[i][j], 1e-6 * pScale);
        // Heat flux scale: pressure times the thermal speed.
        const double qScale = pScale * 1e-9 / 3 * thermalSpeed(c.core.tPara) * 1e6;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(q.heat[i], m.gse.heatFlux[i], 1e-5 * qScale);
        // The scalar temperature is the trace of the pressure over 3 n k.
        EXPECT_NEAR(m.temperature, pScale * 1e-9 / (3 * q.n * 1e6 * kBoltzmann) / 1e6,
                    1e-6 * m.temperature);
    }
}

TEST(PlasmaModel, AnisotropyAndHeatFluxFollowTheField) {
    PlasmaState s;
    s.core = {1.0, {0, 0, 0}, 100, 50};
    s.field = {0, 3, 4};
    const Moments bi = exactMoments(s);
    const double eVtoMK = kElementaryCharge / kBoltzmann / 1e6;
    EXPECT_NEAR(bi.tPara, 100 * eVtoMK, 1e-9);
    EXPECT_NEAR(bi.tPerp, 50 * eVtoMK, 1e-9);
    EXPECT_NEAR(bi.temperature, (100 + 2 * 50) / 3.0 * eVtoMK, 1e-9);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bi.gse.heatFlux[i], 0.0);

    // A hot beam along +B over a cool core carries heat flux along +B and none across it. In the
    // frame of the total bulk flow each population s, drifting at u_s along B, contributes
    // n_s u_s (T⊥s + 3/2 T∥s + m u_s² / 2).
    s.core = {1.0, {0, 0, 0}, 20, 20};
    s.beam = {0.2, {0, 3000 * 0.6, 3000 * 0.8}, 200, 200};
    const Moments withBeam = exactMoments(s);
    const Vec3 b{0, 0.6, 0.8};
    const double bulk = 0.2 * 3000 / 1.2; // km/s along B
    double expected = 0;                  // eV cm^-3 km/s
    for (const auto& [n, u, t] :
         {std::tuple{1.0, -bulk, 20.0}, std::tuple{0.2, 3000 - bulk, 200.0}})
        expected += n * u * (t + 1.5 * t + 0.5 * kElectronMass * u * u * 1e6 / kElementaryCharge);
    expected *= kElementaryCharge * 1e6 * 1e3 * 1e6; // µW m^-2
    EXPECT_GT(expected, 0.0);
    EXPECT_NEAR(dot(withBeam.gse.heatFlux, b), expected, 1e-9 * expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(withBeam.gse.heatFluxPerp[i], 0.0, 1e-9 * expected);
    EXPECT_NEAR(withBeam.velocityParaMag, bulk, 1e-9);
}

TEST(PlasmaModel, MeasuredPsdIsShiftedByThePotentialWithPhotoelectronsBelow) {
    PlasmaState s;
    s.core = {5.0, {100, 50, 0}, 20, 20};
    s.field = {0, 0, 1};
    s.potential = 6.0;
    s.photoDensity = 30.0;
    s.photoTemperature = 1.5;
    const Vec3 dir{0.6, 0.0, 0.8};
    // Photoelectrons: n (m / 2πkT)^{3/2} exp(-E/kT), in s^3/km^6.
    const double kT = s.photoTemperature * kElementaryCharge;
    const double photoNorm =
        s.photoDensity * 1e6 * std::pow(kElectronMass / (2 * kPi * kT), 1.5) * 1e18;
    for (double energy : {0.5, 2.0, 5.9}) {
        SCOPED_TRACE(energy);
        EXPECT_NEAR(measuredPsd(s, energy, dir), photoNorm * std::exp(-energy / s.photoTemperature),
                    1e-12 * photoNorm);
    }
    for (double energy : {6.5, 20.0, 150.0}) {
        SCOPED_TRACE(energy);
        const double speed = std::sqrt(2 * (energy - 6.0) * kElementaryCharge / kElectronMass);
        const Vec3 v{speed * dir[0], speed * dir[1], speed * dir[2]};
        EXPECT_DOUBLE_EQ(measuredPsd(s, energy, dir), ambientPsd(s, v));
    }
    // A negative potential repels: every measured energy maps to a higher ambient one.
    s.potential = -3.0;
    const double speed = std::sqrt(2 * 13.0 * kElementaryCharge / kElectronMass);
    EXPECT_DOUBLE_EQ(measuredPsd(s, 10.0, dir),
                     ambientPsd(s, Vec3{speed * dir[0], speed * dir[1], speed * dir[2]}));
}

namespace {
double maxOrthonormalityError(const Mat3& m) {
    const Mat3 p = multiply(m, transpose(m));
    double worst = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            worst = std::max(worst, std::fabs(p[i][j] - (i == j ? 1.0 : 0.0)));
    return worst;
}
double determinant(const Mat3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}
} // namespace

TEST(FrameChain, RotationsAreProperAndTheSpinAxisIsTheSensorPole) {
    const double attitudes[][3] = {{-86, 110, 40}, {-60, 250, 200}, {10, 5, 355}, {75, 180, 0}};
    for (const auto& a : attitudes) {
        SCOPED_TRACE(::testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        const Mat3 toGse = sensorToGse(a[0], a[1], a[2]);
        EXPECT_LT(maxOrthonormalityError(toGse), 1e-12);
        EXPECT_NEAR(determinant(toGse), 1.0, 1e-12);
        const double la = a[0] * kDegToRad, lo = a[1] * kDegToRad;
        const Vec3 axis{std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
        // Polar angle 0 looks along the spin axis.
        const Vec3 pole = multiply(toGse, Vec3{0, 0, 1});
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pole[i], axis[i], 1e-12);
        // SR2 has its z along the spin axis.
        const Mat3 sr2 = gseToSr2(a[0], a[1]);
        EXPECT_LT(maxOrthonormalityError(sr2), 1e-12);
        const Vec3 axisInSr2 = multiply(sr2, axis);
        EXPECT_NEAR(axisInSr2[2], 1.0, 1e-12);
        // Advancing the sun azimuth turns spin-plane directions about the spin axis by as much.
        const Vec3 d0 = multiply(toGse, sensorDirection(90, 0));
        const Vec3 d1 = multiply(sensorToGse(a[0], a[1], a[2] + 25), sensorDirection(90, 0));
        EXPECT_NEAR(std::acos(std::clamp(dot(d0, d1), -1.0, 1.0)), 25 * kDegToRad, 1e-9);
    }
}

TEST(FrameChain, FieldAlignedFrameAndSensorConventions) {
    const Vec3 field{2, -3, 6};
    const Mat3 toB = gseToFieldAligned(field);
    EXPECT_LT(maxOrthonormalityError(toB), 1e-12);
    const Vec3 along = multiply(toB, Vec3{2 / 7.0, -3 / 7.0, 6 / 7.0});
    EXPECT_NEAR(along[2], 1.0, 1e-12);

    // HEEA looks the opposite way of LEEA: its sector angles carry 180°.
    for (int a : {0, 7, 15, 31}) {
        const double diff = azimuthCentre(kSensorHeea, a, 32) - azimuthCentre(kSensorLeea, a, 32);
        EXPECT_NEAR(std::fabs(diff), 180.0, 1e-12);
    }
    // The engine reads SUNAZ = Angle_SR2phi - 180 - 30 (+180 for LEEA), and
    // 26.2 - counts × 360/16384 from the rephase offset.
    for (double sunAz : {0.0, 40.0, 123.456, 359.9}) {
        for (int sensor : {kSensorLeea, kSensorHeea}) {
            const double sr2 = sr2phiForSunAzimuth(sunAz, sensor);
            EXPECT_GE(sr2, 0.0);
            EXPECT_LT(sr2, 360.0);
            const double back = sr2 - 180 - 30 + (sensor == kSensorLeea ? 180 : 0);
            EXPECT_NEAR(std::remainder(back - sunAz, 360.0), 0.0, 1e-9);
        }
        const double counts = rephaseCountsForSunAzimuth(sunAz);
        EXPECT_NEAR(std::remainder(26.2 - counts * 360.0 / 16384.0 - sunAz, 360.0), 0.0, 1e-9);
    }
}

TEST(EnergyLevels, SweepsTileTheEnergyAxisWithTheEngineStep) {
    struct Row {
        int mode, distType, skip, flybacks;
    } rows[] = {{1, 3, 1, 4}, {2, 3, 2, 1}, {3, 3, 2, 2}, {1, 2, 2, 4},
                {2, 2, 2, 1}, {3, 2, 4, 2}, {3, 6, 4, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << r.mode << " type " << r.distType);
        EXPECT_EQ(levelSkip(r.mode, r.distType), r.skip);
        EXPECT_EQ(flybackCount(r.mode), r.flybacks);
    }
    // Adjacent bins share their edge, and energy rises with level.
    for (int level = 10; level < 90; level += 7) {
        const EnergyBin lo = energyBin(level, 2), hi = energyBin(level + 2, 2);
        EXPECT_GT(hi.centre, lo.centre);
        EXPECT_NEAR(lo.centre + lo.upper, hi.centre - hi.lower, 1e-9 * hi.centre);
    }
    EXPECT_EQ(distributionType(0, false), 3);
    EXPECT_EQ(distributionType(11, false), 6);
    EXPECT_EQ(distributionType(0, true), 2);
}

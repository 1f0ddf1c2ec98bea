/*
 * Builds the synthetic electron plasma's exact moments, its phase space density, the rotations
 * between instrument frames and GSE, the sun-phase conversions and the energy-level tables.
 * exactMoments adds each population's density, particle flux, momentum flux and energy flux about
 * the origin in SI units. It then removes the bulk flow to get pressure and heat flux, and
 * rescales everything to file units. PsdEvaluator stores per-population constants once, so
 * prepare() per direction and ambient() per speed evaluate the sum of Gaussians cheaply. The
 * geometry functions return row-major matrices that callers chain with multiply.
 */
#include "tools/synth/plasma_model.h"

#include <cmath>

namespace synth {

namespace {

constexpr double kCm3ToM3 = 1e6;        // cm^-3 -> m^-3
constexpr double kKmToM = 1e3;          // km/s -> m/s
constexpr double kPerM6ToPerKm6 = 1e18; // s^3/m^6 -> s^3/km^6

Vec3 scaled(const Vec3& v, double s) {
    return {v[0] * s, v[1] * s, v[2] * s};
}
Vec3 added(const Vec3& a, const Vec3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec3 subtracted(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double norm(const Vec3& v) {
    return std::sqrt(dot(v, v));
}
Vec3 unit(const Vec3& v) {
    const double n = norm(v);
    // A zero vector falls back to +z, so a zero field still gives a usable direction instead of
    // NaNs.
    return n > 0 ? scaled(v, 1.0 / n) : Vec3{0, 0, 1};
}
Mat3 outer(const Vec3& a, const Vec3& b) {
    Mat3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = a[i] * b[j];
    return m;
}
Mat3 identity() {
    return Mat3{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
}
Mat3 addMat(const Mat3& a, const Mat3& b, double sb) {
    Mat3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = a[i][j] + sb * b[i][j];
    return m;
}
Mat3 scaled3(const Mat3& m, double s) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = m[i][j] * s;
    return r;
}
double trace(const Mat3& m) {
    return m[0][0] + m[1][1] + m[2][2];
}

// Squared thermal speed 2kT/m (m²/s²) of a temperature in eV.
double thermalSpeedSquared(double temperatureEv) {
    // Example: 1 eV gives 3.204354e-19 / 9.1095e-31 ≈ 3.518e11 m²/s², a thermal speed near 593
    // km/s.
    return temperatureEv * kTwoElectronCharges / kElectronMass;
}

// Pressure tensor (Pa) of a bi-Maxwellian: p⊥ across the field, p∥ along it.
Mat3 gyrotropicPressure(const Maxwellian& m, const Vec3& b) {
    const double n = m.density * kCm3ToM3;
    const double pPara = n * m.tPara * kElementaryCharge;
    const double pPerp = n * m.tPerp * kElementaryCharge;
    // The result is P = p⊥ I + (p∥ − p⊥) b bᵀ, so bᵀPb = p∥ and any direction across b gives p⊥.
    // For example, 1 cm^-3 at 10 eV gives 1e6 · 10 · 1.602177e-19 ≈ 1.6e-12 Pa.
    return addMat(scaled3(identity(), pPerp), outer(b, b), pPara - pPerp);
}

} // namespace

double dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 multiply(const Mat3& m, const Vec3& v) {
    return {dot(m[0], v), dot(m[1], v), dot(m[2], v)};
}
Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return m;
}
Mat3 transpose(const Mat3& m) {
    Mat3 t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[i][j] = m[j][i];
    return t;
}

double speedOfEnergy(double energyEv) {
    return energyEv > 0 ? std::sqrt(energyEv * kTwoElectronCharges / kElectronMass) : 0.0;
}

// ---- Moments -------------------------------------------------------------------------------

Moments exactMoments(const PlasmaState& state) {
    const Vec3 b = unit(state.field);
    const Maxwellian* pops[2] = {&state.core, &state.beam};

    double n = 0;        // m^-3
    Vec3 flux{};         // m^-2 s^-1
    Mat3 momentumFlux{}; // Pa, m ∫ f v v
    Vec3 energyFlux{};   // W m^-2
    for (const Maxwellian* pop : pops) {
        // Only density switches a population off here. The temperatures are not checked, unlike in
        // PsdEvaluator.
        if (pop->density <= 0)
            continue;
        const double ns = pop->density * kCm3ToM3;
        const Vec3 u = scaled(pop->velocity, kKmToM);
        const Mat3 p = gyrotropicPressure(*pop, b);
        n += ns;
        flux = added(flux, scaled(u, ns));
        // Each population's momentum flux about the origin is its own pressure plus the ram term m
        // n_s u uᵀ.
        momentumFlux = addMat(addMat(momentumFlux, p, 1.0), outer(u, u), kElectronMass * ns);
        // A population without heat flux of its own carries (tr P / 2) u + P u + (m n u² / 2) u.
        const Vec3 pu = multiply(p, u);
        const double coef = trace(p) / 2 + kElectronMass * ns * dot(u, u) / 2;
        energyFlux = added(energyFlux, added(pu, scaled(u, coef)));
    }

    Moments m;
    m.density = n / kCm3ToM3;
    // With both populations off, every moment is returned as zero, which avoids dividing by n
    // below.
    if (n <= 0)
        return m;
    const Vec3 v = scaled(flux, 1.0 / n);
    // The pressure about the mean velocity is P = Π − m n V Vᵀ, which holds exactly for the sum of
    // drifting populations.
    const Mat3 pressure = addMat(momentumFlux, outer(v, v), -kElectronMass * n);
    // q = Q - (tr Π / 2) V - Π V + m n V² V, with Π the momentum flux about the origin.
    Vec3 heat = subtracted(energyFlux, scaled(v, trace(momentumFlux) / 2));
    heat = subtracted(heat, multiply(momentumFlux, v));
    heat = added(heat, scaled(v, kElectronMass * n * dot(v, v)));

    // Example: one isotropic 10 eV population has tr P = 3 n e T, so T = 1.602177e-18 / 1.3807e-23
    // ≈ 116,040 K, giving 0.116 MK.
    m.temperature = trace(pressure) / (3 * n * kBoltzmann) / 1e6;
    const Mat3 toB = gseToFieldAligned(state.field);
    const Mat3 pb = multiply(multiply(toB, pressure), transpose(toB));
    // Row 2 of toB is b, so pb[2][2] = bᵀPb. Rows 0 and 1 span the plane across the field, so
    // their diagonal entries are averaged into p⊥.
    m.pPara = std::fabs(pb[2][2]);
    m.pPerp = (std::fabs(pb[0][0]) + std::fabs(pb[1][1])) / 2;
    m.tPara = m.pPara / (n * kBoltzmann) / 1e6;
    m.tPerp = m.pPerp / (n * kBoltzmann) / 1e6;

    FrameMoments& g = m.gse;
    g.velocity = scaled(v, 1.0 / kKmToM);
    // Pressure goes from Pa to nPa, and the fluxes go from W m^-2 to µW m^-2.
    g.pressure = scaled3(pressure, 1e9);
    g.energyFlux = scaled(energyFlux, 1e6);
    g.heatFlux = scaled(heat, 1e6);
    // Both n (m^-3) and v (m/s) are still in SI units here, so the current comes out in A m^-2.
    g.current = scaled(v, -kElementaryCharge * n);
    // The parallel part is the projection onto the unit field direction. The perpendicular part is
    // the remainder, so the two always add back to x.
    const auto split = [&b](const Vec3& x, Vec3* para, Vec3* perp) {
        *para = scaled(b, dot(b, x));
        *perp = subtracted(x, *para);
    };
    split(g.velocity, &g.velocityPara, &g.velocityPerp);
    split(g.energyFlux, &g.energyFluxPara, &g.energyFluxPerp);
    split(g.heatFlux, &g.heatFluxPara, &g.heatFluxPerp);
    m.velocityParaMag = dot(b, g.velocity);
    m.velocityPerpMag = norm(g.velocityPerp);
    return m;
}

// Vectors are mapped as r·x and the pressure tensor as r P rᵀ. The parallel and perpendicular
// parts are rotated as plain vectors, so they keep their split about the rotated field.
FrameMoments rotateMoments(const FrameMoments& g, const Mat3& r) {
    FrameMoments f;
    f.velocity = multiply(r, g.velocity);
    f.pressure = multiply(multiply(r, g.pressure), transpose(r));
    f.energyFlux = multiply(r, g.energyFlux);
    f.heatFlux = multiply(r, g.heatFlux);
    f.current = multiply(r, g.current);
    f.velocityPara = multiply(r, g.velocityPara);
    f.velocityPerp = multiply(r, g.velocityPerp);
    f.energyFluxPara = multiply(r, g.energyFluxPara);
    f.energyFluxPerp = multiply(r, g.energyFluxPerp);
    f.heatFluxPara = multiply(r, g.heatFluxPara);
    f.heatFluxPerp = multiply(r, g.heatFluxPerp);
    return f;
}

// ---- Phase space density -------------------------------------------------------------------

PsdEvaluator::PsdEvaluator(const PlasmaState& state) {
    const Vec3 b = unit(state.field);
    for (const Maxwellian* pop : {&state.core, &state.beam}) {
        // A zero temperature would divide by zero in the metric and the norm. Such populations are
        // left out, and count_ counts only the kept ones, at most two.
        if (pop->density <= 0 || pop->tPara <= 0 || pop->tPerp <= 0)
            continue;
        const double wPara2 = thermalSpeedSquared(pop->tPara);
        const double wPerp2 = thermalSpeedSquared(pop->tPerp);
        // The norm is n / (π^1.5 w∥ w⊥²), the peak of a bi-Maxwellian. The factor 1e18 converts
        // s³/m⁶ to s³/km⁶.
        norm_[count_] = pop->density * kCm3ToM3 /
                        (std::pow(kPi, 1.5) * std::sqrt(wPara2) * wPerp2) * kPerM6ToPerKm6;
        // The metric is A = I/w⊥² + (1/w∥² − 1/w⊥²) b bᵀ, so (v − u)ᵀA(v − u) is the population's
        // exponent. It weighs motion along b by w∥ and motion across b by w⊥.
        metric_[count_] =
            addMat(scaled3(identity(), 1.0 / wPerp2), outer(b, b), 1.0 / wPara2 - 1.0 / wPerp2);
        drift_[count_] = scaled(pop->velocity, kKmToM);
        ++count_;
    }
    // Photoelectrons exist only with a positive spacecraft potential. Otherwise photoNorm_ stays 0
    // and photo() returns 0.
    if (state.photoDensity > 0 && state.photoTemperature > 0 && state.potential > 0) {
        const double w2 = thermalSpeedSquared(state.photoTemperature);
        photoNorm_ = state.photoDensity * kCm3ToM3 / (std::pow(kPi * w2, 1.5)) * kPerM6ToPerKm6;
        photoTemperature_ = state.photoTemperature;
    }
}

// For v = s·d with A symmetric, (s d − u)ᵀA(s d − u) = s² dᵀAd − 2 s dᵀAu + uᵀAu. The coefficients
// depend only on the direction, so each speed afterwards costs one exponential per population.
PsdEvaluator::Direction PsdEvaluator::prepare(const Vec3& d) const {
    Direction out{};
    for (int i = 0; i < count_; ++i) {
        const Vec3 ad = multiply(metric_[i], d);
        const Vec3 au = multiply(metric_[i], drift_[i]);
        out.a[i] = dot(d, ad);
        out.b[i] = dot(d, au);
        out.c[i] = dot(drift_[i], au);
    }
    return out;
}

double PsdEvaluator::ambient(const Direction& d, double speed) const {
    double f = 0;
    for (int i = 0; i < count_; ++i)
        f += norm_[i] * std::exp(-(d.a[i] * speed * speed - 2 * d.b[i] * speed + d.c[i]));
    return f;
}

double PsdEvaluator::photo(double energyEv) const {
    // E / T equals v² / w² for an isotropic Maxwellian at rest, so this is the exponent in energy
    // form.
    return photoNorm_ > 0 ? photoNorm_ * std::exp(-energyEv / photoTemperature_) : 0.0;
}

double ambientPsd(const PlasmaState& state, const Vec3& velocity) {
    const PsdEvaluator eval(state);
    const double speed = norm(velocity);
    const Vec3 d = speed > 0 ? scaled(velocity, 1.0 / speed) : Vec3{0, 0, 1};
    return eval.ambient(eval.prepare(d), speed);
}

double measuredPsd(const PlasmaState& state, double energyEv, const Vec3& directionGse) {
    const PsdEvaluator eval(state);
    // Electrons measured below the potential cannot have come from infinity. Above it, for example
    // at E = 10 eV with a 4 V potential, the ambient density is taken at the speed of 6 eV along
    // the same direction.
    if (state.potential > 0 && energyEv < state.potential)
        return eval.photo(energyEv);
    return eval.ambient(eval.prepare(unit(directionGse)),
                        speedOfEnergy(energyEv - state.potential));
}

// ---- Geometry ------------------------------------------------------------------------------

double polarCentre(int p, int numP) {
    // Example: bin 0 of 16 is centred at 5.625° from the spin axis.
    return (p + 0.5) * 180.0 / numP;
}

double azimuthCentre(int sensor, int a, int numA) {
    double phi = (a + 0.5) * 360.0 / numA;
    // Example: sector 0 of 32 is centred at 5.625° for LEEA and at 185.625° for HEEA, wrapped back
    // below 360°.
    if (sensor == kSensorHeea) {
        phi += 180.0;
        if (phi >= 360.0)
            phi -= 360.0;
    }
    return phi;
}

Vec3 sensorDirection(double polarDeg, double azimuthDeg) {
    const double t = polarDeg * kDegToRad;
    const double p = azimuthDeg * kDegToRad;
    return {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
}

Mat3 sensorToSpacecraft() {
    const double c = std::cos(30.0 * kDegToRad);
    const double s = std::sin(30.0 * kDegToRad);
    // Row 0 makes the spacecraft x the sensor's z, the spin axis. The spacecraft y and z are the
    // sensor's x and y turned by 30° about that axis.
    return Mat3{Vec3{0, 0, 1}, Vec3{c, s, 0}, Vec3{-s, c, 0}};
}

Mat3 spacecraftToGse(double latitudeDeg, double longitudeDeg, double sunAzimuthDeg) {
    const double cl = std::cos(latitudeDeg * kDegToRad), sl = std::sin(latitudeDeg * kDegToRad);
    const double cp = std::cos(longitudeDeg * kDegToRad), sp = std::sin(longitudeDeg * kDegToRad);
    // The matrix needs the spin axis not to lie along GSE x, because there this sum is zero. The
    // sum equals 1 − (GSE x component of the axis)².
    const double beta = 1.0 / std::sqrt(sl * sl + cl * cl * sp * sp);
    // The columns are the spin axis, then GSE x with its spin-axis part removed and normalised,
    // then the axis crossed with that vector. Together they form a right-handed frame.
    const Mat3 t{Vec3{cl * cp, (sl * sl + cl * cl * sp * sp) * beta, 0},
                 Vec3{cl * sp, -beta * cl * cl * cp * sp, beta * sl},
                 Vec3{sl, -beta * cl * sl * cp, -beta * cl * sp}};
    const double ca = std::cos(sunAzimuthDeg * kDegToRad), sa = std::sin(sunAzimuthDeg * kDegToRad);
    const Mat3 rot{Vec3{1, 0, 0}, Vec3{0, ca, sa}, Vec3{0, -sa, ca}};
    // The rotation's first column is (1, 0, 0), so the sun azimuth turns the frame about the spin
    // axis and leaves the first column as the axis.
    return multiply(t, rot);
}

Mat3 sensorToGse(double latitudeDeg, double longitudeDeg, double sunAzimuthDeg) {
    return multiply(spacecraftToGse(latitudeDeg, longitudeDeg, sunAzimuthDeg),
                    sensorToSpacecraft());
}

Mat3 gseToSr2(double latitudeDeg, double longitudeDeg) {
    const double cl = std::cos(latitudeDeg * kDegToRad), sl = std::sin(latitudeDeg * kDegToRad);
    const Vec3 a{cl * std::cos(longitudeDeg * kDegToRad), cl * std::sin(longitudeDeg * kDegToRad),
                 sl};
    const double yz = a[1] * a[1] + a[2] * a[2];
    const double r = 1.0 / std::sqrt(yz);
    // The rows form the same frame as the columns of spacecraftToGse before the sun rotation, with
    // z along the spin axis. Like that function, it needs the axis off GSE x, where yz is 0.
    return Mat3{Vec3{yz * r, -a[0] * a[1] * r, -a[0] * a[2] * r}, Vec3{0, a[2] * r, -a[1] * r}, a};
}

Mat3 sr2ToIsr2() {
    // The two axes across the spin axis are flipped, which is a 180° turn about x.
    return Mat3{Vec3{1, 0, 0}, Vec3{0, -1, 0}, Vec3{0, 0, -1}};
}

Mat3 gseToFieldAligned(const Vec3& field) {
    const Vec3 b = unit(field);
    const double m = std::sqrt(b[1] * b[1] + b[2] * b[2]);
    // The construction is the same as gseToSr2 but with b in place of the spin axis. It needs B
    // not parallel to GSE x, where m is 0.
    return Mat3{Vec3{m, -b[0] * b[1] / m, -b[0] * b[2] / m}, Vec3{0, b[2] / m, -b[1] / m}, b};
}

namespace {
double wrapDegrees(double x, double period) {
    // std::fmod keeps the sign of x, so negative remainders are shifted into [0, period). For
    // example, −30 becomes 330.
    x = std::fmod(x, period);
    return x < 0 ? x + period : x;
}
} // namespace

// The engine turns Angle_SR2phi into the sun azimuth as SR2phi - 180 - 30, plus 180 for LEEA.
double sr2phiForSunAzimuth(double sunAzimuthDeg, int sensor) {
    // Example: sun azimuth 0 gives SR2phi 210 for HEEA and 30 for LEEA.
    return wrapDegrees(sunAzimuthDeg + 210.0 - (sensor == kSensorLeea ? 180.0 : 0.0), 360.0);
}
double sunAzimuthForSr2phi(double sr2phiDeg, int sensor) {
    // Unlike the forward conversion, the result is not wrapped into [0, 360).
    return sr2phiDeg - 210.0 + (sensor == kSensorLeea ? 180.0 : 0.0);
}
// The sun-pulse offset counts 1/16384 of a turn: sun azimuth = 26.2° - counts × 360/16384.
double rephaseCountsForSunAzimuth(double sunAzimuthDeg) {
    // Example: a sun azimuth of 26.2° gives 0 counts, and 0° gives about 1192.4 counts.
    return wrapDegrees((26.2 - sunAzimuthDeg) / kCountsToDeg, 16384.0);
}
double sunAzimuthForRephaseCounts(double counts) {
    return 26.2 - counts * kCountsToDeg;
}

// ---- Energy levels ---------------------------------------------------------------------------

double levelEnergy(int level) {
    constexpr double kLowest = 0.6;    // eV at level 0
    constexpr double kHighest = 3.0e4; // eV at the top level
    // Levels are 0.6 · (5e4)^(level/95) eV, each about 12% above the one before. Levels outside
    // 0..95, such as those energyBin asks for at the ends, are extrapolated along the same law.
    return kLowest * std::pow(kHighest / kLowest, double(level) / (kEnergyLevelCount - 1));
}

int levelSkip(int sweepMode, int distType) {
    int skip = 0;
    switch (sweepMode) {
    case 1:
        skip = 1;
        break;
    case 2:
    case 3:
        skip = 2;
        break;
    default:
        // Unknown modes return 1 at once and skip the doubling for summed distributions.
        return 1;
    }
    // Example: mode 3 with distType 2 gives 4, while mode 2 with distType 2 stays 2.
    if (distType == 6 || (distType == 2 && sweepMode != 2))
        skip *= 2;
    return skip;
}

int flybackCount(int sweepMode) {
    switch (sweepMode) {
    case 1:
        return 4;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

int distributionType(int dataOrigin, bool reducedProduct) {
    // A reduced product is type 2 whatever its origin code. Unlisted origin codes give 0.
    if (reducedProduct)
        return 2;
    switch (dataOrigin) {
    case 0:
        return 3;
    case 3:
        return 2;
    case 1:
    case 2:
        return 4;
    case 11:
    case 12:
        return 6;
    case 21:
    case 22:
        return 5;
    default:
        return 0;
    }
}

EnergyBin energyBin(int level, int skip) {
    const double c = levelEnergy(level);
    // On a log scale the edges sit halfway to the neighbours. With skip 1, lower ≈ 5.5% and upper
    // ≈ 5.9% of the centre.
    const double lowEdge = std::sqrt(c * levelEnergy(level - skip));
    const double highEdge = std::sqrt(c * levelEnergy(level + skip));
    return {c, c - lowEdge, highEdge - c};
}

} // namespace synth

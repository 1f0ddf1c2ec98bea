#pragma once

// The physics of the synthetic electron plasma: a drifting bi-Maxwellian about the magnetic field
// (optionally with a field-aligned beam), its exact velocity moments, the phase space density an
// analyser sees behind a charged spacecraft, and the rotations between the sensor frame of an
// analyser and GSE. The constants are the moments engine's own, so an exact integral of this
// model and the engine's sums agree to rounding.
//
// Units at the interface: density cm^-3, velocity km/s, temperature eV, field nT, potential V,
// energy eV, phase space density s^3/km^6, angles in degrees.

#include <array>

namespace synth {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>; // row-major: m[row][column]

inline constexpr double kElectronMass = 9.1095e-31;         // kg
inline constexpr double kElementaryCharge = 1.602177e-19;   // C (J per eV)
inline constexpr double kBoltzmann = 1.3807e-23;            // J/K
inline constexpr double kTwoElectronCharges = 3.204354e-19; // J per eV, as in v = sqrt(2 e E / m)
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kCountsToDeg = 360.0 / 16384.0; // one sun-pulse count in degrees

inline constexpr int kSensorLeea = 0;
inline constexpr int kSensorHeea = 1;

// One drifting bi-Maxwellian population; temperatures parallel and perpendicular to the field.
struct Maxwellian {
    double density = 0.0; // cm^-3; 0 switches the population off
    Vec3 velocity{};      // km/s, GSE
    double tPara = 0.0;   // eV
    double tPerp = 0.0;   // eV
};

// Everything that sets the distribution seen in one spin.
struct PlasmaState {
    Maxwellian core;
    Maxwellian beam;           // usually drifting along the field (a heat-flux carrier)
    Vec3 field{0, 0, 1};       // nT, GSE; only its direction shapes the distribution
    double potential = 0.0;    // spacecraft potential, V (positive: electrons are attracted)
    double photoDensity = 0.0; // cm^-3 of spacecraft photoelectrons, seen only below the potential
    double photoTemperature = 2.0; // eV
};

// Exact moments of the ambient plasma in one frame, in the moments file's units.
struct FrameMoments {
    Vec3 velocity{};   // km/s
    Mat3 pressure{};   // nPa
    Vec3 energyFlux{}; // µW m^-2, (m/2) ∫ f v² v d³v
    Vec3 heatFlux{};   // µW m^-2, (m/2) ∫ f |v-V|² (v-V) d³v
    Vec3 current{};    // A m^-2, -e n V
    Vec3 velocityPara{}, velocityPerp{};
    Vec3 energyFluxPara{}, energyFluxPerp{};
    Vec3 heatFluxPara{}, heatFluxPerp{};
};

struct Moments {
    double density = 0.0;         // cm^-3
    double temperature = 0.0;     // MK, trace of the pressure over 3 n k
    double tPara = 0.0;           // MK
    double tPerp = 0.0;           // MK
    double pPara = 0.0;           // Pa
    double pPerp = 0.0;           // Pa
    double velocityParaMag = 0.0; // km/s, signed along the field
    double velocityPerpMag = 0.0; // km/s
    FrameMoments gse;
};

// Exact moments of the ambient plasma (photoelectrons are not part of it) in GSE.
Moments exactMoments(const PlasmaState& state);
// The same moments seen in a frame whose axes are the rows of `gseToFrame`.
FrameMoments rotateMoments(const FrameMoments& gse, const Mat3& gseToFrame);

// Ambient phase space density (s^3/km^6) at velocity `velocity` (m/s, GSE).
double ambientPsd(const PlasmaState& state, const Vec3& velocity);
// What an analyser measures at energy `energyEv` for electrons moving along `directionGse`
// (unit vector): above the potential Liouville's theorem gives f_ambient(E - V) along the same
// direction; below it only the spacecraft's own photoelectrons (isotropic, at rest) are seen.
double measuredPsd(const PlasmaState& state, double energyEv, const Vec3& directionGse);

// Speed (m/s) of an electron of kinetic energy `energyEv`.
double speedOfEnergy(double energyEv);

// Fast evaluation of the ambient density along many directions at many speeds: the exponent of
// each population is a quadratic in the speed once the direction is fixed.
class PsdEvaluator {
public:
    explicit PsdEvaluator(const PlasmaState& state);
    struct Direction {
        double a[2], b[2], c[2]; // exponent = -(a v² - 2 b v + c) per population
    };
    Direction prepare(const Vec3& directionGse) const;
    // Ambient PSD in s^3/km^6 at `speed` (m/s) along a prepared direction.
    double ambient(const Direction& d, double speed) const;
    // Photoelectron PSD in s^3/km^6 at energy `energyEv`.
    double photo(double energyEv) const;

private:
    int count_ = 0;
    double norm_[2] = {0, 0}; // s^3/km^6
    Mat3 metric_[2]{};        // inverse squared thermal speeds, m^-2 s^2
    Vec3 drift_[2]{};         // m/s
    double photoNorm_ = 0.0;
    double photoTemperature_ = 1.0;
};

// ---- Instrument geometry and the rotation chain of the moments engine -----------------------

// Centre of polar bin `p` of `numP` (degrees from the spin axis).
double polarCentre(int p, int numP);
// Azimuth (degrees, sensor frame) of the centre of sector `a` of `numA`; HEEA looks 180° away
// from LEEA, so its sector angles carry that offset.
double azimuthCentre(int sensor, int a, int numA);
// Unit vector of the sensor frame for a polar and an azimuth angle.
Vec3 sensorDirection(double polarDeg, double azimuthDeg);

// Sensor frame to spacecraft frame (the spin axis is the sensor's z and the spacecraft's x).
Mat3 sensorToSpacecraft();
// Spacecraft frame to GSE for a spin axis at GSE latitude/longitude and the sun azimuth of the
// spin (degrees): the first column is the spin axis.
Mat3 spacecraftToGse(double latitudeDeg, double longitudeDeg, double sunAzimuthDeg);
// Sensor frame straight to GSE: spacecraftToGse · sensorToSpacecraft.
Mat3 sensorToGse(double latitudeDeg, double longitudeDeg, double sunAzimuthDeg);
// GSE to SR2 (z along the spin axis) and SR2 to ISR2.
Mat3 gseToSr2(double latitudeDeg, double longitudeDeg);
Mat3 sr2ToIsr2();
// GSE to the field-aligned frame (z along B, x in the plane of GSE x and B).
Mat3 gseToFieldAligned(const Vec3& field);

// Sun phase as the files carry it: the sensor angle variable (Angle_SR2phi) and the sun-pulse
// rephase offset in counts, for a sun azimuth; and back.
double sr2phiForSunAzimuth(double sunAzimuthDeg, int sensor);
double sunAzimuthForSr2phi(double sr2phiDeg, int sensor);
double rephaseCountsForSunAzimuth(double sunAzimuthDeg);
double sunAzimuthForRephaseCounts(double counts);

// ---- Energy levels ---------------------------------------------------------------------------

// Instrument energy levels 0..kEnergyLevelCount-1, logarithmically spaced, rising with level.
inline constexpr int kEnergyLevelCount = 96;
double levelEnergy(int level); // eV (extrapolated outside the table)
// Level step between adjacent bins of a sweep, as the engine numbers them: 1 in sweep mode 1,
// 2 in modes 2 and 3; doubled for summed-energy distributions (distType 6, or 2 outside mode 2).
int levelSkip(int sweepMode, int distType);
// Leading flyback bins of a sweep mode (mode 1: 4, mode 2: 1, mode 3: 2).
int flybackCount(int sweepMode);
// Distribution type of a data origin code (and "3DR" products), as the engine works it out.
int distributionType(int dataOrigin, bool reducedProduct);

struct EnergyBin {
    double centre = 0.0; // eV
    double lower = 0.0;  // half-width below the centre, eV
    double upper = 0.0;  // half-width above the centre, eV
};
// Bin of `level` in a sweep whose neighbours are `skip` levels away: the edges lie at the
// geometric means with the neighbouring levels, so adjacent bins tile the energy axis.
EnergyBin energyBin(int level, int skip);

// ---- Small linear algebra --------------------------------------------------------------------
Vec3 multiply(const Mat3& m, const Vec3& v);
Mat3 multiply(const Mat3& a, const Mat3& b);
Mat3 transpose(const Mat3& m);
double dot(const Vec3& a, const Vec3& b);

} // namespace synth

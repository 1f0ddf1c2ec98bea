#pragma once

// One spin of electron distribution data from one or both TORAN sensors, with the auxiliary
// values of that spin (spacecraft potential per azimuth sector, magnetic field, spin-axis
// attitude, time), the energy-region bookkeeping, the raw integration sums and the moments
// derived from them.

#include "vocabulary/vocabulary.h"

#include <QString>
#include <vector>

class ReadFile;

struct ToranDataDim {
    int numA = 0;    // azimuth sectors
    int numP = 0;    // polar bins
    int numE = 0;    // energy bins
    int numEfly = 0; // leading flyback bins, never integrated
};

// First (low) and one-past-last (high) energy bin index of a region.
struct energyBinLimits {
    int low = 0;
    int high = 0;
};

// Physical constants of the integration and the derived moments.
inline constexpr double kElectronMass = 9.1095e-31;           // kg
inline constexpr double kElementaryCharge = 1.602177e-19;     // C
inline constexpr double kBoltzmann = 1.3807e-23;              // J/K
inline constexpr double kTwoElementaryCharges = 3.204354e-19; // J per eV, in v = sqrt(2 e E / m)
inline constexpr double kOneOverThreeK = 2.414234325583641e22;
inline constexpr double kDegToRad = 0.017453292519943295;
// Phase space density s^3/km^6 -> s^3/m^6.
inline constexpr double kPsdKmToM = 1e18;

class ToranData {
public:
    ToranData(bool in_usingLEEA, bool in_usingHEEA, int numEnActLEEA, int numEnActHEEA,
              int inA_LEEA, int inP_LEEA, int inE_LEEA, int inNoEf_LEEA, int inA_levelLow_LEEA,
              int inA_levelHigh_LEEA, const QString& inDATASET_ID_LEEA, int inA_HEEA, int inP_HEEA,
              int inE_HEEA, int inNoEf_HEEA, int inA_levelLow_HEEA, int inA_levelHigh_HEEA,
              const QString& inDATASET_ID_HEEA);

    // ---- Distribution store and energy regions ------------------------------------------------

    // Store index of (azimuth a, polar p, energy e) of a sensor: azimuth slowest, energy fastest,
    // the record's actual energy count as the energy stride.
    int storeIndex(int sensor, int a, int p, int e) const;
    // Number of values the sensor's store holds: numA x numP x actualArraySize.
    int storeSize(int sensor) const;

    // Skip between adjacent bins' instrument energy levels and the level of the first
    // non-flyback bin. Unknown sweep modes give skip and count -1 and leave energyHigh.
    static void energyLevels(int sweepMode, int energyLevelHigh, int* energySkip, int* energyNum,
                             int* energyHigh, int distType);
    // Flybacks, distribution types, level numbers, region flags, region sensors and eBinLimits.
    // Returns 4 (one sensor), 1 (both), -1 (none); informative only.
    int setEnergyRegionLimits(int sensorCombination);
    // Overlap 2-sec: 100 when, in sector aziTry, the two sensors together give exactly
    // numPaForMoms valid values at each common energy level; else -100.
    int checkData(int aziTry) const;

    int getFlyBacksLEEA() const { return dimLEEA.numEfly; }
    int getFlyBacksHEEA() const { return dimHEEA.numEfly; }
    int currentCoordSystem() const { return currentCoordinateSystem; }

    void setRestrictedEnergyIntegration(int eS, int eT, int scpT, double eL, double eU);
    void setRestrictedPolarIntegration(int pS, double pL, double pU);

    // ---- Integration --------------------------------------------------------------------------

    // 100 when every region switched on integrated (or none was on), else -100. Combinations 4
    // and 5 define no regions and always give -100 (see sensorCombinationHasRegions).
    int integrate(int sensorCombination, int usePotentialCorrection, int whichAzimuth);
    int integratePartial(int region, int sensor, int applyPotentialCorrection, int whichAzimuth,
                         int sensorCombination);

    // Closed-form angular integrals between theta1 and theta2 (degrees), n = 1..10.
    static double T_PM(double theta2, double theta1, int n);
    // (v2^(n+1) - v1^(n+1)) / (n+1).
    static double VN_PM(double v2, double v1, int n);

    // Azimuth edges (degrees) of sector a of a sensor, HEEA shifted by 180 and wrapped; an upper
    // edge below its lower edge is given +360 so that the width is the sector's true width.
    // Combination 12 integrates a full circle.
    void azimuthEdges(int sensor, int a, int sensorCombination, double* lower, double* upper) const;

    // ---- Derived moments ----------------------------------------------------------------------

    void convertToRelativeMoments();
    // 0 done, -1 rotation or field-aligned split impossible (vectors or split filled), 1 nothing
    // done because a moment was fill, 100 for the pitch-angle product in BFA (already
    // field-aligned, left as it is).
    int applyRotation(int coordinateSystem);
    // 0 done, -1 frame without field (sensor, spacecraft), -2 field is fill.
    int generateParaPerp();
    void calculateCurrents();
    void adjustUnits();
    void setAllMomentsToFills();
    void setAllVectorsToFills();
    void setAllParaPerpToFills();
    static double toMagnitude(const double* vec);

    // ---- Fields -------------------------------------------------------------------------------

    // Phase space density, s^3/km^6; exactly storeSize(sensor) values.
    std::vector<float> dataStoreLEEA, dataStoreHEEA;
    int energyLevelLowLEEA = -1, energyLevelHighLEEA = -1;
    int energyLevelLowHEEA = -1, energyLevelHighHEEA = -1;
    // Instrument energy level number of each energy bin.
    std::vector<int> energyUsedLEEA, energyUsedHEEA;
    // Bin centre, lower and upper half-width, eV (actualArraySize entries).
    std::vector<float> energyLEEA, energyLowLEEA, energyHighLEEA;
    std::vector<float> energyHEEA, energyLowHEEA, energyHighHEEA;
    int sweepModeLEEA = -1, sweepModeHEEA = -1;
    double beginDateTimeSpin = -1.0, endDateTimeSpin = -1.0;
    // Time of the spin centre as a day number (2000-01-01 00:00:00 = 1.0); needed for the GSM
    // rotation (dipole tilt). -1 = unknown; then the mean of begin/endDateTimeSpin is used when
    // both are known.
    double spinTimeDayNumber = -1.0;
    // Spacecraft potential per azimuth sector (numA entries), set by the driver; start at 0.
    std::vector<float> potentialLEEA, potentialHEEA;
    float potentialSpinAv = 0.0f;
    double potentialOffset1 = 0.0, potentialOffset2 = 0.0;
    int potentialOffset2units = 1; // 0 = bins, 1 = eV
    double spinAxisLatitudeGSE = kFillValue, spinAxisLongitudeGSE = kFillValue;
    // Magnetic field, GSE, nT. Never rotated: the written field stays GSE.
    double fgmB[3] = {kFillValue, kFillValue, kFillValue};
    // The field in the frame of the moment vectors, used for the parallel/perpendicular split.
    double fieldInFrame[3] = {kFillValue, kFillValue, kFillValue};
    // Sun pulse phase (counts of 360/16384 degrees) for the spacecraft-to-GSE rotation.
    double spos = kFillValue;

    // Moments (units: raw SI after integration; see adjustUnits for the written units).
    double n = kFillValue;
    double v[3] = {kFillValue, kFillValue, kFillValue};
    double v_mag = kFillValue;
    double Q[3] = {kFillValue, kFillValue, kFillValue};
    double q_mag = kFillValue;
    double H[3] = {kFillValue, kFillValue, kFillValue};
    double h_mag = kFillValue;
    double P[3][3] = {{kFillValue, kFillValue, kFillValue},
                      {kFillValue, kFillValue, kFillValue},
                      {kFillValue, kFillValue, kFillValue}};
    double T = kFillValue;
    double vpara[3] = {kFillValue, kFillValue, kFillValue};
    double vpara_mag = kFillValue;
    double vperp[3] = {kFillValue, kFillValue, kFillValue};
    double vperp_mag = kFillValue;
    double Qpara[3] = {kFillValue, kFillValue, kFillValue};
    double Qpara_mag = kFillValue;
    double Qperp[3] = {kFillValue, kFillValue, kFillValue};
    double Qperp_mag = kFillValue;
    double Hpara[3] = {kFillValue, kFillValue, kFillValue};
    double Hpara_mag = kFillValue;
    double Hperp[3] = {kFillValue, kFillValue, kFillValue};
    double Hperp_mag = kFillValue;
    double Tpara = kFillValue, Tperp = kFillValue, Tperpx = kFillValue, Tperpy = kFillValue;
    double Ppara = kFillValue, Pperp = kFillValue, Pperpx = kFillValue, Pperpy = kFillValue;
    double j[3] = {kFillValue, kFillValue, kFillValue};
    double jpara[3] = {kFillValue, kFillValue, kFillValue};
    double jperp[3] = {kFillValue, kFillValue, kFillValue};
    double j_mag = kFillValue, jpara_mag = kFillValue, jperp_mag = kFillValue;

    // Not used by the engine's operations.
    double energyLimitLow = 0.0, energyLimitHigh = 0.0;
    double polarLimitLow = 0.0, polarLimitHigh = 0.0;
    double azimuthLimitLow = 0.0, azimuthLimitHigh = 0.0;

    int dataOriginLEEA = -1, dataOriginHEEA = -1;
    int sensorUsedTopRegion = -1, sensorUsedOverlapRegion = -1, sensorUsedBottomRegion = -1;
    int padTimingMaster = 0;
    bool usingLEEA = false, usingHEEA = false;
    // True for the two-sensor pitch-angle product, whose data are already field-aligned.
    bool pitchAngleProduct = false;
    ToranDataDim dimLEEA, dimHEEA;
    int actualArraySizeLEEA = 0, actualArraySizeHEEA = 0;
    QString dataSetIdLEEA, dataSetIdHEEA;
    int distTypeLEEA = -1, distTypeHEEA = -1;
    int iEnergySummationLEEA = 0, iEnergySummationHEEA = 0;
    energyBinLimits eBinLimits[4];
    bool useT = false, useB = false, useLO = false, useHO = false;
    int senT = kSensorHEEA, senB = kSensorLEEA, senLO = kSensorLEEA, senHO = kSensorHEEA;
    // Integration sums: m^-3; m^-2 s^-1; Pa (xx, yy, zz, xy, yz, xz); W m^-2.
    double sm_n = 0.0;
    double sm_nu[3] = {0.0, 0.0, 0.0};
    double sm_P[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double sm_Q[3] = {0.0, 0.0, 0.0};
    int currentCoordinateSystem = kCoordSensor;
    int energyRestrictStatus = 0, energyRestrictScpType = 0, energyRestrictType = 0;
    double energyRestrictLow = 0.0, energyRestrictHigh = 0.0;
    int polarRestrictStatus = 0;
    double polarRestrictLow = 0.0, polarRestrictHigh = 0.0;
    int numPaForMoms = 12;
    bool densityIsFill = false, velocityIsFill = false, pressureIsFill = false,
         magFieldIsFill = false;

private:
    const ToranDataDim& dim(int sensor) const { return sensor == kSensorLEEA ? dimLEEA : dimHEEA; }
    int actualArraySize(int sensor) const {
        return sensor == kSensorLEEA ? actualArraySizeLEEA : actualArraySizeHEEA;
    }
    void setSensorLevels(int sensor);
    void rotateMoments(const double M[3][3]);
};

// Maps 0..5 to the tensor index pairs (0,0), (1,1), (2,2), (0,1), (1,2), (0,2).
void vectorToTensorIndex(int in, int* i1, int* i2);

// False for the sensor-combination codes that define no energy region ("TL1H1B", "TL2H2B", and
// any code outside 0..12): a run must reject them instead of writing fill records.
bool sensorCombinationHasRegions(int sensorCombination);

// Copy one record of a one-sensor distribution file (LEEA or HEEA) into the store, by the slots
// of the distribution location array. 0 on success, 1 if any read failed.
int putToranDataIntoLEEA(ReadFile* file, ToranData* data, const int* iWhat);
int putToranDataIntoHEEA(ReadFile* file, ToranData* data, const int* iWhat);
// The same for the two-sensor pitch-angle product (no data origin is read).
int putToranDataIntoLEEAo(ReadFile* file, ToranData* data, const int* iWhat);
int putToranDataIntoHEEAo(ReadFile* file, ToranData* data, const int* iWhat);

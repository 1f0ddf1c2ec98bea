#pragma once

// The vocabulary shared by the engine, the command line, the settings file, the window and the
// output writer: sensor and region numbering, sensor-combination and coordinate-system codes,
// and the three run-setting records; with them the status and product codes.

#include "vocabulary/product_codes.h"
#include "vocabulary/status_codes.h"

#include <QString>
#include <cmath>

// Marks a missing or invalid value in the engine, the moments file and plot data.
inline constexpr double kFillValue = -3.4e38;
// Any value of this magnitude or more counts as a fill.
inline constexpr double kFillThreshold = 3e38;
inline bool isFillValue(double value) {
    return !(std::fabs(value) < kFillThreshold);
}

// Sensors.
inline constexpr int kSensorLEEA = 0;
inline constexpr int kSensorHEEA = 1;

// Energy regions, in integration order.
inline constexpr int kRegionTop = 0;
inline constexpr int kRegionBottom = 1;
inline constexpr int kRegionOverlapLEEA = 2;
inline constexpr int kRegionOverlapHEEA = 3;

// Sensor-combination codes.
enum SensorCombinationCode : int {
    kCombLEEA = 0,
    kCombHEEA = 1,
    kCombTL1L2B = 2,
    kCombTH1H2B = 3,
    kCombTL1H1B = 4,
    kCombTL2H2B = 5,
    kCombTL1L2 = 6,
    kCombTH1H2 = 7,
    kCombL1L2 = 8,
    kCombH1H2 = 9,
    kCombL1L2B = 10,
    kCombH1H2B = 11,
    kCombOverlap2Sec = 12,
};

// Coordinate-system codes.
enum CoordinateSystemCode : int {
    kCoordSensor = 0,
    kCoordSpacecraft = 1,
    kCoordGSE = 2,
    kCoordBFA = 3,
    kCoordGSM = 4,
    kCoordSR2 = 5,
    kCoordISR2 = 6,
};

// Buffer size callers of coordinateSystemToStr must provide.
inline constexpr int kCoordinateTextSize = 64;

// Code of a sensor-combination text (exact, case-sensitive), or -100.
int getSensorCombination(const char* text);
// Text of codes 0..11; empty for any other code (12 included).
QString sensorCombinationToStr(int code);
// Texts in the order the window's selector lists them.
const char* const* sensorCombinationSelectorTexts(int* count);

// Code of a coordinate-system text (exact, case-sensitive), or -100.
int getCoordinateSystem(const char* text);
// Writes the coordinate-system attribute (C_S), frame (F) and label (C) of a code into buffers of
// at least kCoordinateTextSize characters; writes nothing for a code outside 0..6.
void coordinateSystemToStr(int code, char* C_S, char* F, char* C);
// Texts in the order the window's selector lists them.
const char* const* coordinateSystemSelectorTexts(int* count);

// Which moments to write.
struct sWML {
    bool n = false, v = false, q = false, h = false, t = false, p = false;
    bool vpara = false, vperp = false, tpara = false, tperp = false;
    bool qpara = false, qperp = false, hpara = false, hperp = false;
    bool j = false, jpara = false, jperp = false;
    bool v_mag = false, q_mag = false, h_mag = false, vpara_mag = false, vperp_mag = false;
    bool qpara_mag = false, qperp_mag = false, hpara_mag = false, hperp_mag = false;
    bool j_mag = false, jpara_mag = false, jperp_mag = false;
    bool b = false, scp = false;
};

// Which moments to plot, and how.
struct sPML {
    bool on = false;
    bool n = false, v = false, q = false, h = false, t = false, p = false;
    bool vpara = false, vperp = false, tpara = false, tperp = false;
    bool qpara = false, qperp = false, hpara = false, hperp = false;
    bool j = false, jpara = false, jperp = false;
    bool v_mag = false, q_mag = false, h_mag = false, vpara_mag = false, vperp_mag = false;
    bool qpara_mag = false, qperp_mag = false, hpara_mag = false, hperp_mag = false;
    bool j_mag = false, jpara_mag = false, jperp_mag = false;
    bool b = false, scp = false;
    QString plotTitle;
    double plotHeight = 0.0, plotWidth = 0.0, plotHeightSpectro = 0.0, plotWidthSpectro = 0.0;
    bool saveToFile = false;
    QString plotFileName;
    bool includeSpectrogram = false;
    double spectroEmin = 0.0, spectroEmax = 0.0, spectroCmin = 0.0, spectroCmax = 0.0;
};

// Calculation settings.
struct momCalcParams {
    bool potentialCorrectionOnOff = false;
    double potentialOffset1 = 0.0;
    double potentialOffset2 = 0.0;
    int potentialOffset2Units = 1; // 0 = energy bins, 1 = eV
    int sensorCombination = -1;
    int coordinateSystem = kCoordSensor;
    double energyRestrictLow = 0.0, energyRestrictHigh = 0.0;
    int energyRestrictType = 0;    // 0 NORMAL, 1 INTERPOLATED
    int energyRestrictScpType = 0; // 0 NO_POTENTIAL_CORRECTION, 1 POTENTIAL_CORRECTED
    int energyRestrictStatus = 0;
    double polarRestrictLow = 0.0, polarRestrictHigh = 0.0;
    int polarRestrictStatus = 0;
    bool filterEFW = false, filterWHI = false, filterStats = false, filterDataStream = false,
         filterQuality = false;
};

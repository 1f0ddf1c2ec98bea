#pragma once

// Everything one run of the synthetic-data generator needs to know, with the defaults of the
// command line. Tests and benchmarks fill a SynthConfig and call writeProducts (synth_run.h).

#include "tools/synth/plasma_model.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace synth {

// The archive products the generator can write.
enum class Product {
    Heea3d,    // C<n>_CP_TRN_3DXPH_PSD: one-sensor 3-D distribution, HEEA
    Leea3d,    // C<n>_CP_TRN_3DXPL_PSD: one-sensor 3-D distribution, LEEA
    Heea3dr,   // C<n>_CP_TRN_3DRH_PSD: reduced (summed-energy) 3-D distribution, HEEA
    Leea3dr,   // C<n>_CP_TRN_3DRL_PSD: reduced 3-D distribution, LEEA
    Pitch,     // C<n>_CP_TRN_PITCH_FULL_PSD: both sensors, pitch angle about the field
    Potential, // C<n>_CP_EFW_L3_P: probe-to-spacecraft potential
    Field,     // C<n>_CP_FGM_SPIN: spin-resolution magnetic field, GSE
    Aux,       // CL_SP_AUX: spin-axis attitude of all four spacecraft
};
inline constexpr int kProductCount = 8;

// Short product name as the command line takes it (3DXPH, 3DXPL, 3DRH, 3DRL, PITCH, EFW, FGM,
// AUX), and the archive dataset identifier for a spacecraft.
const char* productName(Product product);
bool productFromName(const QString& name, Product* product);
QString datasetId(Product product, int spacecraft);
// The sensor a distribution product holds (kSensorLeea/kSensorHeea), or -1 (both, or none).
int productSensor(Product product);
bool isReducedProduct(Product product);

// File format of the written products.
enum class OutputFormat { Cef, Cdf };

// The energy and angle grid of one sensor.
struct SensorGrid {
    int azimuths = 32;
    int polars = 12;
    int sweepMode = 3;  // 1, 2 or 3: sets the level step and the leading flyback bins
    int topLevel = 94;  // energy level of the highest real bin
    int bins = 30;      // real (non-flyback) energy bins
    int dataOrigin = 0; // Mode_DataOrigin of one-sensor files
};

// Status variables of the distribution files, in their index order.
enum StatusFlag {
    kFlagQuality = 0,
    kFlagCountStats,
    kFlagInterferenceEfw,
    kFlagInterferenceWhi,
    kFlagDatastreamErrors,
    kFlagEclipse,
    kFlagCount
};

struct SpinRange {
    int first = 0;
    int last = -1; // -1: to the end of the run
    bool contains(int spin) const { return spin >= first && (last < 0 || spin <= last); }
};

// An azimuth sector whose every value is written as the data fill value.
struct SectorFill {
    int sensor = -1; // kSensorLeea, kSensorHeea or -1 for both
    int sector = 0;
    SpinRange spins;
};

// A status flag raised on some spins.
struct FlagRaise {
    int sensor = -1;
    int flag = kFlagQuality;
    SpinRange spins;
    int value = 1;
};

// Seconds after the start of the run.
struct TimeRange {
    double from = 0.0;
    double to = 0.0;
};

struct SynthConfig {
    int spacecraft = 1;
    int64_t startMillis = 981028800000; // 2001-02-01T12:00:00.000Z
    int spins = 900;
    double spinPeriod = 4.0; // s
    std::vector<Product> products = {Product::Heea3d, Product::Leea3d, Product::Potential,
                                     Product::Field, Product::Aux};
    uint64_t seed = 1;
    OutputFormat format = OutputFormat::Cef;
    // CDF type of the time tags of the CDF form: CDF_EPOCH (31), CDF_EPOCH16 (32) or
    // CDF_TIME_TT2000 (33); the archive writes EPOCH16.
    int cdfTimeType = 31;

    SensorGrid heea{32, 12, 3, 94, 30, 0};
    SensorGrid leea{32, 12, 3, 64, 30, 0};
    int pitchPolars = 13;

    // The plasma at the start; the beam's velocity is its speed along the field relative to the
    // core (only the first component of `beam.velocity` is used: km/s along B).
    PlasmaState plasma = defaultPlasma();
    double potentialOffset = 0.0;  // V; the potential file holds offset - V
    double potentialCadence = 4.0; // s between potential samples
    std::vector<TimeRange> potentialGaps;

    double spinAxisLatitude = -86.0;  // deg, GSE
    double spinAxisLongitude = 110.0; // deg, GSE
    double attitudeDrift = 0.0;       // deg of latitude per hour
    double sunPhase = 40.0;           // sun azimuth of the first spin, deg
    double sunDrift = 0.7;            // change of the sun azimuth from spin to spin, deg
    bool rephaseVariable = false;     // write Mode_SunpulseRephaseOffset instead of Angle_SR2phi

    double variation = 0.2;          // relative amplitude of the slow changes (0: constant)
    double variationPeriod = 1800.0; // s
    double noise = 0.0;              // relative amplitude of the per-value jitter

    std::vector<SectorFill> sectorFills;
    std::vector<FlagRaise> flags;
    double dataFill = -1.0e31; // FILLVAL of the distribution data
    int digits = 5;            // significant digits of the distribution values
    double heeaOffset = 0.0;   // s added to the time tags of one-sensor HEEA files
    double leeaOffset = 0.0;   // s added to the time tags of one-sensor LEEA files

    QString truthFile;   // empty: <outDir>/<first dataset>__truth.json
    int truthStride = 1; // write the truth of every n-th spin

    static PlasmaState defaultPlasma();
};

// Checks ranges and combinations; returns an empty text when the configuration can be written,
// else the reason.
QString validateConfig(const SynthConfig& config);

} // namespace synth

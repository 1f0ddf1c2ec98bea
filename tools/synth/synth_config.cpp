/*
 * Holds the table of archive products and the checks a SynthConfig must pass before it can be
 * written. kProducts is indexed by the Product enum's value. Every lookup here (name, dataset
 * identifier, sensor, reduced flag) goes through info() and so depends on the table listing the
 * products in enum order. validateConfig tests the settings in a fixed order and returns the first
 * complaint, or an empty text. checkGrid does the per-sensor part, for HEEA and then LEEA.
 */
#include "tools/synth/synth_config.h"

#include <cmath>

namespace synth {

namespace {

// One row of the product table. sensor is kSensorHeea, kSensorLeea or -1 for products holding both
// sensors or none, and reduced marks the summed-energy forms.
struct ProductInfo {
    Product product;
    const char* name;
    const char* idPattern; // %1 = spacecraft number
    int sensor;
    bool reduced;
};

// Row i must describe Product value i, since info() indexes by the enum value without searching.
constexpr ProductInfo kProducts[kProductCount] = {
    {Product::Heea3d, "3DXPH", "C%1_CP_TRN_3DXPH_PSD", kSensorHeea, false},
    {Product::Leea3d, "3DXPL", "C%1_CP_TRN_3DXPL_PSD", kSensorLeea, false},
    {Product::Heea3dr, "3DRH", "C%1_CP_TRN_3DRH_PSD", kSensorHeea, true},
    {Product::Leea3dr, "3DRL", "C%1_CP_TRN_3DRL_PSD", kSensorLeea, true},
    {Product::Pitch, "PITCH", "C%1_CP_TRN_PITCH_FULL_PSD", -1, false},
    {Product::Potential, "EFW", "C%1_CP_EFW_L3_P", -1, false},
    {Product::Field, "FGM", "C%1_CP_FGM_SPIN", -1, false},
    {Product::Aux, "AUX", "CL_SP_AUX", -1, false},
};

const ProductInfo& info(Product product) {
    return kProducts[static_cast<int>(product)];
}

// Returns the first range problem of one sensor's grid, prefixed with the sensor's name, or an
// empty text. The simple ranges are checked first, so levelSkip only sees a sweep mode of 1..3 and
// bins is at least 1.
QString checkGrid(const SensorGrid& g, const char* name) {
    const QString who = QString::fromLatin1(name);
    if (g.azimuths < 1 || g.azimuths > 64)
        return who + QStringLiteral(" grid: azimuths must be 1..64");
    if (g.polars < 1 || g.polars > 13)
        return who + QStringLiteral(" grid: polar bins must be 1..13");
    if (g.sweepMode < 1 || g.sweepMode > 3)
        return who + QStringLiteral(" grid: sweep mode must be 1, 2 or 3");
    if (g.bins < 1 || g.bins > 120)
        return who + QStringLiteral(" grid: energy bins must be 1..120");
    if (g.topLevel < 0 || g.topLevel >= kEnergyLevelCount)
        return who + QStringLiteral(" grid: top level must be 0..%1").arg(kEnergyLevelCount - 1);
    const int step = levelSkip(g.sweepMode, 3);
    // The lowest real bin sits step*(bins-1) levels below the top and must not fall below level 0.
    // With top 94 and 30 bins, a step of 4 would reach 94 - 29*4 = -22 and fail.
    if (g.topLevel - step * (g.bins - 1) < 0)
        return who + QStringLiteral(" grid: %1 bins of step %2 below level %3 reach below level 0")
                         .arg(g.bins)
                         .arg(step)
                         .arg(g.topLevel);
    if (g.dataOrigin < 0)
        return who + QStringLiteral(" grid: data origin must not be negative");
    return {};
}

bool finite(const Vec3& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

} // namespace

const char* productName(Product product) {
    return info(product).name;
}

bool productFromName(const QString& name, Product* product) {
    for (const ProductInfo& p : kProducts) {
        // Matching ignores case, so "pitch" and "PITCH" both name Product::Pitch.
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            *product = p.product;
            return true;
        }
    }
    return false;
}

QString datasetId(Product product, int spacecraft) {
    QString id = QString::fromLatin1(info(product).idPattern);
    // Only patterns with a %1 get the spacecraft number. The AUX identifier has none and is
    // returned unchanged, because QString::arg prints a warning on text without a placeholder.
    return id.contains(QLatin1String("%1")) ? id.arg(spacecraft) : id;
}

int productSensor(Product product) {
    return info(product).sensor;
}

bool isReducedProduct(Product product) {
    return info(product).reduced;
}

PlasmaState SynthConfig::defaultPlasma() {
    PlasmaState s;
    s.core = Maxwellian{1.0, Vec3{300.0, -200.0, 100.0}, 1000.0, 800.0};
    // Density 0 turns the beam off, and validateConfig only demands positive beam temperatures
    // when the beam density is above 0.
    s.beam = Maxwellian{0.0, Vec3{0.0, 0.0, 0.0}, 200.0, 200.0};
    s.field = Vec3{5.0, -3.0, 8.0};
    s.potential = 5.0;
    s.photoDensity = 20.0;
    s.photoTemperature = 2.0;
    return s;
}

// Checks run in a fixed order and return the first failure's text. Tests are written as !(x > 0)
// and the like so that NaN fails them, where x <= 0 would let NaN through.
QString validateConfig(const SynthConfig& c) {
    if (c.spacecraft < 1 || c.spacecraft > 4)
        return QStringLiteral("spacecraft must be 1..4");
    if (c.spins < 1)
        return QStringLiteral("the number of spins must be at least 1");
    // Accepts only 31, 32 or 33, the CDF time-tag types that SynthConfig names.
    if (c.cdfTimeType < 31 || c.cdfTimeType > 33)
        return QStringLiteral("the CDF time type must be 31 (EPOCH), 32 (EPOCH16) or 33 (TT2000)");
    if (!(c.spinPeriod > 0.1 && c.spinPeriod < 100))
        return QStringLiteral("the spin period must lie between 0.1 and 100 s");
    if (c.products.empty())
        return QStringLiteral("no product to write");
    for (const auto& [grid, name] : {std::pair{&c.heea, "HEEA"}, std::pair{&c.leea, "LEEA"}}) {
        const QString e = checkGrid(*grid, name);
        if (!e.isEmpty())
            return e;
    }
    if (c.pitchPolars < 1 || c.pitchPolars > 13)
        return QStringLiteral("pitch-angle bins must be 1..13");
    const PlasmaState& p = c.plasma;
    if (!(p.core.density > 0) || !std::isfinite(p.core.density))
        return QStringLiteral("the density must be positive");
    if (!(p.core.tPara > 0) || !(p.core.tPerp > 0))
        return QStringLiteral("the temperatures must be positive");
    if (p.beam.density < 0 || (p.beam.density > 0 && (!(p.beam.tPara > 0) || !(p.beam.tPerp > 0))))
        return QStringLiteral("the beam needs a density of 0 or more and a positive temperature");
    if (!finite(p.core.velocity) || !finite(p.field) || !finite(p.beam.velocity))
        return QStringLiteral("velocity and field components must be numbers");
    // The field-aligned frame is built from the field's y and z components.
    if (std::hypot(p.field[1], p.field[2]) < 1e-6 * std::hypot(p.field[0], 1e-30))
        return QStringLiteral("the field must not lie along GSE x");
    if (p.photoDensity < 0 || !(p.photoTemperature > 0))
        return QStringLiteral("photoelectrons need a density of 0 or more and a positive "
                              "temperature");
    if (!std::isfinite(p.potential) || !std::isfinite(c.potentialOffset))
        return QStringLiteral("the potential must be a number");
    if (!(c.potentialCadence >= 0.01))
        return QStringLiteral("the potential cadence must be at least 0.01 s");
    for (const TimeRange& g : c.potentialGaps)
        if (!(g.to > g.from))
            return QStringLiteral("a potential gap must end after it begins");
    // fabs(latitude) <= 90 also fails for NaN, while the longitude only has to be finite.
    if (!(std::fabs(c.spinAxisLatitude) <= 90) || !std::isfinite(c.spinAxisLongitude))
        return QStringLiteral("the spin-axis latitude must lie in -90..90 degrees");
    if (!(c.variation >= 0 && c.variation < 1))
        return QStringLiteral("the variation must lie in 0..1");
    if (!(c.variationPeriod > 0))
        return QStringLiteral("the variation period must be positive");
    if (!(c.noise >= 0 && c.noise < 1))
        return QStringLiteral("the noise must lie in 0..1");
    if (c.digits < 1 || c.digits > 9)
        return QStringLiteral("digits must be 1..9");
    if (!(std::fabs(c.heeaOffset) < 3600) || !(std::fabs(c.leeaOffset) < 3600))
        return QStringLiteral("sensor time offsets must be below one hour");
    if (c.truthStride < 1)
        return QStringLiteral("the truth stride must be at least 1");
    // Sectors are bounded by 64, the largest azimuth count checkGrid allows, whatever the grid's
    // actual azimuth count is.
    for (const SectorFill& f : c.sectorFills)
        if (f.sector < 0 || f.sector >= 64)
            return QStringLiteral("a filled sector must be 0..63");
    // The command line already maps names through flagIndex, but configs that callers fill
    // directly are checked here.
    for (const FlagRaise& f : c.flags)
        if (f.flag < 0 || f.flag >= kFlagCount)
            return QStringLiteral("unknown status flag");
    return {};
}

} // namespace synth

// The header parts of the moments file that describe the run: its title, the potential
// correction and restricted integration settings, and one variable description per value of a
// record (time tags, mode words, moments, status words).

#include "output/cef_number_format.h"
#include "output/write_cef.h"
#include "output/write_header_meta_variable.h"
#include "vocabulary/vocabulary.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// The product part of an archive dataset identifier such as C1_CP_TRN_3DXPL: its fourth
// "_"-separated part, or nothing when it has fewer parts.
QString productPart(const QString& datasetId) {
    const QStringList parts = datasetId.split(u'_');
    return parts.size() > 3 ? parts.at(3) : QString();
}

// How a moment's description departs from the common scalar or vector key order.
enum Variation : unsigned {
    kPlain = 0,
    kValueTypeBeforeLabel = 1u << 0, // VALUE_TYPE stands before LABEL_1
    kTensorOrderUnquoted = 1u << 1,  // TENSOR_ORDER = 1, unquoted
    kPressureTensor = 1u << 2,       // order 2, SIZES 3,3, LABEL_2
    kNoSignificantDigits = 1u << 3,  // no SIGNIFICANT_DIGITS line
    kAlwaysGse = 1u << 4,            // GSE texts whatever the run's coordinate system
    kFixedFieldNameLate = 1u << 5,   // fixed FIELDNAM after LABLAXIS
    kNoFrame = 1u << 6,              // no FRAME line
    kOnlyFixedFieldName = 1u << 7,   // the fixed FIELDNAM is the last line, no computed one
};

struct MomentDescription {
    const char* name;
    bool vector;
    const char* entity;
    const char* property;
    const char* catdesc; // "%s" stands for the short coordinate-system name
    const char* units;
    const char* siConversion;
    const char* label1;   // vectors only
    const char* scaleMin; // nullptr: neither SCALEMIN nor SCALEMAX
    const char* scaleMax;
    const char* lablaxis;
    const char* fixedFieldName; // nullptr: none
    const char* suffix;         // of the computed FIELDNAM
    unsigned variation;
};

constexpr const char* kElectron = "Electron";
constexpr const char* kVelocityUnits = "km s^-1";
constexpr const char* kVelocitySi = "1.0E3>m s^-1";
constexpr const char* kFluxUnits = "microW m^-2";
constexpr const char* kFluxSi = "1.0E-6>W m^-2";
constexpr const char* kCurrentUnits = "A/m^2";
constexpr const char* kCurrentSi = "1.0>A m^-2";
constexpr const char* kVxyz = "\"Vx\", \"Vy\", \"Vz\"";
constexpr const char* kQxyz = "\"Qx\", \"Qy\", \"Qz\"";
constexpr const char* kHxyz = "\"Hx\", \"Hy\", \"Hz\"";
constexpr const char* kJxyz = "\"Jx\", \"Jy\", \"Jz\"";
constexpr const char* kXyz = "\"x\", \"y\", \"z\"";

// clang-format off
constexpr MomentDescription kDensity{"Data_Density", false, kElectron, "Number_Density", "Electron Density", "cm^-3", "1.0E6>(particles)m^-3", nullptr, "1E0", "1E2", "Ne", nullptr, ": Ne", kPlain};
constexpr MomentDescription kVelocity{"Data_Velocity", true, kElectron, "Velocity", "%s Electron Velocity", kVelocityUnits, kVelocitySi, kVxyz, "-6E2", "6E2", "Ve", nullptr, ": Ve", kPlain};
constexpr MomentDescription kVelocityPara{"Data_Velocity_ComponentParallelToMagField", true, kElectron, "Velocity", "%s Electron Velocity (para)", kVelocityUnits, kVelocitySi, kVxyz, "-6E2", "6E2", "Ve (para)", nullptr, ": Ve (para)", kPlain};
constexpr MomentDescription kVelocityPerp{"Data_Velocity_ComponentPerpendicularToMagField", true, kElectron, "Velocity", "%s Electron Velocity (perp)", kVelocityUnits, kVelocitySi, kVxyz, "-6E2", "6E2", "Ve (perp)", nullptr, ": Ve (perp)", kPlain};
constexpr MomentDescription kEnergyFlux{"Data_EnergyFlux", true, kElectron, "Particle_Energy_Flux", "%s Electron Energy Flux", kFluxUnits, kFluxSi, kQxyz, "-6E2", "6E2", "Qe", "GSE Energy Flux", ": Qe", kValueTypeBeforeLabel};
constexpr MomentDescription kEnergyFluxPara{"Data_EnergyFlux_ComponentParallelToMagField", true, kElectron, "Particle_Energy_Flux", "%s Electron Energy Flux (para)", kFluxUnits, kFluxSi, kQxyz, "-6E2", "6E2", "Qe (para)", "GSE Energy Flux (para)", ": Qe (para)", kPlain};
constexpr MomentDescription kEnergyFluxPerp{"Data_EnergyFlux_ComponentPerpendicularToMagField", true, kElectron, "Particle_Energy_Flux", "%s Electron Energy Flux (perp)", kFluxUnits, kFluxSi, kQxyz, "-6E2", "6E2", "Qe (perp)", "GSE Energy Flux (perp)", ": Qe (perp)", kPlain};
constexpr MomentDescription kHeatFlux{"Data_HeatFlux", true, kElectron, "Heat_Flux", "%s Electron Heat Flux", kFluxUnits, kFluxSi, kHxyz, "-6E2", "6E2", "He", "GSE Heat Flux", ": He", kTensorOrderUnquoted};
constexpr MomentDescription kHeatFluxPara{"Data_HeatFlux_ComponentParallelToMagField", true, kElectron, "Heat_Flux", "%s Electron Heat Flux (para)", kFluxUnits, kFluxSi, kHxyz, "-6E2", "6E2", "He (para)", "GSE Heat Flux (para)", ": He (para)", kPlain};
constexpr MomentDescription kHeatFluxPerp{"Data_HeatFlux_ComponentPerpendicularToMagField", true, kElectron, "Heat_Flux", "%s Electron Heat Flux (perp)", kFluxUnits, kFluxSi, kHxyz, "-6E2", "6E2", "He (perp)", "GSE Heat Flux (perp)", ": He (perp)", kPlain};
constexpr MomentDescription kPressure{"Data_Pressure", true, kElectron, "Pressure_Tensor", "%s Electron Pressure Tensor", "nPa", "1.0E-9>Pa", kXyz, "-6E2", "6E2", "Pe", "GSE Pressure", ": Pe", kPressureTensor};
constexpr MomentDescription kTemperature{"Data_Temperature", false, kElectron, "Temperature", "Electron Temperature", "MK", "1.0E6>K", nullptr, "0", "5", "Te", "Temperature", ": Te", kPlain};
constexpr MomentDescription kTemperaturePara{"Data_Temperature_ComponentParallelToMagField", false, kElectron, "Temperature", "Electron Temperature (para)", "MK", "1.0E6>K", nullptr, "0", "5", "Te (para)", "Para Temperature", ": Te (para)", kNoSignificantDigits};
constexpr MomentDescription kTemperaturePerp{"Data_Temperature_ComponentPerpendicularToMagField", false, kElectron, "Temperature", "Electron Temperature (perp)", "MK", "1.0E6>K", nullptr, "0", "5", "Te (perp)", "Perp Temperature", ": Te (perp)", kNoSignificantDigits};
constexpr MomentDescription kCurrent{"Data_Current", true, kElectron, "Current", "%s Electron Current", kCurrentUnits, kCurrentSi, kJxyz, nullptr, nullptr, "Je", nullptr, ": Je", kPlain};
constexpr MomentDescription kCurrentPara{"Data_Current_ComponentParallelToMagField", true, kElectron, "Current", "%s Electron Current (para)", kCurrentUnits, kCurrentSi, kJxyz, nullptr, nullptr, "Je (para)", nullptr, ": Je (para)", kPlain};
constexpr MomentDescription kCurrentPerp{"Data_Current_ComponentPerpendicularToMagField", true, kElectron, "Current", "%s Electron Current (perp)", kCurrentUnits, kCurrentSi, kJxyz, nullptr, nullptr, "Je (perp)", nullptr, ": Je (perp)", kPlain};
constexpr MomentDescription kMagField{"Data_MagField", true, "Magnetic Field", "Vector", "GSE Magnetic Field Vector", "nT", "1.0E-9>T", kVxyz, "-1E2", "1E2", "B", "Magnetic Field", ": B", kAlwaysGse | kFixedFieldNameLate};
constexpr MomentDescription kPotential{"Data_Potential", false, "Instrument", "Probe_Potential", "Spin-averaged Spacecraft potential", "eV", "1>eV", nullptr, "0", "80", "Sc pot", "Spacecraft Potential (spin-averaged)", nullptr, kNoFrame | kOnlyFixedFieldName};
// clang-format on

// A polar limit is a bin number: the fractional part is cut off (toward zero).
QString binNumberText(double limit) {
    constexpr double kLargest = 2147483647.0;
    const double bin =
        std::isfinite(limit) ? std::clamp(std::trunc(limit), -kLargest, kLargest) : 0.0;
    return QString::number(static_cast<long long>(bin)) + QStringLiteral(" (bin number)");
}

struct CoordinateTexts {
    QString system; // COORDINATE_SYSTEM
    QString frame;  // FRAME of a vector
    QString shortName;
};

void writeMoment(WriteHeaderMetaVariable& v, const MomentDescription& d, const CoordinateTexts& run,
                 const QString& fieldNameComp) {
    const auto has = [&d](Variation flag) { return (d.variation & flag) != 0; };
    const CoordinateTexts gse{QStringLiteral("GSE>Geocentric Solar Ecliptic"),
                              QStringLiteral("vector>gse_xyz"), QStringLiteral("GSE")};
    const CoordinateTexts& coords = has(kAlwaysGse) ? gse : run;
    const QString name = text(d.name);

    v.start(name);
    v.paramQ(QStringLiteral("PARAMETER_TYPE"), QStringLiteral("Data"));
    v.paramQ(QStringLiteral("ENTITY"), text(d.entity));
    v.paramQ(QStringLiteral("PROPERTY"), text(d.property));
    v.paramQ(QStringLiteral("CATDESC"),
             text(d.catdesc).replace(QStringLiteral("%s"), coords.shortName));
    v.paramQ(QStringLiteral("UNITS"), text(d.units));
    v.paramQ(QStringLiteral("SI_CONVERSION"), text(d.siConversion));
    if (d.vector) {
        if (has(kPressureTensor))
            v.param(QStringLiteral("TENSOR_ORDER"), QStringLiteral("2"));
        else if (has(kTensorOrderUnquoted))
            v.param(QStringLiteral("TENSOR_ORDER"), QStringLiteral("1"));
        else
            v.paramQ(QStringLiteral("TENSOR_ORDER"), QStringLiteral("1"));
        v.paramQ(QStringLiteral("COORDINATE_SYSTEM"), coords.system);
        v.paramQ(QStringLiteral("FRAME"), coords.frame);
        v.param(QStringLiteral("REPRESENTATION_1"), text(kXyz));
        v.param(QStringLiteral("SIZES"),
                has(kPressureTensor) ? QStringLiteral("3,3") : QStringLiteral("3"));
        v.param(QStringLiteral("DEPEND_0"), QStringLiteral("time_tags"));
        if (has(kValueTypeBeforeLabel))
            v.param(QStringLiteral("VALUE_TYPE"), QStringLiteral("FLOAT"));
        v.param(QStringLiteral("LABEL_1"), text(d.label1));
        if (has(kPressureTensor))
            v.param(QStringLiteral("LABEL_2"), text(kXyz));
        if (!has(kValueTypeBeforeLabel))
            v.param(QStringLiteral("VALUE_TYPE"), QStringLiteral("FLOAT"));
    } else {
        if (!has(kNoFrame))
            v.paramQ(QStringLiteral("FRAME"), QStringLiteral("scalar>na"));
        v.param(QStringLiteral("SIZES"), QStringLiteral("1"));
        v.param(QStringLiteral("DEPEND_0"), QStringLiteral("time_tags"));
        v.param(QStringLiteral("VALUE_TYPE"), QStringLiteral("FLOAT"));
    }
    if (!has(kNoSignificantDigits))
        v.param(QStringLiteral("SIGNIFICANT_DIGITS"), QStringLiteral("8"));
    v.param(QStringLiteral("FILLVAL"), QStringLiteral("-3.4E38"));
    v.param(QStringLiteral("QUALITY"), QStringLiteral("0"));
    const bool fixedInPlace =
        d.fixedFieldName != nullptr && !has(kFixedFieldNameLate) && !has(kOnlyFixedFieldName);
    if (fixedInPlace)
        v.paramQ(QStringLiteral("FIELDNAM"), text(d.fixedFieldName));
    if (d.scaleMin != nullptr) {
        v.param(QStringLiteral("SCALEMIN"), text(d.scaleMin));
        v.param(QStringLiteral("SCALEMAX"), text(d.scaleMax));
    }
    v.paramQ(QStringLiteral("SCALETYP"), QStringLiteral("Linear"));
    v.paramQ(QStringLiteral("DISPLAYTYPE"), QStringLiteral("Time_Series"));
    v.paramQ(QStringLiteral("LABLAXIS"), text(d.lablaxis));
    if (has(kOnlyFixedFieldName)) {
        v.paramQ(QStringLiteral("FIELDNAM"), text(d.fixedFieldName));
    } else {
        if (has(kFixedFieldNameLate))
            v.paramQ(QStringLiteral("FIELDNAM"), text(d.fixedFieldName));
        v.paramQ(QStringLiteral("FIELDNAM"), fieldNameComp + QLatin1String(d.suffix));
    }
    v.end(name);
}

struct ModeDescription {
    const char* name;
    const char* catdesc;
    const char* fieldName;
    const char* lablaxis;
};

// clang-format off
constexpr ModeDescription kModes[] = {
    {"Mode_Sensor", "TORAN Sensor from which Data is collected (0 = HEEA, 1 = LEEA, 2 = Both)", "Sensor (0=HEEA,1=LEEA,2=Both)", "Sensor"},
    {"Mode_SweepMode_HEEA", "HEEA Sweep Mode (0 = Off/Fixed, 1 = LAR, 2 = HAR, 3 = MAR)", "Sweep Mode HEEA", "Sweep Mode HEEA"},
    {"Mode_SweepMode_LEEA", "LEEA Sweep Mode (0 = Off/Fixed, 1 = LAR, 2 = HAR, 3 = MAR)", "Sweep Mode LEEA", "Sweep Mode LEEA"},
    {"Mode_TopRegionSensor", "Sensor used for Top Energy Region (0 = HEEA, 1 = LEEA, 2 = average)", "Sensor (top region)", "Sensor (top region)"},
    {"Mode_OverlapRegionSensor", "Sensor used for Overlap Energy Region (0 = HEEA, 1 = LEEA, 2 = average)", "Sensor (overlap region)", "Sensor (overlap region)"},
    {"Mode_BottomRegionSensor", "Sensor used for Bottom Energy Region (0 = HEEA, 1 = LEEA, 2 = average)", "Sensor (bottom region)", "Sensor (bottom region)"},
};

struct StatusDescription {
    const char* name;
    const char* description;
};

constexpr StatusDescription kStatusWords[] = {
    {"Status_Quality_HEEA", "HEEA Status: Quality"},
    {"Status_CountStats_HEEA", "HEEA Status: Count Statistics"},
    {"Status_DatastreamErrors_HEEA", "HEEA Status: Datastream Errors"},
    {"Status_Quality_LEEA", "LEEA Status: Quality"},
    {"Status_CountStats_LEEA", "LEEA Status: Count Statistics"},
    {"Status_DatastreamErrors_LEEA", "LEEA Status: Datastream Errors"},
    {"Status_Eclipse", "Status: Eclipse"},
    {"Status_InterferenceFromEFW", "Status: Interference from EFW"},
    {"Status_InterferenceFromWHI", "Status: Interference from WHI"},
};
// clang-format on

} // namespace

int WriteCef::writeMetaMomentsSetup(const QString& id1, const QString& id2, int sensorCombination) {
    const bool have1 = !id1.isEmpty();
    const bool have2 = !id2.isEmpty();
    QString spacecraft;
    QString product;
    if (have1 || have2) {
        const QString& spacecraftSource = have1 ? id1 : id2;
        spacecraft = spacecraftSource.left(2) + u' ';
        if (have1 && have2)
            product = productPart(id1) + QStringLiteral(" + ") + productPart(id2);
        else
            product = productPart(have1 ? id1 : id2);
    }
    const QString sensor = sensorCombinationToStr(sensorCombination);

    QString title = spacecraft + QStringLiteral("TORAN ") + sensor + QStringLiteral(" [") +
                    product + QStringLiteral("] Moments");
    fieldNameComp_ = sensor + QStringLiteral(" [") + product + u']';
    // A pitch-angle product carries both sensors already combined at 2-s resolution.
    for (const char* pitchProduct : {"PITCH_FULL", "PITCH_3D"}) {
        if (id1.contains(QLatin1String(pitchProduct), Qt::CaseSensitive)) {
            fieldNameComp_ =
                QStringLiteral("2-sec Moments (from ") + QLatin1String(pitchProduct) + u')';
            title = QStringLiteral("TORAN ") + fieldNameComp_;
            break;
        }
    }
    quotedBlock("DATASET_TITLE", title);
    return status();
}

int WriteCef::writeMetaSetupPotential(double offset1, double offset2, int offset2_units,
                                      bool usePotential) {
    if (!usePotential) {
        quotedBlock("SC_POTENTIAL_CORRECTION", QStringLiteral("OFF"));
        return status();
    }
    quotedBlock("SC_POTENTIAL_CORRECTION", QStringLiteral("ON"));
    wideQuotedBlock("SC_POTENTIAL_OFFSET", generalText(offset1) + QStringLiteral(" eV"));
    // The low-energy cut-off offset is counted either in eV or in energy bins.
    quotedBlock("SC_POTENTIAL_LOW_ENERGY_CUTOFF_OFFSET",
                generalText(offset2) +
                    (offset2_units != 0 ? QStringLiteral(" eV") : QStringLiteral(" bins")));
    return status();
}

int WriteCef::writeMetaSetupRestrInt(int enStatus, int enType, int enScpType, double enLow,
                                     double enHigh, int plStatus, double plLow, double plHigh) {
    if (enStatus == 0) {
        quotedBlock("RESTR_ENERGY_INT", QStringLiteral("OFF"));
    } else if (enStatus == 1) {
        quotedBlock("RESTR_ENERGY_INT", QStringLiteral("ON"));
        quotedBlock("RESTR_ENERGY_EN_SCP", enScpType != 0
                                               ? QStringLiteral("POTENTIAL_CORRECTED")
                                               : QStringLiteral("NO_POTENTIAL_CORRECTION"));
        quotedBlock("RESTR_ENERGY_TYPE",
                    enType != 0 ? QStringLiteral("INTERPOLATED") : QStringLiteral("NORMAL"));
        wideQuotedBlock("RESTR_ENERGY_LOW", generalText(enLow) + QStringLiteral(" eV"));
        wideQuotedBlock("RESTR_ENERGY_HIGH", generalText(enHigh) + QStringLiteral(" eV"));
    }
    if (plStatus == 0) {
        quotedBlock("RESTR_POLAR_INT", QStringLiteral("OFF"));
    } else if (plStatus == 1) {
        quotedBlock("RESTR_POLAR_INT", QStringLiteral("ON"));
        wideQuotedBlock("RESTR_POLAR_LOW", binNumberText(plLow));
        wideQuotedBlock("RESTR_POLAR_HIGH", binNumberText(plHigh));
    }
    return status();
}

int WriteCef::writeTimeTagsMeta() {
    struct TimeTag {
        const char* name;
        const char* catdesc;
        bool centre;
        const char* lablaxis;
    };
    const TimeTag tags[] = {
        {"time_tags", "Epoch Time of TORAN data record (for one TORAN spin)", true, "Data Epoch"},
        {"time_tags_DeltaLower", "Actual Lower Epoch Edge = time_tags - time_tags_DeltaLower",
         false, "Data Epoch Lower Delta"},
        {"time_tags_DeltaUpper", "Actual Upper Epoch Edge = time_tags + time_tags_DeltaUpper",
         false, "Data Epoch Upper Delta"},
    };
    WriteHeaderMetaVariable v(&sink_);
    for (const TimeTag& tag : tags) {
        const QString name = text(tag.name);
        v.start(name);
        v.paramQ(QStringLiteral("PARAMETER_TYPE"), QStringLiteral("Support_Data"));
        v.paramQ(QStringLiteral("CATDESC"), text(tag.catdesc));
        v.paramQ(QStringLiteral("UNITS"), QStringLiteral("s"));
        v.paramQ(QStringLiteral("SI_CONVERSION"), QStringLiteral("1.0>s"));
        v.param(QStringLiteral("SIZES"), QStringLiteral("1"));
        if (tag.centre) {
            v.paramQ(QStringLiteral("DELTA_PLUS"), QStringLiteral("time_tags_DeltaUpper"));
            v.paramQ(QStringLiteral("DELTA_MINUS"), QStringLiteral("time_tags_DeltaLower"));
        }
        v.param(QStringLiteral("VALUE_TYPE"),
                tag.centre ? QStringLiteral("ISO_TIME") : QStringLiteral("FLOAT"));
        v.param(QStringLiteral("SIGNIFICANT_DIGITS"),
                tag.centre ? QStringLiteral("24") : QStringLiteral("4"));
        v.param(QStringLiteral("FILLVAL"),
                tag.centre ? QStringLiteral("9999-12-31T23:59:59.999Z") : QStringLiteral("-1"));
        v.paramQ(QStringLiteral("LABLAXIS"), text(tag.lablaxis));
        v.end(name);
    }
    return status();
}

int WriteCef::writeUsefulInfoHeader() {
    WriteHeaderMetaVariable v(&sink_);
    for (const ModeDescription& mode : kModes) {
        const QString name = text(mode.name);
        v.start(name);
        v.paramQ(QStringLiteral("PARAMETER_TYPE"), QStringLiteral("Support_Data"));
        v.paramQ(QStringLiteral("CATDESC"), text(mode.catdesc));
        v.paramQ(QStringLiteral("UNITS"), QStringLiteral("Unitless"));
        v.paramQ(QStringLiteral("SI_CONVERSION"), QStringLiteral("1>unitless"));
        v.paramQ(QStringLiteral("FRAME"), QStringLiteral("scalar>na"));
        v.param(QStringLiteral("SIZES"), QStringLiteral("1"));
        v.param(QStringLiteral("DEPEND_0"), QStringLiteral("time_tags"));
        v.param(QStringLiteral("VALUE_TYPE"), QStringLiteral("INT"));
        v.param(QStringLiteral("SIGNIFICANT_DIGITS"), QStringLiteral("1"));
        v.param(QStringLiteral("FILLVAL"), QStringLiteral("-1"));
        v.param(QStringLiteral("QUALITY"), QStringLiteral("0"));
        v.paramQ(QStringLiteral("FIELDNAM"), text(mode.fieldName));
        v.paramQ(QStringLiteral("LABLAXIS"), text(mode.lablaxis));
        v.param(QStringLiteral("SCALEMIN"), QStringLiteral("0"));
        v.param(QStringLiteral("SCALEMAX"), QStringLiteral("2"));
        v.paramQ(QStringLiteral("SCALETYP"), QStringLiteral("Linear"));
        if (&mode != &kModes[0])
            v.paramQ(QStringLiteral("DISPLAYTYPE"), QStringLiteral("Time_Series"));
        v.end(name);
    }
    return status();
}

int WriteCef::writeMetaStatusVariables() {
    WriteHeaderMetaVariable v(&sink_);
    for (const StatusDescription& word : kStatusWords) {
        const QString name = text(word.name);
        const QString description = text(word.description);
        v.start(name);
        v.param(QStringLiteral("VALUE_TYPE"), QStringLiteral("INT"));
        v.paramQ(QStringLiteral("PARAMETER_TYPE"), QStringLiteral("Support_Data"));
        v.paramQ(QStringLiteral("CATDESC"), description);
        v.paramQ(QStringLiteral("UNITS"), QStringLiteral("Unitless"));
        v.paramQ(QStringLiteral("SI_CONVERSION"), QStringLiteral("1>unitless"));
        v.paramQ(QStringLiteral("FRAME"), QStringLiteral("scalar>na"));
        v.param(QStringLiteral("SIZES"), QStringLiteral("1"));
        v.param(QStringLiteral("SIGNIFICANT_DIGITS"), QStringLiteral("3"));
        v.param(QStringLiteral("FILLVAL"), QStringLiteral("-1"));
        v.param(QStringLiteral("QUALITY"), QStringLiteral("0"));
        v.param(QStringLiteral("SCALEMIN"), QStringLiteral("0"));
        v.param(QStringLiteral("SCALEMAX"), QStringLiteral("255"));
        if (name == QLatin1String("Status_Quality_LEEA"))
            v.param(QStringLiteral("SCALETYP"), QStringLiteral("Linear"));
        else
            v.paramQ(QStringLiteral("SCALETYP"), QStringLiteral("Linear"));
        v.paramQ(QStringLiteral("DISPLAYTYPE"), QStringLiteral("Time_Series"));
        v.paramQ(QStringLiteral("DEPEND_0"), QStringLiteral("time_tags"));
        v.paramQ(QStringLiteral("LABLAXIS"), description);
        v.paramQ(QStringLiteral("FIELDNAM"), description);
        v.end(name);
    }
    return status();
}

#define TORAN_MOMENT_WRITER(method, description)                                                   \
    int WriteCef::method() {                                                                       \
        WriteHeaderMetaVariable v(&sink_);                                                         \
        writeMoment(v, description, {str_CS_, str_F_, str_C_}, fieldNameComp_);                    \
        return status();                                                                           \
    }

TORAN_MOMENT_WRITER(writeDensityMeta, kDensity)
TORAN_MOMENT_WRITER(writeVelocityMeta, kVelocity)
TORAN_MOMENT_WRITER(writeVelocityParaMeta, kVelocityPara)
TORAN_MOMENT_WRITER(writeVelocityPerpMeta, kVelocityPerp)
TORAN_MOMENT_WRITER(writeEnergyFluxMeta, kEnergyFlux)
TORAN_MOMENT_WRITER(writeEnergyFluxParaMeta, kEnergyFluxPara)
TORAN_MOMENT_WRITER(writeEnergyFluxPerpMeta, kEnergyFluxPerp)
TORAN_MOMENT_WRITER(writeHeatFluxMeta, kHeatFlux)
TORAN_MOMENT_WRITER(writeHeatFluxParaMeta, kHeatFluxPara)
TORAN_MOMENT_WRITER(writeHeatFluxPerpMeta, kHeatFluxPerp)
TORAN_MOMENT_WRITER(writePressureMeta, kPressure)
TORAN_MOMENT_WRITER(writeTempMeta, kTemperature)
TORAN_MOMENT_WRITER(writeTempParaMeta, kTemperaturePara)
TORAN_MOMENT_WRITER(writeTempPerpMeta, kTemperaturePerp)
TORAN_MOMENT_WRITER(writeCurrentMeta, kCurrent)
TORAN_MOMENT_WRITER(writeCurrentParaMeta, kCurrentPara)
TORAN_MOMENT_WRITER(writeCurrentPerpMeta, kCurrentPerp)
TORAN_MOMENT_WRITER(writeMagFieldMeta, kMagField)
TORAN_MOMENT_WRITER(writePotentialMeta, kPotential)

#undef TORAN_MOMENT_WRITER

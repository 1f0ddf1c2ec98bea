// The header parts of the moments file that describe the run: its title, the potential
// correction and restricted integration settings, and one variable description per value of a
// record (time tags, mode words, moments, status words).

#include "output/cef_number_format.h"
#include "output/moment_descriptions.h"
#include "output/moments_title.h"
#include "output/write_cef.h"
#include "output/write_header_meta_variable.h"
#include "vocabulary/vocabulary.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

using namespace moment_text;

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// A polar limit is a bin number: the fractional part is cut off (toward zero).
QString binNumberText(double limit) {
    // A polar limit is turned into whole bins this way: a finite limit is truncated and clamped to
    // ±2147483647 before the cast, and NaN or an infinity gives bin 0. For example, 3.9 gives "3
    // (bin number)" and -3.7 gives "-3 (bin number)".
    constexpr double kLargest = 2147483647.0;
    const double bin =
        std::isfinite(limit) ? std::clamp(std::trunc(limit), -kLargest, kLargest) : 0.0;
    return QString::number(static_cast<long long>(bin)) + QStringLiteral(" (bin number)");
}

// The three texts a vector description needs. The moment writers fill one from the run's
// coordinate system (str_CS_, str_F_, str_C_ of WriteCef), and writeMoment has a fixed GSE set.
struct CoordinateTexts {
    QString system; // COORDINATE_SYSTEM
    QString frame;  // FRAME of a vector
    QString shortName;
};

// Writes one moment's variable block. The parameters come from its MomentDescription, and the flag
// bits in d.variation choose the order and quoting of some keys. fieldNameComp is the prefix set
// by writeMetaMomentsSetup; if that has not run, it is empty and the computed FIELDNAM is the bare
// suffix. The statuses returned by v are ignored, and the caller's WriteCef::status() reports any
// write error.
void writeMoment(WriteHeaderMetaVariable& v, const MomentDescription& d, const CoordinateTexts& run,
                 const QString& fieldNameComp) {
    const auto has = [&d](MomentVariation flag) { return (d.variation & flag) != 0; };
    const CoordinateTexts gse{QStringLiteral("GSE>Geocentric Solar Ecliptic"),
                              QStringLiteral("vector>gse_xyz"), QStringLiteral("GSE")};
    // A description flagged kAlwaysGse is written with the GSE texts whatever coordinate system
    // the run uses.
    const CoordinateTexts& coords = has(kAlwaysGse) ? gse : run;
    const QString name = text(d.name);

    v.start(name);
    v.paramQ(QStringLiteral("PARAMETER_TYPE"), QStringLiteral("Data"));
    v.paramQ(QStringLiteral("ENTITY"), text(d.entity));
    v.paramQ(QStringLiteral("PROPERTY"), text(d.property));
    // Every "%s" in the CATDESC text is replaced by the short name of the chosen coordinates, e.g.
    // "GSE".
    v.paramQ(QStringLiteral("CATDESC"),
             text(d.catdesc).replace(QStringLiteral("%s"), coords.shortName));
    v.paramQ(QStringLiteral("UNITS"), text(d.units));
    v.paramQ(QStringLiteral("SI_CONVERSION"), text(d.siConversion));
    // Vector or tensor: three components, or 3 by 3 when kPressureTensor is set, described in the
    // chosen coordinate system.
    if (d.vector) {
        // TENSOR_ORDER is unquoted 2 for the pressure tensor. It is unquoted 1 with
        // kTensorOrderUnquoted, and quoted "1" otherwise.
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
        // VALUE_TYPE is written exactly once. It comes before LABEL_1 when kValueTypeBeforeLabel
        // is set, and after LABEL_1 (and LABEL_2) otherwise.
        if (has(kValueTypeBeforeLabel))
            v.param(QStringLiteral("VALUE_TYPE"), QStringLiteral("FLOAT"));
        v.param(QStringLiteral("LABEL_1"), text(d.label1));
        if (has(kPressureTensor))
            v.param(QStringLiteral("LABEL_2"), text(kXyz));
        if (!has(kValueTypeBeforeLabel))
            v.param(QStringLiteral("VALUE_TYPE"), QStringLiteral("FLOAT"));
    } else {
        // Scalar: FRAME is skipped only with kNoFrame. SIZES, DEPEND_0 and VALUE_TYPE are always
        // written.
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
    // The fixed field name is written at this point only when it exists and neither
    // kFixedFieldNameLate nor kOnlyFixedFieldName asks for it later. In that case the block ends
    // with a second, computed FIELDNAM.
    const bool fixedInPlace =
        d.fixedFieldName != nullptr && !has(kFixedFieldNameLate) && !has(kOnlyFixedFieldName);
    if (fixedInPlace)
        v.paramQ(QStringLiteral("FIELDNAM"), text(d.fixedFieldName));
    // SCALEMIN and SCALEMAX are written as a pair, keyed on scaleMin alone, so a description that
    // sets one must set both.
    if (d.scaleMin != nullptr) {
        v.param(QStringLiteral("SCALEMIN"), text(d.scaleMin));
        v.param(QStringLiteral("SCALEMAX"), text(d.scaleMax));
    }
    v.paramQ(QStringLiteral("SCALETYP"), QStringLiteral("Linear"));
    v.paramQ(QStringLiteral("DISPLAYTYPE"), QStringLiteral("Time_Series"));
    v.paramQ(QStringLiteral("LABLAXIS"), text(d.lablaxis));
    // With kOnlyFixedFieldName the fixed name is the only FIELDNAM. Otherwise the computed name
    // (prefix followed directly by the suffix, with no separator added) is written, after the
    // fixed name when kFixedFieldNameLate is set.
    if (has(kOnlyFixedFieldName)) {
        v.paramQ(QStringLiteral("FIELDNAM"), text(d.fixedFieldName));
    } else {
        if (has(kFixedFieldNameLate))
            v.paramQ(QStringLiteral("FIELDNAM"), text(d.fixedFieldName));
        v.paramQ(QStringLiteral("FIELDNAM"), fieldNameComp + QLatin1String(d.suffix));
    }
    v.end(name);
}

} // namespace

// Must run before the moment writers, because they read fieldNameComp_ set here. The title and
// prefix come from momentsTitle.
int WriteCef::writeMetaMomentsSetup(const QString& id1, const QString& id2, int sensorCombination) {
    const MomentsTitle t = momentsTitle(id1, id2, sensorCombination);
    fieldNameComp_ = t.fieldNamePrefix;
    quotedBlock("DATASET_TITLE", t.title);
    return status();
}

// With the correction off, only the OFF block is written. With it on, three blocks follow: ON, the
// potential offset in eV, and the low-energy cut-off offset.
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

// Each status selects OFF at 0, or ON with its settings at 1. Any other value writes no block for
// that restriction, so the energy and polar parts are independent. Energy limits are written in
// eV. Polar limits go through binNumberText, so 12.8 becomes "12 (bin number)".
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

// Three support variables: time_tags, an ISO_TIME centre whose DELTA_PLUS and DELTA_MINUS name the
// two others. The two deltas are FLOAT seconds with fill value -1.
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
    // One variable writer on sink_ is reused for all three blocks, since each block is closed by
    // end() before the next start().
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
    // One INT support variable per entry of kModes, in table order, each scaled 0 to 2.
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
        // The first mode, detected by address, gets no DISPLAYTYPE. Every later mode gets
        // "Time_Series".
        if (&mode != &kModes[0])
            v.paramQ(QStringLiteral("DISPLAYTYPE"), QStringLiteral("Time_Series"));
        v.end(name);
    }
    return status();
}

int WriteCef::writeMetaStatusVariables() {
    WriteHeaderMetaVariable v(&sink_);
    // One block per status word. The description text serves as CATDESC, LABLAXIS and FIELDNAM
    // alike. Unlike the moment and mode blocks, VALUE_TYPE comes first and DEPEND_0 is quoted.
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
        // The quoting of SCALETYP depends on the name: Status_Quality_LEEA gets it unquoted, and
        // every other word gets it quoted.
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

// Defines one WriteCef method per moment. Each passes the run's coordinate texts in the field
// order of CoordinateTexts (system, frame, short name) and the current field-name prefix. The
// method reports the writer's status.
#define TORAN_MOMENT_WRITER(method, description)                                                   \
    int WriteCef::method() {                                                                       \
        WriteHeaderMetaVariable v(&sink_);                                                         \
        writeMoment(v, description, {str_CS_, str_F_, str_C_}, fieldNameComp_);                    \
        return status();                                                                           \
    }

// The order of these definitions does not decide the order of the blocks in the file; the order in
// which the caller invokes the methods does.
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

/*
 * Writes the moments records as a CDF. open() creates the file through the stream writer and hands
 * the run to describeMomentsRun. It then defines every variable with its ISTP attributes and
 * begins the record section. writeRecord() puts one value per defined variable for each record,
 * and close() commits the file. The variable numbers from defineVariables are kept in epoch_,
 * lower_, upper_, modes_, moments_ and status_, and writeRecord uses them in the same order; a
 * moment that is not selected keeps -1 and is skipped on both sides. Calls go open, then
 * writeRecord as often as needed, then close.
 */
#include "output/write_moments_cdf.h"

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_types.h"
#include "output/moments_cdf_globals.h"
#include "output/moments_title.h"
#include "vocabulary/vocabulary.h"

#include <cmath>
#include <limits>

using namespace moment_text;

namespace {

// Stored as FILLVAL of every moment variable, and written by writeRecord in place of any value of
// magnitude 3e38 or more. It fits a REAL4, whose largest magnitude is about 3.4e38.
constexpr double kMomentFill = -3.4e38; // as in the CEF file
// Lies below VALIDMIN 0 of every mode and status word, so it cannot be read as a valid value.
constexpr int kStatusFillValue = -1;    // mode and status words: unknown
// Every component label is cut or padded to this many characters, the element length the label
// variables are defined with.
constexpr std::size_t kLabelLength = 16;

// The description tables hold Latin-1 C strings; each goes through here on its way into an
// attribute.
QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// "\"Vx\", \"Vy\", \"Vz\"" -> Vx, Vy, Vz
QStringList components(const char* quotedList) {
    QStringList parts;
    // Splits on commas, drops every double quote and trims spaces; a text with no comma gives a
    // single element.
    for (QString part : text(quotedList).split(u',')) {
        part.remove(u'"');
        parts << part.trimmed();
    }
    return parts;
}

// The widest values a loader should accept as data; the display range is SCALEMIN/SCALEMAX.
struct ValidRange {
    double min, max;
};
// Chooses by the property name: for example Temperature gives 0..1e4, and any property not named
// here gets -1e9..1e9.
ValidRange validRange(const MomentDescription& d) {
    const QString property = text(d.property);
    if (property == QLatin1String("Number_Density"))
        return {0.0, 1e6};
    if (property == QLatin1String("Temperature"))
        return {0.0, 1e4};
    if (property == QLatin1String("Probe_Potential"))
        return {-1e4, 1e4};
    return {-1e9, 1e9};
}

} // namespace

int WriteMomentsCdf::open(const QString& name, const MomentsCdfRun& run) {
    // Nothing has been started when create fails, so there is nothing to discard yet.
    if (out_.create(name) != kStatusOk)
        return kStatusFail;
    // The result is not checked here.
    describeMomentsRun(&out_, run);
    // Once the file exists, a failed definition or record start discards it, so no partial CDF is
    // kept.
    if (defineVariables(run) != kStatusOk || out_.beginRecords() != kStatusOk) {
        out_.discard();
        return kStatusFail;
    }
    return kStatusOk;
}

// Defines the variables in the order each record carries them: Epoch, the two half-widths, the six
// mode words, rep_xyz and the label variables, each selected moment, then the nine status words.
// Attribute writes are not checked one by one; the writer's error state is read once at the end.
int WriteMomentsCdf::defineVariables(const MomentsCdfRun& run) {
    CdfStreamWriter& w = out_;
    // Moments use the run's frame unless their description carries kAlwaysGse.
    const MomentsCoordinates runFrame = momentsCoordinates(run.coordinateSystem);
    const MomentsCoordinates gse = momentsCoordinates(kCoordGSE);
    const auto attr = [&w](int v, const char* name, const QString& value) {
        w.addVariableEntry(v, text(name), value);
    };
    // A numeric attribute of the given CDF type holding one value; integer values such as
    // kStatusFillValue pass through as double.
    const auto number = [&w](int v, const char* name, int type, double value) {
        w.addVariableEntry(v, text(name), type, std::vector<double>{value});
    };
    // Gives every variable here the same four attributes; UNITS is left out when units is empty,
    // as for the metadata variables.
    const auto describe = [&](int v, const QString& fieldName, const QString& catdesc,
                              const char* varType, const QString& units) {
        attr(v, "FIELDNAM", fieldName);
        attr(v, "CATDESC", catdesc);
        attr(v, "VAR_TYPE", text(varType));
        if (!units.isEmpty())
            attr(v, "UNITS", units);
    };

    // A TT2000 scalar. true is passed for each per-record variable here, and false for rep_xyz and
    // the label variables, which get one fixed record.
    epoch_ = w.defineVariable(QStringLiteral("Epoch"), cdf::kTimeTT2000, {}, true);
    describe(epoch_, QStringLiteral("Epoch"),
             QStringLiteral("Centre time of the TORAN data record (one spin)"), "support_data",
             QStringLiteral("ns"));
    attr(epoch_, "LABLAXIS", QStringLiteral("Epoch"));
    // These names must match the ones given to halfWidth below.
    attr(epoch_, "DELTA_MINUS_VAR", QStringLiteral("time_tags_DeltaLower"));
    attr(epoch_, "DELTA_PLUS_VAR", QStringLiteral("time_tags_DeltaUpper"));
    attr(epoch_, "TIME_BASE", QStringLiteral("J2000"));
    attr(epoch_, "TIME_SCALE", QStringLiteral("Terrestrial Time"));
    attr(epoch_, "REFERENCE_POSITION", QStringLiteral("Rotating Earth Geoid"));
    attr(epoch_, "SI_conversion", QStringLiteral("1.0e-9>s"));
    // The smallest int64 is the fill. writeRecord starts each time from this same value, so an
    // unparsed time tag is written as the fill.
    w.addVariableEntry(epoch_, QStringLiteral("FILLVAL"), cdf::kTimeTT2000,
                       std::vector<int64_t>{std::numeric_limits<int64_t>::min()});
    // Valid times run from the start of 1990 to the start of 2100.
    w.addVariableEntry(epoch_, QStringLiteral("VALIDMIN"), cdf::kTimeTT2000,
                       std::vector<int64_t>{cdf::computeTT2000(1990, 1, 1, 0, 0, 0, 0)});
    w.addVariableEntry(epoch_, QStringLiteral("VALIDMAX"), cdf::kTimeTT2000,
                       std::vector<int64_t>{cdf::computeTT2000(2100, 1, 1, 0, 0, 0, 0)});

    // Defines one REAL4 half-width in seconds, valid from 0 to 3600 with -1 as fill, and returns
    // its variable number.
    const auto halfWidth = [&](const char* name, const char* catdesc, const char* label) {
        const int v = w.defineVariable(text(name), cdf::kReal4, {}, true);
        describe(v, text(label), text(catdesc), "support_data", QStringLiteral("s"));
        attr(v, "DEPEND_0", QStringLiteral("Epoch"));
        attr(v, "LABLAXIS", text(label));
        attr(v, "DISPLAY_TYPE", QStringLiteral("time_series"));
        attr(v, "FORMAT", QStringLiteral("F8.3"));
        number(v, "FILLVAL", cdf::kReal4, -1.0);
        number(v, "VALIDMIN", cdf::kReal4, 0.0);
        number(v, "VALIDMAX", cdf::kReal4, 3600.0);
        return v;
    };
    lower_ =
        halfWidth("time_tags_DeltaLower", "Actual Lower Epoch Edge = Epoch - time_tags_DeltaLower",
                  "Data Epoch Lower Delta");
    upper_ =
        halfWidth("time_tags_DeltaUpper", "Actual Upper Epoch Edge = Epoch + time_tags_DeltaUpper",
                  "Data Epoch Upper Delta");

    // Defines one INT4 support word, valid from 0 to validMax. Both the mode words and the status
    // words are defined through it.
    const auto word = [&](const char* name, const char* catdesc, const char* fieldName,
                          const char* lablaxis, int validMax) {
        const int v = w.defineVariable(text(name), cdf::kInt4, {}, true);
        describe(v, text(fieldName), text(catdesc), "support_data", QStringLiteral("Unitless"));
        attr(v, "DEPEND_0", QStringLiteral("Epoch"));
        attr(v, "LABLAXIS", text(lablaxis));
        attr(v, "DISPLAY_TYPE", QStringLiteral("time_series"));
        attr(v, "FORMAT", QStringLiteral("I3"));
        number(v, "FILLVAL", cdf::kInt4, kStatusFillValue);
        number(v, "VALIDMIN", cdf::kInt4, 0);
        number(v, "VALIDMAX", cdf::kInt4, validMax);
        return v;
    };
    // The entries of kModes line up by index with MomentsCdfRecord::modes.
    for (int i = 0; i < 6; ++i) {
        const ModeDescription& m = kModes[i];
        // Sweep modes run to 3 (MAR); the sensor words to 2.
        modes_[i] = word(m.name, m.catdesc, m.fieldName, m.lablaxis, (i == 1 || i == 2) ? 3 : 2);
    }

    // The component labels a vector or tensor points at, frame included.
    const auto labels = [&](const QString& name, const QStringList& parts, const QString& frame) {
        // A CHAR array with one kLabelLength-character element per part. For example parts Vx, Vy,
        // Vz with frame GSE give "Vx GSE" padded to 16 characters, three times, 48 bytes in all.
        const int v =
            w.defineVariable(name, cdf::kChar, {int(parts.size())}, false, int(kLabelLength));
        describe(v, name, QStringLiteral("Component labels"), "metadata", QString());
        QByteArray bytes;
        for (const QString& part : parts) {
            // Long labels are cut so that every element keeps the same width; the next line pads
            // short ones with spaces.
            QByteArray one = (part + u' ' + frame).toLatin1().left(int(kLabelLength));
            one.append(QByteArray(int(kLabelLength) - one.size(), ' '));
            bytes += one;
        }
        w.setFixedRecord(v, bytes.constData());
        // Returns the name, so the caller can pass it straight into LABL_PTR_1 or LABL_PTR_2.
        return name;
    };
    const QStringList xyz{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    // Three one-character elements x, y, z, which every vector and tensor points at through
    // REPRESENTATION_1 and REPRESENTATION_2.
    const int representation =
        w.defineVariable(QStringLiteral("rep_xyz"), cdf::kChar, {3}, false, 1);
    describe(representation, QStringLiteral("rep_xyz"),
             QStringLiteral("Representation of vector components"), "metadata", QString());
    w.setFixedRecord(representation, "xyz");

    // Joined with a description's suffix to form its FIELDNAM.
    const QString fieldNamePrefix =
        momentsTitle(run.datasetId1, run.datasetId2, run.sensorCombination).fieldNamePrefix;
    for (int m = 0; m < kMomentCount; ++m) {
        // -1 marks an unselected moment for writeRecord. Every slot is reset, so slots from an
        // earlier open do not carry over.
        moments_[m] = -1;
        if (!run.selected[m])
            continue;
        const MomentDescription& d = *kMomentsInRecordOrder[m];
        // A pressure tensor is 3x3, another vector 3, and a scalar has no dimensions.
        const bool tensor = (d.variation & kPressureTensor) != 0;
        const MomentsCoordinates& frame = (d.variation & kAlwaysGse) != 0 ? gse : runFrame;
        const QString name = text(d.name);
        std::vector<int> dims;
        if (d.vector)
            dims = tensor ? std::vector<int>{3, 3} : std::vector<int>{3};
        const int v = w.defineVariable(name, cdf::kReal4, dims, true);
        moments_[m] = v;
        const QString fieldName = d.suffix != nullptr ? fieldNamePrefix + QLatin1String(d.suffix)
                                                      : text(d.fixedFieldName);
        // Any %s in the description becomes the frame's short name.
        describe(v, fieldName, text(d.catdesc).replace(QStringLiteral("%s"), frame.shortName),
                 "data", text(d.units));
        attr(v, "DEPEND_0", QStringLiteral("Epoch"));
        attr(v, "LABLAXIS", text(d.lablaxis));
        attr(v, "DISPLAY_TYPE", QStringLiteral("time_series"));
        attr(v, "FORMAT", QStringLiteral("E12.5"));
        attr(v, "SI_conversion", text(d.siConversion));
        attr(v, "SCALETYP", QStringLiteral("linear"));
        number(v, "FILLVAL", cdf::kReal4, kMomentFill);
        const ValidRange range = validRange(d);
        number(v, "VALIDMIN", cdf::kReal4, range.min);
        number(v, "VALIDMAX", cdf::kReal4, range.max);
        // A display range is added only when the description has one; it is read from its text.
        if (d.scaleMin != nullptr) {
            number(v, "SCALEMIN", cdf::kReal4, text(d.scaleMin).toDouble());
            number(v, "SCALEMAX", cdf::kReal4, text(d.scaleMax).toDouble());
        }
        if (d.vector) {
            attr(v, "COORDINATE_SYSTEM", frame.shortName);
            attr(v, "REPRESENTATION_1", QStringLiteral("rep_xyz"));
            attr(v, "TENSOR_ORDER", tensor ? QStringLiteral("2") : QStringLiteral("1"));
            // A tensor labels both axes x, y, z. A vector takes its labels from label1.
            const QStringList parts = tensor ? xyz : components(d.label1);
            attr(v, "LABL_PTR_1", labels(name + QStringLiteral("_LABL_1"), parts, frame.shortName));
            if (tensor) {
                attr(v, "REPRESENTATION_2", QStringLiteral("rep_xyz"));
                attr(v, "LABL_PTR_2",
                     labels(name + QStringLiteral("_LABL_2"), xyz, frame.shortName));
            }
        }
    }

    // The entries of kStatusWords line up by index with MomentsCdfRecord::status. Each description
    // serves as field name, CATDESC and axis label, with values 0 to 255.
    for (int i = 0; i < 9; ++i) {
        const StatusDescription& s = kStatusWords[i];
        status_[i] = word(s.name, s.description, s.description, s.description, 255);
    }
    // This one check covers every define and attribute call above.
    return w.hasError() ? kStatusFail : kStatusOk;
}

// Puts the values in the order the variables were defined, taking each from the matching field of
// the record and skipping moments_ entries of -1. The writer's error state is read once at the
// end.
int WriteMomentsCdf::writeRecord(const MomentsCdfRecord& r) {
    int64_t tt2000 = std::numeric_limits<int64_t>::min();
    cdf::isoToTT2000(r.timeTag, &tt2000); // a text that names no time stays the fill
    out_.putRecord(epoch_, &tt2000);
    out_.putRecord(lower_, &r.lowerHalfWidth);
    out_.putRecord(upper_, &r.upperHalfWidth);
    for (int i = 0; i < 6; ++i)
        out_.putRecord(modes_[i], &r.modes[i]);
    for (int m = 0; m < kMomentCount; ++m) {
        if (moments_[m] < 0)
            continue;
        float values[9];
        // All nine values of the row are converted, whatever the variable's shape.
        for (int k = 0; k < 9; ++k)
            values[k] =
                std::fabs(r.moments[m][k]) >= 3e38 ? float(kMomentFill) : float(r.moments[m][k]);
        out_.putRecord(moments_[m], values);
    }
    for (int i = 0; i < 9; ++i)
        out_.putRecord(status_[i], &r.status[i]);
    return out_.hasError() ? kStatusFail : kStatusOk;
}

int WriteMomentsCdf::close() {
    // commit's status is returned as it is.
    return out_.commit();
}

/*
 * Converts a CEF file to CDF by reading it back with ReadFile and writing it again with CdfWriter,
 * in three stages. First come global entries from the header, then one zVariable per reader
 * variable with its attributes and FILLVAL, then every record, variable by variable. The Column
 * table built in the second stage carries each variable's CDF number, reader type code and value
 * count into the third. Time texts pass through epochOf to CDF_EPOCH milliseconds and then
 * encodeTime into `timeType`. `error` must point to a string; each failure writes the reason there
 * and returns kStatusFail at once.
 */
#include "tools/synth/cdf_conversion.h"
#include "tools/synth/synth_time.h"

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_writer.h"
#include "input/read_file.h"
#include "vocabulary/status_codes.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace synth {

namespace {

// CDF_EPOCH counts milliseconds from 0000-01-01T00:00:00.
constexpr double kEpochOf1970 = 62167219200000.0;

// parseIsoTime gives milliseconds from 1970, shifted here to the CDF_EPOCH origin; e.g.
// 1970-01-01T00:00:00 gives 62167219200000. An unparseable text gives -1e31.
double epochOf(const QString& isoTime) {
    int64_t ms = 0;
    return parseIsoTime(isoTime.toStdString(), &ms) ? double(ms) + kEpochOf1970 : -1.0e31;
}

// TT2000 nanoseconds of a CDF_EPOCH time (whole milliseconds).
int64_t tt2000Of(double epochMs) {
    // Splits the epoch into calendar fields and recombines them as TT2000; picosecond / 1000
    // passes the sub-second part as nanoseconds.
    const cdf::DateTime t = cdf::breakdownEpoch(epochMs);
    return cdf::computeTT2000(t.year, t.month, t.day, t.hour, t.minute, t.second,
                              t.picosecond / 1000);
}

// One time tag in the stored time type; returns its bytes.
std::size_t encodeTime(int timeType, double epochMs, uint8_t* out) {
    // Example: 1234.5 ms gives seconds 1 and picoseconds 234.5e9. floor keeps the picoseconds
    // non-negative for negative epochs too. The caller's buffer must hold 16 bytes.
    if (timeType == cdf::kEpoch16) {
        // Seconds since 0000-01-01 and picoseconds within the second.
        const double seconds = std::floor(epochMs / 1000.0);
        const double picoseconds = (epochMs - seconds * 1000.0) * 1.0e9;
        std::memcpy(out, &seconds, 8);
        std::memcpy(out + 8, &picoseconds, 8);
        return 16;
    }
    if (timeType == cdf::kTimeTT2000) {
        const int64_t tt = tt2000Of(epochMs);
        std::memcpy(out, &tt, 8);
        return 8;
    }
    // CDF_EPOCH is the millisecond double itself.
    std::memcpy(out, &epochMs, 8);
    return 8;
}

// Per reader variable. A type code other than 0, 1 or 3 is written as REAL4.
struct Column {
    int cdfVariable = -1;
    int type = 0; // reader type code: 0 time, 1 int, 2 float, 3 double
    int count = 1;
};

} // namespace

int convertCefToCdf(const QString& cefPath, const QString& cdfPath, int timeType, QString* error) {
    ReadFile in;
    // The || stops at a failed open before readHeader is tried.
    if (in.open(cefPath) != kStatusOk || in.readHeader() != kStatusOk) {
        *error = QStringLiteral("cannot read back ") + cefPath;
        return kStatusFail;
    }
    CdfWriter out;
    if (out.create(cdfPath) != kStatusOk) {
        *error = QStringLiteral("cannot create ") + cdfPath;
        return kStatusFail;
    }
    const QString datasetId = in.getDATASET_ID();
    out.addGlobalEntry(QStringLiteral("DATASET_ID"), datasetId);
    // The dataset id also serves as Logical_source.
    out.addGlobalEntry(QStringLiteral("Logical_source"), datasetId);
    // The CEF reader keeps the blank after each header token; archive CDF texts have none.
    out.addGlobalEntry(QStringLiteral("DATASET_TITLE"), in.getDATASET_TITLE().trimmed());
    out.addGlobalEntry(QStringLiteral("OBSERVATORY"),
                       in.getGlobalAttr(QStringLiteral("OBSERVATORY")).trimmed());
    out.addGlobalEntry(QStringLiteral("EXPERIMENT"),
                       in.getGlobalAttr(QStringLiteral("EXPERIMENT")).trimmed());
    // The span as archive CDF files carry it, a pair of times (here CDF_EPOCH): start of the
    // first record's interval to end of the last, as in the CEF header.
    out.addGlobalEntry(QStringLiteral("FILE_TIME_SPAN"), cdf::kEpoch,
                       {epochOf(in.getTimeBegin().trimmed()), epochOf(in.getTimeEnd().trimmed())});

    std::vector<Column> columns(std::size_t(in.getNumVariables()));
    for (int i = 0; i < in.getNumVariables(); ++i) {
        Column& col = columns[std::size_t(i)];
        col.type = in.getVariableType(i);
        // At least 1, so scalar variables still get a one-value buffer.
        col.count = std::max(1, in.getValueCount(i));
        std::vector<int> dims;
        for (int d = 0; d < in.getVariableDimension(i); ++d)
            dims.push_back(in.getVariableSize(i, d));
        // A single dimension of size 1 becomes a scalar with no dimensions, while {3} stays {3}.
        if (dims.size() == 1 && dims[0] == 1)
            dims.clear();
        const int cdfType = col.type == 0   ? timeType
                            : col.type == 1 ? cdf::kInt4
                            : col.type == 3 ? cdf::kReal8
                                            : cdf::kReal4;
        col.cdfVariable = out.defineVariable(in.getVariableName(i), cdfType, dims, true);
        if (col.cdfVariable < 0) {
            *error = QStringLiteral("cannot define ") + in.getVariableName(i);
            return kStatusFail;
        }
        // Only these attributes are copied, and empty values and the literal "NULL" are dropped.
        for (const char* attr : {"UNITS", "PARAMETER_TYPE", "PROPERTY", "FIELDNAM", "LABLAXIS",
                                 "DEPEND_0", "DELTA_PLUS", "DELTA_MINUS", "SI_CONVERSION"}) {
            const QString value = in.getVariableAttr(i, QLatin1String(attr));
            if (!value.isEmpty() && value != QLatin1String("NULL"))
                out.addVariableEntry(col.cdfVariable, QLatin1String(attr), value);
        }
        QString sizes;
        for (std::size_t d = 0; d < dims.size(); ++d)
            sizes += (d ? QStringLiteral(",") : QString()) + QString::number(dims[d]);
        out.addVariableEntry(col.cdfVariable, QStringLiteral("SIZES"),
                             sizes.isEmpty() ? QStringLiteral("1") : sizes);
        const QString fillText = in.getVariableAttr(i, QStringLiteral("FILLVAL"));
        // For times, FILLVAL is parsed as an ISO time; for other variables, the reader's numeric
        // fill is used. An empty FILLVAL text then overrides this with -1 for integers and -1e31
        // for the rest.
        double fill = col.type == 0 ? epochOf(fillText) : in.getVariableFill(i);
        if (fillText.isEmpty())
            fill = col.type == 1 ? -1.0 : -1.0e31;
        // The writer takes TT2000 numbers as doubles: whole milliseconds of years up to 9999
        // are exact there. An EPOCH16 time goes without FILLVAL (the writer stores no EPOCH16
        // entries); the reader then types it from its own data type.
        if (col.type == 0 && cdfType == cdf::kTimeTT2000)
            fill = double(tt2000Of(fill));
        if (cdfType != cdf::kEpoch16)
            out.addVariableEntry(col.cdfVariable, QStringLiteral("FILLVAL"), cdfType, {fill});
    }

    // The buffers are reused for every record, and assign resizes and zeroes them for each
    // variable.
    std::vector<double> epochs;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<double> doubles;
    // Each record appends exactly one record to every CDF variable, so all variables end up with
    // the same record count.
    while (in.readRecord(true) == kStatusOk) {
        for (int i = 0; i < in.getNumVariables(); ++i) {
            const Column& col = columns[std::size_t(i)];
            int status = kStatusOk;
            if (col.type == 0) {
                QString text;
                status = in.getDataEpoch(i, &text);
                uint8_t time[16];
                // Encoding runs even after a failed read, but its bytes are appended only when the
                // read succeeded.
                encodeTime(timeType, epochOf(text), time);
                status = status == kStatusOk ? out.appendRecords(col.cdfVariable, time, 1) : status;
            } else if (col.type == 1) {
                ints.assign(std::size_t(col.count), 0);
                status = in.getDataValue(i, ints.data());
                status = status == kStatusOk ? out.appendRecords(col.cdfVariable, ints.data(), 1)
                                             : status;
            } else if (col.type == 3) {
                doubles.assign(std::size_t(col.count), 0.0);
                status = in.getDataValue(i, doubles.data());
                status = status == kStatusOk ? out.appendRecords(col.cdfVariable, doubles.data(), 1)
                                             : status;
            } else {
                floats.assign(std::size_t(col.count), 0.0f);
                status = in.getDataValue(i, floats.data());
                status = status == kStatusOk ? out.appendRecords(col.cdfVariable, floats.data(), 1)
                                             : status;
            }
            if (status != kStatusOk) {
                *error = QStringLiteral("cannot convert ") + in.getVariableName(i) +
                         QStringLiteral(" of ") + cefPath;
                return kStatusFail;
            }
        }
    }
    // The writer lays out the file when it closes, so a failure there is reported through its own
    // errorString.
    in.close();
    if (out.close() != kStatusOk) {
        *error = out.errorString();
        return kStatusFail;
    }
    return kStatusOk;
}

} // namespace synth

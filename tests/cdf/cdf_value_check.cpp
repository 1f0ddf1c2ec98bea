/*
 * Checks values that jcdf printed as text against the raw bytes of the same CDF entries, decoded
 * here. sameEntry takes one printed entry: text entries are compared as strings, and other entries
 * are split at ", " with each piece matched by sameValue against the bytes at its index times the
 * type size. sameValue decodes each data type and allows for known disagreements: fill epochs,
 * pre-1972 TT2000 drift, Java's spellings of special numbers and last-bit rounding of doubles.
 * jcdfTypeName turns a type code into a type name, with "?" for any other code.
 */
#include "cdf/cdf_value_check.h"

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_value.h"

#include <cmath>
#include <cstring>

namespace toran::test {

QString jcdfTypeName(int dataType) {
    switch (dataType) {
    case cdf::kInt1:
        return QStringLiteral("INT1");
    case cdf::kInt2:
        return QStringLiteral("INT2");
    case cdf::kInt4:
        return QStringLiteral("INT4");
    case cdf::kInt8:
        return QStringLiteral("INT8");
    case cdf::kUInt1:
        return QStringLiteral("UINT1");
    case cdf::kUInt2:
        return QStringLiteral("UINT2");
    case cdf::kUInt4:
        return QStringLiteral("UINT4");
    case cdf::kReal4:
        return QStringLiteral("REAL4");
    case cdf::kReal8:
        return QStringLiteral("REAL8");
    case cdf::kEpoch:
        return QStringLiteral("EPOCH");
    case cdf::kEpoch16:
        return QStringLiteral("EPOCH16");
    case cdf::kTimeTT2000:
        return QStringLiteral("TIME_TT2000");
    case cdf::kByte:
        return QStringLiteral("BYTE");
    case cdf::kFloat:
        return QStringLiteral("FLOAT");
    case cdf::kDouble:
        return QStringLiteral("DOUBLE");
    case cdf::kChar:
        return QStringLiteral("CHAR");
    case cdf::kUChar:
        return QStringLiteral("UCHAR");
    default:
        return QStringLiteral("?");
    }
}

// An empty string gives one empty piece, not an empty list.
QStringList splitValues(const QString& printed) {
    return printed.split(QStringLiteral(", "));
}

namespace {
// memcpy reads a T from any byte position in native byte order without alignment concerns.
template <typename T> T load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Reads fixed columns of YYYY-MM-DDTHH:MM:SS.fffffffff: e.g. 2001-02-03T04:05:06.123456789 gives
// 2001, 2, 3, 4, 5, 6 and 123456789. Text shorter than 29 characters gives 0.
int64_t tt2000OfText(const QString& t) {
    if (t.size() < 29)
        return 0;
    return cdf::computeTT2000(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt(),
                              t.mid(11, 2).toInt(), t.mid(14, 2).toInt(), t.mid(17, 2).toInt(),
                              t.mid(20, 9).toLongLong());
}

double javaNumber(const QString& text, bool* ok) {
    if (text == QLatin1String("NaN")) {
        *ok = true;
        return std::nan("");
    }
    if (text == QLatin1String("Infinity") || text == QLatin1String("-Infinity")) {
        *ok = true;
        return text.startsWith(QLatin1Char('-')) ? -INFINITY : INFINITY;
    }
    return text.toDouble(ok);
}
} // namespace

bool sameValue(int dataType, const QString& printed, const uint8_t* p) {
    bool ok = false;
    switch (dataType) {
    case cdf::kEpoch: {
        // Instants outside years 0 to 9999 (fill values such as -1e31) have no calendar text
        // both readers agree on.
        const double v = load<double>(p);
        // Written as a negated test so that NaN also counts as out of range.
        if (!(v >= 0.0 && v < 3.155e14))
            return true;
        return printed == cdf::isoText(cdf::breakdownEpoch(v), 3);
    }
    case cdf::kEpoch16:
        return printed ==
               cdf::isoText(cdf::breakdownEpoch16(load<double>(p), load<double>(p + 8)), 12);
    case cdf::kTimeTT2000: {
        const int64_t v = load<int64_t>(p);
        // TT2000 counts nanoseconds, so the allowed gap of 2000000 is 2 ms.
        if (printed == cdf::isoText(cdf::breakdownTT2000(v), 9))
            return true;
        // Before 1972 UTC drifted against TAI; jcdf rounds that drift to whole milliseconds.
        return v < cdf::computeTT2000(1972, 1, 1, 0, 0, 0, 0) &&
               std::llabs(tt2000OfText(printed) - v) < 2000000;
    }
    case cdf::kReal4:
    case cdf::kFloat: {
        const double v = javaNumber(printed, &ok);
        const float mine = load<float>(p);
        // The printed value is narrowed to float before comparing, so any decimal that rounds back
        // to the stored float matches. Two NaNs count as equal.
        return ok && (float(v) == mine || (std::isnan(v) && std::isnan(mine)));
    }
    case cdf::kReal8:
    case cdf::kDouble: {
        const double v = javaNumber(printed, &ok);
        const double mine = load<double>(p);
        // A relative gap of 4e-16 is allowed: for a stored 1.0, printed values within 4e-16 of it
        // match, while a stored 0 must match exactly.
        return ok && (v == mine || std::fabs(v - mine) <= 4e-16 * std::fabs(mine) ||
                      (std::isnan(v) && std::isnan(mine)));
    }
    case cdf::kUInt4:
        // Parsed as unsigned, so values above INT32_MAX compare as the same number.
        return printed.toULongLong(&ok) == load<uint32_t>(p) && ok;
    case cdf::kInt8:
        return printed.toLongLong(&ok) == load<int64_t>(p) && ok;
    default: {
        // Other integer types go through valueAsDouble and are compared after truncation to a
        // whole number.
        const double mine = cdf::valueAsDouble(dataType, p);
        return ok = true, printed.toLongLong(&ok) == qlonglong(mine) && ok;
    }
    }
}

bool sameEntry(const cdf::Entry& entry, const QString& printed) {
    if (entry.isText()) {
        QString text = printed;
        // Trailing NUL characters in the printed text are dropped before comparing.
        while (text.endsWith(QChar(0)))
            text.chop(1);
        return text == entry.text();
    }
    const QStringList pieces = splitValues(printed);
    // A different value count fails at once. Otherwise piece i is checked at byte offset i times
    // the type size, e.g. offsets 0, 8 and 16 for three REAL8 values.
    if (pieces.size() != entry.valueCount())
        return false;
    const std::size_t unit = cdf::typeSize(entry.dataType);
    for (int i = 0; i < pieces.size(); ++i)
        if (!sameValue(entry.dataType, pieces[i], entry.bytes.data() + std::size_t(i) * unit))
            return false;
    return true;
}

} // namespace toran::test

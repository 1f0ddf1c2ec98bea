/*
 * Reads one value of a CDF data type from bytes already in host byte order, either as a double or
 * as display text, and builds each type's default pad bytes. Integers widen into double, EPOCH16
 * reads only its first double, and numbers become text through std::to_chars in its shortest
 * round-trip form.
 */
#include "cdf/cdf_value.h"

#include "cdf/cdf_types.h"

#include <charconv>
#include <cstring>

namespace cdf {

namespace {
// memcpy lets `p` be unaligned; the bytes are taken in host order, so any swapping must already be
// done.
template <typename T> double load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return static_cast<double>(v);
}

template <typename T> void store(std::vector<uint8_t>& out, T v) {
    out.resize(sizeof v);
    std::memcpy(out.data(), &v, sizeof v);
}
} // namespace

// Unknown types give 0.0; INT8 and TT2000 values beyond 2^53 lose precision in the double.
double valueAsDouble(int dataType, const uint8_t* p) {
    switch (dataType) {
    case kInt1:
    case kByte:
        return load<int8_t>(p);
    case kUInt1:
    case kChar:
    case kUChar:
        return load<uint8_t>(p);
    case kInt2:
        return load<int16_t>(p);
    case kUInt2:
        return load<uint16_t>(p);
    case kInt4:
        return load<int32_t>(p);
    case kUInt4:
        return load<uint32_t>(p);
    case kInt8:
    case kTimeTT2000:
        return load<int64_t>(p);
    case kReal4:
    case kFloat:
        return load<float>(p);
    case kReal8:
    case kDouble:
    case kEpoch:
    case kEpoch16:
        return load<double>(p);
    default:
        return 0.0;
    }
}

// An unknown type gives an empty vector; a CHAR pad is numElems spaces, or a single space when
// numElems is 0 or less.
std::vector<uint8_t> defaultPad(int dataType, int numElems) {
    std::vector<uint8_t> pad;
    switch (dataType) {
    case kInt1:
    case kByte:
        store<int8_t>(pad, -127);
        break;
    case kUInt1:
        store<uint8_t>(pad, 254);
        break;
    case kInt2:
        store<int16_t>(pad, -32767);
        break;
    case kUInt2:
        store<uint16_t>(pad, 65534);
        break;
    case kInt4:
        store<int32_t>(pad, -2147483647);
        break;
    case kUInt4:
        store<uint32_t>(pad, 4294967294u);
        break;
    case kInt8:
        store<int64_t>(pad, -9223372036854775807LL);
        break;
    case kTimeTT2000:
        // 0000-01-01T00:00:00.000000000
        store<int64_t>(pad, -9223372036854775807LL);
        break;
    case kReal4:
    case kFloat:
        store<float>(pad, -1.0e30f);
        break;
    case kReal8:
    case kDouble:
        store<double>(pad, -1.0e30);
        break;
    case kEpoch:
        store<double>(pad, 0.0);
        break;
    case kEpoch16:
        pad.assign(16, 0);
        break;
    case kChar:
    case kUChar:
        pad.assign(numElems > 0 ? std::size_t(numElems) : 1, uint8_t(' '));
        break;
    default:
        break;
    }
    return pad;
}

QString shortestText(double value) {
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same value.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// Rounds at float precision, so 0.1f prints as 0.1 rather than the digits of its double widening.
QString shortestText(float value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

QString valueText(int dataType, const uint8_t* p) {
    switch (dataType) {
    case kReal4:
    case kFloat: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return shortestText(v);
    }
    case kReal8:
    case kDouble:
    case kEpoch:
    case kEpoch16:
        return shortestText(valueAsDouble(dataType, p));
    case kInt8:
    // Printed from int64 directly so that values beyond 2^53 keep every digit.
    case kTimeTT2000: {
        int64_t v;
        std::memcpy(&v, p, sizeof v);
        return QString::number(qlonglong(v));
    }
    case kChar:
    case kUChar:
        return QString(QLatin1Char(char(*p)));
    default:
        // The remaining integer types fit a double exactly and are printed in decimal.
        return QString::number(qlonglong(valueAsDouble(dataType, p)));
    }
}

} // namespace cdf

#pragma once

// Locale-free conversion of one CEF value text (a byte range of the record) to a number. A text
// that does not convert gives 0, as the archive readers always did; blanks inside a value are
// ignored (a padded or split number still converts).

#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace cef {

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A leading '+' is legal in CEF numbers but not for from_chars.
inline const char* skipPlus(const char* b, const char* e) {
    return (b < e && *b == '+') ? b + 1 : b;
}

// Copies the text without blanks into `buf` (at most `cap` bytes); the new end, or nullptr when
// the compacted text does not fit.
inline char* compactInto(const char* b, const char* e, char* buf, std::size_t cap) {
    char* out = buf;
    for (; b < e; ++b) {
        if (isBlank(*b))
            continue;
        if (static_cast<std::size_t>(out - buf) == cap)
            return nullptr;
        *out++ = *b;
    }
    return out;
}

template <typename Real> bool parseRealExact(const char* b, const char* e, Real& value) {
    b = skipPlus(b, e);
    const auto r = fast_float::from_chars(b, e, value);
    return r.ec == std::errc() && r.ptr == e;
}

// Floating-point conversion of the value text; 0 when it does not convert.
template <typename Real> Real toReal(const char* b, const char* e) {
    Real value = 0;
    if (parseRealExact(b, e, value))
        return value;
    char buf[64];
    char* end = compactInto(b, e, buf, sizeof buf);
    if (end != nullptr && parseRealExact<Real>(buf, end, value))
        return value;
    return 0;
}

inline bool parseIntExact(const char* b, const char* e, int& value) {
    b = skipPlus(b, e);
    const auto r = std::from_chars(b, e, value, 10);
    return r.ec == std::errc() && r.ptr == e;
}

// Integer conversion of the value text. A whole number written with a decimal point or an
// exponent (1.0, 3e0) still converts; anything else, or a number outside the int range, gives 0.
inline int toInt(const char* b, const char* e) {
    int value = 0;
    if (parseIntExact(b, e, value))
        return value;
    char buf[64];
    char* end = compactInto(b, e, buf, sizeof buf);
    if (end == nullptr)
        return 0;
    if (parseIntExact(buf, end, value))
        return value;
    double real = 0;
    if (!parseRealExact(buf, end, real) || !std::isfinite(real))
        return 0;
    if (real < static_cast<double>(std::numeric_limits<int>::min()) ||
        real > static_cast<double>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(real);
}

} // namespace cef

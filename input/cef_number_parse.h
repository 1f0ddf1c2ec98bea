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
#include <type_traits>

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

// Plain decimal numbers as the archive writes them (-1.234e-25): up to 19 significant digits
// and a decimal exponent within +-60, scaled in double precision and then rounded to float.
// The double result is within 2 ulp of the exact value, so the float is the correctly rounded
// one except for decimals within 2^-51 (relative) of a rounding boundary between two floats.
// False for anything else (the caller then takes the exact parser).
[[gnu::always_inline]] inline bool parseFloatQuick(const char* p, const char* e, float& value) {
    static constexpr double kPow10[] = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25,
        1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38,
        1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47, 1e48, 1e49, 1e50, 1e51,
        1e52, 1e53, 1e54, 1e55, 1e56, 1e57, 1e58, 1e59, 1e60};
    bool negative = false;
    if (p < e && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    uint64_t mantissa = 0;
    const char* digitsStart = p;
    for (; p < e && static_cast<unsigned>(*p - '0') < 10; ++p)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    int digits = static_cast<int>(p - digitsStart);
    int exponent = 0;
    if (p < e && *p == '.') {
        const char* fractionStart = ++p;
        for (; p < e && static_cast<unsigned>(*p - '0') < 10; ++p)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        exponent = -static_cast<int>(p - fractionStart);
        digits -= exponent;
    }
    // More digits than a 64-bit mantissa holds go to the exact parser.
    if (digits == 0 || digits > 19)
        return false;
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < e && (*p == '-' || *p == '+')) {
            negativeExponent = *p == '-';
            ++p;
        }
        int written = 0;
        int n = 0;
        for (; p < e && static_cast<unsigned>(*p - '0') < 10 && n < 4; ++p, ++n)
            written = written * 10 + (*p - '0');
        if (n == 0)
            return false;
        exponent += negativeExponent ? -written : written;
    }
    if (p != e || exponent < -60 || exponent > 60)
        return false;
    static constexpr double kPow10Negative[] = {
        1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12,
        1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22, 1e-23, 1e-24, 1e-25,
        1e-26, 1e-27, 1e-28, 1e-29, 1e-30, 1e-31, 1e-32, 1e-33, 1e-34, 1e-35, 1e-36, 1e-37, 1e-38,
        1e-39, 1e-40, 1e-41, 1e-42, 1e-43, 1e-44, 1e-45, 1e-46, 1e-47, 1e-48, 1e-49, 1e-50, 1e-51,
        1e-52, 1e-53, 1e-54, 1e-55, 1e-56, 1e-57, 1e-58, 1e-59, 1e-60};
    // Both tables hold the correctly rounded powers: one rounding there and one in the product.
    double v = static_cast<double>(mantissa);
    v *= exponent < 0 ? kPow10Negative[-exponent] : kPow10[exponent];
    value = static_cast<float>(negative ? -v : v);
    return true;
}

// Floating-point conversion of the value text; 0 when it does not convert.
template <typename Real> [[gnu::always_inline]] inline Real toReal(const char* b, const char* e) {
    Real value = 0;
    if constexpr (std::is_same_v<Real, float>) {
        if (parseFloatQuick(b, e, value))
            return value;
    }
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

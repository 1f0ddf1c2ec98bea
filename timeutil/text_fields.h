#pragma once

// Reading fixed-position number fields of time texts, the same way for 8-bit and UTF-16 texts,
// without the C library's locale-dependent conversions.

#include <QStringView>
#include <cstdint>
#include <string_view>

namespace timeutil_detail {

// Character code at position i, or -1 past the end.
inline int codeAt(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : -1;
}
inline int codeAt(QStringView text, std::size_t i) {
    return i < static_cast<std::size_t>(text.size()) ? text[static_cast<qsizetype>(i)].unicode()
                                                     : -1;
}
inline bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
inline bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The integer at the start of the field [start, start + count), read like a plain decimal
// conversion: leading blanks, an optional sign, then digits up to the first other character.
// No digits give 0.
template <class Text> int leadingInt(Text text, std::size_t start, std::size_t count) {
    std::size_t i = start;
    const std::size_t end = start + count;
    while (i < end && isBlank(codeAt(text, i)))
        ++i;
    bool negative = false;
    if (i < end && (codeAt(text, i) == '+' || codeAt(text, i) == '-')) {
        negative = codeAt(text, i) == '-';
        ++i;
    }
    int value = 0;
    for (; i < end && isDigit(codeAt(text, i)); ++i)
        value = value * 10 + (codeAt(text, i) - '0');
    return negative ? -value : value;
}

// The decimal number (digits, optionally a point and more digits) at the start of the field
// [start, start + count), read like a plain decimal conversion. No digits give 0.
template <class Text> double leadingDecimal(Text text, std::size_t start, std::size_t count) {
    std::size_t i = start;
    const std::size_t end = start + count;
    while (i < end && isBlank(codeAt(text, i)))
        ++i;
    bool negative = false;
    if (i < end && (codeAt(text, i) == '+' || codeAt(text, i) == '-')) {
        negative = codeAt(text, i) == '-';
        ++i;
    }
    // Field widths are small (at most a few characters), so the digits fit a 64-bit integer and
    // one division gives the correctly rounded value.
    std::int64_t mantissa = 0;
    std::int64_t scale = 1;
    for (; i < end && isDigit(codeAt(text, i)); ++i)
        mantissa = mantissa * 10 + (codeAt(text, i) - '0');
    if (i < end && codeAt(text, i) == '.') {
        for (++i; i < end && isDigit(codeAt(text, i)) && scale < 1000000000000000LL; ++i) {
            mantissa = mantissa * 10 + (codeAt(text, i) - '0');
            scale *= 10;
        }
    }
    const double value = static_cast<double>(mantissa) / static_cast<double>(scale);
    return negative ? -value : value;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (valid for any int year).
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);
// Days in a month of a year (month 1..12).
int daysInMonth(int year, int month);

} // namespace timeutil_detail

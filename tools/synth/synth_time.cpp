/*
 * Converts between milliseconds since 1970-01-01 and archive time texts. parseIsoTime checks the
 * fixed layout and field ranges, converts the date with daysFromCivil, and rejects it unless
 * civilFromDays gives the same date back. The formatters split an instant with toCivil and write
 * zero-padded fixed-width fields with put.
 */
#include "tools/synth/synth_time.h"

namespace synth {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Counts the year from March so the leap day falls last; January and February belong to the
    // previous year.
    y -= m <= 2;
    // Floors toward minus infinity for negative years, since C++ division truncates toward zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil: day 0 gives 1970-01-01.
void civilFromDays(int64_t z, int64_t* y, int* m, int* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *d = int(doy - (153 * mp + 2) / 5 + 1);
    *m = int(mp < 10 ? mp + 3 : mp - 9);
    *y = yoe + era * 400 + (*m <= 2);
}

// Reads exactly count digits at pos; false on a short text or a non-digit, leaving value
// untouched.
bool digits(std::string_view text, size_t pos, size_t count, int* value) {
    if (pos + count > text.size())
        return false;
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

// Writes right to left as exactly width digits, padding with zeros and dropping higher digits; 7
// with width 2 gives 07.
char* put(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

struct Civil {
    int64_t year;
    int month, day, hour, minute, second, milli;
};

// Floors rather than truncates: -1 gives day -1 and rest 86399999, that is
// 1969-12-31T23:59:59.999.
Civil toCivil(int64_t millis) {
    int64_t days = millis / 86400000;
    int64_t rest = millis % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    Civil c{};
    civilFromDays(days, &c.year, &c.month, &c.day);
    c.hour = int(rest / 3600000);
    c.minute = int(rest / 60000 % 60);
    c.second = int(rest / 1000 % 60);
    c.milli = int(rest % 1000);
    return c;
}

} // namespace

bool parseIsoTime(std::string_view text, int64_t* millis) {
    int y, mo, d, h, mi, s;
    // The first digits call and the size check come before any indexing, so short texts fail
    // without reading past their end.
    if (!digits(text, 0, 4, &y) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2, &mo) ||
        text[7] != '-' || !digits(text, 8, 2, &d) || (text[10] != 'T' && text[10] != ' ') ||
        !digits(text, 11, 2, &h) || text[13] != ':' || !digits(text, 14, 2, &mi) ||
        text[16] != ':' || !digits(text, 17, 2, &s))
        return false;
    // Seconds above 59 are refused, so a leap second does not parse; the day is only checked
    // against 31 here.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return false;
    size_t pos = 19;
    int ms = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        // Fraction digits weigh 100, 10 and 1 ms; later ones get scale 0 and are skipped, so
        // .12345 gives 123 ms.
        int scale = 100;
        const size_t first = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            ms += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == first)
            return false;
    }
    if (pos < text.size() && text[pos] == 'Z')
        ++pos;
    if (pos != text.size())
        return false;
    // For 1970-01-02T00:00:01.5 days is 1 and the result 86400000 + 1000 + 500 = 86401500.
    const int64_t days = daysFromCivil(y, mo, d);
    // Reject dates such as 2001-02-30 that the day arithmetic would roll over.
    int64_t cy;
    int cm, cd;
    civilFromDays(days, &cy, &cm, &cd);
    if (cy != y || cm != mo || cd != d)
        return false;
    *millis = ((days * 24 + h) * 60 + mi) * 60000LL + s * 1000LL + ms;
    return true;
}

char* formatIsoTime(int64_t millis, char* out) {
    const Civil c = toCivil(millis);
    out = put(out, int(c.year), 4);
    *out++ = '-';
    out = put(out, c.month, 2);
    *out++ = '-';
    out = put(out, c.day, 2);
    *out++ = 'T';
    out = put(out, c.hour, 2);
    *out++ = ':';
    out = put(out, c.minute, 2);
    *out++ = ':';
    out = put(out, c.second, 2);
    *out++ = '.';
    out = put(out, c.milli, 3);
    *out++ = 'Z';
    return out;
}

// Same fields as formatIsoTime without separators except the underscore; milliseconds are dropped,
// not rounded.
char* formatFileStamp(int64_t millis, char* out) {
    const Civil c = toCivil(millis);
    out = put(out, int(c.year), 4);
    out = put(out, c.month, 2);
    out = put(out, c.day, 2);
    *out++ = '_';
    out = put(out, c.hour, 2);
    out = put(out, c.minute, 2);
    out = put(out, c.second, 2);
    return out;
}

} // namespace synth

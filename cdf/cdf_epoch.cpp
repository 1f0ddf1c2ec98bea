/*
 * Converts the three CDF time types to calendar times and back. Every breakdown reduces its input
 * to whole seconds since 0000-01-01 plus picoseconds and passes them to fromSeconds, which splits
 * days with civilFromDays. TT2000 first removes the 32.184 s of TT - TAI and the TAI - UTC offset
 * of the kLeaps entry in force, and marks a leap second as second 60. computeTT2000 goes the other
 * way: naive nanoseconds from J2000 noon plus the offset of the entry whose date precedes them.
 * Entries before 1972 carry an offset that drifts with the day; later ones carry whole seconds.
 */
#include "cdf/cdf_epoch.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace cdf {

namespace {

constexpr int64_t kDaysTo1970 = 719528; // 0000-01-01 to 1970-01-01
constexpr int64_t kNsPerSecond = 1000000000LL;
constexpr int64_t kNsPerDay = 86400LL * kNsPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
constexpr int64_t daysFromCivil(int64_t y, int m, int d) {
    // The year starts in March, so January and February count in the year before and the leap day
    // falls last. For 2000-03-01: doy 0, yoe 0, era 5, giving 5*146097 - 719468 = 11017, which is
    // 10957 + 31 + 29.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, DateTime* t) {
    // Shifts the count to a 0000-03-01 origin, the inverse of daysFromCivil; 11017 gives back
    // 2000-03-01.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    t->day = int(doy - (153 * mp + 2) / 5 + 1);
    t->month = int(mp < 10 ? mp + 3 : mp - 9);
    t->year = int(yoe + era * 400 + (t->month <= 2));
}

// Whole seconds since 0000-01-01 and picoseconds into a calendar time; out-of-range instants
// are held at the first and last representable ones.
DateTime fromSeconds(int64_t seconds, int64_t picos) {
    DateTime t;
    // kLast is the last second of 9999-12-31 counted from 0000-01-01. A negative count returns the
    // default 0000-01-01T00:00:00.
    constexpr int64_t kLast = (daysFromCivil(10000, 1, 1) + kDaysTo1970) * 86400 - 1;
    if (seconds < 0) {
        return t;
    }
    if (seconds > kLast) {
        seconds = kLast;
        picos = 999999999999LL;
    }
    // seconds is never negative here, so / and % floor.
    const int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    civilFromDays(days - kDaysTo1970, &t);
    t.hour = int(rest / 3600);
    rest %= 3600;
    t.minute = int(rest / 60);
    t.second = int(rest % 60);
    t.picosecond = picos;
    return t;
}

// TAI - UTC: from 1972 whole seconds; before, an offset that drifts with the Modified Julian Day.
struct LeapEntry {
    int year, month, day;
    double offset;
    double mjdBase;
    double drift;
};
// Each entry holds the date it takes effect, the offset in seconds and, before 1972, the day
// number and the rate per day of the offset's drift; offset = offset + (MJD - mjdBase) * drift.
constexpr LeapEntry kLeaps[] = {
    {1960, 1, 1, 1.4178180, 37300.0, 0.0012960},
    {1961, 1, 1, 1.4228180, 37300.0, 0.0012960},
    {1961, 8, 1, 1.3728180, 37300.0, 0.0012960},
    {1962, 1, 1, 1.8458580, 37665.0, 0.0011232},
    {1963, 11, 1, 1.9458580, 37665.0, 0.0011232},
    {1964, 1, 1, 3.2401300, 38761.0, 0.0012960},
    {1964, 4, 1, 3.3401300, 38761.0, 0.0012960},
    {1964, 9, 1, 3.4401300, 38761.0, 0.0012960},
    {1965, 1, 1, 3.5401300, 38761.0, 0.0012960},
    {1965, 3, 1, 3.6401300, 38761.0, 0.0012960},
    {1965, 7, 1, 3.7401300, 38761.0, 0.0012960},
    {1965, 9, 1, 3.8401300, 38761.0, 0.0012960},
    {1966, 1, 1, 4.3131700, 39126.0, 0.0025920},
    {1968, 2, 1, 4.2131700, 39126.0, 0.0025920},
    {1972, 1, 1, 10, 0, 0},
    {1972, 7, 1, 11, 0, 0},
    {1973, 1, 1, 12, 0, 0},
    {1974, 1, 1, 13, 0, 0},
    {1975, 1, 1, 14, 0, 0},
    {1976, 1, 1, 15, 0, 0},
    {1977, 1, 1, 16, 0, 0},
    {1978, 1, 1, 17, 0, 0},
    {1979, 1, 1, 18, 0, 0},
    {1980, 1, 1, 19, 0, 0},
    {1981, 7, 1, 20, 0, 0},
    {1982, 7, 1, 21, 0, 0},
    {1983, 7, 1, 22, 0, 0},
    {1985, 7, 1, 23, 0, 0},
    {1988, 1, 1, 24, 0, 0},
    {1990, 1, 1, 25, 0, 0},
    {1991, 1, 1, 26, 0, 0},
    {1992, 7, 1, 27, 0, 0},
    {1993, 7, 1, 28, 0, 0},
    {1994, 7, 1, 29, 0, 0},
    {1996, 1, 1, 30, 0, 0},
    {1997, 7, 1, 31, 0, 0},
    {1999, 1, 1, 32, 0, 0},
    {2006, 1, 1, 33, 0, 0},
    {2009, 1, 1, 34, 0, 0},
    {2012, 7, 1, 35, 0, 0},
    {2015, 7, 1, 36, 0, 0},
    {2017, 1, 1, 37, 0, 0},
};
constexpr int kLeapCount = int(sizeof kLeaps / sizeof kLeaps[0]);
// Entry 14 is the first with zero drift, so from it on the offset is whole seconds.
constexpr int kFirstWholeLeap = 14; // 1972-01-01

// Nanoseconds of "UTC without leap seconds" since 2000-01-01T12:00:00.
constexpr int64_t kJ2000Days = 10957; // 1970-01-01 to 2000-01-01
int64_t naiveNs(int year, int month, int day) {
    // Midnight of the date relative to J2000 midnight, less half a day because J2000 is at noon:
    // 2000-01-01 gives -43200 s in nanoseconds.
    return (daysFromCivil(year, month, day) - kJ2000Days) * kNsPerDay - kNsPerDay / 2;
}
constexpr int64_t kTtMinusTai = 32184000000LL; // 32.184 s

double mjdOfNaive(int64_t naive) {
    // The CDF leap-second table counts its drift from the Julian Day without the half-day shift
    // (51545.0 at 2000-01-01T12:00:00); the times of existing files follow that convention.
    return 51545.0 + double(naive) / double(kNsPerDay);
}

double leapOffsetSeconds(int index, int64_t naive) {
    const LeapEntry& e = kLeaps[index];
    return e.offset + (mjdOfNaive(naive) - e.mjdBase) * e.drift;
}

// TT2000 at which leap entry i starts.
int64_t entryStart(int i) {
    const int64_t naive = naiveNs(kLeaps[i].year, kLeaps[i].month, kLeaps[i].day);
    // Naive time plus TAI - UTC plus TT - TAI; 1972-01-01 starts 10 s + 32.184 s after its naive
    // time.
    return naive + int64_t(std::llround(leapOffsetSeconds(i, naive) * 1e9)) + kTtMinusTai;
}

} // namespace

DateTime breakdownEpoch(double epochMs) {
    if (!std::isfinite(epochMs) || epochMs < 0)
        return DateTime{};
    // 4e14 ms lies past year 9999, so fromSeconds then holds it at the last second.
    if (epochMs > 4e14)
        epochMs = 4e14;
    const double seconds = std::floor(epochMs / 1000.0);
    int64_t msec = int64_t(std::floor(epochMs - seconds * 1000.0));
    // The clamp absorbs rounding of the double; 1500.7 ms gives second 1 and 500 ms, that is 500e9
    // picoseconds.
    msec = msec < 0 ? 0 : (msec > 999 ? 999 : msec);
    return fromSeconds(int64_t(seconds), msec * 1000000000LL);
}

DateTime breakdownEpoch16(double seconds, double picoseconds) {
    if (!std::isfinite(seconds) || !std::isfinite(picoseconds) || seconds < 0)
        return DateTime{};
    if (seconds > 4e11)
        seconds = 4e11;
    int64_t ps = int64_t(picoseconds);
    ps = ps < 0 ? 0 : (ps > 999999999999LL ? 999999999999LL : ps);
    return fromSeconds(int64_t(seconds), ps);
}

DateTime breakdownTT2000(int64_t tt) {
    if (tt == std::numeric_limits<int64_t>::min()) {
        // The fill value reads as 9999-12-31T23:59:59.999999999: fromSeconds clamps to its last
        // second, and the picoseconds are cut to whole nanoseconds.
        DateTime t = fromSeconds(std::numeric_limits<int64_t>::max(), 0);
        t.picosecond = 999999999000LL;
        return t;
    }
    if (tt == std::numeric_limits<int64_t>::min() + 1)
        return DateTime{}; // the pad value: 0000-01-01
    // Steps down from the newest entry to the one in force at tt; times before 1960 use entry 0.
    int i = kLeapCount - 1;
    while (i > 0 && tt < entryStart(i))
        --i;
    int64_t naive;
    bool leapSecond = false;
    if (i >= kFirstWholeLeap) {
        naive = tt - int64_t(kLeaps[i].offset) * kNsPerSecond - kTtMinusTai;
        // The second inserted at the end of the day before the next entry reads as 23:59:60.
        if (i + 1 < kLeapCount && tt >= entryStart(i + 1) - kNsPerSecond) {
            naive -= kNsPerSecond;
            leapSecond = true;
        }
    } else {
        // The drifting offset depends on the instant itself: a few fixed-point steps settle it.
        naive = tt - kTtMinusTai - int64_t(kLeaps[i].offset * 1e9);
        // Each step changes the offset only by the drift per day of the change, so three steps
        // settle it.
        for (int k = 0; k < 3; ++k)
            naive = tt - kTtMinusTai - int64_t(std::llround(leapOffsetSeconds(i, naive) * 1e9));
    }
    // Nanoseconds since 0000-01-01 would overflow; split into days and the rest.
    const int64_t fromMidnight2000 = naive + kNsPerDay / 2;
    int64_t days = fromMidnight2000 / kNsPerDay;
    int64_t rest = fromMidnight2000 % kNsPerDay;
    if (rest < 0) {
        rest += kNsPerDay;
        --days;
    }
    const int64_t seconds = (days + kJ2000Days + kDaysTo1970) * 86400 + rest / kNsPerSecond;
    // Nanoseconds times 1000 give picoseconds.
    DateTime t = fromSeconds(seconds, (rest % kNsPerSecond) * 1000);
    if (leapSecond)
        t.second = 60;
    return t;
}

QString isoText(const DateTime& t, int digits) {
    char buf[64];
    // The fraction prints all 12 picosecond digits and keeps the first `digits`, so it is
    // truncated: 123456789000 with 3 digits gives ".123".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year % 100000, t.month, t.day,
                  t.hour, t.minute, t.second);
    QString out = QString::fromLatin1(buf);
    if (digits > 0) {
        char frac[16];
        std::snprintf(frac, sizeof frac, "%012lld", static_cast<long long>(t.picosecond));
        out += QLatin1Char('.') + QString::fromLatin1(frac, digits > 12 ? 12 : digits);
    }
    return out;
}

QString isoMillis(const DateTime& t) {
    return isoText(t, 3) + QLatin1Char('Z');
}

QString epochToIso(double epochMs) {
    return isoMillis(breakdownEpoch(epochMs));
}

QString epoch16ToIso(double seconds, double picoseconds) {
    return isoMillis(breakdownEpoch16(seconds, picoseconds));
}

QString tt2000ToIso(int64_t tt2000) {
    return isoMillis(breakdownTT2000(tt2000));
}

double computeEpoch(int year, int month, int day, int hour, int minute, int second, int msec) {
    const int64_t days = daysFromCivil(year, month, day) + kDaysTo1970;
    // In doubles, so an msec above 999 or second above 59 simply adds on.
    return ((double(days) * 24.0 + hour) * 60.0 + minute) * 60000.0 + second * 1000.0 + msec;
}

double epoch16ToEpoch(double seconds, double picoseconds) {
    return seconds * 1000.0 + picoseconds / 1e9;
}

double tt2000ToEpoch(int64_t tt2000) {
    // The fill value stands for the last millisecond of year 9999, as a CDF_EPOCH fill does; the
    // nanoseconds of its breakdown would round up into year 10000.
    if (tt2000 == std::numeric_limits<int64_t>::min())
        return computeEpoch(9999, 12, 31, 23, 59, 59, 999);
    const DateTime t = breakdownTT2000(tt2000);
    // A leap second reads as 23:59:59 plus 999.999999 ms, which keeps it before the next midnight.
    const int second = t.second > 59 ? 59 : t.second;
    const double ms = double(t.picosecond) / 1e9;
    return computeEpoch(t.year, t.month, t.day, t.hour, t.minute, second, 0) +
           (t.second > 59 ? 999.999999 : ms);
}

int64_t computeTT2000(int year, int month, int day, int hour, int minute, int second,
                      int64_t nanosecond) {
    // TT2000 spans about 292 years on either side of 2000. Later times take the fill value
    // (read back as 9999-12-31T23:59:59.999999999, the CDF convention for a missing time),
    // earlier ones the pad value (0000-01-01); neither may overflow.
    constexpr int64_t kDaysInRange = 106000;
    // 106000 days of nanoseconds, about 9.16e18, stay within int64.
    const int64_t days = daysFromCivil(year, month, day) - kJ2000Days;
    if (days > kDaysInRange)
        return std::numeric_limits<int64_t>::min();
    if (days < -kDaysInRange)
        return std::numeric_limits<int64_t>::min() + 1;
    if (second == 60)
        return computeTT2000(year, month, day, hour, minute, 59, nanosecond) + kNsPerSecond;
    const int64_t naive = naiveNs(year, month, day) +
                          ((int64_t(hour) * 60 + minute) * 60 + second) * kNsPerSecond + nanosecond;
    int i = kLeapCount - 1;
    // The entry search compares naive times with the entries' dates, not with TT2000 starts.
    while (i > 0 && naive < naiveNs(kLeaps[i].year, kLeaps[i].month, kLeaps[i].day))
        --i;
    const int64_t offset = int64_t(std::llround(leapOffsetSeconds(i, naive) * 1e9));
    return naive + offset + kTtMinusTai;
}

bool isoToTT2000(const QString& text, int64_t* tt2000) {
    const QByteArray t = text.trimmed().toLatin1();
    const auto number = [&t](int at, int digits, int* value) {
        if (at + digits > t.size())
            return false;
        *value = 0;
        for (int i = at; i < at + digits; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            *value = *value * 10 + (t[i] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Fixed columns: date, 'T' or space, time; number rejects text that is too short or not
    // digits.
    if (t.size() < 19 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') ||
        t[13] != ':' || t[16] != ':' || !number(0, 4, &year) || !number(5, 2, &month) ||
        !number(8, 2, &day) || !number(11, 2, &hour) || !number(14, 2, &minute) ||
        !number(17, 2, &second))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    int at = 19;
    int64_t nanosecond = 0;
    // Each digit weighs a tenth of the one before; ".5" gives 500000000 ns, and after nine digits
    // the weight is 0, so further digits add nothing.
    if (at < t.size() && t[at] == '.') {
        int64_t scale = 100000000;
        for (++at; at < t.size() && t[at] >= '0' && t[at] <= '9'; ++at) {
            nanosecond += (t[at] - '0') * scale;
            scale /= 10;
        }
    }
    if (at < t.size() && t[at] == 'Z')
        ++at;
    // Only an optional 'Z' may follow; anything else fails.
    if (at != t.size())
        return false;
    *tt2000 = computeTT2000(year, month, day, hour, minute, second, nanosecond);
    return true;
}

int leapSecondTableDate() {
    const LeapEntry& last = kLeaps[kLeapCount - 1];
    // 2017-01-01 gives 20170101.
    return (last.year * 100 + last.month) * 100 + last.day;
}

} // namespace cdf

#pragma once

// The three CDF time types as calendar dates (UTC, proleptic Gregorian) and ISO text:
// CDF_EPOCH (milliseconds since 0000-01-01T00:00:00, no leap seconds), CDF_EPOCH16 (seconds since
// 0000-01-01 and picoseconds within the second) and CDF_TIME_TT2000 (nanoseconds of Terrestrial
// Time since J2000, counting leap seconds).

#include <QString>
#include <cstdint>

namespace cdf {

struct DateTime {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0;
    int second = 0;         // 60 during a leap second
    int64_t picosecond = 0; // within the second
};

DateTime breakdownEpoch(double epochMs);
DateTime breakdownEpoch16(double seconds, double picoseconds);
DateTime breakdownTT2000(int64_t tt2000);

// "2001-02-01T00:00:00.000Z": the archive's form, milliseconds truncated.
QString isoMillis(const DateTime& t);
QString epochToIso(double epochMs);
QString epoch16ToIso(double seconds, double picoseconds);
QString tt2000ToIso(int64_t tt2000);

// Without the zone letter and with `digits` digits of the second's fraction (3 EPOCH, 12
// EPOCH16, 9 TT2000, as CDF tools print them).
QString isoText(const DateTime& t, int digits);

// CDF_EPOCH of a calendar time (milliseconds may exceed 999 and seconds 59: they carry).
double computeEpoch(int year, int month, int day, int hour, int minute, int second, int msec);
// The same instant as CDF_EPOCH milliseconds (a leap second reads as the second before it).
double epoch16ToEpoch(double seconds, double picoseconds);
double tt2000ToEpoch(int64_t tt2000);
// CDF_TIME_TT2000 of a UTC calendar time (second may be 60 at the end of a leap-second day).
int64_t computeTT2000(int year, int month, int day, int hour, int minute, int second,
                      int64_t nanosecond);
// CDF_TIME_TT2000 of an ISO text "yyyy-mm-ddThh:mm:ss[.fraction][Z]" (UTC, up to nine digits of
// the fraction; the second may be 60 in a leap second). False for any other text.
bool isoToTT2000(const QString& text, int64_t* tt2000);
// The date of the last leap second the conversions know (yyyymmdd), as a file that holds
// CDF_TIME_TT2000 values records it in its descriptor.
int leapSecondTableDate();

} // namespace cdf

/*
 * Converts between the archive's ISO time texts, clock texts and the day number. Each reader has a
 * UTF-16 and an 8-bit overload sharing one template. qTimeToDec checks the text strictly, then
 * hands the date and milliseconds to daytodoy and timeToDec. decToIsoTime goes the other way
 * through civilFromDays, counting from 2000-01-01. timeDateOverlapCheck and getSpinStartEnd build
 * on qTimeToDec, and MilliToStr writes the clock text that generateDateTime puts into its output.
 */
#include "timeutil/time_utils.h"

#include "timeutil/text_fields.h"
#include "vocabulary/status_codes.h"

#include <cmath>
#include <cstdio>

using namespace timeutil_detail;

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// "12:30:15.250" gives 12 * 3600 + 30 * 60 + 15.25 = 45015.25 seconds.
template <class Text> double clockSeconds(Text clock) {
    const int hours = leadingInt(clock, 0, 2);
    const int minutes = leadingInt(clock, 3, 2);
    const double seconds = leadingDecimal(clock, 6, 6);
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

// Two digits at position i, or -1.
template <class Text> int twoDigits(Text text, std::size_t i) {
    const int a = codeAt(text, i);
    const int b = codeAt(text, i + 1);
    if (!isDigit(a) || !isDigit(b))
        return -1;
    return (a - '0') * 10 + (b - '0');
}

// YYYY-MM-DDThh:mm:ss, then optionally a decimal sign with 1 to 9 digits, an optional "Z" and
// trailing blanks. The decimal sign may be a point or, as ISO 8601 allows, a comma.
template <class Text> double isoToDayNumber(Text in) {
    // Reading the year as two two-digit halves rejects the signs and blanks that leadingInt would
    // accept.
    const int y1 = twoDigits(in, 0);
    const int y2 = twoDigits(in, 2);
    const int month = twoDigits(in, 5);
    const int day = twoDigits(in, 8);
    const int hour = twoDigits(in, 11);
    const int minute = twoDigits(in, 14);
    const int second = twoDigits(in, 17);
    if (y1 < 0 || y2 < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return kBadDayNumber;
    if (codeAt(in, 4) != '-' || codeAt(in, 7) != '-' || codeAt(in, 10) != 'T' ||
        codeAt(in, 13) != ':' || codeAt(in, 16) != ':')
        return kBadDayNumber;
    const int year = y1 * 100 + y2;

    std::size_t i = 19;
    std::int64_t nanoseconds = 0;
    if (codeAt(in, i) == '.' || codeAt(in, i) == ',') {
        ++i;
        int digits = 0;
        // Letting a tenth digit into the loop is what lets digits > 9 be seen and rejected; ".5"
        // scales below to 500000000 ns.
        while (isDigit(codeAt(in, i)) && digits < 10) {
            nanoseconds = nanoseconds * 10 + (codeAt(in, i) - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 9)
            return kBadDayNumber;
        for (; digits < 9; ++digits)
            nanoseconds *= 10;
    }
    if (codeAt(in, i) == 'Z')
        ++i;
    while (isBlank(codeAt(in, i)))
        ++i;
    // -1 is the end of the text; any other character left over fails.
    if (codeAt(in, i) != -1)
        return kBadDayNumber;

    // The date is checked only after the layout, so 2023-02-29 fails here because February 2023
    // has 28 days.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return kBadDayNumber;
    // 24:00:00 is the end of the day; a leap second may carry the seconds to 60.
    const bool endOfDay = hour == 24 && minute == 0 && second == 0 && nanoseconds == 0;
    if ((hour > 23 && !endOfDay) || minute > 59 || second > 60)
        return kBadDayNumber;

    // Rounds the fraction to the nearest millisecond, so .9996 carries into the next second;
    // 24:00:00 gives 86400000 ms, the same day number as 00:00 of the next day.
    const std::int64_t ms =
        hour * 3600000LL + minute * 60000LL + second * 1000LL + (nanoseconds + 500000) / 1000000;
    return timeToDec(year, daytodoy(year, month, day), static_cast<int>(ms));
}

} // namespace

double time_to_tis(QStringView timein) {
    return clockSeconds(timein);
}
double time_to_tis(std::string_view timein) {
    return clockSeconds(timein);
}

double qTimeToDec(QStringView in) {
    return isoToDayNumber(in);
}
double qTimeToDec(std::string_view in) {
    return isoToDayNumber(in);
}

int decToIsoTime(double dayNumber, char* text) {
    text[0] = '\0';
    // Years 0..9999 keep the four-digit year field; the bound also keeps the product below the
    // range of a 64-bit integer.
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 4.0e6)
        return kStatusFail;
    // Subtracts 1 because 2000-01-01 00:00 is 1.0; for example, 1.5 gives 43200000 ms, written
    // 2000-01-01T12:00:00.000Z.
    const std::int64_t ms = std::llround((dayNumber - 1.0) * static_cast<double>(kMsPerDay));
    std::int64_t days = ms / kMsPerDay;
    std::int64_t msOfDay = ms % kMsPerDay;
    // Division truncates toward zero: day number 0.75 gives -21600000 ms, moved to 64800000 ms of
    // day -1, which is 1999-12-31T18:00:00.000Z.
    if (msOfDay < 0) {
        msOfDay += kMsPerDay;
        --days;
    }
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    // days counts from 2000-01-01; adding that date's offset of 10957 makes it the count from
    // 1970-01-01 that civilFromDays expects.
    civilFromDays(days + daysFromCivil(2000, 1, 1), year, month, day);
    if (year < 0 || year > 9999)
        return kStatusFail;
    const int hours = static_cast<int>(msOfDay / 3600000);
    const int minutes = static_cast<int>(msOfDay / 60000 % 60);
    const int seconds = static_cast<int>(msOfDay / 1000 % 60);
    const int millis = static_cast<int>(msOfDay % 1000);
    std::snprintf(text, kIsoTimeTextSize, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                  static_cast<int>(year), month, day, hours, minutes, seconds, millis);
    return kStatusOk;
}

QString decToIsoTime(double dayNumber) {
    char text[kIsoTimeTextSize];
    if (decToIsoTime(dayNumber, text) != kStatusOk)
        return QString();
    return QString::fromLatin1(text);
}

bool timeDateOverlapCheck(QStringView start1, QStringView end1, QStringView start2,
                          QStringView end2) {
    const double s1 = qTimeToDec(start1);
    const double e1 = qTimeToDec(end1);
    const double s2 = qTimeToDec(start2);
    const double e2 = qTimeToDec(end2);
    // Half-open spans: day numbers 1..2 and 2..3 give false, while equal starts give true.
    return (s1 >= s2 && e2 > s1) || (s2 >= s1 && e1 > s2);
}

void getSpinStartEnd(QStringView timeDateToran, double time_tags_DeltaLower,
                     double time_tags_DeltaUpper, double& spinStart, double& spinEnd) {
    const double centre = qTimeToDec(timeDateToran);
    // A readable time is never below 1.0, so this exact comparison cannot match a real time.
    if (centre == kBadDayNumber) {
        spinStart = kBadDayNumber;
        spinEnd = kBadDayNumber;
        return;
    }
    // The deltas are seconds; dividing by 86400 turns them into day-number units.
    spinStart = centre - time_tags_DeltaLower / 86400.0;
    spinEnd = centre + time_tags_DeltaUpper / 86400.0;
}

void MilliToStr(char* str, double secs) {
    // Beyond a few thousand years of seconds the text is meaningless anyway; the bound keeps the
    // conversion to an integer defined.
    if (!std::isfinite(secs) || std::fabs(secs) > 1.0e14)
        secs = 0.0;
    // 45015.2506 s becomes 45015251 ms, written 12:30:15.251.
    const long ms = static_cast<long>(secs * 1000.0 + 0.5);
    // Hours, minutes and seconds are 16-bit fields of the clock text.
    const auto hours = static_cast<std::int16_t>(ms / 3600000);
    long remainder = ms % 3600000;
    const auto minutes = static_cast<std::int16_t>(remainder / 60000);
    remainder %= 60000;
    const auto seconds = static_cast<std::int16_t>(remainder / 1000);
    remainder %= 1000;
    // Out-of-day values make longer texts; they are cut to the caller's buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03ld", static_cast<int>(hours),
                  static_cast<int>(minutes), static_cast<int>(seconds), remainder);
    std::size_t n = 0;
    // Copies at most kClockTextSize - 1 characters, then terminates.
    for (; n + 1 < static_cast<std::size_t>(kClockTextSize) && text[n] != '\0'; ++n)
        str[n] = text[n];
    str[n] = '\0';
}

/*
 * Converts between calendar dates and day counts: proleptic Gregorian dates to days since
 * 1970-01-01 and back, month lengths, day of the year in both directions, and the day number
 * counted from 2000. daysInMonth takes February's length from maxDaysInYear, and daytodoy and
 * doytoday build on daysInMonth. The date-text readers take the year from positions 0..3, the
 * month from 5..6 and the day from 8..9. date_extr reads them leniently, while toQDate accepts
 * digits only.
 */
#include "timeutil/time_utils.h"

#include "timeutil/text_fields.h"

namespace timeutil_detail {

// Howard Hinnant's days-from-civil: shifts the year to start in March so that the leap day is
// the last day of the shifted year, then counts whole 400-year eras.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    // Floor division for negative years: for -1, (-1 - 399) / 400 gives era -1, so yearOfEra stays
    // in 0..399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Months count from March (March 0, February 11); for 2000-01-01 the year becomes 1999,
    // dayOfYear is (153 * 10 + 2) / 5 = 306, and the result is 10957.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    // Moves the origin to 0000-03-01, the date daysFromCivil maps to -719468.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Removes the leap days before dividing by 365: one per 1460 days, one added back per 36524,
    // one removed again at 146096, giving 0..399.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // dayOfYear 306 gives shiftedMonth 10, then month 1 and day 1.
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

int daysInMonth(int year, int month) {
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && maxDaysInYear(year) == 366 ? 29 : kLengths[month - 1];
}

} // namespace timeutil_detail

using namespace timeutil_detail;

int maxDaysInYear(int year) {
    if (year % 4 != 0)
        return 365;
    if (year % 100 != 0)
        return 366;
    return year % 400 == 0 ? 366 : 365;
}

int daytodoy(int year, int month, int day) {
    int doy = day;
    // 2024-03-01 gives 31 + 29 + 1 = 61; a month over 12 stops at the year's length plus day.
    for (int m = 1; m < month && m <= 12; ++m)
        doy += daysInMonth(year, m);
    return doy;
}

int doytoday(int year, int doy, int iwhich) {
    int month = 0;
    int dayOfMonth = 0;
    int total = 0;
    for (int m = 1; m <= 12; ++m) {
        const int before = total;
        total += daysInMonth(year, m);
        // doy 60 in 2024 stops at February with day 60 - 31 = 29; doy 0 gives month 1, day 0.
        if (total >= doy) {
            month = m;
            dayOfMonth = doy - before;
            break;
        }
    }
    return iwhich == 1 ? dayOfMonth : month;
}

double timeToDec(int year, int doy, int timeMs) {
    // Whole days of the years 2000 .. year - 1, by counting leap years instead of looping.
    std::int64_t yearDays = 0;
    if (year > 2000) {
        auto leapYearsThrough = [](std::int64_t y) { return y / 4 - y / 100 + y / 400; };
        // For 2001 the leap counts through 2000 and through 1999 differ by one, giving 366 days,
        // so 2001-01-01 is day number 367.
        yearDays = 365 * (static_cast<std::int64_t>(year) - 2000) + leapYearsThrough(year - 1) -
                   leapYearsThrough(1999);
    }
    return static_cast<double>(doy) + static_cast<double>(yearDays) + timeMs / 86400000.0;
}

namespace {
template <class Text> int dateField(Text date, int iwhich) {
    switch (iwhich) {
    case 1:
        return leadingInt(date, 5, 2);
    case 2:
        return leadingInt(date, 8, 2);
    default:
        return leadingInt(date, 0, 4);
    }
}

// A field that must consist of digits only; -1 otherwise.
int strictField(QStringView text, qsizetype start, qsizetype count) {
    // Unlike leadingInt, a blank or sign fails the field.
    if (text.size() < start + count)
        return -1;
    int value = 0;
    for (qsizetype i = start; i < start + count; ++i) {
        const int c = codeAt(text, static_cast<std::size_t>(i));
        if (!isDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}
} // namespace

int date_extr(QStringView date, int iwhich) {
    return dateField(date, iwhich);
}
int date_extr(std::string_view date, int iwhich) {
    return dateField(date, iwhich);
}

QDate toQDate(QStringView in) {
    const int year = strictField(in, 0, 4);
    const int month = strictField(in, 5, 2);
    const int day = strictField(in, 8, 2);
    // A field that does not read counts as 0, which no valid date has.
    return QDate(year < 0 ? 0 : year, month < 0 ? 0 : month, day < 0 ? 0 : day);
}

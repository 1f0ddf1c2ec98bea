/*
 * Checks the calendar helpers and the archive time texts against Qt's own calendar, which serves
 * as an independent reference. The day number counts days since 2000-01-01 plus one, plus the
 * fraction of the day. qTimeToDec reads a text into a day number, decToIsoTime writes one back,
 * and the round-trip test ties the two together. Malformed texts must give exactly kBadDayNumber.
 * Unrepresentable day numbers give an empty text, or -100 with an emptied buffer.
 */
#include "timeutil/time_utils.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Independent reference: the day number from Qt's calendar (days since 2000-01-01, plus one,
// plus the fraction of the day).
double referenceDayNumber(const QDate& date, const QTime& time) {
    // daysTo is negative for dates before 2000, so 1999-12-31 gives 0. Example: 2001-01-01 lies
    // 366 days on, so noon there gives 1 + 366 + 0.5 = 367.5, the value checked against qTimeToDec
    // below.
    const qint64 days = QDate(2000, 1, 1).daysTo(date);
    return 1.0 + static_cast<double>(days) + time.msecsSinceStartOfDay() / 86400000.0;
}

// One millisecond as a fraction of a day; used to nudge day numbers just below and above a half
// millisecond when checking the rounding.
constexpr double kOneMs = 1.0 / 86400000.0;

} // namespace

// Years divisible by 4 are leap years, except centuries not divisible by 400: 1900 and 2100 are
// common, 2000 and 2400 are leap.
TEST(Calendar, LeapYearsAndDaysOfYear) {
    struct YearCase {
        int year, days;
    } years[] = {{2000, 366}, {1900, 365}, {2004, 366}, {2001, 365}, {2100, 365}, {2400, 366}};
    for (const auto& c : years)
        EXPECT_EQ(maxDaysInYear(c.year), c.days) << c.year;

    struct DoyCase {
        int year, month, day, doy;
    } doys[] = {
        {2004, 3, 1, 61},    {2001, 3, 1, 60}, {2001, 1, 1, 1}, {2004, 12, 31, 366},
        {2001, 12, 31, 365}, {2001, 0, 7, 7}, // a month of 1 or less gives the day itself
    };
    for (const auto& c : doys)
        EXPECT_EQ(daytodoy(c.year, c.month, c.day), c.doy) << c.year << "-" << c.month;

    // The third argument picks the month (0) or the day of the month (1). Day 60 of 2004 is
    // February 29, and a day past the end of a common year gives 0 for both.
    EXPECT_EQ(doytoday(2004, 60, 1), 29);
    EXPECT_EQ(doytoday(2004, 60, 0), 2);
    EXPECT_EQ(doytoday(2001, 366, 0), 0);
    EXPECT_EQ(doytoday(2001, 366, 1), 0);
    // Every day of a leap and a common year goes there and back.
    for (int year : {2003, 2004}) {
        // ASSERT stops at the first mismatch, so one wrong table entry does not flood the output
        // with hundreds of failures.
        for (int doy = 1; doy <= maxDaysInYear(year); ++doy) {
            const QDate date = QDate(year, 1, 1).addDays(doy - 1);
            ASSERT_EQ(doytoday(year, doy, 0), date.month()) << year << " " << doy;
            ASSERT_EQ(doytoday(year, doy, 1), date.day()) << year << " " << doy;
            ASSERT_EQ(daytodoy(year, date.month(), date.day()), doy);
        }
    }
}

TEST(Calendar, DayNumberFollowsTheCalendar) {
    // The arguments are year, day of the year and milliseconds of the day; day 1 of 2000 at 0 ms
    // is the origin 1.0.
    EXPECT_DOUBLE_EQ(timeToDec(2000, 1, 0), 1.0);
    EXPECT_DOUBLE_EQ(timeToDec(1999, 1, 0), 1.0); // years before 2000 count as 2000
    for (const QDate& date : {QDate(2001, 1, 1), QDate(2004, 2, 29), QDate(2004, 3, 1),
                              QDate(2038, 7, 6), QDate(2100, 3, 1)}) {
        // 43200000 ms is noon, so each date should land on its whole day number plus 0.5.
        EXPECT_DOUBLE_EQ(timeToDec(date.year(), date.dayOfYear(), 43200000),
                         referenceDayNumber(date, QTime(12, 0)))
            << date.toString(Qt::ISODate).toStdString();
    }
}

TEST(Calendar, DateFieldsAndClockTexts) {
    // Index 0 is the year, 1 the month and 2 the day. The cases show that an index past 2 still
    // gives the year, and that non-digit fields read as 0.
    EXPECT_EQ(date_extr(std::string_view("2004-02-29"), 0), 2004);
    EXPECT_EQ(date_extr(QStringView(u"2004-02-29"), 1), 2);
    EXPECT_EQ(date_extr(std::string_view("2004-02-29"), 2), 29);
    EXPECT_EQ(date_extr(std::string_view("2004-02-29"), 7), 2004);
    EXPECT_EQ(date_extr(std::string_view("abcd-xx-yy"), 0), 0);
    EXPECT_EQ(date_extr(std::string_view("2004"), 2), 0); // short text: missing fields are 0

    struct ClockCase {
        const char* text;
        double seconds;
    } clocks[] = {
        {"12:34:56.789", 12 * 3600 + 34 * 60 + 56.789},
        {"01:01:01.25", 3661.25},
        {"23:59:59.999999", 86399.999}, // six characters of seconds: 59.999
        {"00:00:07Z", 7.0},
        {"xx:10:00.000", 600.0},
        {"", 0.0},
    };
    // Both overloads must agree on every text. The "xx" case shows that an unreadable hour counts
    // as zero rather than failing the whole text.
    for (const auto& c : clocks) {
        EXPECT_NEAR(time_to_tis(std::string_view(c.text)), c.seconds, 1e-9) << c.text;
        EXPECT_NEAR(time_to_tis(QString::fromLatin1(c.text)), c.seconds, 1e-9) << c.text;
    }

    // toQDate gives an invalid date rather than a corrected one for an impossible day, non-digits,
    // or text too short to hold a full date.
    EXPECT_EQ(toQDate(u"2004-02-29T10:00:00.000Z"), QDate(2004, 2, 29));
    EXPECT_FALSE(toQDate(u"2001-02-29T10:00:00.000Z").isValid());
    EXPECT_FALSE(toQDate(u"20x1-02-01T10:00:00.000Z").isValid());
    EXPECT_FALSE(toQDate(u"2001-02").isValid());
}

TEST(IsoTime, AcceptedTextsGiveTheCalendarDayNumber) {
    // Besides the listed forms, 24:00:00 is accepted as the end of the day and becomes midnight of
    // the next day; 24:00:01 is rejected in the next test.
    struct Case {
        const char* text;
        QDate date;
        QTime time;
    } cases[] = {
        {"2000-01-01T00:00:00.000Z", QDate(2000, 1, 1), QTime(0, 0)},
        {"2001-01-01T12:00:00.000Z", QDate(2001, 1, 1), QTime(12, 0)},
        // Fraction of 0 to 9 digits, with or without the Z.
        {"2001-02-01T12:00:00Z", QDate(2001, 2, 1), QTime(12, 0)},
        {"2001-02-01T12:00:00", QDate(2001, 2, 1), QTime(12, 0)},
        {"2001-02-01T12:00:00.5Z", QDate(2001, 2, 1), QTime(12, 0, 0, 500)},
        {"2001-02-01T12:00:00.25", QDate(2001, 2, 1), QTime(12, 0, 0, 250)},
        {"2001-02-01T12:00:00.123456Z", QDate(2001, 2, 1), QTime(12, 0, 0, 123)},
        {"2001-02-01T12:00:00.123456789Z", QDate(2001, 2, 1), QTime(12, 0, 0, 123)},
        {"2001-02-01T12:00:00,750Z", QDate(2001, 2, 1), QTime(12, 0, 0, 750)},
        {"2001-02-01T12:00:00.000Z  ", QDate(2001, 2, 1), QTime(12, 0)},
        // Rounding to the nearest millisecond, across the end of the day too.
        {"2001-02-01T12:00:00.0004999Z", QDate(2001, 2, 1), QTime(12, 0)},
        {"2001-02-01T12:00:00.0005Z", QDate(2001, 2, 1), QTime(12, 0, 0, 1)},
        {"2001-12-31T23:59:59.9996Z", QDate(2002, 1, 1), QTime(0, 0)},
        {"2004-02-29T06:30:15.125Z", QDate(2004, 2, 29), QTime(6, 30, 15, 125)},
        {"2004-12-31T24:00:00Z", QDate(2005, 1, 1), QTime(0, 0)},
    };
    // A tolerance of 1e-9 days is about 86 microseconds, so a reading off by one millisecond
    // fails.
    for (const auto& c : cases) {
        const double expected = referenceDayNumber(c.date, c.time);
        EXPECT_NEAR(qTimeToDec(std::string_view(c.text)), expected, 1e-9) << c.text;
        EXPECT_NEAR(qTimeToDec(QString::fromLatin1(c.text)), expected, 1e-9) << c.text;
    }
    EXPECT_DOUBLE_EQ(qTimeToDec(std::string_view("2000-01-01T00:00:00.000Z")), 1.0);
    EXPECT_DOUBLE_EQ(qTimeToDec(std::string_view("2001-01-01T12:00:00.000Z")), 367.5);
}

// The comparison is exact, so a rejected text must return the sentinel itself and not some other
// out-of-range value.
TEST(IsoTime, MalformedTextsAreRejected) {
    const char* cases[] = {
        " 2001-01-01T12:00:00.000Z",      // leading blank
        "",                               // empty
        "2001-01-01",                     // no clock
        "2001-01-01 12:00:00.000Z",       // blank instead of T
        "2001-13-01T12:00:00.000Z",       // month 13
        "2001-00-10T12:00:00.000Z",       // month 0
        "2001-02-29T12:00:00.000Z",       // not a leap year
        "2001-04-31T12:00:00.000Z",       // April has 30 days
        "2001-01-00T12:00:00.000Z",       // day 0
        "2001-01-01T25:00:00.000Z",       // hour 25
        "2001-01-01T24:00:01Z",           // past the end of the day
        "2001-01-01T12:60:00.000Z",       // minute 60
        "2001-01-01T12:00:61.000Z",       // second 61
        "2001-1-01T12:00:00.000Z",        // one-digit month
        "2001-01-01T12:00:00.Z",          // decimal sign without digits
        "2001-01-01T12:00:00.1234567890", // ten fraction digits
        "2001-01-01T12:00:00.000Zjunk",   // trailing text
        "2001-01-01T12:00:00.000X",       // another zone letter
        "2001-01-01T12:00:00+01:00",      // offsets are not archive times
        "2001/01/01T12:00:00.000Z",       // other separators
        "+2001-01-01T12:00:00Z",          // sign
    };
    for (const char* text : cases) {
        EXPECT_EQ(qTimeToDec(std::string_view(text)), kBadDayNumber) << "'" << text << "'";
        EXPECT_EQ(qTimeToDec(QString::fromLatin1(text)), kBadDayNumber) << "'" << text << "'";
    }
    // Non-Latin digits are not archive digits.
    EXPECT_EQ(qTimeToDec(u"\u0662001-01-01T12:00:00Z"), kBadDayNumber);
}

// Writing rounds to the nearest millisecond. Day numbers below 1 are valid and give dates before
// 2000, as the 0.5 case shows.
TEST(IsoTime, DayNumberBackToText) {
    struct Case {
        double dayNumber;
        const char* text;
    } cases[] = {
        {1.0, "2000-01-01T00:00:00.000Z"},
        {367.5, "2001-01-01T12:00:00.000Z"},
        {1.0 + 0.4 * kOneMs, "2000-01-01T00:00:00.000Z"},
        {1.0 + 0.6 * kOneMs, "2000-01-01T00:00:00.001Z"},
        {2.0 - 0.4 * kOneMs, "2000-01-02T00:00:00.000Z"}, // rounds into the next day
        {0.5, "1999-12-31T12:00:00.000Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decToIsoTime(c.dayNumber), QString::fromLatin1(c.text)) << c.dayNumber;

    // NaN, infinities and far-off days have no four-digit-year text. The buffer starts as
    // "unchanged" to prove that the array overload really clears it.
    for (double bad : {std::nan(""), HUGE_VAL, -3.4e38, 1.0e7}) {
        EXPECT_TRUE(decToIsoTime(bad).isEmpty()) << bad;
        char text[kIsoTimeTextSize] = "unchanged";
        EXPECT_EQ(decToIsoTime(bad, text), -100);
        EXPECT_STREQ(text, "");
    }

    // Every millisecond text read back gives the same text, over leap days and year ends.
    QDateTime moment(QDate(2003, 12, 30), QTime(23, 59, 58, 7), QTimeZone::utc());
    // Each step adds 3 h 17 min 0.999 s, so the milliseconds change on every step. 800 steps cover
    // about 109 days from 2003-12-30, crossing the year end and 2004-02-29.
    for (int step = 0; step < 800; ++step) {
        const QString text = moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
        ASSERT_EQ(decToIsoTime(qTimeToDec(text)), text);
        moment = moment.addMSecs(3 * 3600 * 1000 + 17 * 60 * 1000 + 999);
    }
}

// Spans that only touch at an endpoint, where one ends exactly when the other starts, do not count
// as overlapping.
TEST(IsoTime, SpansOverlapOnlyWhenTheyShareTime) {
    struct Case {
        const char *s1, *e1, *s2, *e2;
        bool overlap;
    } cases[] = {
        {"2001-01-01T10:00:00.000Z", "2001-01-01T11:00:00.000Z", "2001-01-01T11:00:00.000Z",
         "2001-01-01T12:00:00.000Z", false},
        {"2001-01-01T11:00:00.000Z", "2001-01-01T12:00:00.000Z", "2001-01-01T10:00:00.000Z",
         "2001-01-01T11:00:00.000Z", false},
        {"2001-01-01T10:00:00.000Z", "2001-01-01T11:00:00.000Z", "2001-01-01T10:30:00.000Z",
         "2001-01-01T10:31:00.000Z", true},
        {"2001-01-01T10:30:00.000Z", "2001-01-01T10:31:00.000Z", "2001-01-01T10:00:00.000Z",
         "2001-01-01T11:00:00.000Z", true},
        // A file span without milliseconds against a data span with them.
        {"2001-02-01T12:00:00Z", "2001-02-01T12:01:00Z", "2001-02-01T12:00:30.500Z",
         "2001-02-01T12:05:00.000Z", true},
        {"2001-01-02T10:00:00Z", "2001-01-02T11:00:00Z", "2001-01-01T10:00:00Z",
         "2001-01-01T11:00:00Z", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeDateOverlapCheck(QString::fromLatin1(c.s1), QString::fromLatin1(c.e1),
                                       QString::fromLatin1(c.s2), QString::fromLatin1(c.e2)),
                  c.overlap)
            << c.s1 << " " << c.e1 << " / " << c.s2 << " " << c.e2;
}

// Start is the record time minus the first delta and end is the record time plus the second, both
// taken as seconds and turned into day numbers.
TEST(IsoTime, SpinStartAndEnd) {
    double start = 0.0, end = 0.0;
    getSpinStartEnd(u"2001-01-01T12:00:00.000Z", 2.0, 2.0, start, end);
    EXPECT_NEAR(start, 367.5 - 2.0 / 86400.0, 1e-12);
    EXPECT_NEAR(end, 367.5 + 2.0 / 86400.0, 1e-12);
    getSpinStartEnd(u"2001-01-01T00:00:01Z", 3.0, 1.0, start, end); // spin begins the day before
    EXPECT_EQ(decToIsoTime(start), QStringLiteral("2000-12-31T23:59:58.000Z"));
    EXPECT_EQ(decToIsoTime(end), QStringLiteral("2001-01-01T00:00:02.000Z"));
    // An unreadable record time makes both outputs the sentinel, not just the start.
    getSpinStartEnd(u"garbage", 2.0, 2.0, start, end);
    EXPECT_EQ(start, kBadDayNumber);
    EXPECT_EQ(end, kBadDayNumber);
}

// Seconds are rounded to the millisecond with carries into minutes, so 59.9996 becomes
// 00:01:00.000. Values past a day keep counting hours instead of wrapping.
TEST(IsoTime, ClockTextOfSecondsOfTheDay) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {3661.25, "01:01:01.250"},   {0.0, "00:00:00.000"},
        {0.0004, "00:00:00.000"},    {59.9996, "00:01:00.000"},
        {86399.999, "23:59:59.999"}, {86400.5, "24:00:00.500"}, // no wrap at midnight
    };
    for (const auto& c : cases) {
        char text[kClockTextSize];
        MilliToStr(text, c.seconds);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }
    // Nonsense seconds never write beyond the buffer.
    for (double bad : {-1.0e9, 1.0e9, 1.0e300, std::nan(""), -HUGE_VAL}) {
        // Eight '#' guard bytes after the buffer reveal any overrun. The strlen check shows that
        // the terminator falls inside kClockTextSize.
        char guarded[kClockTextSize + 8];
        std::memset(guarded, '#', sizeof guarded);
        MilliToStr(guarded, bad);
        EXPECT_LT(std::strlen(guarded), static_cast<std::size_t>(kClockTextSize)) << bad;
        for (std::size_t i = kClockTextSize; i < sizeof guarded; ++i)
            ASSERT_EQ(guarded[i], '#') << bad;
    }
}

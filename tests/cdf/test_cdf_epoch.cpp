// CDF time types to ISO text, at the instants the CDF documentation fixes.

#include "cdf/cdf_epoch.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// An EPOCH value is milliseconds from 0000-01-01. For example, 63113904000000 is 730485 days of
// 86400000 ms, which reaches 2000-01-01. The 2001 case adds the 366 days of 2000 and the 31 days
// of January.
TEST(CdfEpoch, EpochAndEpoch16ReferenceInstants) {
    const struct {
        double epochMs;
        const char* iso;
    } cases[] = {
        {62167219200000.0, "1970-01-01T00:00:00.000Z"},
        {63113904000000.0, "2000-01-01T00:00:00.000Z"},
        {63113904000000.0 + 366.0 * 86400000 + 31.0 * 86400000, "2001-02-01T00:00:00.000Z"},
        {63113904000000.0 + 59.0 * 86400000 + 0.5, "2000-02-29T00:00:00.000Z"},
        {63113904000000.0 + 86399999.9, "2000-01-01T23:59:59.999Z"},
        {0.0, "0000-01-01T00:00:00.000Z"},
        {-1.0e31, "0000-01-01T00:00:00.000Z"}, // the archive's fill: held at the first instant
    };
    // Fractions of a millisecond are cut, not rounded. The 0.5 ms case stays at .000, and
    // 86399999.9 stays at 23:59:59.999 instead of moving to the next day.
    for (const auto& c : cases) {
        EXPECT_EQ(cdf::epochToIso(c.epochMs), QString::fromLatin1(c.iso)) << c.epochMs;
        // The same instants are given as EPOCH16: floor(ms/1000) whole seconds plus the remainder
        // in picoseconds. For example, 0.5 ms becomes 5e8 ps.
        EXPECT_EQ(cdf::epoch16ToIso(std::floor(c.epochMs / 1000),
                                    (c.epochMs / 1000 - std::floor(c.epochMs / 1000)) * 1e12),
                  QString::fromLatin1(c.iso))
            << c.epochMs;
    }
    EXPECT_EQ(cdf::computeEpoch(2000, 1, 1, 0, 0, 0, 0), 63113904000000.0);
    EXPECT_EQ(cdf::computeEpoch(1970, 1, 1, 0, 0, 0, 0), 62167219200000.0);
    // With 12 digits the full picosecond count is printed, and no "Z" is added.
    EXPECT_EQ(cdf::isoText(cdf::breakdownEpoch16(63113904000.0, 123456789012.0), 12),
              QStringLiteral("2000-01-01T00:00:00.123456789012"));
    // Adding 5e11 ps, which is 0.5 s, gives 500 ms more.
    EXPECT_EQ(cdf::epoch16ToEpoch(63113904000.0, 5e11), 63113904000500.0);
}

// TT2000 counts nanoseconds from 2000-01-01T12:00:00 TT, so 0 falls 64.184 s earlier in UTC. The
// leap-second cases are 1.5e9 and 2e9 ns after 23:59:59, so second 60 is counted.
TEST(CdfEpoch, TT2000CountsLeapSeconds) {
    const struct {
        int64_t tt2000;
        const char* text; // nanoseconds
    } cases[] = {
        {0, "2000-01-01T11:58:55.816000000"},
        {536500867184000000LL, "2016-12-31T23:59:59.000000000"},
        {536500868684000000LL, "2016-12-31T23:59:60.500000000"},
        {536500869184000000LL, "2017-01-01T00:00:00.000000000"},
        {std::numeric_limits<int64_t>::min(), "9999-12-31T23:59:59.999999999"},
    };
    for (const auto& c : cases) {
        const cdf::DateTime t = cdf::breakdownTT2000(c.tt2000);
        EXPECT_EQ(cdf::isoText(t, 9), QString::fromLatin1(c.text)) << c.tt2000;
        // The fill value reads as the last instant of 9999 and is not expected to convert back.
        if (c.tt2000 == std::numeric_limits<int64_t>::min())
            continue;
        // picosecond/1000 gives the nanoseconds that computeTT2000 takes.
        EXPECT_EQ(cdf::computeTT2000(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                     t.picosecond / 1000),
                  c.tt2000);
    }
    // tt2000ToIso prints milliseconds with "Z" and keeps second 60.
    EXPECT_EQ(cdf::tt2000ToIso(536500868684000000LL), QStringLiteral("2016-12-31T23:59:60.500Z"));
    // Across the leap seconds of the Cluster era, one UTC day is 86401 s of TT2000.
    for (int year : {2006, 2009, 2017}) {
        // Leap seconds fell at the ends of 2005, 2008 and 2016, so each of these days spans one
        // second more.
        EXPECT_EQ(cdf::computeTT2000(year, 1, 1, 0, 0, 0, 0) -
                      cdf::computeTT2000(year - 1, 12, 31, 0, 0, 0, 0),
                  86401000000000LL)
            << year;
    }
    // Converting TT2000 to EPOCH must give the same UTC instant, 4.25 s after midnight.
    EXPECT_EQ(cdf::tt2000ToEpoch(cdf::computeTT2000(2001, 2, 1, 0, 0, 4, 250000000)),
              cdf::computeEpoch(2001, 2, 1, 0, 0, 4, 250));
}

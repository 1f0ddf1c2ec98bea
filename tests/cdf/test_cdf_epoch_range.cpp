// CDF_TIME_TT2000 holds about 292 years on either side of 2000 in its 64-bit nanoseconds. Times
// beyond take the conventional values (the fill for later times, read back as the last instant
// of year 9999; the pad for earlier ones, read back as 0000-01-01), never an overflow.

#include "cdf/cdf_epoch.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int64_t kFill = std::numeric_limits<int64_t>::min();
constexpr int64_t kPad = std::numeric_limits<int64_t>::min() + 1;

TEST(CdfEpochRange, TimesBeyondTheTT2000RangeTakeTheConventionalValues) {
    // The archive's fill time.
    EXPECT_EQ(cdf::computeTT2000(9999, 12, 31, 23, 59, 59, 0), kFill);
    EXPECT_EQ(cdf::tt2000ToIso(kFill), QStringLiteral("9999-12-31T23:59:59.999Z"));
    EXPECT_EQ(cdf::computeTT2000(2400, 1, 1, 0, 0, 0, 0), kFill);
    EXPECT_EQ(cdf::computeTT2000(1600, 1, 1, 0, 0, 0, 0), kPad);
    EXPECT_EQ(cdf::tt2000ToIso(kPad), QStringLiteral("0000-01-01T00:00:00.000Z"));
}

TEST(CdfEpochRange, TimesNearTheEndsOfTheRangeRoundTrip) {
    const struct { int year, month, day; } cases[] = {{2250, 6, 30}, {1750, 3, 1}, {2001, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const int64_t tt = cdf::computeTT2000(c.year, c.month, c.day, 12, 34, 56, 789000000);
        EXPECT_NE(tt, kFill);
        EXPECT_NE(tt, kPad);
        const cdf::DateTime t = cdf::breakdownTT2000(tt);
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.hour, 12);
        EXPECT_EQ(t.minute, 34);
        EXPECT_EQ(t.second, 56);
        EXPECT_EQ(t.picosecond, 789000000000LL);
    }
}

} // namespace

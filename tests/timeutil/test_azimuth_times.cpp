#include "timeutil/time_utils.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>

TEST(AzimuthTime, LookDirectionToTime) {
    struct Case {
        double tis, azimuth;
        int spos, sensor;
        double spin;
        double expectedAngle; // degrees of the spin swept from its start
    } cases[] = {
        // Sun sensor at 26.2 degrees, analysers 30 degrees further on.
        {1000.0, 0.0, 0, 1, 4.0, 56.2},
        // LEEA looks the opposite way.
        {1000.0, 0.0, 0, 0, 4.0, 236.2},
        // Past a full turn: reduced once.
        {500.0, 310.0, 0, 1, 4.0, 6.2},
        // The sun pulse half a turn later: the angle comes out negative and is raised once.
        {500.0, 0.0, 8192, 1, 4.0, 236.2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(procAzi(c.tis, c.azimuth, c.spos, c.spin, c.sensor),
                    c.tis + c.expectedAngle * c.spin / 360.0, 1e-9)
            << c.azimuth << " " << c.spos << " " << c.sensor;
}

namespace {

// Where the sector's centre lies within the spin (seconds from the spin's start): the middle of
// the sector's look times, moved on by the electrons' flight time (one fifteenth of the sector).
double sectorCentreInSpin(int spos, float aziCentre, float aziLow, float aziUpp, double spin,
                          int sensor) {
    const double begin = procAzi(0.0, aziCentre - aziLow, spos, spin, sensor);
    const double end = procAzi(0.0, aziCentre + aziUpp, spos, spin, sensor);
    return (begin + end) / 2.0 + (end - begin) / 15.0;
}

} // namespace

// The tag of a sector is the spin's start plus the sector's place in the spin, whatever day that
// falls on: the date follows the clock across midnight in both directions.
TEST(AzimuthTime, SectorTimeTagFollowsTheDate) {
    struct Case {
        const char* recordTime;
        float low, upp;
        int spos;
        float aziCentre, aziLow, aziUpp;
        int sensor;
        const char* expectedDate;
    } cases[] = {
        {"2001-03-01T12:00:00.000Z", 2.0f, 2.0f, 0, 90.0f, 5.625f, 5.625f, 1, "2001-03-01"},
        // Spin from 23:59:57 to 00:00:01: a late sector ends up after midnight.
        {"2001-03-01T23:59:59.000Z", 2.0f, 2.0f, 0, 270.0f, 11.25f, 11.25f, 1, "2001-03-02"},
        // Year end and leap day.
        {"2000-12-31T23:59:59.500Z", 2.0f, 2.0f, 0, 90.0f, 11.25f, 11.25f, 0, "2001-01-01"},
        {"2004-02-28T23:59:59.900Z", 2.0f, 2.0f, 100, 180.0f, 11.25f, 11.25f, 1, "2004-02-29"},
        // Spin starting before midnight, sector before midnight: the date goes back a day.
        {"2001-03-01T00:00:00.500Z", 2.0f, 2.0f, 0, 10.0f, 5.0f, 5.0f, 1, "2001-02-28"},
        {"2001-01-01T00:00:01.000Z", 4.0f, 0.0f, 0, 20.0f, 5.0f, 5.0f, 1, "2000-12-31"},
    };
    for (const auto& c : cases) {
        QString tag;
        float outLow = 0.0f, outUpp = 0.0f;
        generateDateTime(QString::fromLatin1(c.recordTime), c.low, c.upp, c.spos, c.aziCentre,
                         c.aziLow, c.aziUpp, tag, outLow, outUpp, c.sensor);
        SCOPED_TRACE(c.recordTime);
        const double spin = c.low + c.upp;
        const double spinStart = qTimeToDec(std::string_view(c.recordTime)) - c.low / 86400.0;
        const double expected =
            spinStart +
            sectorCentreInSpin(c.spos, c.aziCentre, c.aziLow, c.aziUpp, spin, c.sensor) / 86400.0;
        ASSERT_NE(qTimeToDec(tag), kBadDayNumber) << tag.toStdString();
        EXPECT_NEAR(qTimeToDec(tag), expected, 0.51 / 86400000.0) << tag.toStdString();
        EXPECT_TRUE(tag.startsWith(QLatin1String(c.expectedDate))) << tag.toStdString();
        EXPECT_FALSE(tag.contains(QLatin1String("T24:"))) << tag.toStdString();
        EXPECT_EQ(tag.size(), 24) << tag.toStdString();
        // The two deltas span the sector's sweep time.
        EXPECT_NEAR(outLow + outUpp, (c.aziLow + c.aziUpp) / 360.0 * spin, 1e-4);
        EXPECT_GT(outLow, outUpp); // the flight time moves the centre late in the sector
    }
}

TEST(AzimuthTime, BinEdges) {
    double edges[5] = {0, 0, 0, 0, 0};
    setAzimuthTimes(10.0, 14.0, 4, edges);
    for (int i = 0; i <= 4; ++i)
        EXPECT_DOUBLE_EQ(edges[i], 10.0 + i);
    double single[1] = {0};
    setAzimuthTimes(3.0, 7.0, 0, single);
    EXPECT_DOUBLE_EQ(single[0], 7.0);
}

TEST(AzimuthTime, MergedListIsSortedAndTagged) {
    const double a[] = {1.0, 3.0, 5.0};
    const double b[] = {2.0, 3.0, 0.5};
    double merged[6];
    int tags[6];
    generateMergedAzimuthList(a, b, 3, 3, merged, tags);
    const double expectedValues[] = {0.5, 1.0, 2.0, 3.0, 3.0, 5.0};
    const int expectedTags[] = {2, 1, 2, 1, 2, 1}; // equal values: the first list's first
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(merged[i], expectedValues[i]) << i;
        EXPECT_EQ(tags[i], expectedTags[i]) << i;
    }

    double copy[3];
    int copyTags[3];
    generateMergedAzimuthList(a, nullptr, 3, 0, copy, copyTags);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(copy[i], a[i]);
        EXPECT_EQ(copyTags[i], 1);
    }
}

TEST(SmallHelpers, InterpolationAndUnderscoreFields) {
    struct Line {
        double x1, x2, y1, y2, x, y;
    } lines[] = {
        {1, 1, 2, 4, 7, 3},      // same abscissa: the mean
        {0, 2, 0, 10, 1, 5},     // midway
        {0, 1, 0, 10, 2, 20},    // extrapolates beyond x2
        {0, 1, 0, 10, -1, -10},  // and before x1
        {10, 20, 5, 5, 13.7, 5}, // flat
    };
    for (const auto& l : lines)
        EXPECT_DOUBLE_EQ(interpolateLinear(l.x1, l.x2, l.y1, l.y2, l.x), l.y);

    struct Field {
        const char16_t* text;
        int index;
        const char* piece;
    } fields[] = {
        {u"C1_CP_TRN_3DXPH_PSD", 0, "C1"},
        {u"C1_CP_TRN_3DXPH_PSD", 3, "3DXPH"},
        {u"C1_CP_TRN_3DXPH_PSD", 5, ""},
        {u"C1_CP_EFW_L3_P__20010201", 5, "20010201"},
        {u"__lead", 0, "lead"},
        {u"", 0, ""},
        {u"___", 0, ""},
        {u"a_b", -1, ""},
    };
    for (const auto& f : fields)
        EXPECT_EQ(extract_us(QStringView(f.text), f.index), QString::fromLatin1(f.piece))
            << f.index;
}

// The spacecraft potential of each azimuth sector of a spin, from the samples around it.

#include "engine/potential_window.h"
#include "vocabulary/vocabulary.h"

#include <gtest/gtest.h>

namespace {

constexpr double kSecond = 1.0 / 86400.0;

TEST(PotentialWindow, SectorTakesTheMeanOfItsSamples) {
    PotentialWindow window;
    // A spin of 4 s split into 4 sectors of 1 s; two samples in sector 1, one in each other.
    window.add(0.5 * kSecond, 2.0);
    window.add(1.2 * kSecond, 3.0);
    window.add(1.8 * kSecond, 5.0);
    window.add(2.5 * kSecond, 6.0);
    window.add(3.5 * kSecond, 7.0);
    float sectors[4];
    window.sectorValues(0.0, 4.0 * kSecond, 4, sectors);
    EXPECT_FLOAT_EQ(sectors[0], 2.0F);
    EXPECT_FLOAT_EQ(sectors[1], 4.0F);
    EXPECT_FLOAT_EQ(sectors[2], 6.0F);
    EXPECT_FLOAT_EQ(sectors[3], 7.0F);
}

TEST(PotentialWindow, EmptySectorInterpolatesAtItsCentreBetweenNeighbours) {
    PotentialWindow window;
    window.add(-1.0 * kSecond, 1.0);
    window.add(5.0 * kSecond, 7.0);
    float sectors[2];
    window.sectorValues(0.0, 4.0 * kSecond, 2, sectors);
    // Sector centres at 1 s and 3 s on the line through (-1, 1) and (5, 7).
    EXPECT_NEAR(sectors[0], 3.0F, 1e-5);
    EXPECT_NEAR(sectors[1], 5.0F, 1e-5);
}

TEST(PotentialWindow, FillsAreSkippedAndOneSidedSectorsAreFill) {
    PotentialWindow window;
    window.add(-1.0 * kSecond, 1.0);
    window.add(1.5 * kSecond, kFillValue); // inside sector 0, but no measurement
    float sectors[2];
    window.sectorValues(0.0, 4.0 * kSecond, 2, sectors);
    EXPECT_TRUE(isFillValue(sectors[0]));
    EXPECT_TRUE(isFillValue(sectors[1]));
    EXPECT_TRUE(isFillValue(spinAverage(sectors, 2)));
    const float mixed[] = {2.0F, static_cast<float>(kFillValue), 4.0F};
    EXPECT_DOUBLE_EQ(spinAverage(mixed, 3), 3.0);
}

TEST(PotentialWindow, TrimKeepsAtLeastTwoSamples) {
    PotentialWindow window;
    for (int i = 0; i < 5; ++i)
        window.add(i * kSecond, i);
    window.trim(10.0 * kSecond);
    EXPECT_EQ(window.size(), 2);
    window.trim(0.0);
    EXPECT_EQ(window.size(), 2);
}

} // namespace

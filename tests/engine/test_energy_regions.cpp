// Cutting the two sensors' energy axes into regions by instrument energy level.

#include "engine/toran_data.h"

#include <gtest/gtest.h>

namespace {

// A two-sensor spin whose bins are numbered by sweep mode 1 (one level per bin) from the
// sensor's highest level down; no flybacks unless asked for.
struct Sensor {
    // In sweep mode 1, bin e holds level levelHigh - 1 - e. For {0, 41, 41}, bin 0 is level 40 and
    // bin 40 is level 0.
    int levelLow, levelHigh; // instrument levels of the sweep, high one past the first bin
    int numE;
    int dataOrigin = 0;
    int sweepMode = 1;
};

ToranData twoSensors(const Sensor& l, const Sensor& h, const QString& idL = "C1_CP_TRN_3DXPL_PSD",
                     const QString& idH = "C1_CP_TRN_3DXPH_PSD") {
    // Each sensor has 4 azimuths and 2 polar bins. The energies are set to fall with the bin index
    // so that the first bin is the highest.
    ToranData spin(true, true, l.numE, h.numE, 4, 2, l.numE, l.numE, l.levelLow, l.levelHigh, idL,
                   4, 2, h.numE, h.numE, h.levelLow, h.levelHigh, idH);
    spin.sweepModeLEEA = l.sweepMode;
    spin.sweepModeHEEA = h.sweepMode;
    spin.dataOriginLEEA = l.dataOrigin;
    spin.dataOriginHEEA = h.dataOrigin;
    for (int e = 0; e < l.numE; ++e)
        spin.energyLEEA[e] = 100.0f - e;
    for (int e = 0; e < h.numE; ++e)
        spin.energyHEEA[e] = 1000.0f - e;
    return spin;
}

// LEEA levels 40..0, HEEA levels 90..20 (type 0: LEEA below HEEA).
ToranData leeaBelowHeea() {
    return twoSensors({0, 41, 41}, {20, 91, 71});
}

void expectLimits(const ToranData& spin, int region, int low, int high) {
    EXPECT_EQ(spin.eBinLimits[region].low, low) << "region " << region;
    EXPECT_EQ(spin.eBinLimits[region].high, high) << "region " << region;
}

} // namespace

// The shared levels are 40..20. In HEEA that is bins 90-40 = 50 to 90-20 = 70, and in LEEA bins 0
// to 20. The limits are half-open: top [0,50) is HEEA above level 40, bottom [21,41) is LEEA below
// level 20, and the overlap is [0,21) for LEEA or [50,71) for HEEA. TL1L2B takes its overlap from
// LEEA only.
TEST(EnergyRegions, LeeaBelowHeeaSplitsAtTheSharedLevels) {
    ToranData spin = leeaBelowHeea();
    EXPECT_EQ(spin.setEnergyRegionLimits(kCombTL1L2B), 1);
    // Shared levels 40..20: HEEA bins 50..70, LEEA bins 0..20.
    EXPECT_EQ(spin.energyUsedHEEA[50], 40);
    EXPECT_EQ(spin.energyUsedLEEA[0], 40);
    expectLimits(spin, kRegionTop, 0, 50);
    expectLimits(spin, kRegionBottom, 21, 41);
    expectLimits(spin, kRegionOverlapLEEA, 0, 21);
    expectLimits(spin, kRegionOverlapHEEA, 50, 71);
    EXPECT_TRUE(spin.useT && spin.useB && spin.useLO && !spin.useHO);
    EXPECT_EQ(spin.senT, kSensorHEEA);
    EXPECT_EQ(spin.senB, kSensorLEEA);
    EXPECT_EQ(spin.sensorUsedTopRegion, kSensorHEEA);
}

// Swapping the ranges swaps the sensors used for top and bottom. LEEA bin 49 is level 90-49 = 41,
// the lowest level above the overlap, and HEEA bin 21 is level 40-21 = 19, the highest level below
// it.
TEST(EnergyRegions, HeeaBelowLeeaTakesEachRegionsBinsFromItsOwnSensor) {
    // LEEA levels 90..20, HEEA levels 40..0.
    ToranData spin = twoSensors({20, 91, 71}, {0, 41, 41});
    spin.setEnergyRegionLimits(kCombTL1L2B);
    EXPECT_EQ(spin.senT, kSensorLEEA);
    EXPECT_EQ(spin.senB, kSensorHEEA);
    // Top: LEEA above level 40 (bins 0..49); bottom: HEEA below level 20 (bins 21..40).
    expectLimits(spin, kRegionTop, 0, 50);
    expectLimits(spin, kRegionBottom, 21, 41);
    expectLimits(spin, kRegionOverlapLEEA, 50, 71);
    EXPECT_EQ(spin.energyUsedLEEA[49], 41);
    EXPECT_EQ(spin.energyUsedHEEA[21], 19);
}

// The letters in each combination decide which of the four regions are used. TL1H1B and TL2H2B use
// none of them, and sensorCombinationHasRegions reports false only for those two.
TEST(EnergyRegions, CombinationsSwitchTheirRegions) {
    struct Case {
        int combination;
        bool top, bottom, overlapLEEA, overlapHEEA;
    };
    const Case cases[] = {
        {kCombTL1L2B, true, true, true, false},    {kCombTH1H2B, true, true, false, true},
        {kCombTL1L2, true, false, true, false},    {kCombTH1H2, true, false, false, true},
        {kCombL1L2, false, false, true, false},    {kCombH1H2, false, false, false, true},
        {kCombL1L2B, false, true, true, false},    {kCombH1H2B, false, true, false, true},
        {kCombTL1H1B, false, false, false, false}, {kCombTL2H2B, false, false, false, false},
    };
    for (const Case& c : cases) {
        ToranData spin = leeaBelowHeea();
        spin.setEnergyRegionLimits(c.combination);
        EXPECT_EQ(spin.useT, c.top) << c.combination;
        EXPECT_EQ(spin.useB, c.bottom) << c.combination;
        EXPECT_EQ(spin.useLO, c.overlapLEEA) << c.combination;
        EXPECT_EQ(spin.useHO, c.overlapHEEA) << c.combination;
        EXPECT_EQ(sensorCombinationHasRegions(c.combination),
                  c.combination != kCombTL1H1B && c.combination != kCombTL2H2B);
    }
}

TEST(EnergyRegions, CombinationLeeaDropsHeeaBeforeClassification) {
    ToranData spin = leeaBelowHeea();
    // With LEEA only, HEEA is dropped before the ranges are compared. The call returns 4, and
    // LEEA's whole range [0,41) becomes the bottom region with no sensor assigned to the top.
    EXPECT_EQ(spin.setEnergyRegionLimits(kCombLEEA), 4);
    EXPECT_FALSE(spin.usingHEEA);
    EXPECT_TRUE(spin.useB);
    EXPECT_FALSE(spin.useT || spin.useLO || spin.useHO);
    expectLimits(spin, kRegionBottom, 0, 41);
    EXPECT_EQ(spin.sensorUsedTopRegion, -1);
}

// Overlap 2-sec does not cut anything: the top region keeps all of HEEA's bins [0,71) and the
// bottom all of LEEA's [0,41).
TEST(EnergyRegions, OverlapTwoSecKeepsWholeRanges) {
    ToranData spin = leeaBelowHeea();
    spin.setEnergyRegionLimits(kCombOverlap2Sec);
    expectLimits(spin, kRegionTop, 0, 71);
    expectLimits(spin, kRegionBottom, 0, 41);
    EXPECT_TRUE(spin.useT && spin.useB);
}

// When both ranges are identical there is no overlap region to split. Each combination integrates
// one sensor over [0,41), as the bottom region when it is LEEA-based and as the top when it is
// HEEA-based.
TEST(EnergyRegions, IdenticalRangesIntegrateOneSensorsWholeRange) {
    struct Case {
        int combination;
        bool bottom, top;
    };
    const Case cases[] = {{kCombTL1L2B, true, false}, {kCombTH1H2B, false, true},
                          {kCombL1L2, true, false},   {kCombH1H2, false, true},
                          {kCombTL1L2, true, false},  {kCombH1H2B, false, true}};
    for (const Case& c : cases) {
        ToranData spin = twoSensors({0, 41, 41}, {0, 41, 41});
        spin.setEnergyRegionLimits(c.combination);
        EXPECT_EQ(spin.useB, c.bottom) << c.combination;
        EXPECT_EQ(spin.useT, c.top) << c.combination;
        EXPECT_FALSE(spin.useLO || spin.useHO) << c.combination;
        expectLimits(spin, kRegionTop, 0, 41);
        expectLimits(spin, kRegionBottom, 0, 41);
    }
}

TEST(EnergyRegions, UnknownLevelRangeDropsTheSensor) {
    // A low level of -1 drops LEEA with status 4, leaving only HEEA's top region.
    ToranData spin = twoSensors({-1, 41, 41}, {20, 91, 71});
    EXPECT_EQ(spin.setEnergyRegionLimits(kCombTL1L2B), 4);
    EXPECT_FALSE(spin.usingLEEA);
    EXPECT_TRUE(spin.useT);
    EXPECT_FALSE(spin.useB);
}

// Twelve leading -1 energies are counted as only 10 flybacks. Level 40 is placed at bin 10, so the
// two extra -1 entries at bins 10 and 11 are treated as ordinary levels.
TEST(EnergyRegions, TwelveFlybackEntriesCountAsTen) {
    ToranData spin = leeaBelowHeea();
    for (int e = 0; e < 12; ++e)
        spin.energyLEEA[e] = -1.0f;
    spin.setEnergyRegionLimits(kCombTL1L2B);
    EXPECT_EQ(spin.getFlyBacksLEEA(), 10);
    EXPECT_EQ(spin.energyUsedLEEA[10], 40);
    EXPECT_EQ(spin.energyUsedLEEA[9], -1);
}

TEST(EnergyRegions, DistributionTypeAndSummation) {
    struct Case {
        int dataOrigin, sweepMode;
        const char* id;
        int type, summation, flybacks;
    };
    // Each row gives dataOrigin, sweep mode and identifier, followed by the expected type,
    // summation and flyback count. With origin -1 the flyback count follows the sweep mode (2
    // gives 1, 3 gives 2, 1 gives 4), and the 3DRL identifier changes the type for the same
    // origin.
    const Case cases[] = {
        {0, 1, "C1_CP_TRN_3DXPL_PSD", 3, 0, 0},  {3, 2, "C1_CP_TRN_3DXPL_PSD", 2, 0, 0},
        {3, 1, "C1_CP_TRN_3DXPL_PSD", 2, 4, 0},  {3, 3, "C1_CP_TRN_3DXPL_PSD", 2, 2, 0},
        {11, 1, "C1_CP_TRN_3DXPL_PSD", 6, 2, 0}, {21, 1, "C1_CP_TRN_3DXPL_PSD", 5, 0, 0},
        {1, 1, "C1_CP_TRN_3DXPL_PSD", 4, 0, 0},  {-1, 2, "C1_CP_TRN_3DXPL_PSD", 0, 0, 1},
        {-1, 3, "C1_CP_TRN_3DXPL_PSD", 0, 0, 2}, {-1, 1, "C1_CP_TRN_3DXPL_PSD", 0, 0, 4},
        {0, 2, "C1_CP_TRN_3DRL_PSD", 2, 0, 0},   {21, 1, "C1_CP_TRN_3DRL_PSD", 2, 4, 0},
    };
    for (const Case& c : cases) {
        Sensor l{0, 41, 41, c.dataOrigin, c.sweepMode};
        ToranData spin = twoSensors(l, {20, 91, 71}, c.id);
        spin.setEnergyRegionLimits(kCombTL1L2B);
        EXPECT_EQ(spin.distTypeLEEA, c.type) << c.dataOrigin << " " << c.id;
        EXPECT_EQ(spin.iEnergySummationLEEA, c.summation) << c.dataOrigin << " " << c.id;
        EXPECT_EQ(spin.getFlyBacksLEEA(), c.flybacks) << c.dataOrigin << " " << c.id;
    }
}

TEST(EnergyRegions, EnergyLevelSkipBySweepModeAndType) {
    struct Case {
        int sweepMode, distType, skip, count;
    };
    // Each row gives sweep mode and type, then the expected skip and count. Mode 7 gives -1 for
    // both, and in that case high keeps the 99 it was given; otherwise high becomes 31 - 1 = 30.
    const Case cases[] = {{1, 0, 1, 60}, {2, 0, 2, 15}, {3, 0, 2, 30}, {1, 6, 2, 60},
                          {1, 2, 2, 60}, {2, 2, 2, 15}, {3, 2, 4, 30}, {7, 0, -1, -1}};
    for (const Case& c : cases) {
        int skip = 0, count = 0, high = 99;
        ToranData::energyLevels(c.sweepMode, 31, &skip, &count, &high, c.distType);
        EXPECT_EQ(skip, c.skip) << c.sweepMode << " " << c.distType;
        EXPECT_EQ(count, c.count) << c.sweepMode << " " << c.distType;
        EXPECT_EQ(high, c.skip > 0 ? 30 : 99);
    }
}

TEST(EnergyRegions, CheckDataCountsBothSensorsAtCommonLevels) {
    // 6 polar bins per sensor: 12 valid values at each shared level make a complete circle.
    ToranData spin(true, true, 41, 71, 4, 6, 41, 41, 0, 41, "L", 4, 6, 71, 71, 20, 91, "H");
    spin.sweepModeLEEA = spin.sweepModeHEEA = 1;
    spin.dataOriginLEEA = spin.dataOriginHEEA = 0;
    for (int e = 0; e < 41; ++e)
        spin.energyLEEA[e] = 1.0f;
    for (int e = 0; e < 71; ++e)
        spin.energyHEEA[e] = 1.0f;
    for (float& f : spin.dataStoreLEEA)
        f = 1.0f;
    for (float& f : spin.dataStoreHEEA)
        f = 1.0f;
    spin.setEnergyRegionLimits(kCombOverlap2Sec);
    EXPECT_EQ(spin.checkData(2), kStatusOk);
    // One missing value at a shared level (LEEA level 25 = bin 15) fails the sector.
    spin.dataStoreLEEA[spin.storeIndex(kSensorLEEA, 2, 3, 15)] = -1.0f;
    EXPECT_EQ(spin.checkData(2), kStatusFail);
    EXPECT_EQ(spin.checkData(1), kStatusOk);
    // Below the shared levels nothing is compared.
    spin.dataStoreLEEA[spin.storeIndex(kSensorLEEA, 1, 3, 30)] = -1.0f;
    EXPECT_EQ(spin.checkData(1), kStatusOk);
}

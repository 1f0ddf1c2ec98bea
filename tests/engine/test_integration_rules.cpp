// The rules of the integration: which bins, sectors and regions count.

#include "spin_builder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace {

// A LEEA spin of 8 sectors, 12 polar bins and 30 energies (1 eV..1 keV edges), uniform density
// in every bin unless a test changes it.
class OneSensor : public ::testing::Test {
protected:
    SensorGrid grid;
    void SetUp() override {
        grid.sensor = kSensorLEEA;
        grid.numA = 8;
        grid.numP = 12;
        grid.energies = logGridByEdges(1.0, 1000.0, 30);
    }
    ToranData spinWith(const Psd& psd) const { return makeSpin(grid, psd); }
    ToranData uniformSpin() const {
        return spinWith([](const double*) { return 1.0; });
    }
    // Density (raw sum) of a spin in which only bins selected by keep hold values.
    template <typename Keep> double densityOfBins(ToranData spin, Keep keep) {
        for (int a = 0; a < grid.numA; ++a)
            for (int p = 0; p < grid.numP; ++p)
                for (int e = 0; e < 30; ++e)
                    if (!keep(a, p, e))
                        spin.dataStoreLEEA[spin.storeIndex(kSensorLEEA, a, p, e)] = 0.0f;
        EXPECT_EQ(spin.integrate(kCombLEEA, correction ? 1 : 0, 0), kStatusOk);
        return spin.sm_n;
    }
    bool correction = false;
};

} // namespace

TEST_F(OneSensor, EmptyRegionIsRejected) {
    ToranData spin = uniformSpin();
    spin.setEnergyRegionLimits(kCombLEEA);
    spin.eBinLimits[kRegionBottom] = {12, 12};
    EXPECT_EQ(spin.integratePartial(kRegionBottom, kSensorLEEA, 0, 0, kCombLEEA), kStatusFail);
    spin.eBinLimits[kRegionBottom] = {-1, 12};
    EXPECT_EQ(spin.integratePartial(kRegionBottom, kSensorLEEA, 0, 0, kCombLEEA), kStatusFail);
    spin.eBinLimits[kRegionBottom] = {0, 31};
    EXPECT_EQ(spin.integratePartial(kRegionBottom, kSensorLEEA, 0, 0, kCombLEEA), kStatusFail);
}

TEST_F(OneSensor, BinBelowCorrectedZeroContributesNothing) {
    ToranData spin = uniformSpin();
    // The potential lies inside bin 20: its corrected lower edge is negative.
    const double lo20 = spin.energyLEEA[20] - spin.energyLowLEEA[20];
    const double hi20 = spin.energyLEEA[20] + spin.energyHighLEEA[20];
    for (float& p : spin.potentialLEEA)
        p = static_cast<float>(-(lo20 + hi20) / 2);
    correction = true;
    EXPECT_EQ(densityOfBins(spin, [](int, int, int e) { return e == 20; }), 0.0);
    EXPECT_GT(densityOfBins(spin, [](int, int, int e) { return e == 19; }), 0.0);
}

TEST_F(OneSensor, CutOffInBinsDropsThePotentialBinAndTheOnesAboveIt) {
    ToranData spin = uniformSpin();
    const double lo20 = spin.energyLEEA[20] - spin.energyLowLEEA[20];
    const double hi20 = spin.energyLEEA[20] + spin.energyHighLEEA[20];
    for (float& p : spin.potentialLEEA)
        p = static_cast<float>(-(lo20 + hi20) / 2);
    spin.potentialOffset2 = 2;
    spin.potentialOffset2units = 0;
    correction = true;
    for (int bin = 15; bin < 23; ++bin) {
        const double n = densityOfBins(spin, [bin](int, int, int e) { return e == bin; });
        if (bin >= 18) {
            EXPECT_EQ(n, 0.0) << "bin " << bin;
        } else {
            EXPECT_GT(n, 0.0) << "bin " << bin;
        }
    }
}

TEST_F(OneSensor, CutOffInBinsSparesARegionAboveThePotential) {
    ToranData spin = uniformSpin();
    spin.potentialOffset2 = 2;
    spin.potentialOffset2units = 0;
    // Potential 0.5 V below every bin of the region: the lowest bins of the region stay.
    for (float& p : spin.potentialLEEA)
        p = -0.5f;
    correction = true;
    EXPECT_GT(densityOfBins(spin, [](int, int, int e) { return e == 29; }), 0.0);
    correction = false;
    EXPECT_GT(densityOfBins(spin, [](int, int, int e) { return e == 28; }), 0.0);
}

TEST_F(OneSensor, CutOffInEvDropsBinsBelowTheLimit) {
    ToranData spin = uniformSpin();
    spin.potentialOffset2 = 10.5;
    spin.potentialOffset2units = 1;
    for (int bin = 0; bin < 30; ++bin) {
        const double lower = static_cast<double>(spin.energyLEEA[bin]) - spin.energyLowLEEA[bin];
        const double n = densityOfBins(spin, [bin](int, int, int e) { return e == bin; });
        EXPECT_EQ(n > 0.0, lower >= 10.5) << "bin " << bin;
    }
}

TEST_F(OneSensor, PolarRestrictionTruncatesItsLimits) {
    ToranData spin = uniformSpin();
    spin.setRestrictedPolarIntegration(1, 2.9, 7.2);
    for (int polar = 0; polar < 12; ++polar) {
        const double n = densityOfBins(spin, [polar](int, int p, int) { return p == polar; });
        EXPECT_EQ(n > 0.0, polar >= 2 && polar <= 6) << "polar bin " << polar;
    }
}

TEST_F(OneSensor, RestrictedEnergyWeights) {
    // Bin 10 spans [lo, hi); the restricted density of a uniform bin is its full density times
    // the fraction of the bin inside the limits (interpolated) or all or nothing (normal).
    ToranData base = uniformSpin();
    const double lo = static_cast<double>(base.energyLEEA[10]) - base.energyLowLEEA[10];
    const double hi = static_cast<double>(base.energyLEEA[10]) + base.energyHighLEEA[10];
    const double full = densityOfBins(base, [](int, int, int e) { return e == 10; });
    const double width = hi - lo;
    struct Case {
        int type;
        double low, high, fraction;
    };
    const Case cases[] = {
        {1, lo + 0.25 * width, hi + 100.0, 0.75},     // lower limit inside
        {1, 0.0, lo + 0.4 * width, 0.4},              // upper limit inside
        {1, lo + 0.2 * width, lo + 0.7 * width, 0.5}, // both inside one bin
        {1, hi + 1.0, hi + 100.0, 0.0},               // above the bin
        {1, hi, hi + 100.0, 0.0},                     // lower limit on the upper edge
        {1, 0.0, lo, 0.0},                            // upper limit on the lower edge
        {1, lo, hi, 1.0},                             // limits on both edges
        {0, lo - 0.001, hi + 0.001, 1.0},             // normal: whole bin inside
        {0, lo + 0.1 * width, hi + 100.0, 0.0},       // normal: cut bin dropped
    };
    for (const Case& c : cases) {
        ToranData spin = uniformSpin();
        spin.setRestrictedEnergyIntegration(1, c.type, 0, c.low, c.high);
        const double n = densityOfBins(spin, [](int, int, int e) { return e == 10; });
        EXPECT_NEAR(n, c.fraction * full, 1e-6 * full) << c.type << " " << c.low << " " << c.high;
    }
}

TEST_F(OneSensor, SectorOfFillsRejectsTheRegionAlsoUnderPolarRestriction) {
    ToranData spin = uniformSpin();
    spin.setRestrictedPolarIntegration(1, 3, 9);
    // Sector 5 holds fills in every visited polar bin, values elsewhere.
    for (int p = 3; p < 9; ++p)
        for (int e = 0; e < 30; ++e)
            spin.dataStoreLEEA[spin.storeIndex(kSensorLEEA, 5, p, e)] =
                static_cast<float>(kFillValue);
    EXPECT_EQ(spin.integrate(kCombLEEA, 0, 0), kStatusFail);
    EXPECT_EQ(spin.sm_n, 0.0);
    // One real value in the visited range is enough.
    spin.dataStoreLEEA[spin.storeIndex(kSensorLEEA, 5, 4, 7)] = 1.0f;
    EXPECT_EQ(spin.integrate(kCombLEEA, 0, 0), kStatusOk);
}

TEST_F(OneSensor, FillPotentialRejectsTheRegion) {
    ToranData spin = uniformSpin();
    spin.potentialLEEA[3] = static_cast<float>(kFillValue);
    EXPECT_EQ(spin.integrate(kCombLEEA, 1, 0), kStatusFail);
    EXPECT_EQ(spin.integrate(kCombLEEA, 0, 0), kStatusOk);
}

TEST(IntegrationRules, HeeaSectorEdges) {
    struct Case {
        int numA, sector;
        double lower, upper;
    };
    const Case cases[] = {{16, 8, 0.0, 22.5},
                          {16, 0, 180.0, 202.5},
                          {16, 7, 337.5, 360.0},
                          {5, 2, 324.0, 396.0},
                          {32, 31, 168.75, 180.0}};
    for (const Case& c : cases) {
        ToranData spin(false, true, 0, 4, 0, 0, 0, 0, -1, -1, "", c.numA, 12, 4, 4, 0, 10, "");
        double lo = 0, hi = 0;
        spin.azimuthEdges(kSensorHEEA, c.sector, kCombHEEA, &lo, &hi);
        EXPECT_DOUBLE_EQ(lo, c.lower) << c.numA << " " << c.sector;
        EXPECT_DOUBLE_EQ(hi, c.upper) << c.numA << " " << c.sector;
    }
}

TEST(IntegrationRules, StraddlingHeeaSectorHasItsTrueWidth) {
    // Five HEEA sectors, a uniform distribution: every sector adds a fifth of the density.
    SensorGrid g;
    g.sensor = kSensorHEEA;
    g.numA = 5;
    g.numP = 12;
    g.energies = logGridByEdges(10.0, 1000.0, 20);
    const double drift[3] = {0, 0, 0};
    ToranData spin = makeSpin(g, maxwellian(1.0, 2e6, drift));
    ASSERT_EQ(spin.integrate(kCombHEEA, 0, 0), kStatusOk);
    const double all = spin.sm_n;
    for (int a = 0; a < 5; ++a) {
        ToranData one = spin;
        for (int b = 0; b < 5; ++b)
            if (b != a)
                for (int p = 0; p < 12; ++p)
                    for (int e = 0; e < 20; ++e)
                        one.dataStoreHEEA[one.storeIndex(kSensorHEEA, b, p, e)] = 0.0f;
        ASSERT_EQ(one.integrate(kCombHEEA, 0, 0), kStatusOk);
        EXPECT_NEAR(one.sm_n, all / 5, 1e-9 * all) << "sector " << a;
    }
}

TEST(IntegrationRules, OverlapTwoSecIntegratesOneSectorOverAFullCircle) {
    SensorGrid l, h;
    l.sensor = kSensorLEEA;
    h.sensor = kSensorHEEA;
    l.numA = h.numA = 8;
    l.numP = h.numP = 6;
    l.energies = logGridByEdges(10.0, 1000.0, 20);
    h.energies = logGridByEdges(100.0, 10000.0, 20);
    l.levelLow = 0;
    l.levelHigh = 41; // bins at levels 40..21
    h.levelLow = 30;
    h.levelHigh = 51; // bins at levels 50..31
    const double drift[3] = {2000.0, -1000.0, 500.0};
    ToranData spin = makeTwoSensorSpin(l, h, maxwellian(1.0, 1e6, drift));
    ASSERT_EQ(spin.integrate(kCombOverlap2Sec, 0, 3), kStatusOk);
    EXPECT_GT(spin.sm_n, 0.0);
    // Relative to the flux the drift would give: zero to rounding.
    const double flux = spin.sm_n * 2000e3;
    EXPECT_NEAR(spin.sm_nu[0], 0.0, 1e-12 * flux);
    EXPECT_NEAR(spin.sm_nu[1], 0.0, 1e-12 * flux);
    // A sensor of unknown level range is left out: only LEEA's share remains.
    ToranData leeaOnly = spin;
    for (float& f : leeaOnly.dataStoreHEEA)
        f = 0.0f;
    ASSERT_EQ(leeaOnly.integrate(kCombOverlap2Sec, 0, 3), kStatusOk);
    ToranData unknownHeea = spin;
    unknownHeea.energyLevelLowHEEA = -1;
    ASSERT_EQ(unknownHeea.integrate(kCombOverlap2Sec, 0, 3), kStatusOk);
    EXPECT_DOUBLE_EQ(unknownHeea.sm_n, leeaOnly.sm_n);
    EXPECT_LT(unknownHeea.sm_n, spin.sm_n);
    // A missing value at a shared level in sector 3 rejects that pass.
    spin.dataStoreLEEA[spin.storeIndex(kSensorLEEA, 3, 2, 5)] = -1.0f;
    EXPECT_EQ(spin.integrate(kCombOverlap2Sec, 0, 3), kStatusFail);
}

TEST(IntegrationRules, CombinationsWithoutRegionsAreRejected) {
    SensorGrid g;
    g.sensor = kSensorLEEA;
    g.numA = 4;
    g.energies = logGridByEdges(10.0, 1000.0, 10);
    ToranData spin = makeSpin(g, [](const double*) { return 1.0; });
    EXPECT_EQ(spin.integrate(kCombTL1H1B, 0, 0), kStatusFail);
    EXPECT_EQ(spin.integrate(kCombTL2H2B, 0, 0), kStatusFail);
    EXPECT_EQ(spin.integrate(kCombL1L2B, 0, 0), kStatusOk);
}

TEST(IntegrationRules, AngularIntegralsMatchTheirIntegrands) {
    // Midpoint-rule quadrature of each integrand against the closed forms.
    const auto integrand = [](int n, double x) {
        const double s = std::sin(x), c = std::cos(x);
        switch (n) {
        case 1:
            return 1.0;
        case 2:
            return s;
        case 3:
            return c;
        case 4:
            return s * s;
        case 5:
            return c * c;
        case 6:
            return s * c;
        case 7:
            return s * s * s;
        case 8:
            return c * c * c;
        case 9:
            return s * s * c;
        default:
            return c * c * s;
        }
    };
    const double a = 20.0, b = 117.0;
    for (int n = 1; n <= 10; ++n) {
        const int steps = 20000;
        const double h = (b - a) * kDegToRad / steps;
        double sum = 0.0;
        for (int i = 0; i < steps; ++i)
            sum += integrand(n, a * kDegToRad + (i + 0.5) * h) * h;
        EXPECT_NEAR(ToranData::T_PM(b, a, n), sum, 1e-8) << "n = " << n;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(ToranData::T_PM(b, a, 11), 0.0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "ERROR: Incorrect variable 'n' given to function 'T'."),
              std::string::npos);
    EXPECT_DOUBLE_EQ(ToranData::VN_PM(3.0, 2.0, 2),
                     (81.0 - 16.0) / 4.0 * 4.0 / 4.0 * 0 + (27.0 - 8.0) / 3.0);
}

// What the derived moments make of special sums: empty spins, fills, signs and units.

#include "engine/toran_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A spin with hand-set sums: n electrons per m^3 drifting with v (m/s), isotropic pressure p.
ToranData spinWithSums(double n, const double v[3], double p) {
    // The spin has one LEEA bin and no HEEA bins. Its sums are set directly below, so these tests
    // bypass integration entirely.
    ToranData spin(true, false, 1, 0, 1, 1, 1, 1, 0, 1, "L", 0, 0, 0, 0, -1, -1, "H");
    spin.sm_n = n;
    for (int i = 0; i < 3; ++i)
        spin.sm_nu[i] = n * v[i];
    // m n v_i v_j + p delta_ij
    const int pairs[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {0, 2}};
    for (int k = 0; k < 6; ++k) {
        const int a = pairs[k][0], b = pairs[k][1];
        spin.sm_P[k] = kElectronMass * n * v[a] * v[b] + (a == b ? p : 0.0);
    }
    return spin;
}

} // namespace

// A zero density must turn every derived quantity into a fill. applyRotation returns 1 on such a
// spin, and the currents stay fill as well.
TEST(DerivedMoments, EmptySpinGivesFills) {
    const double v[3] = {0, 0, 0};
    ToranData spin = spinWithSums(0.0, v, 0.0);
    spin.convertToRelativeMoments();
    EXPECT_EQ(spin.n, 0.0);
    EXPECT_TRUE(spin.velocityIsFill);
    for (double x : {spin.v[0], spin.T, spin.P[0][0], spin.H[1], spin.Q[2]})
        EXPECT_TRUE(isFillValue(x));
    EXPECT_EQ(spin.applyRotation(kCoordGSE), 1);
    spin.calculateCurrents();
    EXPECT_TRUE(isFillValue(spin.j[0]) && isFillValue(spin.j_mag));
}

TEST(DerivedMoments, TemperatureAndPressureInTheBulkFrame) {
    // The pressure is set to n k T, so removing the drift term m n v v from sm_P must give back T
    // = 2e5. adjustUnits then scales by these factors: 5e6 m^-3 becomes 5, 4e5 m/s becomes 400,
    // 2e5 becomes 0.2 (a factor of 1e-6), and pressure is multiplied by 1e9. The speed is sqrt(16
    // + 9 + 1)·1e5 = sqrt(26e10).
    const double n = 5e6, v[3] = {4e5, -3e5, 1e5}, T = 2e5;
    const double p = n * kBoltzmann * T;
    ToranData spin = spinWithSums(n, v, p);
    spin.convertToRelativeMoments();
    EXPECT_NEAR(spin.T, T, 1e-9 * T);
    EXPECT_NEAR(spin.P[0][0], p, 1e-9 * p);
    EXPECT_NEAR(spin.P[0][1], 0.0, 1e-9 * p);
    EXPECT_NEAR(spin.v_mag, std::sqrt(26e10), 1e-3);
    spin.adjustUnits();
    EXPECT_NEAR(spin.n, 5.0, 1e-12);
    EXPECT_NEAR(spin.v[0], 400.0, 1e-9);
    EXPECT_NEAR(spin.T, 0.2, 1e-12);
    EXPECT_NEAR(spin.P[2][2], p * 1e9, 1e-9 * p * 1e9); // nPa
}

TEST(DerivedMoments, AntiparallelFlowGivesNegativeParallelVelocityAndPositiveCurrent) {
    const double n = 1e6, v[3] = {-3e5, 0, 0};
    ToranData spin = spinWithSums(n, v, 1e-11);
    spin.convertToRelativeMoments();
    spin.currentCoordinateSystem = kCoordGSE;
    // With the field along +x and the flow along -x, the parallel speed comes out negative and
    // there is no perpendicular flow. The parallel current -e n vpara is then positive.
    spin.fieldInFrame[0] = 10.0;
    spin.fieldInFrame[1] = spin.fieldInFrame[2] = 0.0;
    ASSERT_EQ(spin.generateParaPerp(), 0);
    spin.calculateCurrents();
    EXPECT_LT(spin.vpara_mag, 0.0);
    EXPECT_NEAR(spin.vperp_mag, 0.0, 1e-9);
    EXPECT_GT(spin.jpara_mag, 0.0);
    EXPECT_NEAR(spin.jpara_mag, -kElementaryCharge * n * spin.vpara_mag, 1e-20);
    // Electrons moving along -x carry current along +x.
    EXPECT_GT(spin.j[0], 0.0);
}

TEST(DerivedMoments, FieldAlignedPressureIsWrittenAsMagnitudes) {
    const double v[3] = {0, 0, 0};
    ToranData spin = spinWithSums(1e6, v, 1e-11);
    spin.convertToRelativeMoments();
    // The diagonal element along a field pointing along +z is forced negative. Ppara must come out
    // as its magnitude, 2e-11, and Tpara as Ppara / (n k).
    spin.P[2][2] = -2e-11; // a negative diagonal element along the field
    spin.currentCoordinateSystem = kCoordGSE;
    spin.fieldInFrame[0] = spin.fieldInFrame[1] = 0.0;
    spin.fieldInFrame[2] = 3.0;
    ASSERT_EQ(spin.generateParaPerp(), 0);
    EXPECT_NEAR(spin.Ppara, 2e-11, 1e-20);
    EXPECT_NEAR(spin.Pperp, 1e-11, 1e-20);
    EXPECT_NEAR(spin.Tpara, 2e-11 / (1e6 * kBoltzmann), 1e-6);
}

// No field is set here, so generateParaPerp returns -2 and every parallel and perpendicular
// quantity becomes fill. The full current vector j is still computed.
TEST(DerivedMoments, FillFieldFillsTheSplit) {
    const double v[3] = {1e5, 0, 0};
    ToranData spin = spinWithSums(1e6, v, 1e-11);
    spin.convertToRelativeMoments();
    spin.currentCoordinateSystem = kCoordGSE;
    EXPECT_EQ(spin.generateParaPerp(), -2);
    EXPECT_TRUE(spin.magFieldIsFill);
    EXPECT_TRUE(isFillValue(spin.vpara_mag) && isFillValue(spin.Ppara));
    spin.calculateCurrents();
    EXPECT_TRUE(isFillValue(spin.jpara[0]));
    EXPECT_FALSE(isFillValue(spin.j[0]));
}

TEST(DerivedMoments, MagnitudeOfAVectorWithAFillIsFill) {
    const double good[3] = {3, 4, 12}, bad[3] = {3, kFillValue, 12};
    // 3, 4, 12 gives sqrt(9 + 16 + 144) = 13. A single fill component makes the whole magnitude a
    // fill.
    EXPECT_DOUBLE_EQ(ToranData::toMagnitude(good), 13.0);
    EXPECT_TRUE(isFillValue(ToranData::toMagnitude(bad)));
}

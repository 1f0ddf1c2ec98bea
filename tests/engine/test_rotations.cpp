// Rotation matrices against matrices built independently from their geometric meaning, the
// GSE->GSM rotation against published reference values, and the whole frame chain applied to
// integrated moments.

#include "engine/gsm_rotation.h"
#include "engine/rotations.h"
#include "spin_builder.h"
#include "support/test_paths.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

// Cross product in the right-handed sense; the tests use it to check that the images of x and y
// under a matrix give the image of z.
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// Divides each component by the length, so it expects a nonzero vector; every caller passes a
// field, an axis or a projection away from zero.
Vec normalized(const Vec& a) {
    const double n = std::sqrt(dot(a, a));
    return {a[0] / n, a[1] / n, a[2] / n};
}
Vec scaled(const Vec& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
Vec minus(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
// Multiplies a C-array matrix, as the rotation functions fill it, by a column vector: component i
// is row i dotted with x.
Vec applyRaw(const double M[3][3], const Vec& x) {
    Vec out{};
    for (int i = 0; i < 3; ++i)
        out[i] = M[i][0] * x[0] + M[i][1] * x[1] + M[i][2] * x[2];
    return out;
}
Vec applyMat(const Mat& M, const Vec& x) {
    Vec out{};
    for (int i = 0; i < 3; ++i)
        out[i] = dot(M[i], x);
    return out;
}
// The three vectors become rows, so the matrix maps a vector to its components along r0, r1 and
// r2.
Mat rowsOf(const Vec& r0, const Vec& r1, const Vec& r2) {
    return {r0, r1, r2};
}
// Ordinary matrix product: applying product(A, B) to a vector applies B first, then A, which is
// how the frame chains below are composed.
Mat product(const Mat& A, const Mat& B) {
    Mat out{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            out[i][k] = A[i][0] * B[0][k] + A[i][1] * B[1][k] + A[i][2] * B[2][k];
    return out;
}
// For a rotation the transpose is its inverse; the round-trip checks rely on this.
Mat transposed(const Mat& A) {
    Mat out{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            out[i][k] = A[k][i];
    return out;
}

// Spin axis in GSE from latitude and longitude, degrees.
Vec spinAxis(double lat, double lon) {
    // Unit vector from latitude and longitude: for example, latitude 0 and longitude 90 give (0,
    // 1, 0).
    return {std::cos(lat * kDegToRad) * std::cos(lon * kDegToRad),
            std::cos(lat * kDegToRad) * std::sin(lon * kDegToRad), std::sin(lat * kDegToRad)};
}

// The frame whose third axis is z and whose first axis lies in the plane of z and GSE x.
Mat alignedFrame(const Vec& z) {
    // Gram–Schmidt: GSE x minus its part along e3, normalized, gives e1, and e3 × e1 completes a
    // right-handed set. For z = (0, 0, 1) this yields the identity. It is undefined when z lies
    // along GSE x.
    const Vec e3 = normalized(z);
    const Vec e1 = normalized(minus({1, 0, 0}, scaled(e3, e3[0])));
    return rowsOf(e1, cross(e3, e1), e3);
}

void expectVecNear(const Vec& a, const Vec& b, double tol, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << what << " component " << i;
}

// Qt parses the string with milliseconds and is then forced to UTC. The result is days since the
// origin built below, plus one, so the origin itself is day 1.0 and 36 hours later is day 2.5.
double dayNumberOf(const char* iso) {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    t.setTimeSpec(Qt::UTC);
    const QDateTime origin(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    return origin.msecsTo(t) / 86400000.0 + 1.0;
}

} // namespace

TEST(Rotations, SpacecraftToGseTakesSpinAxisAndSunDirection) {
    // Each row holds spin-axis latitude, longitude and the spin phase spos.
    const double cases[][3] = {{-60.0, 120.0, 1000.0}, {10.0, 280.0, 5000.0}, {85.0, 3.0, 0.0}};
    for (const auto& c : cases) {
        double TR[3][3];
        sc2gse(c[0], c[1], TR, c[2]);
        const Vec axis = spinAxis(c[0], c[1]);
        expectVecNear(applyRaw(TR, {1, 0, 0}), axis, 1e-12, "spin axis");
        // The spacecraft direction sunaz from y towards z is the Sun projected on the spin plane.
        const double sunaz = (26.2 - c[2] * 360.0 / 16384.0) * kDegToRad;
        // The Sun direction in the spin plane is GSE x with its component along the spin axis
        // removed.
        const Vec sun = normalized(minus({1, 0, 0}, scaled(axis, axis[0])));
        expectVecNear(applyRaw(TR, {0, std::cos(sunaz), std::sin(sunaz)}), sun, 1e-12, "sun");
        const Vec x = applyRaw(TR, {1, 0, 0}), y = applyRaw(TR, {0, 1, 0}),
                  z = applyRaw(TR, {0, 0, 1});
        // x × y = z rules out a reflection, so TR is a proper rotation.
        expectVecNear(cross(x, y), z, 1e-12, "right-handed");
    }
}

TEST(Rotations, FieldAlignedAndSpinReferenceFrames) {
    const Vec fields[] = {{3, -4, 12}, {-1, 0.2, 0.1}, {5, 0, 0}, {-2, 0, 0}, {0, 0, -7}};
    for (const Vec& b : fields) {
        double TR[3][3];
        gse2bfa(b[0], b[1], b[2], TR);
        expectVecNear(applyRaw(TR, normalized(b)), {0, 0, 1}, 1e-12, "b");
        const Vec x = applyRaw(TR, {1, 0, 0}), y = applyRaw(TR, {0, 1, 0}),
                  z = applyRaw(TR, {0, 0, 1});
        expectVecNear(cross(x, y), z, 1e-12, "right-handed");
        // For fields along GSE x (the {5,0,0} and {-2,0,0} cases) the independent frame is
        // degenerate, so only the field direction and handedness are checked.
        if (std::fabs(normalized(b)[0]) < 0.999) {
            const Mat expected = alignedFrame(b);
            for (int i = 0; i < 3; ++i)
                expectVecNear(applyRaw(TR, expected[i]),
                              {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0}, 1e-12,
                              "basis");
        }
    }
    double TR[3][3];
    // SR2 must equal the aligned frame of the spin axis element by element.
    rotation::gseToSr2(-60.0, 120.0, TR);
    const Mat expected = alignedFrame(spinAxis(-60.0, 120.0));
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(TR[i][k], expected[i][k], 1e-12);
}

TEST(Rotations, GsmMatchesReferenceValues) {
    struct Case {
        const char* utc;
        Vec gse, gsm;
        double tol;
    };
    // Published values (pyspedas, spacepy test suites; Hapgood's formulas).
    const Case cases[] = {
        {"2019-12-25T21:20:00.000Z", {775, 10, -10}, {775, 11.70357713, -7.93890939}, 1e-2},
        {"2019-12-23T14:53:20.000Z", {245, -102, 251}, {245, -83.8552, 257.6302}, 2e-2},
        {"2014-08-29T15:32:13.811Z", {-6.6, 4.05437055, -0.64193415}, {-6.6, 3.4, -2.3}, 2e-2},
        {"2004-03-10T12:00:00.000Z", {0, 0, 1}, {0, -0.228975, 0.973433}, 1e-5},
    };
    for (const Case& c : cases) {
        double TR[3][3];
        // gse2gsm takes the day number built by dayNumberOf; the tolerances grow with the size of
        // each input vector.
        gse2gsm(dayNumberOf(c.utc), TR);
        expectVecNear(applyRaw(TR, c.gse), c.gsm, c.tol, c.utc);
    }
    // The published dipole tilt of the 2014 case: the angle between GSM z and the dipole axis.
    const double day = dayNumberOf("2014-08-29T15:32:13.811Z");
    double axis[3];
    dipoleAxisGse(day, axis);
    double TR[3][3];
    gse2gsm(day, TR);
    const Vec inGsm = applyRaw(TR, {axis[0], axis[1], axis[2]});
    // In GSM the dipole axis lies in the x–z plane, so its y component vanishes. Its x component
    // is then the sine of the tilt angle, which the next line converts to degrees.
    EXPECT_NEAR(inGsm[1], 0.0, 1e-12);
    EXPECT_NEAR(std::asin(inGsm[0]) / kDegToRad, 18.3446, 0.01);
}

TEST(Rotations, DipoleCoefficientsFollowTheIgrfTable) {
    TORAN_REQUIRE_FIXTURES();
    QFile file(toran::test::sharedDir() + "/reference/igrf_dipole.csv");
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no IGRF table";
    QTextStream in(&file);
    // Discards the header line.
    in.readLine();
    int rows = 0;
    double previous[4] = {0, 0, 0, 0};
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(',');
        // Lines that do not split into four fields are skipped and not counted.
        if (f.size() != 4)
            continue;
        const double row[4] = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble()};
        double g10, g11, h11;
        // At each tabulated year the coefficients must come back exactly.
        igrfDipole(row[0], &g10, &g11, &h11);
        EXPECT_DOUBLE_EQ(g10, row[1]);
        EXPECT_DOUBLE_EQ(g11, row[2]);
        EXPECT_DOUBLE_EQ(h11, row[3]);
        // From the second row on, the midpoint between two consecutive years must give the mean of
        // their g10 and h11.
        if (rows > 0) {
            // Linear in between.
            igrfDipole((row[0] + previous[0]) / 2, &g10, &g11, &h11);
            EXPECT_NEAR(g10, (row[1] + previous[1]) / 2, 1e-9);
            EXPECT_NEAR(h11, (row[3] + previous[3]) / 2, 1e-9);
        }
        // After the loop, previous holds the last valid row, which the extrapolation check needs.
        std::copy(row, row + 4, previous);
        ++rows;
    }
    EXPECT_GT(rows, 0);
    double g10, g11, h11;
    // Two years past the last row, g10 must have moved on at 12.6 per year.
    igrfDipole(previous[0] + 2.0, &g10, &g11, &h11);
    EXPECT_NEAR(g10, previous[1] + 2 * 12.6, 1e-9);
}

// Integrated moments of an anisotropic drifting distribution, carried into every frame.
class FrameChain : public ::testing::Test {
protected:
    static constexpr double kLat = -62.0, kLon = 101.0, kSpos = 3100.0;
    const char* kTime = "2003-02-14T06:30:00.000Z";
    // Built at member initialization, before SetUp, which then adds the attitude, spin phase, time
    // and field that build() does not set.
    ToranData sensorFrame = build();
    Vec vSensor{}, gseField{4.0, -9.0, 2.5};
    Mat P0{};

    static ToranData build() {
        SensorGrid g;
        g.sensor = kSensorHEEA;
        g.numA = 32;
        g.numP = 12;
        g.energies = logGridByCentres(35.0, 26000.0, 30);
        const double b[3] = {0.6, 0.0, 0.8};
        const double drift[3] = {400.0, -250.0, 150.0};
        ToranData spin = makeSpin(g, biMaxwellian(2.0, 15e6, 8e6, b, drift));
        spin.integrate(kCombHEEA, 0, 0);
        // Moments are made relative before any rotation, so every frame test starts from the same
        // sensor-frame values.
        spin.convertToRelativeMoments();
        return spin;
    }

    void SetUp() override {
        sensorFrame.spinAxisLatitudeGSE = kLat;
        sensorFrame.spinAxisLongitudeGSE = kLon;
        sensorFrame.spos = kSpos;
        sensorFrame.spinTimeDayNumber = dayNumberOf(kTime);
        // Snapshots the sensor-frame velocity and pressure that every rotated result is compared
        // against.
        for (int i = 0; i < 3; ++i) {
            sensorFrame.fgmB[i] = gseField[i];
            vSensor[i] = sensorFrame.v[i];
            for (int k = 0; k < 3; ++k)
                P0[i][k] = sensorFrame.P[i][k];
        }
    }

    // Sensor -> GSE, built from the mounting and the spin geometry.
    Mat sensorToGse() const {
        // Sensor z is the spin axis (spacecraft x); sensor x and y lie in the spin plane.
        const double c = std::cos(30 * kDegToRad), s = std::sin(30 * kDegToRad);
        // Rows map sensor components to spacecraft ones: spacecraft x is sensor z, and spacecraft
        // y and z are sensor x and y turned by 30° in the spin plane.
        const Mat mount = rowsOf({0, 0, 1}, {c, s, 0}, {-s, c, 0});
        const Vec axis = spinAxis(kLat, kLon);
        const Vec sun = normalized(minus({1, 0, 0}, scaled(axis, axis[0])));
        // axis, sun and third form a right-handed triad in GSE.
        const Vec third = cross(axis, sun);
        const double sunaz = (26.2 - kSpos * 360.0 / 16384.0) * kDegToRad;
        // Columns: images of the spacecraft axes.
        const Vec col1 = minus(scaled(sun, std::cos(sunaz)), scaled(third, std::sin(sunaz)));
        const Vec col2 = {sun[0] * std::sin(sunaz) + third[0] * std::cos(sunaz),
                          sun[1] * std::sin(sunaz) + third[1] * std::cos(sunaz),
                          sun[2] * std::sin(sunaz) + third[2] * std::cos(sunaz)};
        // rowsOf stores the images as rows; the transpose puts them in columns, so spacecraft x, y
        // and z map to axis, col1 and col2.
        const Mat scToGse = transposed(rowsOf(axis, col1, col2));
        // Sensor to spacecraft first, then spacecraft to GSE.
        return product(scToGse, mount);
    }

    void expectMoments(const ToranData& spin, const Mat& toFrame, const Vec& fieldInFrame) {
        const Vec v = {spin.v[0], spin.v[1], spin.v[2]};
        // Tolerances scale with the drift speed, so they stay relative whatever the distribution.
        const double speed = std::sqrt(dot(vSensor, vSensor));
        expectVecNear(v, applyMat(toFrame, vSensor), 1e-9 * speed, "v");
        // Back to the sensor frame.
        expectVecNear(applyMat(transposed(toFrame), v), vSensor, 1e-9 * speed, "round trip");
        // A tensor transforms as R P Rᵀ.
        const Mat P = product(product(toFrame, P0), transposed(toFrame));
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(spin.P[i][k], P[i][k], 1e-9 * std::fabs(P0[0][0]));
        // The split does not depend on the frame: v.b in the sensor frame.
        const Vec bSensor = applyMat(transposed(toFrame), normalized(fieldInFrame));
        EXPECT_NEAR(spin.vpara_mag, dot(vSensor, bSensor), 1e-9 * speed);
        // The written field stays GSE.
        expectVecNear({spin.fgmB[0], spin.fgmB[1], spin.fgmB[2]}, gseField, 0.0, "fgmB");
    }
};

TEST_F(FrameChain, EveryFrameAgreesWithIndependentMatrices) {
    const Mat toGse = sensorToGse();
    const Mat toSr2 = product(alignedFrame(spinAxis(kLat, kLon)), toGse);
    // Flipping y and z of SR2 is a 180° turn about x, which keeps the determinant at +1.
    const Mat toIsr2 = product(rowsOf({1, 0, 0}, {0, -1, 0}, {0, 0, -1}), toSr2);
    double gsm[3][3];
    gse2gsm(dayNumberOf(kTime), gsm);
    const Mat gsmM = rowsOf({gsm[0][0], gsm[0][1], gsm[0][2]}, {gsm[1][0], gsm[1][1], gsm[1][2]},
                            {gsm[2][0], gsm[2][1], gsm[2][2]});
    const Mat toGsm = product(gsmM, toGse);
    // The field-aligned frame is the aligned frame of the GSE field, applied after sensor-to-GSE.
    const Mat toBfa = product(alignedFrame(gseField), toGse);
    struct Case {
        int system;
        Mat toFrame;
        const char* name;
    };
    const Case cases[] = {{kCoordGSE, toGse, "GSE"},
                          {kCoordSR2, toSr2, "SR2"},
                          {kCoordISR2, toIsr2, "ISR2"},
                          {kCoordGSM, toGsm, "GSM"},
                          {kCoordBFA, toBfa, "BFA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToranData spin = sensorFrame;
        ASSERT_EQ(spin.applyRotation(c.system), 0);
        EXPECT_EQ(spin.currentCoordSystem(), c.system);
        // toFrame · toGseᵀ maps GSE into the target frame and gives the field there.
        expectMoments(spin, c.toFrame, applyMat(product(c.toFrame, transposed(toGse)), gseField));
    }
    // In the field-aligned frame the parallel part is the z component.
    ToranData bfa = sensorFrame;
    bfa.applyRotation(kCoordBFA);
    EXPECT_NEAR(bfa.vpara_mag, bfa.v[2], 1e-9 * std::fabs(bfa.v[2]));
    // The parallel pressure must equal the magnitude of the zz element in this frame.
    EXPECT_NEAR(bfa.Ppara, std::fabs(bfa.P[2][2]), 1e-9 * bfa.Ppara);
}

TEST_F(FrameChain, MissingInputsFillTheVectors) {
    struct Case {
        int system;
        const char* missing;
    };
    // Each case spoils the one input its target frame needs; a negative day number marks an absent
    // time.
    const Case cases[] = {
        {kCoordGSE, "attitude"}, {kCoordSR2, "spos"}, {kCoordGSM, "time"}, {kCoordBFA, "field"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        ToranData spin = sensorFrame;
        const std::string what = c.missing;
        if (what == "attitude")
            spin.spinAxisLatitudeGSE = kFillValue;
        if (what == "spos")
            spin.spos = kFillValue;
        if (what == "time")
            spin.spinTimeDayNumber = -1.0;
        if (what == "field")
            spin.fgmB[1] = kFillValue;
        // Failure returns −1 and sets velocity, pressure and the parallel/perpendicular split to
        // fill.
        EXPECT_EQ(spin.applyRotation(c.system), -1);
        EXPECT_TRUE(isFillValue(spin.v[0]) && isFillValue(spin.P[1][2]));
        EXPECT_TRUE(isFillValue(spin.vpara_mag) && isFillValue(spin.Tpara));
    }
}

TEST_F(FrameChain, SensorAndSpacecraftFramesHaveNoSplit) {
    ToranData sensor = sensorFrame;
    // The sensor frame also returns −1, but it leaves the velocity as it was and only the split
    // stays fill.
    EXPECT_EQ(sensor.applyRotation(kCoordSensor), -1);
    expectVecNear({sensor.v[0], sensor.v[1], sensor.v[2]}, vSensor, 0.0, "untouched");
    EXPECT_TRUE(isFillValue(sensor.Tpara));
    ToranData sc = sensorFrame;
    EXPECT_EQ(sc.applyRotation(kCoordSpacecraft), -1);
    // By the mounting, spacecraft x is sensor z.
    EXPECT_NEAR(sc.v[0], vSensor[2], 1e-9);
}

TEST_F(FrameChain, PitchAngleProductStaysAsItIsInBfa) {
    ToranData spin = sensorFrame;
    spin.pitchAngleProduct = true;
    // With a pitch-angle product, BFA returns 100 and leaves the velocity in the sensor frame.
    EXPECT_EQ(spin.applyRotation(kCoordBFA), 100);
    expectVecNear({spin.v[0], spin.v[1], spin.v[2]}, vSensor, 0.0, "untouched");
}

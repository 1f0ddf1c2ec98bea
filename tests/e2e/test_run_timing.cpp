// Time handling of whole runs: pairing the two sensors' records, one record per sector for
// "Overlap 2-sec", a gap in the potential, a run across midnight, progress.

#include "e2e_support.h"

#include "engine/toran_moments.h"
#include "timeutil/time_utils.h"
#include "vocabulary/vocabulary.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

using e2e::Generated;
using e2e::Row;
using synth::Product;

namespace {

// Potential and photoelectron density are zeroed, so the density a run measures should equal the
// core density directly; the pairing test checks that to within 0.5%.
synth::SynthConfig twoSensorConfig(int spins) {
    synth::SynthConfig c = e2e::baseConfig(spins, {Product::Heea3d, Product::Leea3d});
    c.plasma.potential = 0.0;
    c.plasma.photoDensity = 0.0;
    c.heea = synth::SensorGrid{32, 12, 1, 94, 60, 0};
    c.leea = synth::SensorGrid{32, 12, 1, 64, 60, 0};
    return c;
}

struct OffsetCase {
    const char* name;
    // This shifts the LEEA records relative to HEEA by this many seconds; a negative value puts
    // LEEA first.
    double leeaOffset; // s
    bool paired;
};

class RecordPairing : public ::testing::TestWithParam<OffsetCase> {};

// With TH1H2B a spin needs one record from each sensor. A failed pairing must end with status -22,
// no records, no output file and no "Done" line, while a successful one gives one row per spin,
// each with a Mode_Sensor value of 2.
TEST_P(RecordPairing, RecordsPairOnlyWhenLessThanASecondApart) {
    const OffsetCase& p = GetParam();
    synth::SynthConfig c = twoSensorConfig(3);
    c.leeaOffset = p.leeaOffset;
    const Generated g = e2e::generate(QString::fromLatin1(p.name), c);
    RunRequest r = e2e::request(g, g.files.heea3d, g.files.leea3d);
    r.sensorCombination = kCombTH1H2B;
    const e2e::Outcome out = e2e::run(r);
    if (!p.paired) {
        EXPECT_EQ(out.status, -22);
        EXPECT_EQ(out.records, 0);
        // A run that wrote no record leaves no file behind, and says no "Done".
        EXPECT_FALSE(QFileInfo::exists(r.fileName));
        EXPECT_FALSE(out.stdoutText.contains(QLatin1String("Done")));
        EXPECT_TRUE(out.rows.empty());
        return;
    }
    // 100 is the status these runs return when they complete normally.
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(static_cast<int>(out.rows.size()), c.spins);
    for (const Row& row : out.rows) {
        EXPECT_EQ(row.one("Mode_Sensor"), 2);
        EXPECT_LT(e2e::relative(row.one("Data_Density"), c.plasma.core.density), 0.005);
    }
}

// 0.9 s pairs and exactly 1.0 s does not, so the limit is strict. The -0.9 s case checks that an
// LEEA record coming before the HEEA one pairs as well.
INSTANTIATE_TEST_SUITE_P(Runs, RecordPairing,
                         ::testing::Values(OffsetCase{"apart_0_9_s", 0.9, true},
                                           OffsetCase{"apart_1_0_s", 1.0, false},
                                           OffsetCase{"leea_earlier_0_9_s", -0.9, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Overlap2Sec, PitchAngleFileGivesOneRecordPerSectorWithItsOwnTime) {
    synth::SynthConfig c = e2e::baseConfig(2, {Product::Pitch});
    c.plasma.potential = 0.0;
    c.plasma.photoDensity = 0.0;
    // Drifting along the field only, the plasma is gyrotropic: every gyrophase sector, integrated
    // over the full circle, holds the whole density.
    const synth::Vec3& b = c.plasma.field;
    // Scaling b by 200/|b| gives a drift of magnitude 200 along the field, in the config's
    // velocity units, with no perpendicular part.
    const double scale = 200.0 / std::sqrt(synth::dot(b, b));
    c.plasma.core.velocity = {b[0] * scale, b[1] * scale, b[2] * scale};
    const Generated g = e2e::generate(QStringLiteral("pitch"), c);
    RunRequest r = e2e::request(g, g.files.pitch);
    r.sensorCombination = kCombOverlap2Sec;
    r.coordinateSystem = kCoordBFA;
    const e2e::Outcome out = e2e::run(r);
    ASSERT_EQ(out.status, 100);
    // The run must produce one row per sector per spin, using the larger azimuth count of the two
    // grids.
    const int sectors = std::max(c.heea.azimuths, c.leea.azimuths);
    ASSERT_EQ(static_cast<int>(out.rows.size()), c.spins * sectors);
    // Collecting the times in a set checks that no two sector records share a timestamp, not just
    // that the row count is right.
    std::set<QString> times;
    for (const Row& row : out.rows) {
        times.insert(row.time);
        // spinOf maps each row's time back to a spin index, which must lie inside the run.
        const int spin = e2e::spinOf(c, row.time);
        EXPECT_GE(spin, 0);
        EXPECT_LT(spin, c.spins);
        // Each sector is a full pitch-angle distribution of the whole plasma.
        EXPECT_LT(e2e::relative(row.one("Data_Density"), c.plasma.core.density), 0.02)
            << row.time.toStdString();
        EXPECT_EQ(row.one("Mode_Sensor"), 2);
    }
    EXPECT_EQ(static_cast<int>(times.size()), c.spins * sectors);
}

TEST(PotentialGap, SectorsInTheGapTakeTheInterpolatedPotential) {
    // Samples every 0.25 s, none between 5.0 and 5.8 s: several sectors of the second spin
    // (4..8 s) hold no sample of their own.
    synth::SynthConfig c = e2e::baseConfig(3, {Product::Heea3d, Product::Potential});
    c.plasma.potential = 6.0;
    // A sample every 0.25 s, with the gap below, leaves 5.0 to 5.8 s without potential samples.
    c.potentialCadence = 0.25;
    c.potentialGaps = {synth::TimeRange{5.0, 5.8}};
    const Generated g = e2e::generate(QStringLiteral("potential_gap"), c);
    RunRequest r = e2e::request(g, g.files.heea3d);
    e2e::addPotential(&r, g.files.potential);
    const e2e::Outcome out = e2e::run(r);
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(out.rows.size(), 3u);
    // rows[1] is the second spin, the one that contains the gap.
    const Row& gapSpin = out.rows[1];
    // The potential is constant at 6.0 everywhere else, so interpolating across the gap must give
    // 6.0 again.
    EXPECT_NEAR(gapSpin.one("Data_Potential"), 6.0, 1e-3);
    EXPECT_LT(e2e::relative(gapSpin.one("Data_Density"), c.plasma.core.density), 0.01);
}

TEST(DayBoundary, RunAcrossMidnightKeepsTimesAndMoments) {
    synth::SynthConfig c = e2e::baseConfig(4, {Product::Heea3d, Product::Aux});
    c.plasma.potential = 0.0;
    c.plasma.photoDensity = 0.0;
    // The run starts 8 s before midnight. The loop below expects spins 0 and 1 to be dated the
    // first day and spins 2 and 3 the next, so the day boundary falls between spin 1 and spin 2.
    c.startMillis = QDateTime(QDate(2001, 2, 1), QTime(23, 59, 52), Qt::UTC).toMSecsSinceEpoch();
    const Generated g = e2e::generate(QStringLiteral("midnight"), c);
    RunRequest r = e2e::request(g, g.files.heea3d);
    r.coordinateSystem = kCoordGSE;
    e2e::addAux(&r, g.files.aux);
    const e2e::Outcome out = e2e::run(r);
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(out.rows.size(), 4u);
    double previous = 0.0;
    for (int spin = 0; spin < 4; ++spin) {
        const Row& row = out.rows[static_cast<size_t>(spin)];
        EXPECT_EQ(e2e::spinOf(c, row.time), spin);
        // The value qTimeToDec gives must rise from row to row, so a time that fell back at the
        // change of date would fail here.
        const double day = qTimeToDec(row.time);
        EXPECT_GT(day, previous);
        previous = day;
        EXPECT_TRUE(row.time.startsWith(spin < 2 ? QLatin1String("2001-02-01")
                                                 : QLatin1String("2001-02-02")));
        // The expected moments are evaluated at the row's own offset from the start, in GSE. The
        // velocity check allows an absolute error of 3.0.
        const e2e::Truth t = e2e::truthAt(c, e2e::secondsAfterStart(c, row.time), kCoordGSE);
        EXPECT_LT(e2e::relative(row.one("Data_Density"), t.moments.density), 0.005);
        EXPECT_NEAR(row["Data_Velocity"][0], t.frame.velocity[0], 3.0);
    }
}

TEST(Progress, EmittedOncePerSpinRisingToTheEnd) {
    synth::SynthConfig c = e2e::baseConfig(5, {Product::Heea3d});
    const Generated g = e2e::generate(QStringLiteral("progress"), c);
    RunRequest r = e2e::request(g, g.files.heea3d);
    r.guiOnOff = true; // no closing line on standard output
    ToranMoments moments;
    std::vector<int> seen;
    // The lambda appends each progress value as it is emitted, so seen records both the number of
    // emissions and their order.
    QObject::connect(&moments, &ToranMoments::progress, [&seen](int p) { seen.push_back(p); });
    int records = 0;
    ASSERT_EQ(moments.run(r, &records), 100);
    // Exactly one emission per spin is required. The values must never fall, must start at or
    // above 0, and must end above 80 without passing 100.
    ASSERT_EQ(static_cast<int>(seen.size()), c.spins);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.front(), 0);
    EXPECT_LE(seen.back(), 100);
    EXPECT_GT(seen.back(), 80);
}

} // namespace

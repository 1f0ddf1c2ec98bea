// Runs on generated distributions with the real archive files of the shared fixtures as the
// spacecraft potential and the magnetic field: the records carry that potential and that field.

#include "e2e_support.h"

#include "input/read_file.h"
#include "input/variable_location.h"
#include "support/test_paths.h"
#include "timeutil/time_utils.h"

#include <QDateTime>
#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

using synth::Product;

namespace {

struct Sample {
    double day;
    std::vector<double> values;
};

// Every record of a fixture's time variable and one data variable, read through the project's
// reader.
std::vector<Sample> readSamples(const QString& path, bool magneticField) {
    std::vector<Sample> samples;
    ReadFile file;
    if (file.open(path) != 100 || file.readHeader() != 100)
        return samples;
    int where[kLocationSlots];
    std::fill(std::begin(where), std::end(where), -1);
    if (magneticField)
        getMagFieldLocations(file, where);
    else
        getPotentialLocations(file, where);
    const int value = where[magneticField ? kSlotMagField : kSlotPotential];
    while (file.readRecord(true) == 100) {
        QString time;
        Sample s;
        s.values.resize(static_cast<size_t>(file.getValueCount(value)));
        if (file.getDataEpoch(where[kSlotTimeTags], &time) != 100 ||
            file.getDataValue(value, s.values.data()) != 100)
            continue;
        s.day = qTimeToDec(time);
        samples.push_back(std::move(s));
    }
    return samples;
}

QString fixture(const QString& prefix) {
    const QStringList found = QDir(toran::test::fixturesDir() + QStringLiteral("/cef"))
                                  .entryList({prefix + QStringLiteral("*.cef")}, QDir::Files);
    return found.isEmpty() ? QString()
                           : toran::test::fixturesDir() + QStringLiteral("/cef/") + found.first();
}

TEST(RealFiles, ArchivePotentialFileGivesTheSpacecraftPotential) {
    TORAN_REQUIRE_FIXTURES();
    const QString potential = fixture(QStringLiteral("C1_CP_EFW_L3_P__"));
    ASSERT_FALSE(potential.isEmpty());
    const std::vector<Sample> samples = readSamples(potential, false);
    ASSERT_EQ(samples.size(), 15u);
    // Spacecraft 1, 2001-02-01 12:00-12:01: fifteen spins whose centres meet the samples.
    const synth::SynthConfig c = e2e::baseConfig(15, {Product::Heea3d});
    const e2e::Generated g = e2e::generate(QStringLiteral("real_potential"), c);
    RunRequest r = e2e::request(g, g.files.heea3d);
    e2e::addPotential(&r, potential);
    const e2e::Outcome out = e2e::run(r);
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(out.rows.size(), 15u);
    // Inside the run every sector interpolates linearly between the samples around it, so the
    // spin's mean is (s[k-1] + 6 s[k] + s[k+1]) / 8; the file holds the probe-to-spacecraft
    // potential, the record its negative.
    for (size_t k = 1; k + 1 < samples.size(); ++k) {
        const double mean =
            (samples[k - 1].values[0] + 6.0 * samples[k].values[0] + samples[k + 1].values[0]) /
            8.0;
        EXPECT_NEAR(out.rows[k].one("Data_Potential"), -mean, 0.02) << "spin " << k;
        EXPECT_FALSE(isFillValue(out.rows[k].one("Data_Density")));
    }
}

TEST(RealFiles, ArchiveFieldFileGivesTheFieldOfEachSpin) {
    TORAN_REQUIRE_FIXTURES();
    const QString field = fixture(QStringLiteral("C4_CP_FGM_SPIN__"));
    ASSERT_FALSE(field.isEmpty());
    const std::vector<Sample> samples = readSamples(field, true);
    ASSERT_GT(samples.size(), 20u);
    synth::SynthConfig c = e2e::baseConfig(8, {Product::Heea3d});
    c.spacecraft = 4;
    c.startMillis = QDateTime(QDate(2001, 7, 6), QTime(21, 16, 9), Qt::UTC).toMSecsSinceEpoch();
    const e2e::Generated g = e2e::generate(QStringLiteral("real_field"), c);
    RunRequest r = e2e::request(g, g.files.heea3d);
    e2e::addField(&r, field);
    const e2e::Outcome out = e2e::run(r);
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(out.rows.size(), 8u);
    for (const e2e::Row& row : out.rows) {
        const double day = qTimeToDec(row.time);
        const auto nearest = std::min_element(
            samples.begin(), samples.end(), [day](const Sample& a, const Sample& b) {
                return std::fabs(a.day - day) < std::fabs(b.day - day);
            });
        ASSERT_LT(std::fabs(nearest->day - day) * 86400.0, 1.0);
        const std::vector<double>& b = row["Data_MagField"];
        ASSERT_EQ(b.size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(b[k], nearest->values[k], 1e-5 * std::fabs(nearest->values[k]) + 1e-3)
                << row.time.toStdString();
    }
}

} // namespace

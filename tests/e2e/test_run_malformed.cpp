// Broken distribution records never crash a run nor read past their values (the sanitizer build
// runs these too): the spin is left out, or written with fill moments, and the good spins around
// it are still right.

#include "e2e_support.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using synth::Product;

namespace {

// Rewrites the data line of record `index` (records are the lines that start with the year).
void editRecord(const QString& path, int index, const std::function<void(QByteArray*)>& edit) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    int seen = 0;
    for (QByteArray& line : lines) {
        if (!line.startsWith("2001-"))
            continue;
        if (seen++ == index) {
            edit(&line);
            break;
        }
    }
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
}

struct MalformedCase {
    const char* name;
    std::function<void(QByteArray*)> edit; // applied to the second record
    bool spinWritten;                      // the broken spin still gives a (fill) record
};

class MalformedRecord : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRecord, SpinIsLeftOutOrFilledAndTheOthersAreRight) {
    const MalformedCase& p = GetParam();
    synth::SynthConfig c = e2e::baseConfig(3, {Product::Heea3d});
    c.plasma.potential = 0.0;
    c.plasma.photoDensity = 0.0;
    const e2e::Generated g = e2e::generate(QString::fromLatin1(p.name), c);
    editRecord(g.files.heea3d, 1, p.edit);
    const e2e::Outcome out = e2e::run(e2e::request(g, g.files.heea3d));
    ASSERT_EQ(out.status, 100);
    ASSERT_EQ(out.rows.size(), p.spinWritten ? 3u : 2u);
    for (const e2e::Row& row : out.rows) {
        const int spin = e2e::spinOf(c, row.time);
        const double density = row.one("Data_Density");
        const bool right = e2e::relative(density, c.plasma.core.density) < 0.01;
        // The broken spin is either blank or, where the reader could make sense of the record
        // (a single unreadable value, surplus values), right; the others are right.
        if (spin == 1)
            EXPECT_TRUE(isFillValue(density) || right) << density;
        else
            EXPECT_TRUE(right) << density;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MalformedRecord,
    ::testing::Values(
        // More sectors than the data hold: the sizes do not fit, the spin is left out.
        MalformedCase{"sizes_larger_than_data",
                      [](QByteArray* line) { line->replace(",32,12,32,", ",64,12,32,"); }, false},
        // A size that is no number.
        MalformedCase{"size_not_a_number",
                      [](QByteArray* line) { line->replace(",32,12,32,", ",3x,12,32,"); }, false},
        // Data values that are no numbers: the distribution cannot be read, fill moments.
        MalformedCase{"data_not_numbers",
                      [](QByteArray* line) {
                          const int at = line->lastIndexOf(',');
                          line->replace(at + 1, 3, "abc");
                      },
                      true},
        // The record stops half-way through its data.
        MalformedCase{"record_cut_short",
                      [](QByteArray* line) {
                          line->truncate(line->size() / 2);
                          line->append(" $");
                      },
                      true},
        // More values than the header declares.
        MalformedCase{"record_longer_than_declared",
                      [](QByteArray* line) { line->replace(" $", ",1,2,3,4,5,6,7,8,9 $"); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedFile, FileCutInTheMiddleOfTheLastRecord) {
    synth::SynthConfig c = e2e::baseConfig(3, {Product::Heea3d});
    const e2e::Generated g = e2e::generate(QStringLiteral("cut_file"), c);
    QFile file(g.files.heea3d);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() - 5000));
    file.close();
    const e2e::Outcome out = e2e::run(e2e::request(g, g.files.heea3d));
    ASSERT_EQ(out.status, 100);
    EXPECT_GE(out.rows.size(), 2u);
    EXPECT_LE(out.rows.size(), 3u);
}

} // namespace

// Which records a CDF file delivers: those of its record-varying variables. A variable without
// record variance (energies, angles of a distribution product) holds one record that stands for
// every record; it neither adds a record to a file whose series are empty nor limits a longer one.

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_writer.h"
#include "input/read_cdf.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

using namespace toran::test;

namespace {

// A product of `records` time tags (CDF_EPOCH, one every 4 s from 2001-02-01T00:00:00) and a
// three-value energy table without record variance.
QString writeWithEnergyTable(const QString& name, int records) {
    const QString path = scratchDir(QStringLiteral("cdf_span")) + QLatin1Char('/') + name;
    CdfWriter w;
    if (w.create(path) != 100)
        return {};
    const int t = w.defineVariable(QStringLiteral("time_tags__X"), cdf::kEpoch, {}, true);
    const int e = w.defineVariable(QStringLiteral("Energy__X"), cdf::kReal4, {3}, false);
    const float energies[3] = {10.0F, 20.0F, 40.0F};
    w.appendRecords(e, energies, 1);
    for (int i = 0; i < records; ++i) {
        const double epoch = cdf::computeEpoch(2001, 2, 1, 0, 0, 4 * i, 0);
        w.appendRecords(t, &epoch, 1);
    }
    return w.close() == 100 ? path : QString();
}

TEST(ReadCdfRecordSpan, EmptySeriesDeliverNoRecordWhateverTheFixedTables) {
    const QString path = writeWithEnergyTable(QStringLiteral("empty.cdf"), 0);
    ASSERT_FALSE(path.isEmpty());
    ReadCdf r;
    ASSERT_EQ(r.open(path), 100);
    ASSERT_EQ(r.readHeader(), 100);
    EXPECT_EQ(r.getTimeBegin(), QString());
    EXPECT_EQ(r.readRecord(true), -100);
}

TEST(ReadCdfRecordSpan, FixedTableAnswersOnEveryRecordOfTheSeries) {
    const QString path = writeWithEnergyTable(QStringLiteral("three.cdf"), 3);
    ASSERT_FALSE(path.isEmpty());
    ReadCdf r;
    ASSERT_EQ(r.open(path), 100);
    ASSERT_EQ(r.readHeader(), 100);
    EXPECT_EQ(r.getTimeEnd(), QStringLiteral("2001-02-01T00:00:08.000Z"));
    int delivered = 0;
    while (r.readRecord(true) == 100) {
        QString when;
        ASSERT_EQ(r.getDataEpoch(0, &when), 100);
        EXPECT_EQ(when, QStringLiteral("2001-02-01T00:00:0%1.000Z").arg(4 * delivered));
        float energies[3] = {};
        ASSERT_EQ(r.getDataValue(1, energies), 100);
        EXPECT_EQ(energies[2], 40.0F);
        ++delivered;
    }
    EXPECT_EQ(delivered, 3);
}

// A mission file whose record-varying variables are all empty and whose support tables are not:
// it holds no record (jcdf lists none).
TEST(ReadCdfRecordSpan, ArchiveFileWithOnlyFixedTablesHasNoRecords) {
    TORAN_REQUIRE_FIXTURES();
    ReadCdf r;
    ASSERT_EQ(r.open(fixturesDir() + QStringLiteral("/cdf/fa_esa_l2_eeb_00000000_v01.cdf")), 100);
    ASSERT_EQ(r.readHeader(), 100);
    EXPECT_EQ(r.readRecord(true), -100);
}

} // namespace

// Files written by CdfWriter read back through our reader and through jcdf, an independent one.

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_file.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_writer.h"
#include "cdf/jcdf_listing.h"
#include "cdf/listing_compare.h"
#include "support/test_paths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace toran::test;

namespace {

// Seven records in each record-varying variable: the reading test takes record 6 as the last and
// record 7 as one past the end, and the listing test expects seven records from jcdf.
constexpr int kRecords = 7;

// A small archive-like file: EPOCH time, a 3x4 REAL4 distribution (GZIP), a REAL8 scalar, an
// INT4 pair, and a non-varying CHAR label variable; global and variable attributes.
QString writeSample(const QString& name, bool gzip) {
    // Each caller passes its own name, so the plain and the compressed sample are separate files
    // in the same scratch directory.
    const QString path = scratchDir(QStringLiteral("cdf_writer")) + QLatin1Char('/') + name;
    CdfWriter w;
    EXPECT_EQ(w.create(path), 100);
    EXPECT_EQ(w.addGlobalEntry(QStringLiteral("DATASET_ID"), QStringLiteral("C1_CP_TEST")), 100);
    EXPECT_EQ(w.addGlobalEntry(QStringLiteral("MISSION_REGION"), QStringLiteral("Magnetosheath")),
              100);
    // A second entry under the same global attribute: the reading test finds it as entry 1, beside
    // the first rather than in its place.
    EXPECT_EQ(w.addGlobalEntry(QStringLiteral("MISSION_REGION"), QStringLiteral("Cusp")), 100);
    EXPECT_EQ(w.addGlobalEntry(QStringLiteral("TIME_RESOLUTION"), cdf::kReal8, {4.0}), 100);
    const int t = w.defineVariable(QStringLiteral("time_tags__C1_CP_TEST"), cdf::kEpoch, {}, true);
    // Only this variable receives the gzip flag, so in the compressed run it is the one whose
    // compression field the reading test checks.
    const int psd =
        w.defineVariable(QStringLiteral("PSD__C1_CP_TEST"), cdf::kReal4, {3, 4}, true, 1, gzip);
    const int pot =
        w.defineVariable(QStringLiteral("Potential__C1_CP_TEST"), cdf::kReal8, {}, true);
    const int counts =
        w.defineVariable(QStringLiteral("Counts__C1_CP_TEST"), cdf::kInt4, {2}, true);
    // Not record-varying, extent 3 and a trailing 2: six bytes a record, the length of "VxVyVz"
    // and of the buffer it is read back into.
    const int labels =
        w.defineVariable(QStringLiteral("Label__C1_CP_TEST"), cdf::kChar, {3}, false, 2);
    // A second definition under an existing name is refused, and the file still opens with five
    // variables, so nothing was added.
    EXPECT_EQ(w.defineVariable(QStringLiteral("PSD__C1_CP_TEST"), cdf::kReal4, {}, true), -100);
    EXPECT_EQ(w.addVariableEntry(psd, QStringLiteral("UNITS"), QStringLiteral("s^3/km^6")), 100);
    // The fill is given as a double and stored as REAL4; the reading test compares it after
    // rounding to float.
    EXPECT_EQ(w.addVariableEntry(psd, QStringLiteral("FILLVAL"), cdf::kReal4, {-1e31}), 100);
    EXPECT_EQ(
        w.addVariableEntry(psd, QStringLiteral("LABEL_1"), QStringLiteral("Label__C1_CP_TEST")),
        100);
    EXPECT_EQ(w.addVariableEntry(t, QStringLiteral("FILLVAL"), cdf::kEpoch, {-1e31}), 100);
    EXPECT_EQ(w.addVariableEntry(counts, QStringLiteral("FILLVAL"), cdf::kInt4, {-2147483647}),
              100);
    for (int r = 0; r < kRecords; ++r) {
        // Record r lies 4r seconds and 125r milliseconds after midnight, so record 6 falls at 24 s
        // + 750 ms, the text both reading tests expect.
        const double epoch = cdf::computeEpoch(2001, 2, 1, 0, 0, 4 * r, 125 * r);
        float f[12];
        for (int k = 0; k < 12; ++k)
            f[k] = float(std::pow(10.0, -20 + k) * (1 + r));
        const double p = -3.5 + 0.25 * r;
        const int32_t c[2] = {r, -r * 1000};
        EXPECT_EQ(w.appendRecords(t, &epoch, 1), 100);
        EXPECT_EQ(w.appendRecords(psd, f, 1), 100);
        EXPECT_EQ(w.appendRecords(pot, &p, 1), 100);
        EXPECT_EQ(w.appendRecords(counts, c, 1), 100);
    }
    // The label variable takes one record only; a second append is refused.
    EXPECT_EQ(w.appendRecords(labels, "VxVyVz", 1), 100);
    EXPECT_EQ(w.appendRecords(labels, "VxVyVz", 1), -100); // one record without variance
    EXPECT_EQ(w.close(), 100) << w.errorString().toStdString();
    return path;
}

} // namespace

TEST(CdfWriter, RecordsAndAttributesReadBackUnchanged) {
    // Both passes run the same checks, so the reader is tested on the plain layout and on the GZIP
    // layout.
    for (bool gzip : {false, true}) {
        SCOPED_TRACE(gzip ? "gzip" : "plain");
        const QString path = writeSample(gzip ? "gz.cdf" : "plain.cdf", gzip);
        cdf::CdfFile f;
        ASSERT_EQ(f.open(path), 100) << f.errorString().toStdString();
        EXPECT_TRUE(f.rowMajor());
        // Five variables: the refused duplicate definition added none.
        ASSERT_EQ(f.zVariables().size(), 5u);
        EXPECT_EQ(f.findAttribute(QStringLiteral("DATASET_ID"))->globalEntry(0)->text(),
                  QStringLiteral("C1_CP_TEST"));
        EXPECT_EQ(f.findAttribute(QStringLiteral("MISSION_REGION"))->globalEntry(1)->text(),
                  QStringLiteral("Cusp"));

        // Variables keep the order they were defined in, so PSD is at index 1; its dimensions
        // confirm it.
        const cdf::Variable& psd = f.zVariables()[1];
        EXPECT_EQ(psd.dims, (std::vector<int>{3, 4}));
        EXPECT_EQ(psd.recordCount(), kRecords);
        EXPECT_EQ(psd.compression, gzip ? cdf::kCompressGzip : 0);
        std::vector<float> all(12 * kRecords);
        // The size is in bytes: 12 floats × 7 records × 4 bytes = 336.
        ASSERT_EQ(f.readRecords(psd, 0, kRecords, all.data(), all.size() * 4), 100);
        for (int r = 0; r < kRecords; ++r)
            for (int k = 0; k < 12; ++k)
                EXPECT_EQ(all[std::size_t(r * 12 + k)], float(std::pow(10.0, -20 + k) * (1 + r)));
        const cdf::Entry* fill = f.findAttribute(QStringLiteral("FILLVAL"))->zEntry(psd.number);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->dataType, cdf::kReal4);
        EXPECT_EQ(float(fill->number(0)), -1e31f);

        double epoch = 0;
        ASSERT_EQ(f.readRecord(f.zVariables()[0], 6, &epoch, sizeof epoch), 100);
        EXPECT_EQ(cdf::epochToIso(epoch), QStringLiteral("2001-02-01T00:00:24.750Z"));
        char labels[6];
        // The label variable holds a single record, yet record 5 is read: a variable without
        // record variance answers every record number with that record.
        ASSERT_EQ(f.readRecord(f.zVariables()[4], 5, labels, sizeof labels), 100);
        EXPECT_EQ(QByteArray(labels, 6), QByteArray("VxVyVz"));
        // 48 bytes is one record of 12 floats, asked for at record 7, which does not exist.
        EXPECT_EQ(f.readRecord(psd, kRecords, all.data(), 48), -100); // beyond the last record
    }
}

// jcdf (Debian's libjcdf-java) lists the written file; every value must be what we wrote.
TEST(CdfWriter, JcdfReadsTheWrittenFile) {
    const QString jar = QStringLiteral("/usr/share/java/jcdf.jar");
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    // Without a Java runtime and the jar the test is skipped, not failed.
    if (java.isEmpty() || !QFileInfo::exists(jar))
        GTEST_SKIP() << "java or jcdf.jar not installed";
    for (bool gzip : {false, true}) {
        SCOPED_TRACE(gzip ? "gzip" : "plain");
        const QString path = writeSample(gzip ? "jcdf_gz.cdf" : "jcdf_plain.cdf", gzip);
        QProcess p;
        // CdfList with -data prints the values of every record; its output is saved beside the
        // file so readJcdfListing can parse it from a path.
        p.start(java,
                {QStringLiteral("-cp"), jar, QStringLiteral("uk.ac.bristol.star.cdf.util.CdfList"),
                 QStringLiteral("-data"), path});
        // The listing is given up to two minutes before the test fails.
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString listingPath = path + QStringLiteral(".jcdf.txt");
        QFile out(listingPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(p.readAllStandardOutput());
        out.close();
        JcdfListing listing;
        ASSERT_TRUE(readJcdfListing(listingPath, &listing));
        ASSERT_EQ(listing.variables.size(), 5u);
        EXPECT_EQ(listing.variables[1].records.size(), std::size_t(kRecords));
        // jcdf's time text carries no trailing Z, unlike epochToIso.
        EXPECT_EQ(listing.variables[0].records[6].text, QStringLiteral("2001-02-01T00:00:24.750"));
        cdf::CdfFile f;
        ASSERT_EQ(f.open(path), 100);
        expectMatchesListing(f, listing, true);
    }
}

// A compressed variable larger than one block: blocks that shrink are stored compressed, the
// others plain, and the records read back unchanged across the block borders.
TEST(CdfWriter, LargeCompressedVariableMixesBlockKinds) {
    const QString path = scratchDir(QStringLiteral("cdf_writer")) + QStringLiteral("/blocks.cdf");
    constexpr int kValues = 1000;
    constexpr int kRecs = 600;
    // 600 records of 1000 floats: the first 300 records are filled with noise below, the remaining
    // 300 stay zero.
    std::vector<float> data(std::size_t(kValues) * kRecs, 0.0f);
    uint32_t state = 12345;
    for (std::size_t i = 0; i < std::size_t(300) * kValues; ++i) {
        // A linear congruential step whose 32 bits are copied raw into a float, so the bytes
        // follow no pattern deflate can use.
        state = state * 1664525u + 1013904223u; // noise that deflate cannot shrink
        std::memcpy(&data[i], &state, 4);
        // Bit patterns that decode as NaN are replaced so that every stored value is an ordinary
        // number.
        if (std::isnan(data[i]))
            data[i] = 1.0f;
    }
    CdfWriter w;
    ASSERT_EQ(w.create(path), 100);
    const int v = w.defineVariable(QStringLiteral("big"), cdf::kReal4, {kValues}, true, 1, true);
    // All records go in one call; splitting them into blocks is the writer's task.
    ASSERT_EQ(w.appendRecords(v, data.data(), kRecs), 100);
    ASSERT_EQ(w.close(), 100);

    cdf::CdfFile f;
    ASSERT_EQ(f.open(path), 100);
    const cdf::Variable& var = f.zVariables()[0];
    ASSERT_GE(var.blocks.size(), 3u);
    // The first block holds only noise and stays plain; the last holds only zeros and shrinks.
    EXPECT_FALSE(var.blocks.front().compressed);
    EXPECT_TRUE(var.blocks.back().compressed);
    std::vector<float> back(data.size());
    ASSERT_EQ(f.readRecords(var, 0, kRecs, back.data(), back.size() * 4), 100);
    // The whole variable is compared byte for byte, across every block border.
    EXPECT_EQ(std::memcmp(back.data(), data.data(), data.size() * 4), 0);
    // One record in the middle of a compressed block.
    std::vector<float> one(kValues);
    // A single-record read has to locate the block holding record 299 and take 4000 bytes from
    // within it.
    ASSERT_EQ(f.readRecord(var, 299, one.data(), one.size() * 4), 100);
    EXPECT_EQ(std::memcmp(one.data(), &data[std::size_t(299) * kValues], kValues * 4), 0);
}

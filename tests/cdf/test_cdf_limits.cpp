// What a CDF file claims is bounded by what it holds: record counts beyond the record index and
// compressed blocks that claim more than their bytes can inflate to are refused when the file
// opens. Reading several compressed variables record by record inflates each block once, the
// pages of the mapping behind the reader are handed back, and a file cut short while it is read
// ends the reading with a reason instead of a bus error.

#include "cdf/cdf_file.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_writer.h"
#include "input/read_cdf.h"
#include "support/test_paths.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace toran::test;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putBe(QByteArray& b, qsizetype at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char(uint8_t(v >> (8 * (bytes - 1 - i))));
}

uint64_t getBe(const QByteArray& b, qsizetype at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | uint8_t(b[at + i]);
    return v;
}

// A file of ours (version 3): `records` records of `values` doubles in each of `variables`
// variables, record r holding r + k / 1000 at place k, GZIP-compressed or plain.
QString writeSeries(const QString& name, int variables, int records, int values, bool gzip) {
    const QString path = scratchDir(QStringLiteral("cdf_limits")) + QLatin1Char('/') + name;
    CdfWriter w;
    EXPECT_EQ(w.create(path), 100);
    std::vector<double> record(std::size_t(values), 0.0);
    for (int v = 0; v < variables; ++v) {
        const int id =
            w.defineVariable(QStringLiteral("V%1").arg(v), cdf::kReal8, {values}, true, 1, gzip);
        for (int r = 0; r < records; ++r) {
            for (int k = 0; k < values; ++k)
                record[std::size_t(k)] = r + k / 1000.0;
            EXPECT_EQ(w.appendRecords(id, record.data(), 1), 100);
        }
    }
    EXPECT_EQ(w.close(), 100) << w.errorString().toStdString();
    return path;
}

// Offset of the first zVDR of a version-3 file: the GDR offset follows the CDR's size and type,
// the zVDR head follows the GDR's size, type and rVDR head.
qsizetype firstZVdr(const QByteArray& b) {
    const qsizetype gdr = qsizetype(getBe(b, 8 + 12, 8));
    return qsizetype(getBe(b, gdr + 12 + 8, 8));
}

// The resident pages of file mappings of this process, in bytes.
int64_t residentFileBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssFile:"))
            return line.mid(8).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

} // namespace

TEST(CdfLimits, ClaimsBeyondWhatTheFileHoldsAreRefusedWhenItOpens) {
    const QByteArray plain = readAll(writeSeries(QStringLiteral("plain.cdf"), 1, 3, 2, false));
    const QByteArray packed =
        readAll(writeSeries(QStringLiteral("packed.cdf"), 1, 200, 1000, true));
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_FALSE(packed.isEmpty());
    // zVDR: size, type, next VDR, data type, then the last record number.
    const qsizetype maxRecAt = firstZVdr(plain) + 12 + 8 + 4;
    cdf::CdfFile probe;
    ASSERT_EQ(probe.openBuffer(packed), 100);
    ASSERT_TRUE(probe.zVariables()[0].blocks.front().compressed);
    // The CVVR's data start after its size, type, rfuA and compressed size; its VXR (size, type,
    // next, counts, then First, Last and Offset of each block) lies just before the record.
    const qsizetype n = qsizetype(probe.zVariables()[0].blocks.size());
    const qsizetype cvvr = qsizetype(probe.zVariables()[0].blocks.front().offset) - 24;
    const qsizetype vxr = cvvr - (28 + 16 * n);
    ASSERT_EQ(getBe(packed, vxr + 8, 4), uint64_t(cdf::kRecVXR));
    const qsizetype lastAt = vxr + 28 + 4 * n;
    const struct {
        const char* what;
        const QByteArray* file;
        qsizetype at;
        uint64_t value;
        int bytes;
        const char* message;
    } cases[] = {
        {"record count patched to two thousand million", &plain, maxRecAt, 2000000000, 4,
         "claims 2000000001 records but the file holds 3"},
        {"one record more than stored", &plain, maxRecAt, 3, 4,
         "claims 4 records but the file holds 3"},
        {"compressed block claiming a million records", &packed, lastAt, 999999, 4,
         "claims more records than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bad = *c.file;
        putBe(bad, c.at, c.value, c.bytes);
        cdf::CdfFile f;
        EXPECT_EQ(f.openBuffer(bad), -100);
        EXPECT_TRUE(f.errorString().contains(QLatin1String(c.message)))
            << f.errorString().toStdString();
    }
    // Through the reader interface the same file fails to open, with the reason.
    QByteArray bad = plain;
    putBe(bad, maxRecAt, 2000000000, 4);
    const QString path = scratchDir(QStringLiteral("cdf_limits")) + QStringLiteral("/patched.cdf");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bad);
    out.close();
    ReadCdf reader;
    EXPECT_EQ(reader.open(path), -100);
    EXPECT_TRUE(reader.errorString().contains(QLatin1String("claims")))
        << reader.errorString().toStdString();
}

// Two compressed variables read record by record, one after the other as a run reads them:
// every block is inflated once, and the values are those written.
TEST(CdfLimits, EachCompressedVariableKeepsItsOwnBlock) {
    constexpr int kRecords = 600, kValues = 1000; // 8 kB records: several blocks per variable
    const QString path = writeSeries(QStringLiteral("two.cdf"), 2, kRecords, kValues, true);
    cdf::CdfFile f;
    ASSERT_EQ(f.open(path), 100) << f.errorString().toStdString();
    std::size_t blocks = 0;
    for (const cdf::Variable& v : f.zVariables()) {
        ASSERT_GT(v.blocks.size(), 2u);
        for (const cdf::Block& b : v.blocks)
            ASSERT_TRUE(b.compressed);
        blocks += v.blocks.size();
    }
    std::vector<double> record(kValues);
    for (int r = 0; r < kRecords; ++r) {
        for (const cdf::Variable& v : f.zVariables()) {
            ASSERT_EQ(f.readRecord(v, r, record.data(), record.size() * sizeof(double)), 100);
            ASSERT_EQ(record[0], double(r));
            ASSERT_EQ(record[kValues - 1], r + (kValues - 1) / 1000.0);
        }
    }
    EXPECT_EQ(f.blocksInflated(), int64_t(blocks));
}

// Reading a plain file of 48 MB record by record keeps only a few megabytes of it resident.
TEST(CdfLimits, PagesBehindTheReaderAreHandedBack) {
    constexpr int kRecords = 768, kValues = 8192; // 64 kB records
    const QString path = writeSeries(QStringLiteral("big.cdf"), 1, kRecords, kValues, false);
    const int64_t before = residentFileBytes();
    if (before < 0)
        GTEST_SKIP() << "no RssFile line in /proc/self/status";
    cdf::CdfFile f;
    ASSERT_EQ(f.open(path), 100);
    const cdf::Variable& v = f.zVariables()[0];
    std::vector<double> record(kValues);
    int64_t peak = 0;
    for (int r = 0; r < kRecords; ++r) {
        ASSERT_EQ(f.readRecord(v, r, record.data(), record.size() * sizeof(double)), 100);
        ASSERT_EQ(record[1], r + 0.001);
        peak = std::max(peak, residentFileBytes() - before);
    }
    const int64_t fileBytes = int64_t(kRecords) * kValues * 8;
    // Pages are handed back every 8 MB: far less than the file stays mapped in.
    EXPECT_LT(peak, fileBytes / 3) << "peak " << peak << " of " << fileBytes;
}

TEST(CdfLimits, FileCutShortWhileReadEndsTheRecordsWithAReason) {
    constexpr int kRecords = 64, kValues = 8192; // 4 MB of 64 kB records
    const QString path = writeSeries(QStringLiteral("cut.cdf"), 1, kRecords, kValues, false);
    ReadCdf reader;
    ASSERT_EQ(reader.open(path), 100);
    ASSERT_EQ(reader.readHeader(), 100);
    const int index = reader.getVariableNumber(QStringLiteral("V0"));
    ASSERT_GE(index, 0);
    std::vector<double> values(kValues);
    ASSERT_EQ(reader.readRecord(true), 100);
    ASSERT_EQ(reader.getDataValue(index, values.data()), 100);
    EXPECT_EQ(values[1], 0.001);

    // Another program cuts the file to its first 64 kB: the records still to come are gone from
    // under the mapping.
    ASSERT_EQ(::truncate(path.toLocal8Bit().constData(), 65536), 0);
    int read = 1;
    while (reader.readRecord(true) == 100 && reader.getDataValue(index, values.data()) == 100) {
        ASSERT_EQ(values[1], read + 0.001) << "record " << read << " read past the cut";
        ++read;
    }
    EXPECT_LT(read, kRecords);
    EXPECT_EQ(reader.readProblem(),
              QStringLiteral("the file was cut short while it was being read"));
    EXPECT_NE(reader.readRecord(true), 100);
}

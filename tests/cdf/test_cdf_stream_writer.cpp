// CdfStreamWriter: records that arrive one at a time are written in blocks (several of them for
// a long run) and read back unchanged; the file appears only when committed; TT2000 times from
// ISO texts count the leap seconds.

#include "cdf/cdf_epoch.h"
#include "cdf/cdf_file.h"
#include "cdf/cdf_stream_writer.h"
#include "cdf/cdf_types.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace toran::test;

namespace {

const cdf::Variable& variableNamed(const cdf::CdfFile& f, const char* name) {
    for (const cdf::Variable& v : f.zVariables())
        if (v.name == QLatin1String(name))
            return v;
    ADD_FAILURE() << "no variable " << name;
    return f.zVariables().front();
}

// The value of record r, component k, of the spectrum: distinct everywhere.
double spectrum(int r, int k) {
    return r * 1000.0 + k + 0.25;
}

} // namespace

// Over a megabyte of records in several blocks, variables with different record counts, a
// fixed label record and an exact TT2000 attribute value.
TEST(CdfStreamWriter, RecordsAcrossBlocksReadBack) {
    const QString path = scratchDir(QStringLiteral("cdf_stream")) + QStringLiteral("/blocks.cdf");
    constexpr int kRecords = 1500;
    constexpr int kWidth = 100; // 800 bytes a record: over a megabyte in all
    CdfStreamWriter w;
    ASSERT_EQ(w.create(path), 100);
    ASSERT_EQ(w.addGlobalEntry(QStringLiteral("Project"), QStringLiteral("Cluster")), 100);
    const int t = w.defineVariable(QStringLiteral("Epoch"), cdf::kTimeTT2000, {}, true);
    const int s = w.defineVariable(QStringLiteral("spectrum"), cdf::kReal8, {kWidth}, true);
    const int n = w.defineVariable(QStringLiteral("every_third"), cdf::kInt4, {}, true);
    const int label = w.defineVariable(QStringLiteral("label"), cdf::kChar, {2}, false, 3);
    const int64_t validMin = cdf::computeTT2000(1990, 1, 1, 0, 0, 0, 0);
    ASSERT_EQ(w.addVariableEntry(t, QStringLiteral("VALIDMIN"), cdf::kTimeTT2000,
                                 std::vector<int64_t>{validMin}),
              100);
    ASSERT_EQ(w.addVariableEntry(s, QStringLiteral("UNITS"), QStringLiteral("eV")), 100);
    ASSERT_EQ(w.setFixedRecord(label, "Vx Vy "), 100);
    ASSERT_EQ(w.beginRecords(), 100);

    const int64_t start = cdf::computeTT2000(2008, 12, 31, 23, 59, 0, 0);
    for (int r = 0; r < kRecords; ++r) {
        const int64_t time = start + int64_t(r) * 4000000000LL;
        double values[kWidth];
        for (int k = 0; k < kWidth; ++k)
            values[k] = spectrum(r, k);
        const int32_t third = r / 3;
        ASSERT_EQ(w.putRecord(t, &time), 100);
        ASSERT_EQ(w.putRecord(s, values), 100);
        if (r % 3 == 0) {
            ASSERT_EQ(w.putRecord(n, &third), 100);
        }
        // Nothing appears under the name before the commit.
        if (r == kRecords / 2) {
            EXPECT_FALSE(QFileInfo::exists(path));
        }
    }
    ASSERT_EQ(w.commit(), 100) << w.errorString().toStdString();

    cdf::CdfFile f;
    ASSERT_EQ(f.open(path), 100) << f.errorString().toStdString();
    const cdf::Variable& times = variableNamed(f, "Epoch");
    const cdf::Variable& spectra = variableNamed(f, "spectrum");
    const cdf::Variable& thirds = variableNamed(f, "every_third");
    const cdf::Variable& labels = variableNamed(f, "label");
    EXPECT_EQ(times.recordCount(), kRecords);
    EXPECT_EQ(spectra.recordCount(), kRecords);
    EXPECT_EQ(thirds.recordCount(), (kRecords + 2) / 3);
    EXPECT_GT(spectra.blocks.size(), 3u); // streamed, not written at once
    std::vector<double> back(std::size_t(kRecords) * kWidth);
    ASSERT_EQ(f.readRecords(spectra, 0, kRecords, back.data(), back.size() * sizeof(double)), 100);
    for (int r = 0; r < kRecords; r += 7)
        for (int k = 0; k < kWidth; k += 13)
            ASSERT_EQ(back[std::size_t(r) * kWidth + std::size_t(k)], spectrum(r, k)) << r;
    int64_t last = 0;
    ASSERT_EQ(f.readRecord(times, kRecords - 1, &last, sizeof last), 100);
    EXPECT_EQ(last, start + int64_t(kRecords - 1) * 4000000000LL);
    int32_t third = -1;
    ASSERT_EQ(f.readRecord(thirds, thirds.recordCount() - 1, &third, sizeof third), 100);
    EXPECT_EQ(third, (kRecords - 1) / 3);
    char text[6];
    ASSERT_EQ(f.readRecord(labels, 0, text, sizeof text), 100);
    EXPECT_EQ(QByteArray(text, 6), QByteArray("Vx Vy "));
    const cdf::Attribute* validMinAttr = f.findAttribute(QStringLiteral("VALIDMIN"));
    ASSERT_NE(validMinAttr, nullptr);
    const cdf::Entry* entry = validMinAttr->zEntry(times.number);
    ASSERT_NE(entry, nullptr);
    int64_t stored = 0;
    ASSERT_EQ(entry->bytes.size(), sizeof stored);
    std::memcpy(&stored, entry->bytes.data(), sizeof stored);
    EXPECT_EQ(stored, validMin); // exact, not through a double
}

// An abandoned or failed file never appears, and an older file of the name stays as it was.
TEST(CdfStreamWriter, UncommittedFileLeavesNothing) {
    const QString dir = scratchDir(QStringLiteral("cdf_stream_abandoned"));
    const QString path = dir + QStringLiteral("/older.cdf");
    {
        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    const auto start = [&path](CdfStreamWriter& w) {
        EXPECT_EQ(w.create(path), 100);
        const int v = w.defineVariable(QStringLiteral("x"), cdf::kInt4, {}, true);
        EXPECT_EQ(w.beginRecords(), 100);
        const int32_t one = 1;
        EXPECT_EQ(w.putRecord(v, &one), 100);
        return v;
    };
    {
        CdfStreamWriter dropped;
        start(dropped);
    }
    {
        CdfStreamWriter discarded;
        start(discarded);
        discarded.discard();
        EXPECT_EQ(discarded.commit(), -100);
    }
    {
        CdfStreamWriter late;
        const int v = start(late);
        // Declarations are closed once the records began.
        EXPECT_EQ(late.addVariableEntry(v, QStringLiteral("CATDESC"), QStringLiteral("x")), -100);
        EXPECT_EQ(late.commit(), -100);
    }
    {
        CdfStreamWriter failed;
        const int v = start(failed);
        EXPECT_EQ(failed.putRecord(v + 1, &v), -100); // no such variable: the error sticks
        EXPECT_EQ(failed.putRecord(v, &v), -100);
        EXPECT_EQ(failed.commit(), -100);
        EXPECT_FALSE(failed.errorString().isEmpty());
    }
    QFile older(path);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("older"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("older.cdf")});
}

// ISO texts to TT2000 across the leap second that ended 2016, against the values the CDF
// documentation gives; anything but a full ISO time is refused.
TEST(CdfEpoch, IsoTextsToTT2000) {
    const struct {
        const char* text;
        bool ok;
        int64_t tt2000;
    } cases[] = {
        {"2000-01-01T11:58:55.816Z", true, 0},
        {"2016-12-31T23:59:59.000Z", true, 536500867184000000LL},
        {"2016-12-31T23:59:60.500", true, 536500868684000000LL},
        {"2017-01-01T00:00:00Z", true, 536500869184000000LL},
        {"2017-01-01T00:00:00.000000001Z", true, 536500869184000001LL},
        {"2017-01-01", false, 0},
        {"2017-13-01T00:00:00Z", false, 0},
        {"2017-01-01T00:00:00.000Zx", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t tt = -1;
        EXPECT_EQ(cdf::isoToTT2000(QString::fromLatin1(c.text), &tt), c.ok);
        if (c.ok) {
            EXPECT_EQ(tt, c.tt2000);
        }
    }
    // The fill value reads as the last millisecond of year 9999, as an EPOCH fill.
    EXPECT_EQ(cdf::epochToIso(cdf::tt2000ToEpoch(std::numeric_limits<int64_t>::min())),
              QStringLiteral("9999-12-31T23:59:59.999Z"));
}

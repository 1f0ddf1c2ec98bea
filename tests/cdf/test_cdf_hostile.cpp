// Damaged and hostile CDF files: every one gives an error text and a failing status, never a
// crash, an endless loop or an unbounded allocation. Run under the sanitizer build as well.

#include "cdf/cdf_file.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_writer.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace toran::test;

namespace {

QByteArray readFile(const QString& path) {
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

// Reads everything the file offers, in bounded pieces; every failure must come with a reason.
void readEverything(cdf::CdfFile& f) {
    std::vector<uint8_t> buf;
    for (const auto* list : {&f.rVariables(), &f.zVariables()}) {
        for (const cdf::Variable& v : *list) {
            const int64_t n = std::min<int64_t>(v.recordCount(), 64);
            if (n <= 0 || v.recordBytes() > (std::size_t(1) << 24))
                continue;
            buf.resize(std::size_t(n) * v.recordBytes());
            const int rc = f.readRecords(v, v.recordCount() - n, n, buf.data(), buf.size());
            ASSERT_TRUE(rc == 100 || (rc == -100 && !f.errorString().isEmpty()));
            f.isVirtualRecord(v, v.recordCount() / 2);
        }
    }
    for (const cdf::Attribute& a : f.attributes())
        for (const auto& e : a.rEntries)
            e.second.text();
}

void openAndRead(const QByteArray& bytes) {
    cdf::CdfFile f;
    const int rc = f.openBuffer(bytes);
    ASSERT_TRUE(rc == 100 || rc == -100);
    if (rc != 100) {
        ASSERT_FALSE(f.errorString().isEmpty());
        return;
    }
    readEverything(f);
}

// Where the record count and the first extent of each zVDR of a file lie (none for a file
// compressed as a whole, whose records lie in the compressed image).
struct ZVdr {
    qsizetype maxRecAt = 0;
    qsizetype firstExtentAt = 0; // 0 for a scalar
};
std::vector<ZVdr> zVdrs(const QByteArray& b) {
    std::vector<ZVdr> found;
    if (b.size() < 8 || getBe(b, 4, 4) != 0x0000FFFFu)
        return found;
    const bool wide = getBe(b, 0, 4) == 0xCDF30001u;
    const int off = wide ? 8 : 4;
    const qsizetype head = wide ? 12 : 8; // record size and type
    const qsizetype nameLength = wide ? 256 : 64;
    auto field = [&](qsizetype at) { return qsizetype(getBe(b, at, off)); };
    const qsizetype gdr = field(8 + head);
    qsizetype vdr = field(gdr + head + off);
    for (int guard = 0; vdr > 0 && vdr + head + 200 + nameLength < b.size() && guard < 1000;
         ++guard) {
        ZVdr z;
        z.maxRecAt = vdr + head + off + 4;
        // next, type, MaxRec, VXR head and tail, flags, sparseness, three rfu, NumElems, number,
        // CPR offset, blocking factor, name, zNumDims, extents.
        const qsizetype numDimsAt =
            vdr + head + off + 4 + 4 + 2 * off + 4 * 7 + off + 4 + nameLength;
        if (getBe(b, numDimsAt, 4) > 0)
            z.firstExtentAt = numDimsAt + 4;
        found.push_back(z);
        vdr = field(vdr + head);
    }
    return found;
}

// A file of ours: magic, CDR, GDR, attributes, VDRs, then one VXR and one VVR per variable.
QByteArray sampleFile() {
    const QString path = scratchDir(QStringLiteral("cdf_hostile")) + QStringLiteral("/s.cdf");
    CdfWriter w;
    EXPECT_EQ(w.create(path), 100);
    w.addGlobalEntry(QStringLiteral("DATASET_ID"), QStringLiteral("X"));
    const int a = w.defineVariable(QStringLiteral("a"), cdf::kReal8, {2}, true);
    const int b = w.defineVariable(QStringLiteral("b"), cdf::kInt4, {}, true);
    w.addVariableEntry(a, QStringLiteral("UNITS"), QStringLiteral("m"));
    const double av[6] = {1, 2, 3, 4, 5, 6};
    const int32_t bv[3] = {7, 8, 9};
    w.appendRecords(a, av, 3);
    w.appendRecords(b, bv, 3);
    EXPECT_EQ(w.close(), 100);
    return readFile(path);
}

// Offset of the VXR of zVariable `index` in a file of ours (just before its VVR).
qsizetype vxrOffset(const QByteArray& bytes, int index) {
    cdf::CdfFile f;
    EXPECT_EQ(f.openBuffer(bytes), 100);
    return qsizetype(f.zVariables()[std::size_t(index)].blocks.front().offset) - 12 - 44;
}

} // namespace

TEST(CdfHostile, CraftedDamageGivesAClearError) {
    const QByteArray good = sampleFile();
    const qsizetype gdr = qsizetype(getBe(good, 20, 8));
    const qsizetype firstVdr = qsizetype(getBe(good, gdr + 20, 8));
    const struct {
        const char* what;
        std::function<void(QByteArray&)> damage;
        const char* message;
    } cases[] = {
        {"VXR chain points to itself",
         [&](QByteArray& b) {
             const qsizetype vxr = vxrOffset(good, 0);
             putBe(b, vxr + 12, uint64_t(vxr), 8);
         },
         "circle"},
        {"variable chain points to itself",
         [&](QByteArray& b) { putBe(b, firstVdr + 12, uint64_t(firstVdr), 8); }, "circle"},
        {"record block beyond the end of the file",
         [&](QByteArray& b) { putBe(b, vxrOffset(good, 1) + 12 + 8 + 8 + 8, 1ull << 40, 8); },
         "outside the file"},
        {"last record number larger than the block",
         [&](QByteArray& b) { putBe(b, vxrOffset(good, 1) + 12 + 8 + 8 + 4, 1000000, 4); },
         "shorter than its records"},
        {"extent overflowing the record size",
         [&](QByteArray& b) {
             // zNumDims sits after the 256-character name; the one extent follows it.
             putBe(b, firstVdr + 12 + 8 + 4 + 4 + 8 + 8 + 4 * 7 + 8 + 4 + 256 + 4, 0x7fffffff, 4);
         },
         "too large"},
        {"VAX encoding", [&](QByteArray& b) { putBe(b, 8 + 12 + 8 + 8, 3, 4); }, "VAX"},
        {"not a CDF file", [&](QByteArray& b) { putBe(b, 0, 0x12345678, 4); }, "not a CDF"},
        {"more variables than records", [&](QByteArray& b) { putBe(b, gdr + 12 + 32 + 16, 9, 4); },
         "zVariable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bad = good;
        c.damage(bad);
        cdf::CdfFile f;
        int rc = f.openBuffer(bad);
        if (rc == 100) {
            std::vector<uint8_t> buf(1 << 16);
            rc = f.readRecords(f.zVariables()[1], 0, 3, buf.data(), buf.size());
        }
        EXPECT_EQ(rc, -100);
        EXPECT_TRUE(f.errorString().contains(QLatin1String(c.message)))
            << f.errorString().toStdString();
    }
}

TEST(CdfHostile, EveryTruncationFailsCleanly) {
    const QByteArray good = sampleFile();
    for (qsizetype n = 0; n < good.size(); n += 7)
        openAndRead(good.left(n));
}

TEST(CdfHostile, CompressedFileClaimsAreChecked) {
    TORAN_REQUIRE_FIXTURES();
    const QByteArray good = readFile(fixturesDir() + QStringLiteral("/cdf/a_compressed_cdf.cdf"));
    ASSERT_FALSE(good.isEmpty());
    // CCR at 8: size, type, CPR offset, uncompressed size.
    QByteArray huge = good;
    putBe(huge, 8 + 12 + 8, 1ull << 40, 8);
    cdf::CdfFile f;
    EXPECT_EQ(f.openBuffer(huge), -100);
    EXPECT_TRUE(f.errorString().contains(QLatin1String("claims")));
    QByteArray huffman = good;
    const qsizetype cpr = qsizetype(getBe(good, 8 + 12, 8));
    putBe(huffman, cpr + 12, cdf::kCompressHuffman, 4);
    EXPECT_EQ(f.openBuffer(huffman), -100);
    EXPECT_TRUE(f.errorString().contains(QLatin1String("Huffman")));
}

// Seeded random damage to every fixture: bytes flipped, fields overwritten with extreme
// values, files cut short.
TEST(CdfHostile, RandomMutationsOfTheFixtures) {
    TORAN_REQUIRE_FIXTURES();
    const QStringList files = QDir(fixturesDir() + QStringLiteral("/cdf"))
                                  .entryList({QStringLiteral("*.cdf")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    // TORAN_CDF_FUZZ_SEED picks other mutations than the fixed default.
    const QByteArray seed = qgetenv("TORAN_CDF_FUZZ_SEED");
    std::mt19937_64 rng(seed.isEmpty() ? 20261212u : seed.toULongLong());
    const uint64_t extremes[] = {0, 1, 0xffffffffffffffffull, 0x7fffffff, 0x80000000, 8, 0x100};
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray good = readFile(fixturesDir() + QStringLiteral("/cdf/") + name);
        // TORAN_CDF_FUZZ_SCALE=n runs n times as many mutations (for a longer sanitizer run).
        const int scale = std::max(1, qEnvironmentVariableIntValue("TORAN_CDF_FUZZ_SCALE"));
        // Seeds: each zVariable's record count patched to two thousand million, and its first
        // extent to 2^26; the first must be refused when the file opens.
        for (const ZVdr& vdr : zVdrs(good)) {
            QByteArray counted = good;
            putBe(counted, vdr.maxRecAt, 2000000000, 4);
            cdf::CdfFile f;
            EXPECT_EQ(f.openBuffer(counted), -100);
            EXPECT_TRUE(f.errorString().contains(QLatin1String("claims")))
                << f.errorString().toStdString();
            if (vdr.firstExtentAt > 0) {
                QByteArray sized = good;
                putBe(sized, vdr.firstExtentAt, 1u << 26, 4);
                openAndRead(sized);
            }
        }
        const int rounds = (good.size() > (1 << 20) ? 20 : 120) * scale;
        for (int round = 0; round < rounds; ++round) {
            QByteArray bad = good;
            const int kind = int(rng() % 3);
            if (kind == 0) {
                for (int k = 0; k < 1 + int(rng() % 8); ++k)
                    bad[qsizetype(rng() % uint64_t(bad.size()))] ^= char(1 << (rng() % 8));
            } else if (kind == 1) {
                // Damage inside the first part of the file, where the descriptors live.
                const qsizetype span = std::min<qsizetype>(bad.size() - 8, 4096);
                const qsizetype at = qsizetype(rng() % uint64_t(span)) & ~qsizetype(3);
                putBe(bad, at, extremes[rng() % std::size(extremes)], 4);
            } else {
                bad.truncate(qsizetype(rng() % uint64_t(bad.size())));
            }
            openAndRead(bad);
        }
    }
}

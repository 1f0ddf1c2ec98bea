// Seeded random mutations of the real fixtures (cut short, bytes changed, lines repeated or
// dropped): the reader must neither crash nor write or read outside its buffers. Run it under
// the address and undefined-behaviour sanitizers as well.

#include "cef_test_support.h"

#include "input/read_file.h"
#include "input/variable_location.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace cef_test;

namespace {

constexpr int kMutationsPerFile = 40;
// Large fixtures are cut to their first part: the header and plenty of records.
constexpr qsizetype kMaxBytes = 96 * 1024;
// Sizes a mutated header may claim beyond what a test buffer should hold.
constexpr int kMaxBufferValues = 1 << 20;

QByteArray mutate(QByteArray text, std::mt19937& rng) {
    static const char kInteresting[] = ",$\"!\n\r\t =\\0123456789.eE-+_";
    auto pick = [&](qsizetype n) {
        return n <= 0 ? qsizetype(0)
                      : static_cast<qsizetype>(
                            std::uniform_int_distribution<long long>(0, n - 1)(rng));
    };
    const int steps = 1 + static_cast<int>(pick(6));
    for (int s = 0; s < steps && !text.isEmpty(); ++s) {
        switch (pick(5)) {
        case 0: // cut short
            text.truncate(pick(text.size()));
            break;
        case 1: // change bytes to separators, digits or anything
            for (int k = 0; k < 1 + pick(8); ++k) {
                const qsizetype at = pick(text.size());
                text[at] = pick(2) == 0 ? kInteresting[pick(sizeof kInteresting - 1)]
                                        : static_cast<char>(pick(256));
            }
            break;
        case 2:   // repeat a line
        case 3: { // drop a line
            const qsizetype at = pick(text.size());
            const qsizetype begin = text.lastIndexOf('\n', at) + 1;
            qsizetype end = text.indexOf('\n', at);
            end = end < 0 ? text.size() : end + 1;
            const QByteArray line = text.mid(begin, end - begin);
            if (s % 2 == 0)
                text.insert(end, line);
            else
                text.remove(begin, end - begin);
            break;
        }
        default: // flip one bit
            if (!text.isEmpty()) {
                const qsizetype at = pick(text.size());
                text[at] = static_cast<char>(text[at] ^ (1 << pick(8)));
            }
            break;
        }
    }
    return text;
}

// Reads everything the interface offers; the guard value after each buffer must survive.
void readEverything(const QString& path) {
    ReadFile file;
    if (file.open(path) != 100)
        return;
    (void)file.readHeader();
    std::vector<int> where(kLocationSlots, -1);
    getToranLocations(file, where.data());
    getPotentialLocations(file, where.data());
    const int n = file.getNumVariables();
    for (int i = -1; i <= n; ++i) {
        (void)file.getVariableAttr(i, QStringLiteral("FILLVAL"));
        (void)file.getVariableFill(i);
        (void)file.getVariableDimension(i);
        (void)file.getVariableSize(i, 3);
    }
    constexpr float kGuard = -12345.0f;
    std::vector<float> f;
    std::vector<double> d;
    std::vector<int> k;
    for (int record = 0; record < 400 && file.readRecord(record % 3 != 0) == 100; ++record) {
        for (int i = 0; i < n; ++i) {
            const int count = file.getValueCount(i);
            ASSERT_GE(count, 0);
            if (count > kMaxBufferValues)
                continue;
            f.assign(count + 1, kGuard);
            d.assign(count + 1, kGuard);
            k.assign(count + 1, -12345);
            (void)file.getDataValue(i, f.data());
            (void)file.getDataValue(i, d.data());
            (void)file.getDataValue(i, k.data());
            ASSERT_EQ(f.back(), kGuard);
            ASSERT_EQ(d.back(), kGuard);
            ASSERT_EQ(k.back(), -12345);
            f.assign(count + 1, kGuard);
            (void)file.getDataValueDelta(i, 1, f.data());
            ASSERT_EQ(f.back(), kGuard);
            QString text;
            (void)file.getDataValue(i, &text);
        }
    }
    file.close();
}

} // namespace

TEST(CefFuzz, MutatedFixturesNeitherCrashNorOverrun) {
    TORAN_REQUIRE_FIXTURES();
    const QString folder = toran::test::fixturesDir() + QStringLiteral("/cef");
    qputenv("CEFPATH", (folder + QStringLiteral("/inc_cefpass:") + folder +
                        QStringLiteral("/inc_ceftoolbox:") + folder + QStringLiteral("/inc_irfu"))
                           .toLocal8Bit());
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.cef")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    std::mt19937 rng(20240611);
    const QString scratch = toran::test::scratchDir(QStringLiteral("fuzz"));
    int hugeSizesRefused = 0;
    for (const QString& name : files) {
        QFile source(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray original = source.read(kMaxBytes);

        // Seed: the first SIZES raised to 2^26 values, which no cut of these files can hold in
        // its records. The reader refuses it at the header instead of allocating it per record.
        const qsizetype sizes = original.indexOf("SIZES");
        if (sizes >= 0) {
            QByteArray huge = original;
            huge.replace(sizes, huge.indexOf('\n', sizes) - sizes, "SIZES = 4096, 4096, 4");
            const QString path = QDir(scratch).filePath(QStringLiteral("huge_sizes.cef"));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(huge);
            out.close();
            ReadFile file;
            if (file.open(path) == 100 && file.readHeader() != 100)
                ++hugeSizesRefused;
            SCOPED_TRACE(name.toStdString() + " with huge SIZES");
            readEverything(path);
            if (testing::Test::HasFatalFailure())
                return;
        }
        for (int m = 0; m < kMutationsPerFile; ++m) {
            const QString path = QDir(scratch).filePath(QStringLiteral("m%1.cef").arg(m));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(mutate(original, rng));
            out.close();
            SCOPED_TRACE(QString(name + QStringLiteral(" mutation %1").arg(m)).toStdString());
            readEverything(path);
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(hugeSizesRefused, 0);
}

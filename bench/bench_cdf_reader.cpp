// Reading the records of a CDF variable of 3-D electron distributions (32 azimuths x 12 polar
// angles x 44 energies of REAL4): through the format layer in blocks of records, and record by
// record through ReadCdf as the engine does. Reports bytes of record data per second.

#include "bench_smoke.h"
#include "cdf/cdf_file.h"
#include "cdf/cdf_types.h"
#include "cdf/cdf_writer.h"
#include "input/read_cdf.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// There are 16896 values per record; at four bytes each, that is 67584 bytes, the figure
// BM_ReadCdfRecordWalk counts per record.
constexpr int kValues = 32 * 12 * 44;

// The values are deterministic, so any read can be checked against what was written. For example,
// record 0, element 5 gives 5e-28; record 97 repeats record 0.
float valueAt(int record, int k) {
    return float(record % 97) * 1e-25f + float(k) * 1e-28f;
}

// An empty path marks the file as not yet made. ok holds whether the writer closed with 100.
struct GeneratedFile {
    QTemporaryDir dir;
    QString path;
    int records = 0;
    bool ok = false;
};

// One time variable and one distribution variable, plain or GZIP-compressed.
GeneratedFile& generated(bool gzip) {
    // Each variant is generated once per process and reused by every benchmark and iteration.
    // Because the path is set before writing, a failed generation is not retried.
    static GeneratedFile files[2];
    GeneratedFile& g = files[gzip ? 1 : 0];
    if (!g.path.isEmpty())
        return g;
    g.records = smokeRun() ? 20 : 3000;
    g.path = g.dir.path() + (gzip ? QStringLiteral("/gz.cdf") : QStringLiteral("/plain.cdf"));
    CdfWriter w;
    // Only close's result is checked. Failures in create, define or append show up as ok being
    // false or as wrong values later.
    w.create(g.path);
    const int t =
        w.defineVariable(QStringLiteral("time_tags__C1_CP_TRN_3DXPH_PSD"), cdf::kEpoch, {}, true);
    // The distribution is record-varying with dimensions 32, 12 and 44, and gzip is passed as the
    // last argument.
    const int d = w.defineVariable(QStringLiteral("Data__C1_CP_TRN_3DXPH_PSD"), cdf::kReal4,
                                   {32, 12, 44}, true, 1, gzip);
    std::vector<float> rec(kValues);
    for (int r = 0; r < g.records; ++r) {
        for (int k = 0; k < kValues; ++k)
            rec[std::size_t(k)] = valueAt(r, k);
        // Times advance by 4000 per record from a fixed start.
        const double epoch = 63145267200000.0 + 4000.0 * r;
        w.appendRecords(t, &epoch, 1);
        w.appendRecords(d, rec.data(), 1);
    }
    g.ok = w.close() == 100;
    return g;
}

void BM_CdfReadRecordBlocks(benchmark::State& state) {
    const bool gzip = state.range(0) != 0;
    GeneratedFile& g = generated(gzip);
    cdf::CdfFile file;
    if (!g.ok || file.open(g.path) != 100) {
        state.SkipWithError("cannot write or open the CDF file");
        return;
    }
    // Index 1 is the distribution, the second variable defined. Its record size, taken from the
    // file itself, feeds the byte rate.
    const std::size_t recordBytes = file.zVariables()[1].recordBytes();
    constexpr int kChunk = 64;
    // The byte size passed to readRecords is the whole buffer, which holds 64 records of floats.
    std::vector<float> buf(std::size_t(kChunk) * kValues);
    // Check the values once before timing.
    if (file.readRecords(file.zVariables()[1], 0, 1, buf.data(), buf.size() * 4) != 100 ||
        buf[5] != valueAt(0, 5)) {
        state.SkipWithError("wrong values read");
        return;
    }
    for (auto _ : state) {
        // A compressed block is decompressed once and kept: open afresh to time the inflating.
        if (gzip) {
            file.open(g.path);
        }
        const cdf::Variable& var = file.zVariables()[1];
        for (int first = 0; first < g.records; first += kChunk) {
            // The last block is shorter: with 3000 records, 46 full blocks cover 2944 and the 47th
            // holds 56.
            const int n = std::min(kChunk, g.records - first);
            file.readRecords(var, first, n, buf.data(), buf.size() * 4);
            benchmark::DoNotOptimize(buf.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g.records * int64_t(recordBytes));
}
BENCHMARK(BM_CdfReadRecordBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new ReadCdf is built each iteration, so opening the file and reading the header are timed
// along with the records.
void BM_ReadCdfRecordWalk(benchmark::State& state) {
    GeneratedFile& g = generated(false);
    std::vector<float> rec(kValues);
    {
        // The check runs in its own scope, so this reader is gone before timing starts.
        ReadCdf check;
        if (!g.ok || check.open(g.path) != 100 || check.readHeader() != 100 ||
            check.readRecord(true) != 100 || check.getDataValue(1, rec.data()) != 100 ||
            rec[7] != valueAt(0, 7)) {
            state.SkipWithError("wrong values read");
            return;
        }
    }
    for (auto _ : state) {
        ReadCdf reader;
        reader.open(g.path);
        reader.readHeader();
        // The walk ends on the first result other than 100.
        while (reader.readRecord(true) == 100) {
            reader.getDataValue(1, rec.data());
            benchmark::DoNotOptimize(rec.data());
        }
    }
    // This counts converted float bytes (kValues times 4) rather than the file's stored record
    // size.
    state.SetBytesProcessed(int64_t(state.iterations()) * g.records * kValues * 4);
    state.SetLabel("values converted for the engine, one record at a time");
}
BENCHMARK(BM_ReadCdfRecordWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Two GZIP-compressed distribution variables walked record by record through ReadCdf, as a run
// reads a file holding both sensors: the time per spin stays the same whatever the file's length
// (each variable keeps its own decompressed block).
struct TwoVariableFile {
    QTemporaryDir dir;
    QString path;
    bool ok = false;
};

TwoVariableFile& twoVariables(int spins) {
    // Keyed by spin count, so each argument gets its own file, built once and shared by later
    // calls.
    static std::map<int, TwoVariableFile> files;
    // operator[] default-constructs a missing entry, and its empty path sends it to generation.
    TwoVariableFile& g = files[spins];
    if (!g.path.isEmpty())
        return g;
    g.path = g.dir.path() + QStringLiteral("/two.cdf");
    CdfWriter w;
    w.create(g.path);
    const int t =
        w.defineVariable(QStringLiteral("time_tags__C1_CP_TRN_3DXPH_PSD"), cdf::kEpoch, {}, true);
    const int a = w.defineVariable(QStringLiteral("Data_LEEA__C1_CP_TRN_3DXPH_PSD"), cdf::kReal4,
                                   {32, 12, 44}, true, 1, true);
    const int b = w.defineVariable(QStringLiteral("Data_HEEA__C1_CP_TRN_3DXPH_PSD"), cdf::kReal4,
                                   {32, 12, 44}, true, 1, true);
    std::vector<float> rec(kValues);
    for (int r = 0; r < spins; ++r) {
        for (int k = 0; k < kValues; ++k)
            rec[std::size_t(k)] = valueAt(r, k);
        const double epoch = 63145267200000.0 + 4000.0 * r;
        w.appendRecords(t, &epoch, 1);
        // Both sensors get the same values for each record, so one valueAt check fits either
        // variable.
        w.appendRecords(a, rec.data(), 1);
        w.appendRecords(b, rec.data(), 1);
    }
    g.ok = w.close() == 100;
    return g;
}

void BM_ReadCdfTwoCompressedVariables(benchmark::State& state) {
    // A smoke run divides by 20: 100, 200 and 400 spins become 5, 10 and 20.
    const int spins = int(state.range(0)) / (smokeRun() ? 20 : 1);
    TwoVariableFile& g = twoVariables(spins);
    std::vector<float> rec(kValues);
    for (auto _ : state) {
        ReadCdf reader;
        if (!g.ok || reader.open(g.path) != 100 || reader.readHeader() != 100) {
            state.SkipWithError("cannot write or open the CDF file");
            return;
        }
        int r = 0;
        while (reader.readRecord(true) == 100) {
            // Variables 1 and 2 are LEEA and HEEA, in the order they were defined.
            for (int v : {1, 2}) {
                // Every record of both variables is checked inside the timed loop. A mismatch
                // against record r stops the benchmark.
                if (reader.getDataValue(v, rec.data()) != 100 || rec[3] != valueAt(r, 3)) {
                    state.SkipWithError("wrong values read");
                    return;
                }
            }
            ++r;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * spins);
    // With oN complexity, time is fitted against spins, so a linear fit shows that the per-spin
    // cost does not grow with the file's length.
    state.SetComplexityN(spins);
    state.SetLabel("spins, both sensors' distributions compressed");
}
BENCHMARK(BM_ReadCdfTwoCompressedVariables)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

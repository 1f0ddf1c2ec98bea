// Throughput of the CDF moments file's records: one record per spin with every moment selected
// (Epoch from the time text, 2 half-widths, 6 mode words, 61 moment values, 9 status words),
// streamed to the file in blocks and completed under the target name.

#include "bench_smoke.h"
#include "cdf/cdf_file.h"
#include "output/write_moments_cdf.h"
#include "vocabulary/vocabulary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

namespace {

// Writes `records` spins and returns the size of the completed file, or -1 on failure.
qint64 writeSpins(const QString& path, int records) {
    MomentsCdfRun run;
    run.fileName = QFileInfo(path).fileName();
    run.spacecraft = 1;
    run.datasetId1 = QStringLiteral("C1_CP_TRN_3DXPH_PSD");
    run.coordinateSystem = kCoordGSE;
    for (bool& selected : run.selected)
        selected = true;
    WriteMomentsCdf out;
    if (out.open(path, run) != kStatusOk)
        return -1;
    MomentsCdfRecord r;
    r.lowerHalfWidth = r.upperHalfWidth = 2.0f;
    const int modes[6] = {2, 1, 3, 0, 2, 1};
    std::memcpy(r.modes, modes, sizeof modes);
    for (int spin = 0; spin < records; ++spin) {
        const int second = spin * 4;
        r.timeTag = QString::asprintf("2001-03-01T%02d:%02d:%02d.000Z", (second / 3600) % 24,
                                      (second / 60) % 60, second % 60);
        for (int m = 0; m < moment_text::kMomentCount; ++m)
            for (int k = 0; k < 9; ++k)
                r.moments[m][k] = (k % 7 == 0) ? kFillValue : (spin + 1) * 1.0e-3 * (k - 4);
        if (out.writeRecord(r) != kStatusOk)
            return -1;
    }
    if (out.close() != kStatusOk)
        return -1;
    return QFileInfo(path).size();
}

void BM_WriteCdfMomentRecords(benchmark::State& state) {
    const int records = smokeRun() ? 200 : 50000;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/moments.cdf");

    // The result is checked once before timing: a CDF whose records are all there.
    const qint64 checkedSize = writeSpins(path, records);
    cdf::CdfFile check;
    if (checkedSize <= 0 || check.open(path) != kStatusOk ||
        check.zVariables().front().recordCount() != records) {
        state.SkipWithError("the CDF moments file was not written completely");
        return;
    }

    qint64 bytes = 0;
    for (auto _ : state) {
        const qint64 size = writeSpins(path, records);
        benchmark::DoNotOptimize(size);
        bytes += size;
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * records);
}
BENCHMARK(BM_WriteCdfMomentRecords)->Unit(benchmark::kMillisecond);

} // namespace

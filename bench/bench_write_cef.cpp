// Throughput of the moments file's data records: one record per spin with every moment selected
// (time tag, 2 half-widths, 6 mode words, 61 moment values, 9 status words), written through the
// buffered writer and completed under the target name.

#include "bench_smoke.h"
#include "output/write_cef.h"
#include "vocabulary/vocabulary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

namespace {

// Writes `records` spins and returns the size of the completed file, or -1 on failure.
qint64 writeSpins(const QString& path, int records) {
    WriteCef out(kCoordGSE);
    if (out.open(path) != kStatusOk)
        return -1;
    out.writeInitial();
    out.beginData();
    const float halfWidths[2] = {2.0f, 2.0f};
    const int modes[6] = {2, 1, 3, 0, 2, 1};
    const int status[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    double moments[61];
    const QString timeTag = QStringLiteral("2001-03-01T12:00:02.000Z");
    for (int r = 0; r < records; ++r) {
        for (int k = 0; k < 61; ++k)
            moments[k] = (k % 7 == 0) ? kFillValue : (r + 1) * 1.0e-3 * (k - 30);
        out.writeDataVariable(timeTag);
        out.writeDataVariable(1, &halfWidths[0]);
        out.writeDataVariable(1, &halfWidths[1]);
        out.writeDataVariable(6, modes);
        out.writeDataVariable(61, moments);
        out.writeDataVariable(9, status);
        out.endCurrentDataRecord();
    }
    out.endData();
    if (out.close() != kStatusOk)
        return -1;
    return QFileInfo(path).size();
}

void BM_WriteMomentRecords(benchmark::State& state) {
    const int records = smokeRun() ? 200 : 50000;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/moments.cef");

    // The result is checked once before timing: a complete file ending with its terminator.
    const qint64 checkedSize = writeSpins(path, records);
    QFile check(path);
    if (checkedSize <= 0 || !check.open(QIODevice::ReadOnly) ||
        !check.readAll().endsWith("End_of_Data\n")) {
        state.SkipWithError("the moments file was not written completely");
        return;
    }
    check.close();

    qint64 bytes = 0;
    for (auto _ : state) {
        const qint64 size = writeSpins(path, records);
        benchmark::DoNotOptimize(size);
        bytes += size;
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * records);
}
BENCHMARK(BM_WriteMomentRecords)->Unit(benchmark::kMillisecond);

} // namespace

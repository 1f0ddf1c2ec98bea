// A whole moments run on a generated file of one-sensor 3-D records (HEEA, 32 azimuths x 12
// polar angles x 44 energies): opening and checking, reading every record, integrating, deriving
// the moments and writing the moments file. Reports bytes of input CEF per second; compare with
// bench_cef_reader (parsing alone) to see what the driver adds. Also reports the largest resident
// size, which stays flat whatever the file's length. Rates are per CPU second, as the reader's
// are: on the shared machines wall time mostly measures the neighbours.

#include "bench_smoke.h"
#include "engine/toran_moments.h"
#include "tools/synth/synth_config.h"
#include "tools/synth/synth_run.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace {

struct Input {
    QTemporaryDir dir;
    QString distribution;
    qint64 bytes = 0;
    int spins = 0;
};

const Input& input() {
    static Input in = [] {
        Input i;
        synth::SynthConfig c;
        c.spins = smokeRun() ? 10 : 1500;
        c.products = {synth::Product::Heea3d};
        // Sweep mode 3: 42 real energies after 2 flyback bins, 44 in all.
        c.heea = synth::SensorGrid{32, 12, 3, 94, 42, 0};
        c.noise = 0.05;
        synth::SynthOutputs files;
        QString error;
        if (synth::writeProducts(c, i.dir.path(), &files, &error) != 100)
            qFatal("cannot generate the input: %s", qPrintable(error));
        i.distribution = files.heea3d;
        i.bytes = QFileInfo(files.heea3d).size();
        i.spins = c.spins;
        return i;
    }();
    return in;
}

long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_RunDriver(benchmark::State& state) {
    const Input& in = input();
    RunRequest r;
    r.useToran1 = true;
    r.fileToran1 = in.distribution;
    r.WML.n = r.WML.v = r.WML.t = r.WML.p = r.WML.q = r.WML.h = true;
    r.fileName = in.dir.path() + QStringLiteral("/moments.cef");
    r.guiOnOff = true; // no closing line on standard output
    {
        ToranMoments check;
        int records = 0;
        if (check.run(r, &records) != 100 || records != in.spins)
            state.SkipWithError("the run did not write one record per spin");
    }
    for (auto _ : state) {
        ToranMoments moments;
        int records = 0;
        benchmark::DoNotOptimize(moments.run(r, &records));
    }
    state.SetBytesProcessed(state.iterations() * in.bytes);
    state.counters["spins/s"] = benchmark::Counter(double(in.spins) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["input_MB"] = double(in.bytes) / 1e6;
    state.counters["peak_RSS_MB"] = double(peakResidentKb()) / 1024.0;
}
BENCHMARK(BM_RunDriver)->Unit(benchmark::kMillisecond);

} // namespace

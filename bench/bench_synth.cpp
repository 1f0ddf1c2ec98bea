// The synthetic-data generator: writing a one-sensor 3-D distribution product (bytes of CEF per
// second) and sampling the phase space density of spins (spins per second). A day of one sensor
// is 21600 spins; at the default grid (32 x 12 x 32) that is about 3 GB of text.

#include "bench_smoke.h"
#include "tools/synth/distribution_sampler.h"
#include "tools/synth/synth_run.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

synth::SynthConfig heeaConfig() {
    synth::SynthConfig c;
    c.products = {synth::Product::Heea3d};
    c.spins = smokeRun() ? 4 : 450; // half an hour
    c.truthStride = 50;
    return c;
}

void BM_WriteHeea3dProduct(benchmark::State& state) {
    QTemporaryDir dir;
    const synth::SynthConfig config = heeaConfig();
    synth::SynthOutputs out;
    QString error;
    // Checked once before timing: the product is written and holds something.
    if (synth::writeProducts(config, dir.path(), &out, &error) != 100 ||
        QFileInfo(out.heea3d).size() == 0) {
        state.SkipWithError(qPrintable(QStringLiteral("synth failed: ") + error));
        return;
    }
    const int64_t bytes = QFileInfo(out.heea3d).size();
    for (auto _ : state) {
        if (synth::writeProducts(config, dir.path(), &out, &error) != 100) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["spins"] = config.spins;
}
BENCHMARK(BM_WriteHeea3dProduct)->Unit(benchmark::kMillisecond);

void BM_SampleSpin(benchmark::State& state) {
    const synth::SynthConfig config;
    const synth::EnergyAxis axis = synth::makeEnergyAxis(config.heea, 3);
    const std::vector<double> potential(std::size_t(config.heea.azimuths), 5.0);
    std::vector<float> values(std::size_t(config.heea.azimuths) * config.heea.polars * axis.size());
    const synth::SpinFrame frame = synth::sensorFrame(-86, 110, 40);
    synth::sampleSpin(config.plasma, frame, synth::kSensorHeea, config.heea.azimuths,
                      config.heea.polars, axis, potential, values.data());
    if (!(values[std::size_t(axis.flybacks) + 5] > 0)) {
        state.SkipWithError("sampled PSD is not positive");
        return;
    }
    for (auto _ : state) {
        synth::sampleSpin(config.plasma, frame, synth::kSensorHeea, config.heea.azimuths,
                          config.heea.polars, axis, potential, values.data());
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SampleSpin);

} // namespace

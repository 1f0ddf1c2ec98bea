// The spectrogram's potential lookup as a two-sensor (pitch-angle) file walks it: per spin, each
// sensor's 32 sectors in turn, each sensor with its own cursor, against a 5 Hz potential. The
// time per sector must stay flat from 900 to 3600 spins (a walk that rescans the series from a
// stale cursor grows with the length of the file). Reports sectors per second.

#include "bench_smoke.h"
#include "plot/spectrogram_source.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSectors = 32;
constexpr double kSpin = 4.0;

void PotentialLookupTwoSensors(benchmark::State& state) {
    const int spins = static_cast<int>(state.range(0)) / (smokeRun() ? 10 : 1);
    std::vector<double> times, values;
    for (int i = 0; i < static_cast<int>((spins * kSpin + 1.0) * 5.0);
         ++i) { // to a second past the last spin
        times.push_back(0.2 * i + 0.05);
        values.push_back(5.0 + 0.001 * (i % 100));
    }
    const int n = static_cast<int>(times.size());
    // Checked once before timing: every sector of both sensors finds its potential.
    auto walk = [&](int* found) {
        int cursors[2] = {0, 0};
        double sum = 0.0;
        for (int spin = 0; spin < spins; ++spin)
            for (int sensor = 0; sensor < 2; ++sensor)
                for (int a = 0; a < kSectors; ++a) {
                    const double begin = spin * kSpin + a * kSpin / kSectors;
                    double potential = 0.0;
                    if (spacecraftPotentialAt(begin, begin + kSpin / kSectors, &cursors[sensor], n,
                                              times.data(), values.data(), &potential) == 100)
                        ++*found;
                    sum += potential;
                }
        return sum;
    };
    int found = 0;
    walk(&found);
    if (found != spins * 2 * kSectors) {
        state.SkipWithError("a sector found no potential");
        return;
    }
    for (auto _ : state) {
        int count = 0;
        benchmark::DoNotOptimize(walk(&count));
    }
    state.SetItemsProcessed(state.iterations() * spins * 2 * kSectors);
}

} // namespace

BENCHMARK(PotentialLookupTwoSensors)->Arg(900)->Arg(3600)->Unit(benchmark::kMillisecond);

// One two-sensor spin integrated over its energy regions with every derived moment: the work
// the run does per spin after reading it.

#include "bench_smoke.h"
#include "engine/toran_data.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Dims {
    int numA, numP, numE;
};

// Fills one sensor with a 10 MK Maxwellian drifting at (300, -200, 100) km/s, sampled at the
// bin centres. Instrument level L sits at the energy 1 eV * ratio^L; bin e of a sensor whose
// sweep starts at level top has level top - e.
void fillSensor(ToranData* spin, int sensor, const Dims& d, int top, double ratio) {
    const bool leea = sensor == kSensorLEEA;
    const double kT = 1.380649e-23 * 10e6, m = 9.1093837e-31, q = 1.602176634e-19;
    const double norm = 1e6 * std::pow(m / (2 * M_PI * kT), 1.5) * 1e18;
    const double V[3] = {3e5, -2e5, 1e5};
    const auto centre = [&](int e) { return std::pow(ratio, top - e); };
    for (int e = 0; e < d.numE; ++e) {
        const double c = centre(e);
        (leea ? spin->energyLEEA : spin->energyHEEA)[e] = static_cast<float>(c);
        (leea ? spin->energyLowLEEA : spin->energyLowHEEA)[e] =
            static_cast<float>(c - c / std::sqrt(ratio));
        (leea ? spin->energyHighLEEA : spin->energyHighHEEA)[e] =
            static_cast<float>(c * std::sqrt(ratio) - c);
    }
    for (int a = 0; a < d.numA; ++a) {
        const double phi = (a + 0.5) * 2 * M_PI / d.numA + (leea ? 0.0 : M_PI);
        for (int p = 0; p < d.numP; ++p) {
            const double theta = (p + 0.5) * M_PI / d.numP;
            for (int e = 0; e < d.numE; ++e) {
                const double speed = std::sqrt(2 * centre(e) * q / m);
                const double w[3] = {speed * std::sin(theta) * std::cos(phi) - V[0],
                                     speed * std::sin(theta) * std::sin(phi) - V[1],
                                     speed * std::cos(theta) - V[2]};
                const double f =
                    norm * std::exp(-m * (w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) / (2 * kT));
                (leea ? spin->dataStoreLEEA
                      : spin->dataStoreHEEA)[spin->storeIndex(sensor, a, p, e)] =
                    static_cast<float>(f);
            }
        }
    }
    (leea ? spin->sweepModeLEEA : spin->sweepModeHEEA) = 1;
    (leea ? spin->dataOriginLEEA : spin->dataOriginHEEA) = 0;
}

// LEEA's sweep covers the levels numE-1..0, HEEA's half a sweep higher: the upper half of
// LEEA's levels are shared. Energies from 1 eV to about 20 keV.
ToranData makeSpin(const Dims& d) {
    const int shift = d.numE / 2;
    ToranData spin(true, true, d.numE, d.numE, d.numA, d.numP, d.numE, d.numE, 0, d.numE,
                   "C1_CP_TRN_3DXPL_PSD", d.numA, d.numP, d.numE, d.numE, shift, shift + d.numE,
                   "C1_CP_TRN_3DXPH_PSD");
    const double ratio = std::pow(2e4, 1.0 / (d.numE + shift - 1));
    fillSensor(&spin, kSensorLEEA, d, d.numE - 1, ratio);
    fillSensor(&spin, kSensorHEEA, d, d.numE - 1 + shift, ratio);
    for (float& p : spin.potentialLEEA)
        p = -3.0f;
    for (float& p : spin.potentialHEEA)
        p = -3.0f;
    spin.potentialOffset1 = 1.5;
    spin.spinAxisLatitudeGSE = -60.0;
    spin.spinAxisLongitudeGSE = 100.0;
    spin.spos = 2000.0;
    spin.fgmB[0] = 3.0;
    spin.fgmB[1] = -5.0;
    spin.fgmB[2] = 2.0;
    return spin;
}

bool processSpin(ToranData* spin) {
    if (spin->integrate(kCombTL1L2B, 1, 0) != kStatusOk)
        return false;
    spin->convertToRelativeMoments();
    spin->applyRotation(kCoordGSE);
    spin->calculateCurrents();
    spin->adjustUnits();
    return true;
}

void BM_IntegrateTwoSensorSpin(benchmark::State& state) {
    const Dims d = smokeRun() ? Dims{4, 4, 12} : Dims{32, 12, 44};
    ToranData spin = makeSpin(d);
    // The result must be a real plasma before it is worth timing.
    if (!processSpin(&spin) || !(spin.n > 0.1) || isFillValue(spin.T) || isFillValue(spin.Tpara)) {
        state.SkipWithError("integration gave no usable moments");
        return;
    }
    for (auto _ : state) {
        processSpin(&spin);
        benchmark::DoNotOptimize(spin.n);
        benchmark::DoNotOptimize(spin.H[0]);
    }
    const int64_t values = 2LL * d.numA * d.numP * d.numE;
    state.SetBytesProcessed(state.iterations() * values * static_cast<int64_t>(sizeof(float)));
    state.counters["spins_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntegrateTwoSensorSpin);

} // namespace

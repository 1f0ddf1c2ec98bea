#pragma once

// ctest runs every benchmark once on a small input (TORAN_BENCH_SMOKE=1) so that none of them
// rots; the benchmarks ask this to pick their input size.

#include <cstdlib>
#include <cstring>

inline bool smokeRun() {
    const char* smoke = std::getenv("TORAN_BENCH_SMOKE");
    return smoke != nullptr && std::strcmp(smoke, "1") == 0;
}

// Archive time texts to day numbers and back, as the run driver does for every record of every
// input: qTimeToDec on the UTF-16 texts the readers deliver and on 8-bit texts, and decToIsoTime
// for the output time tags. Reports bytes of time text per second.

#include "bench_smoke.h"
#include "timeutil/time_utils.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int textCount() {
    return smokeRun() ? 1000 : 200000;
}

// One spin of 4 s apart from 2001-02-01 on, with milliseconds, as in a distribution file.
double dayNumberOf(int i) {
    return 398.0 + i * 4.0 / 86400.0 + (i % 1000) / 86400000.0;
}

const std::vector<QString>& utf16Texts() {
    static std::vector<QString> texts = [] {
        std::vector<QString> t;
        for (int i = 0; i < textCount(); ++i)
            t.push_back(decToIsoTime(dayNumberOf(i)));
        return t;
    }();
    return texts;
}

const std::vector<std::string>& latinTexts() {
    static std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (const QString& s : utf16Texts())
            t.push_back(s.toStdString());
        return t;
    }();
    return texts;
}

// Every text must read back to the day number it was made from, to the millisecond.
bool textsReadBack() {
    for (int i = 0; i < textCount(); ++i) {
        if (std::fabs(qTimeToDec(utf16Texts()[i]) - dayNumberOf(i)) > 0.5 / 86400000.0)
            return false;
    }
    return true;
}

void BM_qTimeToDecUtf16(benchmark::State& state) {
    if (!textsReadBack()) {
        state.SkipWithError("time texts do not read back");
        return;
    }
    const auto& texts = utf16Texts();
    for (auto _ : state) {
        double sum = 0.0;
        for (const QString& text : texts)
            sum += qTimeToDec(text);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(texts.size()) * 24);
}

void BM_qTimeToDecLatin(benchmark::State& state) {
    const auto& texts = latinTexts();
    for (auto _ : state) {
        double sum = 0.0;
        for (const std::string& text : texts)
            sum += qTimeToDec(std::string_view(text));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(texts.size()) * 24);
}

void BM_decToIsoTime(benchmark::State& state) {
    const int count = textCount();
    char text[kIsoTimeTextSize];
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            decToIsoTime(dayNumberOf(i), text);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(count) * 24);
}

BENCHMARK(BM_qTimeToDecUtf16);
BENCHMARK(BM_qTimeToDecLatin);
BENCHMARK(BM_decToIsoTime);

} // namespace

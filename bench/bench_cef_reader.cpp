// Reading a CEF file of 3-D electron distributions: every record, with the distribution (32
// azimuths x 12 polar angles x 44 energies of floats) converted. Reports bytes of file per
// second and the largest resident size seen while reading.

#include "bench_smoke.h"
#include "input/read_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kAzimuths = 32;
constexpr int kPolar = 12;
constexpr int kEnergies = 44;
constexpr int kValues = kAzimuths * kPolar * kEnergies;

// A handful of distinct record bodies (phase space densities in the archive's %.3e style, one
// energy sweep per line), written again and again under advancing times.
std::vector<std::string> recordBodies(int count) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> mantissa(1.0, 9.999);
    std::uniform_int_distribution<int> exponent(-30, -20);
    std::vector<std::string> bodies;
    for (int b = 0; b < count; ++b) {
        std::string body;
        char buf[32];
        for (int i = 0; i < kValues; ++i) {
            const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
            const int n = std::snprintf(buf, sizeof buf, "%.3e", v);
            body.append(", ");
            body.append(buf, static_cast<std::size_t>(n));
            if ((i + 1) % kEnergies == 0)
                body.append("\n");
        }
        body.append(" $\n");
        bodies.push_back(std::move(body));
    }
    return bodies;
}

struct GeneratedFile {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
    int records = 0;
    float firstValue = 0;
};

bool generate(GeneratedFile& g, int records) {
    g.path = QDir(g.dir.path()).filePath(QStringLiteral("C1_CP_TRN_3DXPH_PSD__bench.cef"));
    QFile file(g.path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("FILE_FORMAT_VERSION = \"CEF-2.0\"\n"
               "END_OF_RECORD_MARKER = \"$\"\n"
               "START_META = DATASET_ID\n  ENTRY = \"C1_CP_TRN_3DXPH_PSD\"\nEND_META = DATASET_ID\n"
               "START_VARIABLE = time_tags__C1_CP_TRN_3DXPH_PSD\n  VALUE_TYPE = ISO_TIME\n"
               "END_VARIABLE = time_tags__C1_CP_TRN_3DXPH_PSD\n"
               "START_VARIABLE = Data__C1_CP_TRN_3DXPH_PSD\n  SIZES = 32, 12, 44\n"
               "  VALUE_TYPE = FLOAT\n  FILLVAL = -1.00E+31\n"
               "END_VARIABLE = Data__C1_CP_TRN_3DXPH_PSD\n"
               "DATA_UNTIL = \"END_OF_DATA\"\n");
    const std::vector<std::string> bodies = recordBodies(8);
    g.firstValue = std::strtof(bodies[0].c_str() + 2, nullptr);
    for (int r = 0; r < records; ++r) {
        char time[40];
        const int s = r * 4;
        std::snprintf(time, sizeof time, "2001-03-%02dT%02d:%02d:%02d.000Z", 1 + s / 86400,
                      s / 3600 % 24, s / 60 % 60, s % 60);
        file.write(time);
        const std::string& body = bodies[static_cast<std::size_t>(r) % bodies.size()];
        file.write(body.data(), static_cast<qint64>(body.size()));
    }
    file.write("END_OF_DATA\n");
    g.bytes = file.size();
    g.records = records;
    return file.error() == QFile::NoError;
}

double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(f);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Reads the whole file; the number of records, or -1 on a failure.
int readAll(const QString& path, std::vector<float>& values, double& checksum, double& peakRss) {
    ReadFile file;
    if (file.open(path) != 100 || file.readHeader() != 100)
        return -1;
    const int data = file.getVariableNumber(QStringLiteral("Data__C1_CP_TRN_3DXPH_PSD"));
    if (data < 0 || file.getValueCount(data) != kValues)
        return -1;
    int records = 0;
    while (file.readRecord(true) == 100) {
        if (file.getDataValue(data, values.data()) != 100)
            return -1;
        checksum += values[0] + values[kValues - 1];
        if (++records % 256 == 0)
            peakRss = std::max(peakRss, residentMegabytes());
    }
    return records;
}

void BM_ReadCefDistributions(benchmark::State& state) {
    GeneratedFile g;
    // About 190 kB per record: 2400 records make some 450 MB. TORAN_BENCH_CEF_RECORDS sets
    // another count (14000 records make a 2.5 GB file, to watch the resident size stay flat).
    int records = smokeRun() ? 20 : 2400;
    if (const char* n = std::getenv("TORAN_BENCH_CEF_RECORDS"); n != nullptr && std::atoi(n) > 0)
        records = std::atoi(n);
    if (!g.dir.isValid() || !generate(g, records)) {
        state.SkipWithError("cannot write the benchmark file");
        return;
    }
    std::vector<float> values(kValues);
    double checksum = 0;
    double peakRss = residentMegabytes();
    // Check once before timing: every record read, the first value as written.
    if (readAll(g.path, values, checksum, peakRss) != g.records) {
        state.SkipWithError("records lost");
        return;
    }
    {
        ReadFile file;
        file.open(g.path);
        file.readHeader();
        file.readRecord(true);
        file.getDataValue(1, values.data());
        if (values[0] != g.firstValue) {
            state.SkipWithError("first value differs");
            return;
        }
    }
    for (auto _ : state) {
        const int n = readAll(g.path, values, checksum, peakRss);
        benchmark::DoNotOptimize(checksum);
        if (n != g.records) {
            state.SkipWithError("records lost");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * g.bytes);
    state.counters["file_MB"] = static_cast<double>(g.bytes) / 1048576.0;
    state.counters["peak_rss_MB"] = peakRss;
}

BENCHMARK(BM_ReadCefDistributions)->Unit(benchmark::kMillisecond);

} // namespace

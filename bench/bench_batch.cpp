// A local batch run over a generated tree of several days of two spacecraft: every task is a
// moments run of its own process, so the figures include starting the program and reading every
// input. Reports tasks per minute and input MB/s for one and two jobs; two jobs should come close
// to twice one job on two free cores. Wall time, since the work is in child processes.

#include "batch/local_run.h"
#include "batch/make_plan.h"
#include "bench_smoke.h"
#include "tools/synth/synth_config.h"
#include "tools/synth/synth_run.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

struct Tree {
    QTemporaryDir dir;
    BatchPlan plan;
    qint64 bytes = 0;
};

const Tree& tree() {
    static Tree t = [] {
        Tree made;
        const int days = smokeRun() ? 1 : 4;
        const int spins = smokeRun() ? 4 : 300;
        for (int spacecraft : {1, 2}) {
            for (int day = 1; day <= days; ++day) {
                synth::SynthConfig c;
                c.spacecraft = spacecraft;
                c.spins = spins;
                c.startMillis = QDateTime(QDate(2001, 3, day), QTime(0, 0), QTimeZone::utc())
                                    .toMSecsSinceEpoch();
                c.seed = uint64_t(10 * spacecraft + day);
                synth::SynthOutputs files;
                QString error;
                const QString folder =
                    QStringLiteral("%1/data/C%2/%3").arg(made.dir.path()).arg(spacecraft).arg(day);
                if (synth::writeProducts(c, folder, &files, &error) != 100)
                    qFatal("cannot generate the input: %s", qPrintable(error));
            }
        }
        made.plan.outDir = made.dir.path() + QStringLiteral("/out");
        made.plan.options.coordinates = QStringLiteral("GSE");
        InputNeeds needs;
        QString error;
        if (!inputNeeds(made.plan.options, &needs, &error))
            qFatal("%s", qPrintable(error));
        std::vector<ArchiveFile> files;
        for (const QString& path : findArchiveFiles({made.dir.path() + QStringLiteral("/data")}))
            files.push_back(readArchiveHeader(path));
        planTasks(files, needs, &made.plan);
        for (const PlanTask& task : made.plan.tasks) {
            for (const QString& input : task.inputs())
                made.bytes += QFileInfo(input).size();
        }
        return made;
    }();
    return t;
}

void BM_LocalBatch(benchmark::State& state) {
    const Tree& t = tree();
    LocalRunOptions options;
    options.jobs = int(state.range(0));
    options.environment.momentsProgram = QStringLiteral(TORAN_BIN_DIR "/toranmoments");
    QTextStream quiet(stderr);
    double seconds = 0.0; // in the runs alone, without the clearing of the outputs
    for (auto _ : state) {
        state.PauseTiming();
        QDir(t.plan.outDir).removeRecursively();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const BatchSummary summary = runLocally(t.plan, options, quiet, false);
        seconds += double(clock.nsecsElapsed()) / 1e9;
        if (summary.done != int(t.plan.tasks.size())) {
            state.SkipWithError("not every task was done");
            break;
        }
    }
    const double tasks = double(t.plan.tasks.size()) * double(state.iterations());
    state.SetBytesProcessed(state.iterations() * t.bytes);
    state.counters["tasks_per_min"] = seconds > 0.0 ? 60.0 * tasks / seconds : 0.0;
    state.counters["input_MB_per_s"] =
        seconds > 0.0 ? double(t.bytes) * double(state.iterations()) / 1e6 / seconds : 0.0;
    state.counters["tasks"] = double(t.plan.tasks.size());
    state.counters["input_MB"] = double(t.bytes) / 1e6;
}
BENCHMARK(BM_LocalBatch)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

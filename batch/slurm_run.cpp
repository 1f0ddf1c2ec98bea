/*
 * Drives a plan on a Slurm cluster through its command-line tools. It reads MaxArraySize through
 * scontrol, splits the tasks into array chunks, and writes one sbatch script per chunk into the
 * plan's log folder. It then either prints the sbatch commands or submits the scripts. After
 * submitting, it polls squeue until none of its job ids remain, printing progress counted from
 * result files newer than the submission. It then sums up those files into a BatchSummary, asking
 * sacct about elements that left none.
 */
#include "batch/slurm_run.h"

#include "batch/task_result.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

namespace {

// The MaxArraySize of Slurm's own default configuration.
constexpr int kDefaultMaxArraySize = 1001;

// ran is true only for a normal exit. When the process never started, exitCode stays -1 and err
// holds Qt's start error.
struct CommandOutput {
    bool ran = false;
    int exitCode = -1;
    QString out, err;
};

// Blocks with no time limit and reads stdout and stderr only after the process ends, holding both
// in memory.
CommandOutput command(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    CommandOutput result;
    if (!process.waitForStarted(-1)) {
        result.err = process.errorString();
        return result;
    }
    process.waitForFinished(-1);
    result.ran = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return result;
}

// Falls back to the default when scontrol fails or its text gives no positive MaxArraySize; a
// config line "MaxArraySize = 40001" gives 40001. The fallback only prints a note to err and the
// run goes on.
int clusterMaxArraySize(QTextStream& err) {
    const CommandOutput config =
        command(QStringLiteral("scontrol"), {QStringLiteral("show"), QStringLiteral("config")});
    const int size = config.exitCode == 0 ? maxArraySizeOf(config.out) : 0;
    if (size > 0)
        return size;
    err << "Note: could not read MaxArraySize from `scontrol show config`"
        << (config.err.isEmpty() ? QString() : QStringLiteral(" (") + config.err + QLatin1Char(')'))
        << "; assuming Slurm's default " << kDefaultMaxArraySize << ".\n";
    return kDefaultMaxArraySize;
}

// The execute bit is added after commit, because commit is what renames the file into place at
// `path`.
bool writeScript(const QString& path, const QString& text, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(text.toUtf8());
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return true;
}

// Jobs of ours still pending or running; -1 when squeue cannot tell.
int activeJobs(const QStringList& jobIds, QString* problem) {
    const CommandOutput queue =
        command(QStringLiteral("squeue"),
                {QStringLiteral("-h"), QStringLiteral("-j"), jobIds.join(QLatin1Char(',')),
                 QStringLiteral("-o"), QStringLiteral("%i %T")});
    if (queue.exitCode != 0) {
        // Jobs that ended long enough ago are forgotten by the controller.
        if (queue.err.contains(QLatin1String("Invalid job id")))
            return 0;
        *problem = queue.err.isEmpty() ? QStringLiteral("squeue failed") : queue.err;
        return -1;
    }
    return int(queue.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// The scheduler's word on an array element that left no result, when accounting is kept.
QString accountingState(const QString& jobId, int element) {
    const CommandOutput acct =
        command(QStringLiteral("sacct"),
                {QStringLiteral("-n"), QStringLiteral("-X"), QStringLiteral("-P"),
                 QStringLiteral("-j"), QStringLiteral("%1_%2").arg(jobId).arg(element),
                 QStringLiteral("-o"), QStringLiteral("State")});
    if (acct.exitCode != 0)
        return {};
    return acct.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0).trimmed();
}

// Only results stamped at or after sinceMs count, so files from an earlier run of the same plan
// are ignored. Skipped tasks count too, since finish stamps them with a fresh time.
int finishedSince(const BatchPlan& plan, qint64 sinceMs) {
    int count = 0;
    for (const PlanTask& task : plan.tasks) {
        TaskResult result;
        if (readTaskResult(taskResultPath(plan, task), &result) && result.finishedMs >= sinceMs)
            ++count;
    }
    return count;
}

} // namespace

// Every failure before or during submission prints an ERROR line to err and returns 1.
int runOnSlurm(const BatchPlan& plan, const QString& planPath, const SlurmRunOptions& options,
               QTextStream& out, QTextStream& err) {
    if (plan.tasks.empty()) {
        err << "ERROR: the plan has no tasks\n";
        return 1;
    }
    const QString logs = planLogFolder(plan);
    if (!QDir().mkpath(logs)) {
        err << "ERROR: cannot make the log folder " << logs << '\n';
        return 1;
    }
    // The scripts name the plan by its absolute path, so an element finds the plan whatever folder
    // the job starts in.
    const QString plan_ = QFileInfo(planPath).absoluteFilePath();
    const std::vector<ArrayChunk> chunks =
        splitIntoArrays(int(plan.tasks.size()), clusterMaxArraySize(err));
    QStringList scripts;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // Scripts are named slurm-array-0.sh, slurm-array-1.sh and so on, and are rewritten on
        // each call.
        const QString path = logs + QStringLiteral("/slurm-array-%1.sh").arg(i);
        QString why;
        if (!writeScript(path,
                         arrayScript(options.batchProgram, plan_, logs, chunks[i], options.slurm),
                         &why)) {
            err << "ERROR: cannot write " << path << ": " << why << '\n';
            return 1;
        }
        scripts << path;
    }
    if (!options.submit) {
        out << "Wrote " << scripts.size() << " job-array script(s) for " << plan.tasks.size()
            << " tasks. Submit with:\n";
        for (const QString& script : scripts)
            out << "  sbatch " << script << '\n';
        out.flush();
        return 0;
    }

    QElapsedTimer clock;
    clock.start();
    // The time is taken before any sbatch, so an element that finishes very quickly still counts
    // as part of this run.
    const qint64 submittedMs = QDateTime::currentMSecsSinceEpoch();
    QStringList jobIds;
    for (const QString& script : scripts) {
        const CommandOutput submitted =
            command(QStringLiteral("sbatch"), {QStringLiteral("--parsable"), script});
        // --parsable prints "id" or "id;cluster", and section keeps the part before ';':
        // "4567;alpha" gives "4567". Arrays submitted before a refusal stay queued.
        const QString id = submitted.out.trimmed().section(QLatin1Char(';'), 0, 0);
        if (submitted.exitCode != 0 || id.isEmpty()) {
            err << "ERROR: sbatch refused " << script << ": "
                << (submitted.err.isEmpty() ? QStringLiteral("no job id") : submitted.err) << '\n';
            return 1;
        }
        out << "Submitted job array " << id << " (" << script << ")\n";
        out.flush();
        jobIds << id;
    }

    // Starts at -1 so the first poll always prints a count.
    int lastFinished = -1;
    while (true) {
        QString problem;
        const int active = activeJobs(jobIds, &problem);
        if (active < 0) {
            err << "ERROR: cannot follow the job arrays: " << problem << '\n';
            return 1;
        }
        // Finished tasks are counted before the active test, so the final count is printed before
        // the loop ends.
        const int finished = finishedSince(plan, submittedMs);
        if (finished != lastFinished) {
            out << finished << '/' << plan.tasks.size() << " tasks finished\n";
            out.flush();
            lastFinished = finished;
        }
        if (active == 0)
            break;
        QThread::sleep(static_cast<unsigned long>(options.pollSeconds));
    }

    BatchSummary summary;
    summary.tasks = int(plan.tasks.size());
    for (int i = 0; i < int(plan.tasks.size()); ++i) {
        const PlanTask& task = plan.tasks[std::size_t(i)];
        TaskResult result;
        // A result older than the submission is treated as missing, so a previous run cannot stand
        // in for this one.
        if (!readTaskResult(taskResultPath(plan, task), &result) ||
            result.finishedMs < submittedMs) {
            result = TaskResult();
            std::size_t chunk = 0;
            // Finds the array that holds entry i. With chunks at offsets 0, 1001 and 2002, entry
            // 2500 falls in chunk 2 and is element 498 of that array.
            while (chunk + 1 < chunks.size() && i >= chunks[chunk + 1].offset)
                ++chunk;
            const QString state =
                accountingState(jobIds.value(int(chunk)), i - chunks[chunk].offset);
            result.error = QStringLiteral("no result from the array element%1")
                               .arg(state.isEmpty() ? QString()
                                                    : QStringLiteral(" (Slurm state ") + state +
                                                          QLatin1Char(')'));
        }
        summary.add(task.name, result);
    }
    summary.wallSeconds = double(clock.elapsed()) / 1000.0;
    out << summaryText(summary);
    QString why;
    // A summary that cannot be written is reported to err but does not change the exit code.
    if (!writeSummary(plan, summary, &why))
        err << "ERROR: " << why << '\n';
    out.flush();
    return summary.failed == 0 ? 0 : 1;
}

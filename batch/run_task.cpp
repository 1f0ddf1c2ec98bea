/*
 * Runs one plan task by starting the moments program as a child process and turning its exit, its
 * log and whether its output exists into a TaskResult. runTask first skips a task whose output
 * file already exists. Otherwise it clears leftover temporaries, writes a per-task settings file
 * when the plan names one, runs the program with both its output channels going to the task log,
 * and reads that log for an error line and a record count. Every return after the index check goes
 * through finish, which stamps the finish time and writes the task's result file.
 */
#include "batch/run_task.h"

#include "app/cli/settings_document.h"
#include "app/cli/toranmoments_parser.h"
#include "vocabulary/vocabulary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <sys/prctl.h>

namespace {

// A file that does not exist adds 0, since QFileInfo::size returns 0 for it.
qint64 bytesOf(const QStringList& files) {
    qint64 total = 0;
    for (const QString& file : files)
        total += QFileInfo(file).size();
    return total;
}

// A moments run killed before its end can leave its unnamed-yet output behind as <name>.XXXXXX.
void removeStaleTemporaries(const QString& output) {
    // For an output ".../x.cdf" this removes files such as "x.cdf.a1B2c3" from the output's
    // folder: each '?' matches any one character. Hidden files are included and folders are not.
    const QFileInfo info(output);
    QDir folder = info.absoluteDir();
    const QStringList stale =
        folder.entryList({info.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString& name : stale)
        folder.remove(name);
}

// The user's settings file with the task's inputs and output put in.
bool writeTaskSettings(const BatchPlan& plan, const PlanTask& task, QString* error) {
    // The user's settings file is read and parsed again for each task. On failure the message goes
    // to *error and runTask records the task as failed.
    QFile source(plan.options.settingsFile);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the settings file %1: %2")
                     .arg(plan.options.settingsFile, source.errorString());
        return false;
    }
    ToranmomentsParser settings;
    if (!settings.parse(&source)) {
        *error = QStringLiteral("the settings file %1 is not well formed: %2")
                     .arg(plan.options.settingsFile, settings.errorString());
        return false;
    }
    settings.fileToran1 = task.distributions.value(0);
    // value(1) gives an empty string for a one-file task, so any second distribution file set in
    // the user's file is cleared.
    settings.fileToran2 = task.distributions.value(1);
    settings.filePotential = task.potential;
    settings.fileFGM = task.field;
    settings.fileAuxGSE = task.attitude;
    settings.outputDir.clear();
    settings.outputFile = taskOutputPath(plan, task);
    return writeSettingsDocument(taskSettingsPath(plan, task), settings, error) == kStatusOk;
}

// started is false when the process never began, and startError then holds the reason; exitCode
// stays -1 in that case.
struct ProgramEnd {
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QString startError;
};

// Waits with no time limit, both for the start and for the end. The log is truncated so that
// readLog sees only this run. Standard input is the null device, so a program that reads it gets
// end-of-file instead of waiting.
ProgramEnd runProgram(const QString& program, const QStringList& arguments, const QString& log) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(log, QIODevice::Truncate);
    process.setStandardInputFile(QProcess::nullDevice());
    // The moments run dies with its task: a runner stopped by the user or by the scheduler
    // leaves no orphan writing on.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(program, arguments);
    ProgramEnd end;
    if (!process.waitForStarted(-1)) {
        end.startError = process.errorString();
        return end;
    }
    end.started = true;
    process.waitForFinished(-1);
    end.crashed = process.exitStatus() == QProcess::CrashExit;
    end.exitCode = process.exitCode();
    return end;
}

// The program's own account of its run: "ERROR: ..." or "Done, written N records ...".
void readLog(const QString& log, QString* errorLine, qint64* records) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return;
    static const QRegularExpression done(QStringLiteral("^Done, written (\\d+) records"));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("ERROR: ")))
            *errorLine = line.mid(7);
        const QRegularExpressionMatch match = done.match(line);
        if (match.hasMatch())
            *records = match.captured(1).toLongLong();
    }
}

// When the result file cannot be written, a Done or Skipped result becomes Failed with the write
// error, because runOnSlurm learns outcomes only from those files. A result that had already
// failed keeps its own error.
void finish(const BatchPlan& plan, const PlanTask& task, TaskResult* result) {
    result->finishedMs = QDateTime::currentMSecsSinceEpoch();
    QString error;
    if (writeTaskResult(taskResultPath(plan, task), *result, &error) != kStatusOk &&
        result->status != TaskResult::Status::Failed) {
        result->status = TaskResult::Status::Failed;
        result->error = error;
    }
}

} // namespace

QString defaultMomentsProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/toranmoments");
}

// With a settings file the arguments are "-run", the task's settings copy and, when set, "--format
// F". Without one they are the plan's option arguments, the task's input files, then "-o" and the
// output path.
QStringList taskArguments(const BatchPlan& plan, const PlanTask& task) {
    QStringList arguments;
    if (!plan.options.settingsFile.isEmpty()) {
        arguments << QStringLiteral("-run") << taskSettingsPath(plan, task);
        if (!plan.options.format.isEmpty())
            arguments << QStringLiteral("--format") << plan.options.format;
        return arguments;
    }
    arguments << optionArguments(plan.options) << task.inputs() << QStringLiteral("-o")
              << taskOutputPath(plan, task);
    return arguments;
}

// An out-of-range index returns at once with the default status. No result file is written, since
// there is no task to name its path.
TaskResult runTask(const BatchPlan& plan, int index, const TaskEnvironment& environment) {
    TaskResult result;
    if (index < 0 || index >= int(plan.tasks.size())) {
        result.error = QStringLiteral("the plan has no task %1").arg(index);
        return result;
    }
    const PlanTask& task = plan.tasks[std::size_t(index)];
    const QString output = taskOutputPath(plan, task);
    QDir().mkpath(planLogFolder(plan));
    // An existing output means a finished task. The previous record count is carried over when its
    // result file can still be read, and finish writes a fresh result with a new finish time.
    if (QFileInfo(output).isFile()) {
        TaskResult previous;
        if (readTaskResult(taskResultPath(plan, task), &previous))
            result.records = previous.records;
        result.status = TaskResult::Status::Skipped;
        finish(plan, task, &result);
        return result;
    }

    QElapsedTimer clock;
    clock.start();
    removeStaleTemporaries(output);
    // The task's output path may contain subfolders, so its folder is made before the program is
    // asked to write there.
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!plan.options.settingsFile.isEmpty() && !writeTaskSettings(plan, task, &result.error)) {
        finish(plan, task, &result);
        return result;
    }
    const ProgramEnd end =
        runProgram(environment.momentsProgram, taskArguments(plan, task), taskLogPath(plan, task));
    // The clock started before the temporaries were removed, so seconds also counts the settings
    // write and the program's start-up.
    result.seconds = double(clock.elapsed()) / 1000.0;
    if (!end.started) {
        result.error =
            QStringLiteral("cannot start %1: %2").arg(environment.momentsProgram, end.startError);
        finish(plan, task, &result);
        return result;
    }
    result.inputBytes = bytesOf(task.inputs());
    QString errorLine;
    readLog(taskLogPath(plan, task), &errorLine, &result.records);
    // Order of blame: a crash, then a non-zero exit, where the log's ERROR text is preferred; for
    // example, code 2 with "ERROR: no data" gives "no data". Then a clean exit with no output
    // file. Only when all of these pass is the task Done.
    if (end.crashed)
        result.error = QStringLiteral("the moments program crashed");
    else if (end.exitCode != 0)
        result.error =
            errorLine.isEmpty()
                ? QStringLiteral("the moments program ended with code %1").arg(end.exitCode)
                : errorLine;
    else if (!QFileInfo(output).isFile())
        result.error = QStringLiteral("the moments program wrote no output");
    else
        result.status = TaskResult::Status::Done;
    // A count read from the log of an unsuccessful run is not reported as produced records.
    if (result.status != TaskResult::Status::Done)
        result.records = 0;
    finish(plan, task, &result);
    return result;
}

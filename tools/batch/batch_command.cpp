/*
 * Dispatches the batch command line to four subcommands. plan builds a BatchPlan from its options
 * and the archive headers found in the data folders, then writes it as a plan file. run, task and
 * slurm each take that plan file as the first argument after the command, then run the whole plan
 * on this machine, run one entry of it, or hand it to Slurm. Each subcommand reads its options
 * through one ArgumentWalk cursor, strictly left to right, so an option that takes a value
 * swallows the next argument. Errors go to err through fail, which also supplies exit code 1, and
 * reports go to out.
 */
#include "tools/batch/batch_command.h"

#include "app/cli/application_identity.h"
#include "batch/local_run.h"
#include "batch/make_plan.h"
#include "batch/plan_file.h"
#include "batch/slurm_run.h"
#include "vocabulary/vocabulary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <unistd.h>

namespace {

// Flushes so the message is written at once, and returns 1 so that callers can write `return
// fail(...)` as their exit code.
int fail(QTextStream& err, const QString& message) {
    err << "ERROR: " << message << '\n';
    err.flush();
    return 1;
}

// Walks the arguments after the command, one option at a time.
class ArgumentWalk {
public:
    // Keeps its own copy of the arguments; next_ starts at the first one.
    explicit ArgumentWalk(const QStringList& arguments) : arguments_(arguments) {}
    bool atEnd() const { return next_ >= arguments_.size(); }
    // QStringList::value gives an empty string past the end, so take at the end returns "" and
    // still advances next_.
    QString take() { return arguments_.value(next_++); }
    // The value after an option; false with *error set when there is none.
    bool value(const QString& option, QString* value, QString* error) {
        if (atEnd()) {
            *error = QStringLiteral("%1 needs a value").arg(option);
            return false;
        }
        *value = take();
        return true;
    }
    // Returns "" at the end without advancing, so comparisons with option words simply fail there.
    QString peek() const { return arguments_.value(next_); }

private:
    QStringList arguments_;
    qsizetype next_ = 0;
};

// toInt reports failure for text that is not a number or does not fit in an int, so "0", "-3" and
// "abc" are all rejected; *number is written even when the text is rejected.
bool positiveNumber(const QString& text, int* number) {
    bool ok = false;
    *number = text.toInt(&ok);
    return ok && *number > 0;
}

// Collects every option before checking anything, so the checks after the loop see the final
// values whatever order the options came in.
int planCommand(ArgumentWalk& walk, QTextStream& out, QTextStream& err) {
    BatchPlan plan;
    QString planPath, error;
    bool runOption = false;
    while (!walk.atEnd()) {
        const QString option = walk.take();
        QString v;
        bool ok = true;
        // The assignment inside each condition matters: when a known option has no value, ok turns
        // false and its branch is not taken. The chain then falls through without matching, and
        // the final `else if (ok)` is skipped, so the missing-value message in error is reported
        // instead of "unknown option".
        if (option == QLatin1String("--data") && (ok = walk.value(option, &v, &error)))
            plan.dataDirs << QFileInfo(v).absoluteFilePath();
        else if (option == QLatin1String("--out") && (ok = walk.value(option, &v, &error)))
            plan.outDir = QFileInfo(v).absoluteFilePath();
        else if (option == QLatin1String("--plan") && (ok = walk.value(option, &v, &error)))
            planPath = v;
        else if (option == QLatin1String("-s") && (ok = walk.value(option, &v, &error)))
            plan.options.sensors = v, runOption = true;
        else if (option == QLatin1String("-c") && (ok = walk.value(option, &v, &error)))
            plan.options.coordinates = v, runOption = true;
        else if (option == QLatin1String("-off1") && (ok = walk.value(option, &v, &error)))
            plan.options.offset1 = v, runOption = true;
        else if (option == QLatin1String("-off2") && (ok = walk.value(option, &v, &error))) {
            // The comma operator sets the value and marks that a run option was given, in one
            // statement.
            plan.options.offset2 = v, runOption = true;
            // An optional unit word may follow the -off2 value, but only "bins" or "eV". For
            // example, `-off2 3 eV --out x` sets offset2 "3" and units "eV", while `-off2 3 --out
            // x` leaves the units unset.
            if (walk.peek() == QLatin1String("bins") || walk.peek() == QLatin1String("eV"))
                plan.options.offset2Units = walk.take();
        } else if (option == QLatin1String("--settings") && (ok = walk.value(option, &v, &error)))
            plan.options.settingsFile = QFileInfo(v).absoluteFilePath();
        else if ((option == QLatin1String("--format") || option == QLatin1String("-F")) &&
                 (ok = walk.value(option, &v, &error)))
            plan.options.format = v;
        else if (ok)
            return fail(err, QStringLiteral("unknown option of plan: %1").arg(option));
        if (!ok)
            return fail(err, error);
    }
    // Folders and the output path are already absolute here, because each was passed through
    // QFileInfo when read.
    if (plan.dataDirs.isEmpty())
        return fail(err, QStringLiteral("plan needs at least one --data folder"));
    if (plan.outDir.isEmpty())
        return fail(err, QStringLiteral("plan needs --out"));
    // runOption is set by any of -s, -c, -off1 or -off2, wherever they stand relative to
    // --settings.
    if (runOption && !plan.options.settingsFile.isEmpty())
        return fail(err, QStringLiteral("--settings gives every run option: leave out -s, -c, "
                                        "-off1 and -off2"));
    // Checked before any file is searched, so a wrong folder stops the plan rather than giving an
    // empty one.
    for (const QString& folder : plan.dataDirs) {
        if (!QFileInfo(folder).isDir())
            return fail(err, QStringLiteral("no such folder: %1").arg(folder));
    }
    // The input needs come from the run options and are required by planTasks; a bad combination
    // of options ends here.
    InputNeeds needs;
    if (!inputNeeds(plan.options, &needs, &error))
        return fail(err, error);

    // Every archive file found under the data folders has its header read; planTasks then fills
    // plan.tasks and plan.leftOut from these headers.
    std::vector<ArchiveFile> files;
    for (const QString& path : findArchiveFiles(plan.dataDirs))
        files.push_back(readArchiveHeader(path));
    planTasks(files, needs, &plan);

    // Without --plan, the plan goes to plan.json inside the --out folder.
    if (planPath.isEmpty())
        planPath = plan.outDir + QStringLiteral("/plan.json");
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(planPath).absolutePath()))
        return fail(err, QStringLiteral("cannot make the folder of %1").arg(planPath));
    if (writePlanFile(plan, planPath, &error) != kStatusOk)
        return fail(err, error);
    out << "Read " << files.size() << " files: " << plan.tasks.size() << " tasks, "
        << plan.leftOut.size() << " left out.\n";
    for (const LeftOut& item : plan.leftOut)
        out << "  left out " << item.what << ": " << item.reason << '\n';
    out << "Plan: " << planPath << '\n';
    out.flush();
    // The plan file is written even when it holds no tasks, but the exit code is then 1.
    return plan.tasks.empty() ? 1 : 0;
}

// The options every command that runs tasks shares.
bool programOption(const QString& option, ArgumentWalk& walk, TaskEnvironment* environment,
                   bool* taken, QString* error) {
    *taken = option == QLatin1String("--program");
    // Any option other than --program returns true with *taken false, so the caller goes on
    // matching it; false comes only when --program has no value.
    if (!*taken)
        return true;
    QString v;
    if (!walk.value(option, &v, error))
        return false;
    environment->momentsProgram = QFileInfo(v).absoluteFilePath();
    return true;
}

// Defaults to the ideal thread count, never below 1, and to the default moments program, either of
// which the options may override.
int runCommand(const QString& planPath, ArgumentWalk& walk, QTextStream& out, QTextStream& err) {
    LocalRunOptions options;
    options.jobs = std::max(1, QThread::idealThreadCount());
    options.environment.momentsProgram = defaultMomentsProgram();
    QString error;
    while (!walk.atEnd()) {
        const QString option = walk.take();
        QString v;
        bool taken = false;
        // --program is checked first, and `continue` skips the run-only options once it has been
        // taken.
        if (!programOption(option, walk, &options.environment, &taken, &error))
            return fail(err, error);
        if (taken)
            continue;
        if (option == QLatin1String("--jobs") || option == QLatin1String("-j")) {
            if (!walk.value(option, &v, &error))
                return fail(err, error);
            if (!positiveNumber(v, &options.jobs))
                return fail(err,
                            QStringLiteral("--jobs needs a whole number above 0, not %1").arg(v));
        } else if (option == QLatin1String("--retry-failed")) {
            // Only a flag; it consumes no value.
            options.retryFailed = true;
        } else {
            return fail(err, QStringLiteral("unknown option of run: %1").arg(option));
        }
    }
    // The plan file is read only after every option has been accepted, so option errors are
    // reported first.
    BatchPlan plan;
    if (readPlanFile(planPath, &plan, &error) != kStatusOk)
        return fail(err, error);
    // The last argument is true when stderr is a terminal; runLocally writes to err.
    const BatchSummary summary = runLocally(plan, options, err, isatty(STDERR_FILENO) != 0);
    out << summaryText(summary);
    out.flush();
    // The summary is printed before it is saved, so a save error still returns 1 after the counts
    // are shown.
    if (!writeSummary(plan, summary, &error))
        return fail(err, error);
    return summary.failed == 0 ? 0 : 1;
}

// Accepts exactly one non-negative entry number, placed before or after --program.
int taskCommand(const QString& planPath, ArgumentWalk& walk, QTextStream& out, QTextStream& err) {
    TaskEnvironment environment;
    environment.momentsProgram = defaultMomentsProgram();
    QString error;
    int index = -1;
    bool indexGiven = false;
    while (!walk.atEnd()) {
        const QString option = walk.take();
        bool taken = false;
        if (!programOption(option, walk, &environment, &taken, &error))
            return fail(err, error);
        if (taken)
            continue;
        bool ok = false;
        index = option.toInt(&ok);
        // Rejects a second number through indexGiven, text that is not a number, and negative
        // numbers. For example, "-1" reaches this point as a number and fails on index < 0.
        if (!ok || indexGiven || index < 0)
            return fail(
                err, QStringLiteral("task takes a plan and one entry number, not %1").arg(option));
        indexGiven = true;
    }
    if (!indexGiven)
        return fail(err, QStringLiteral("task needs the entry number after the plan"));
    BatchPlan plan;
    if (readPlanFile(planPath, &plan, &error) != kStatusOk)
        return fail(err, error);
    // The upper bound can only be checked once the plan is read. With 5 tasks, entry 5 gives "the
    // plan has 5 tasks; there is no entry 5".
    if (index >= int(plan.tasks.size()))
        return fail(err, QStringLiteral("the plan has %1 tasks; there is no entry %2")
                             .arg(plan.tasks.size())
                             .arg(index));
    const TaskResult result = runTask(plan, index, environment);
    const QString name = plan.tasks[std::size_t(index)].name;
    // Only a Failed status gives exit code 1; any other status prints its text and the record
    // count and returns 0.
    if (result.status == TaskResult::Status::Failed)
        return fail(err, name + QStringLiteral(": ") + result.error);
    out << name << ": " << statusText(result.status) << ", " << result.records << " records\n";
    return 0;
}

int slurmCommand(const QString& planPath, ArgumentWalk& walk, QTextStream& out, QTextStream& err) {
    SlurmRunOptions options;
    // The path of the running executable is passed on as batchProgram.
    options.batchProgram = QCoreApplication::applicationFilePath();
    QString error;
    while (!walk.atEnd()) {
        const QString option = walk.take();
        QString v;
        // --submit is the only flag without a value. Every other option, known or not, takes the
        // next argument as its value before its name is checked.
        if (option == QLatin1String("--submit")) {
            options.submit = true;
            continue;
        }
        if (!walk.value(option, &v, &error))
            return fail(err, error);
        if (option == QLatin1String("--partition"))
            options.slurm.partition = v;
        else if (option == QLatin1String("--program"))
            options.slurm.momentsProgram = QFileInfo(v).absoluteFilePath();
        else if (option == QLatin1String("--time"))
            options.slurm.timeLimit = v;
        else if (option == QLatin1String("--max-parallel")) {
            if (!positiveNumber(v, &options.slurm.maxParallel))
                return fail(err, QStringLiteral("--max-parallel needs a whole number above 0"));
        } else if (option == QLatin1String("--poll")) {
            if (!positiveNumber(v, &options.pollSeconds))
                return fail(err, QStringLiteral("--poll needs a whole number of seconds above 0"));
        } else
            return fail(err, QStringLiteral("unknown option of slurm: %1").arg(option));
    }
    BatchPlan plan;
    if (readPlanFile(planPath, &plan, &error) != kStatusOk)
        return fail(err, error);
    // runOnSlurm's return value is the exit code.
    return runOnSlurm(plan, planPath, options, out, err);
}

} // namespace

// An empty command prints the usage but exits with 1, while -h or --help exits with 0.
int runBatchCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const QString command = arguments.value(0);
    if (command.isEmpty() || command == QLatin1String("-h") || command == QLatin1String("--help")) {
        out << batchUsageText();
        out.flush();
        return command.isEmpty() ? 1 : 0;
    }
    if (command == QLatin1String("--version")) {
        out << kApplicationVersion << '\n';
        out.flush();
        return 0;
    }
    // Drops the command word, so each subcommand sees only its own arguments.
    ArgumentWalk walk(arguments.mid(1));
    // plan is the only command without a positional plan path.
    if (command == QLatin1String("plan"))
        return planCommand(walk, out, err);
    if (command != QLatin1String("run") && command != QLatin1String("task") &&
        command != QLatin1String("slurm"))
        return fail(err, QStringLiteral("unknown command %1 (plan, run, slurm or task; --help "
                                        "lists them)")
                             .arg(command));
    // A word starting with '-' is taken as a misplaced option rather than as a plan path.
    if (walk.atEnd() || walk.peek().startsWith(QLatin1Char('-')))
        return fail(err, QStringLiteral("%1 needs the plan file").arg(command));
    const QString planPath = walk.take();
    if (command == QLatin1String("run"))
        return runCommand(planPath, walk, out, err);
    if (command == QLatin1String("task"))
        return taskCommand(planPath, walk, out, err);
    // Only slurm remains at this point, because the check above has already rejected anything
    // else.
    return slurmCommand(planPath, walk, out, err);
}

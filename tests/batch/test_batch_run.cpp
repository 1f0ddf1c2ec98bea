// Local runs of a plan: outputs equal those of single moments runs with the same options, a
// second run skips what is complete, a task killed halfway leaves no output and is redone, and a
// corrupt input fails only its task.

#include "app/cli/settings_document.h"
#include "batch/plan_file.h"
#include "batch/task_result.h"
#include "batch_tree.h"
#include "support/test_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace batchtest;
using synth::Product;

namespace {

// EXPECT instead of ASSERT because the helper returns a value. On failure the caller gets whatever
// readPlanFile left in plan.
BatchPlan readPlan(const QString& path) {
    BatchPlan plan;
    QString error;
    EXPECT_EQ(readPlanFile(path, &plan, &error), 100) << error.toStdString();
    return plan;
}

QString fileText(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty string, so contains checks fail instead of
    // erroring.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether a process of this machine has the text among its arguments.
bool anyProcessNaming(const QString& text) {
    // Works on Linux only. Every /proc entry is tried, and entries without a readable cmdline,
    // such as non-process folders, are skipped.
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile cmdline(it.next() + QStringLiteral("/cmdline"));
        // cmdline separates arguments with NUL bytes, so the text is found only when it lies
        // within one argument, such as a path.
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

} // namespace

TEST(BatchRun, OutputsEqualSingleRunsAndASecondRunSkipsThem) {
    // Two spacecraft by two days with 6 records each gives four tasks and 24 records in all.
    const QString root = toran::test::scratchDir(QStringLiteral("batch-run"));
    for (int spacecraft : {1, 2}) {
        for (int day : {1, 2})
            writeDay(QStringLiteral("%1/data/C%2/%3").arg(root).arg(spacecraft).arg(day),
                     spacecraft, day, 6);
    }
    const QString plan = root + QStringLiteral("/plan.json");
    QString output;
    // The plan command writes the plan file named by --plan, with -c GSE and -off1 1.5; the single
    // runs below repeat those options.
    ASSERT_EQ(runBatch({"plan", "--data", root + "/data", "--out", root + "/out", "-c", "GSE",
                        "-off1", "1.5", "--plan", plan},
                       &output),
              0)
        << output.toStdString();
    const BatchPlan p = readPlan(plan);
    ASSERT_EQ(p.tasks.size(), 4u);

    ASSERT_EQ(runBatch({"run", plan, "--jobs", "2"}, &output), 0) << output.toStdString();
    EXPECT_TRUE(
        output.contains(QLatin1String("Tasks: 4 (4 done, 0 skipped as complete, 0 failed)")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("Records written: 24"))) << output.toStdString();
    // The summary file holds the run's report from its Tasks: line to the end.
    EXPECT_EQ(fileText(root + QStringLiteral("/out/batch-summary.txt")),
              output.mid(output.indexOf(QLatin1String("Tasks:"))));

    for (const PlanTask& task : p.tasks) {
        SCOPED_TRACE(task.name.toStdString());
        const QString batchOutput = root + QStringLiteral("/out/") + task.output;
        const QString single =
            root + QStringLiteral("/single/") + QFileInfo(batchOutput).fileName();
        QDir().mkpath(root + QStringLiteral("/single"));
        // A single moments run over the task's own inputs with the same options gives the
        // reference output.
        ASSERT_EQ(runMoments(QStringList{"-c", "GSE", "-off1", "1.5"} + task.inputs() +
                             QStringList{"-o", single}),
                  0);
        const QStringList expected = linesWithoutGenerationDate(single);
        // Guards against comparing two empty outputs: the reference must have more lines than its
        // 6 records.
        ASSERT_GT(expected.size(), 6);
        EXPECT_EQ(linesWithoutGenerationDate(batchOutput), expected);
        EXPECT_TRUE(
            fileText(root + QStringLiteral("/out/logs/") + task.name + QStringLiteral(".log"))
                .contains(QLatin1String("Done, written 6 records")));
    }

    // Keeps the first output's modification time: a skipped task must leave the file untouched,
    // not rewrite it.
    const QString first = root + QStringLiteral("/out/") + p.tasks[0].output;
    const QDateTime made = QFileInfo(first).lastModified();
    ASSERT_EQ(runBatch({"run", plan, "--jobs", "2"}, &output), 0) << output.toStdString();
    EXPECT_TRUE(
        output.contains(QLatin1String("Tasks: 4 (0 done, 4 skipped as complete, 0 failed)")))
        << output.toStdString();
    EXPECT_EQ(QFileInfo(first).lastModified(), made);
}

TEST(BatchRun, ASettingsFileGivesEveryTaskItsRunSettings) {
    const QString root = toran::test::scratchDir(QStringLiteral("batch-settings"));
    // One day of spacecraft 3 with 5 records. The settings below choose HEEA, GSE, three outputs
    // and the quality filter.
    const auto files = writeDay(root + QStringLiteral("/data"), 3, 4, 5);
    ToranmomentsParser settings;
    settings.setupSensor = QStringLiteral("HEEA");
    settings.setupCoord = QStringLiteral("GSE");
    settings.outInclN = settings.outInclT = settings.outInclP = 1;
    settings.filterQua = 1;
    const QString settingsPath = root + QStringLiteral("/settings.xml");
    ASSERT_EQ(writeSettingsDocument(settingsPath, settings), 100);

    const QString plan = root + QStringLiteral("/plan.json");
    QString output;
    ASSERT_EQ(runBatch({"plan", "--data", root + "/data", "--out", root + "/out", "--settings",
                        settingsPath, "--plan", plan},
                       &output),
              0)
        << output.toStdString();
    // The plan command has already written the plan, so the run may come before reading it back.
    ASSERT_EQ(runBatch({"run", plan, "--jobs", "1"}, &output), 0) << output.toStdString();
    const BatchPlan p = readPlan(plan);
    ASSERT_EQ(p.tasks.size(), 1u);

    // The same settings file run by hand, naming the task's files.
    const PlanTask& task = p.tasks[0];
    // value() gives an empty string if the task has fewer distributions than the index asks for.
    settings.fileToran1 = task.distributions.value(0);
    settings.fileToran2 = task.distributions.value(1);
    settings.filePotential = task.potential;
    settings.fileFGM = task.field;
    settings.fileAuxGSE = task.attitude;
    QDir().mkpath(root + QStringLiteral("/single"));
    settings.outputFile = root + QStringLiteral("/single/") + QFileInfo(task.output).fileName();
    ASSERT_EQ(writeSettingsDocument(root + QStringLiteral("/by-hand.xml"), settings), 100);
    // -run takes the settings document directly, with the task's files and output path filled in
    // above.
    ASSERT_EQ(runMoments({"-run", root + QStringLiteral("/by-hand.xml")}), 0);
    const QStringList expected = linesWithoutGenerationDate(settings.outputFile);
    ASSERT_GT(expected.size(), 5);
    EXPECT_EQ(linesWithoutGenerationDate(root + QStringLiteral("/out/") + task.output), expected);
    (void)files;
}

TEST(BatchRun, ATaskKilledHalfwayLeavesNoOutputAndIsRedone) {
    const QString root = toran::test::scratchDir(QStringLiteral("batch-kill"));
    // Long enough that the run is still busy when it is killed.
    writeDay(root + QStringLiteral("/data"), 1, 6, 600, {Product::Heea3d, Product::Field});
    const QString plan = root + QStringLiteral("/plan.json");
    QString output;
    ASSERT_EQ(runBatch({"plan", "--data", root + "/data", "--out", root + "/out", "-c",
                        "Spacecraft", "-s", "HEEA", "--plan", plan},
                       &output),
              0)
        << output.toStdString();
    const BatchPlan p = readPlan(plan);
    ASSERT_EQ(p.tasks.size(), 1u);
    // Output, log and result paths of the only task, used to watch its progress from outside.
    const QString target = taskOutputPath(p, p.tasks[0]);
    const QString log = taskLogPath(p, p.tasks[0]);
    const QString result = taskResultPath(p, p.tasks[0]);

    QProcess runner;
    // Started as a QProcess rather than through runBatch, so it can be killed while the task runs.
    runner.start(batchProgram(), {"run", plan, "--jobs", "1"});
    ASSERT_TRUE(runner.waitForStarted(-1));
    QElapsedTimer clock;
    clock.start();
    // The log appears once the task has started. The loop waits up to 30 s, polling every 5 ms.
    while (!QFileInfo::exists(log) && clock.elapsed() < 30000)
        QThread::msleep(5);
    ASSERT_TRUE(QFileInfo::exists(log)) << "the task never started";
    // Gives the task 100 ms of work, then requires that it has not finished, because a result file
    // would mean nothing is left to interrupt.
    QThread::msleep(100);
    ASSERT_FALSE(QFileInfo::exists(result))
        << "the task ended before it could be killed; the input is too small for this machine";
    // On Unix QProcess::kill sends SIGKILL, so the runner gets no chance to clean up or stop its
    // child.
    runner.kill();
    ASSERT_TRUE(runner.waitForFinished(-1));

    // The moments program goes down with its runner rather than writing on.
    clock.restart();
    // Allows up to 5 s for every process whose arguments include the output path to go away.
    while (anyProcessNaming(target) && clock.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_FALSE(anyProcessNaming(target));
    // Neither a partial output nor a result file may remain after the kill.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(result));

    // The same run again must redo the task, not skip it.
    ASSERT_EQ(runBatch({"run", plan, "--jobs", "1"}, &output), 0) << output.toStdString();
    EXPECT_TRUE(
        output.contains(QLatin1String("Tasks: 1 (1 done, 0 skipped as complete, 0 failed)")))
        << output.toStdString();
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_TRUE(fileText(log).contains(QLatin1String("Done, written 600 records")));
    // Only the finished output may be in its folder: nothing written during the killed run is left
    // beside it.
    EXPECT_TRUE(QFileInfo(target).dir().entryList(QDir::Files).size() == 1)
        << "a leftover beside the output";
}

TEST(BatchRun, ACorruptInputFailsOnlyItsTaskAndRetryRunsOnlyThatOne) {
    // Three days of spacecraft 4. The middle day is broken after planning, so the plan still holds
    // its task.
    const QString root = toran::test::scratchDir(QStringLiteral("batch-corrupt"));
    std::vector<synth::SynthOutputs> days;
    for (int day : {1, 2, 3})
        days.push_back(writeDay(QStringLiteral("%1/data/%2").arg(root).arg(day), 4, day, 4));
    const QString plan = root + QStringLiteral("/plan.json");
    QString output;
    ASSERT_EQ(runBatch({"plan", "--data", root + "/data", "--out", root + "/out", "--plan", plan},
                       &output),
              0)
        << output.toStdString();
    const BatchPlan p = readPlan(plan);
    ASSERT_EQ(p.tasks.size(), 3u);

    // The second day's HEEA data lose their phase-space-density units after planning.
    const QString corrupt = days[1].heea3d;
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    QByteArray broken = original;
    broken.replace("s^3/km^6", "s^3/km^7");
    // Confirms the units text was present, so the file really changed.
    ASSERT_NE(broken, original);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(broken);
    file.close();

    // Exit status is 1 when any task fails, while the other two still complete.
    EXPECT_EQ(runBatch({"run", plan, "--jobs", "2"}, &output), 1);
    EXPECT_TRUE(
        output.contains(QLatin1String("Tasks: 3 (2 done, 0 skipped as complete, 1 failed)")))
        << output.toStdString();
    // Failures are reported as the task name followed by the reason.
    EXPECT_TRUE(output.contains(p.tasks[1].name + QStringLiteral(": Not valid TORAN units")))
        << output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(taskOutputPath(p, p.tasks[0])));
    EXPECT_FALSE(QFileInfo::exists(taskOutputPath(p, p.tasks[1])));
    EXPECT_TRUE(QFileInfo::exists(taskOutputPath(p, p.tasks[2])));
    TaskResult failed;
    // The failed task's result file is still written and records the failure; only its output is
    // absent.
    ASSERT_TRUE(readTaskResult(taskResultPath(p, p.tasks[1]), &failed));
    EXPECT_EQ(failed.status, TaskResult::Status::Failed);

    // Restores the original bytes before retrying.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(original);
    file.close();
    // With --retry-failed the report counts only the one retried task.
    ASSERT_EQ(runBatch({"run", plan, "--retry-failed"}, &output), 0) << output.toStdString();
    EXPECT_TRUE(
        output.contains(QLatin1String("Tasks: 1 (1 done, 0 skipped as complete, 0 failed)")))
        << output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(taskOutputPath(p, p.tasks[1])));
}

TEST(BatchRun, ACrashOfTheMomentsProgramTakesOnlyItsTaskDown) {
    const QString root = toran::test::scratchDir(QStringLiteral("batch-crash"));
    for (int day : {1, 2})
        writeDay(QStringLiteral("%1/data/%2").arg(root).arg(day), 1, day, 4);
    const QString plan = root + QStringLiteral("/plan.json");
    QString output;
    ASSERT_EQ(runBatch({"plan", "--data", root + "/data", "--out", root + "/out", "--plan", plan},
                       &output),
              0)
        << output.toStdString();
    // A stand-in for the moments program that dies of a signal on the first day's files.
    const QString program = root + QStringLiteral("/crashing-moments");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The shell script checks all its arguments at once. Any argument holding the 20010201_000000_
    // stamp of day 1 makes it send SIGSEGV to itself; other calls exec the real moments program,
    // single-quoted, with the same arguments.
    script.write(QStringLiteral("#!/bin/sh\ncase \"$*\" in *20010201_000000_*) kill -SEGV $$;; "
                                "esac\nexec '%1' \"$@\"\n")
                     .arg(momentsProgram())
                     .toUtf8());
    script.close();
    // Owner execute permission is needed for the runner to start the script.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    // --program replaces the moments program for this run: day 2 still completes, and day 1 fails
    // as a crash.
    EXPECT_EQ(runBatch({"run", plan, "--jobs", "2", "--program", program}, &output), 1);
    EXPECT_TRUE(
        output.contains(QLatin1String("Tasks: 2 (1 done, 0 skipped as complete, 1 failed)")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("the moments program crashed")))
        << output.toStdString();
}

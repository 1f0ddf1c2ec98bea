// Planning: a generated tree of several days of two spacecraft, in CEF and CDF, with a missing
// field file, two versions of one file, a file that is no archive file and a field file that no
// distribution needs. The plan pairs what belongs together and explains what it left out.

#include "app/cli/settings_document.h"
#include "batch/make_plan.h"
#include "batch/plan_file.h"
#include "batch/slurm_script.h"
#include "batch_tree.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace batchtest;
using synth::Product;

namespace {

// Paths of the one archive tree that every test here plans from. root is its scratch folder.
// superseded and newer are C1's day-2 HEEA file and the second version written for it. junk is a
// text file with an archive extension. lonelyField is the field file of a day that has nothing
// else.
struct Tree {
    QString root;
    QString superseded; // the V01 that a V02 replaces
    QString newer;
    QString junk;
    QString lonelyField;
};

// Built only on the first call, through a function-local static set up by the lambda, so every
// test in the file plans over the same files. Files that tests later write under root, such as
// settings and plan files, stay there for the tests that follow.
const Tree& tree() {
    static const Tree t = [] {
        Tree made;
        made.root = toran::test::scratchDir(QStringLiteral("batch-plan"));
        const QString r = made.root;
        // The arguments are folder, spacecraft, day of February 2001 and count, so day 1 here
        // stamps 20010201.
        const auto full = writeDay(r + "/C1/d1", 1, 1, 4);
        const auto second = writeDay(r + "/C1/d2", 1, 2, 4);
        // The day-2 HEEA file is recorded before writeSecondVersion adds its V02, so the plan must
        // pick the newer one and list this one as superseded.
        made.superseded = second.heea3d;
        made.newer = writeSecondVersion(second.heea3d);
        // Every product but the field. This day can only become a task when the options need no
        // field, which the first two tests check from both sides.
        writeDay(r + "/C1/d3", 1, 3, 4,
                 {Product::Heea3d, Product::Leea3d, Product::Potential, Product::Aux});
        writeDay(r + "/C2/d1", 2, 1, 4);
        // Written as CDF instead of CEF, so C2's second task must take its distributions,
        // potential and field from .cdf files.
        writeDay(r + "/C2/d2", 2, 2, 4, {}, synth::OutputFormat::Cdf);
        // Only a field file, on day 5, which no distribution interval covers.
        made.lonelyField = writeDay(r + "/C1/extra", 1, 5, 4, {Product::Field}).field;
        QDir().mkpath(r + "/misc");
        // A .cef name with free text inside, so it is found by name but must be left out with some
        // reason.
        made.junk = r + "/misc/notes.cef";
        QFile junk(made.junk);
        EXPECT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("these are not the files you are looking for\n");
        (void)full;
        return made;
    }();
    return t;
}

// Plans the way the plan command would: the options give the input needs, every archive file under
// root is read by its header, and planTasks fills tasks and leftOut. The out folder lies inside
// root.
BatchPlan planOf(const TaskOptions& options) {
    BatchPlan plan;
    plan.outDir = tree().root + QStringLiteral("/out");
    plan.options = options;
    InputNeeds needs;
    QString error;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_TRUE(inputNeeds(options, &needs, &error)) << error.toStdString();
    std::vector<ArchiveFile> files;
    for (const QString& path : findArchiveFiles({tree().root}))
        files.push_back(readArchiveHeader(path));
    planTasks(files, needs, &plan);
    return plan;
}

// Gives the reason of the first left-out item whose name matches exactly, or an empty string,
// which the tests treat as "not left out".
QString reasonFor(const BatchPlan& plan, const QString& what) {
    for (const LeftOut& item : plan.leftOut) {
        if (item.what == what)
            return item.reason;
    }
    return {};
}

// Date part of archive names for a day of February 2001, zero-padded: day 3 gives 20010203_.
QString dayStamp(int day) {
    return QStringLiteral("200102%1_").arg(day, 2, 10, QLatin1Char('0'));
}

// Every file of a task is of its spacecraft (or of all) and of its day.
void expectTaskBelongsTogether(const PlanTask& task, int day) {
    SCOPED_TRACE(task.name.toStdString());
    // This ASSERT returns only from the helper, so the caller still checks the remaining tasks.
    ASSERT_EQ(task.distributions.size(), 2);
    QStringList products;
    for (const QString& path : task.distributions) {
        const QString name = QFileInfo(path).fileName();
        EXPECT_TRUE(name.startsWith(QStringLiteral("C%1_CP_TRN_").arg(task.spacecraft)));
        EXPECT_TRUE(name.contains(dayStamp(day))) << name.toStdString();
        // The product is the first __-separated part of the name, shortened. Sorting lets the two
        // distributions come in either order.
        products << shortProductName(name.section(QStringLiteral("__"), 0, 0));
    }
    products.sort();
    EXPECT_EQ(products, QStringList({"3DXPH", "3DXPL"}));
    // Potential and field must belong to the task's spacecraft. The attitude is checked separately
    // because it is the all-spacecraft CL_SP_AUX data set.
    for (const QString& path : {task.potential, task.field}) {
        const QString name = QFileInfo(path).fileName();
        EXPECT_TRUE(name.startsWith(QStringLiteral("C%1_CP_").arg(task.spacecraft)))
            << name.toStdString();
    }
    // Only the field and the attitude are tied to the day here; the potential check stops at the
    // spacecraft.
    EXPECT_TRUE(QFileInfo(task.field).fileName().contains(dayStamp(day)));
    EXPECT_TRUE(QFileInfo(task.attitude)
                    .fileName()
                    .startsWith(QStringLiteral("CL_SP_AUX__") + dayStamp(day)));
    // Outputs are relative to outDir: spacecraft folder, year, then the task name with .cef, e.g.
    // C2/2001/<name>.cef.
    EXPECT_EQ(task.output, QStringLiteral("C%1/2001/%2.cef").arg(task.spacecraft).arg(task.name));
    EXPECT_TRUE(task.name.contains(QStringLiteral("_3DXPH-3DXPL__") + dayStamp(day)))
        << task.name.toStdString();
}

} // namespace

TEST(BatchPlan, PairsEachSpacecraftDayAndExplainsWhatItLeftOut) {
    // The command line's default moments include the parallel and perpendicular velocity, which
    // need the field; GSE needs the attitude.
    TaskOptions options;
    options.coordinates = QStringLiteral("GSE");
    const BatchPlan plan = planOf(options);

    // The four tasks are C1 days 1 and 2 and C2 days 1 and 2. C1's third day lacks a field, and
    // its fifth day has only a field.
    ASSERT_EQ(plan.tasks.size(), 4u);
    // Tasks come ordered by spacecraft and then by day.
    const int spacecraft[] = {1, 1, 2, 2};
    const int days[] = {1, 2, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plan.tasks[std::size_t(i)].spacecraft, spacecraft[i]);
        expectTaskBelongsTogether(plan.tasks[std::size_t(i)], days[i]);
    }
    // The second day of C2 is CDF (the attitude file is the one of all spacecraft: the CEF copy
    // of the same data set and time from C1's folder is as good).
    for (const QString& input :
         plan.tasks[3].distributions + QStringList{plan.tasks[3].potential, plan.tasks[3].field})
        EXPECT_TRUE(input.endsWith(QLatin1String(".cdf"))) << input.toStdString();

    // The newer version is used, the older one said to be superseded.
    EXPECT_TRUE(plan.tasks[1].distributions.contains(tree().newer));
    // A left-out file is named by the same path the scan found it under, so the full path matches.
    EXPECT_TRUE(
        reasonFor(plan, tree().superseded).contains(QLatin1String("superseded by version 02")))
        << reasonFor(plan, tree().superseded).toStdString();

    // The third day of C1 has no field file, and the options need one.
    const auto day3 = std::find_if(plan.leftOut.begin(), plan.leftOut.end(), [](const LeftOut& l) {
        // The left-out day is named by its would-be task name rather than a file path, so it is
        // found by prefix and date.
        return l.what.startsWith(QLatin1String("C1_TRN_MOMENTS_")) && l.what.contains(dayStamp(3));
    });
    ASSERT_NE(day3, plan.leftOut.end());
    // The reason names the first instant of the day that lacks the field, 2001-02-03 at midnight.
    EXPECT_TRUE(
        day3->reason.contains(QLatin1String("no field file covers 2001-02-03T00:00:00.000Z")))
        << day3->reason.toStdString();
    EXPECT_TRUE(day3->reason.contains(QLatin1String("need the magnetic field")));

    // For a file that is no archive file, only the presence of some reason is required.
    EXPECT_FALSE(reasonFor(plan, tree().junk).isEmpty());
    EXPECT_TRUE(
        reasonFor(plan, tree().lonelyField).contains(QLatin1String("no distribution interval")))
        << reasonFor(plan, tree().lonelyField).toStdString();
}

// Same tree, but with options whose needs leave out the field, so C1's third day becomes a task
// too.
TEST(BatchPlan, AnIntervalWithoutAFieldIsATaskWhenNothingAsksForTheField) {
    // A settings file that writes the density alone in the spacecraft frame needs no field.
    ToranmomentsParser settings;
    settings.setupCoord = QStringLiteral("Spacecraft");
    settings.outInclN = 1;
    const QString settingsPath = tree().root + QStringLiteral("/density.xml");
    // writeSettingsDocument and the plan-file functions report success as 100.
    ASSERT_EQ(writeSettingsDocument(settingsPath, settings), 100);
    TaskOptions options;
    options.settingsFile = settingsPath;
    const BatchPlan plan = planOf(options);

    // Five tasks: the four of the first test plus C1 day 3, which sorts third after C1 days 1 and
    // 2.
    ASSERT_EQ(plan.tasks.size(), 5u);
    const PlanTask& day3 = plan.tasks[2];
    EXPECT_TRUE(day3.name.contains(dayStamp(3)));
    EXPECT_TRUE(day3.field.isEmpty());
    // The potential is still found, since day 3 was written with one.
    EXPECT_FALSE(day3.potential.isEmpty());
}

TEST(BatchPlan, NeedsFollowTheOptions) {
    // Each row gives options and the five needs they must produce. The options are filled in by
    // position, sensor first and coordinates second, and every row expects the field.
    struct Row {
        TaskOptions options;
        bool leea, heea, potential, field, attitude;
    } rows[] = {
        {{"LEEA", "Spacecraft", "", "", "", "", ""}, true, false, false, true, false},
        {{"HEEA", "GSE", "", "", "", "", ""}, false, true, false, true, true},
        {{"", "BFA", "", "", "", "", ""}, false, false, false, true, true},
        {{"", "", "1.5", "", "", "", ""}, false, false, true, true, false},
        {{"", "", "", "2", "bins", "", ""}, false, false, true, true, false},
    };
    for (const Row& r : rows) {
        // The trace shows the row as the command-line arguments it stands for.
        SCOPED_TRACE(optionArguments(r.options).join(QLatin1Char(' ')).toStdString());
        InputNeeds needs;
        QString error;
        ASSERT_TRUE(inputNeeds(r.options, &needs, &error)) << error.toStdString();
        EXPECT_EQ(needs.leea, r.leea);
        EXPECT_EQ(needs.heea, r.heea);
        EXPECT_EQ(needs.potential, r.potential);
        EXPECT_EQ(needs.field, r.field);
        EXPECT_EQ(needs.attitude, r.attitude);
    }
    // Refused options: two sensors at once, an unknown frame, and a settings file that does not
    // exist. Each must fail and say why.
    for (const TaskOptions& bad : {TaskOptions{"LEEA+HEEA", "", "", "", "", "", ""},
                                   TaskOptions{"", "ECLIPTIC", "", "", "", "", ""},
                                   TaskOptions{"", "", "", "", "", "/no/such/settings.xml", ""}}) {
        InputNeeds needs;
        QString error;
        EXPECT_FALSE(inputNeeds(bad, &needs, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(BatchPlanFile, ReadsBackWhatItWroteAndRefusesBrokenEdits) {
    TaskOptions options;
    options.coordinates = QStringLiteral("GSE");
    // The CDF format must survive the round trip and turn every output name into .cdf.
    options.format = QStringLiteral("cdf");
    const BatchPlan plan = planOf(options);
    const QString path = tree().root + QStringLiteral("/plan.json");
    QString error;
    ASSERT_EQ(writePlanFile(plan, path, &error), 100) << error.toStdString();

    BatchPlan back;
    ASSERT_EQ(readPlanFile(path, &back, &error), 100) << error.toStdString();
    EXPECT_EQ(back.outDir, plan.outDir);
    EXPECT_EQ(back.options.coordinates, QStringLiteral("GSE"));
    EXPECT_EQ(back.options.format, QStringLiteral("cdf"));
    ASSERT_EQ(back.tasks.size(), plan.tasks.size());
    for (std::size_t i = 0; i < plan.tasks.size(); ++i) {
        EXPECT_EQ(back.tasks[i].name, plan.tasks[i].name);
        // inputs() is the file list a single moments run gets, so all of a task's files are
        // compared at once.
        EXPECT_EQ(back.tasks[i].inputs(), plan.tasks[i].inputs());
        EXPECT_EQ(back.tasks[i].beginMs, plan.tasks[i].beginMs);
        EXPECT_EQ(back.tasks[i].endMs, plan.tasks[i].endMs);
        EXPECT_TRUE(back.tasks[i].output.endsWith(QLatin1String(".cdf")));
    }
    EXPECT_EQ(back.leftOut.size(), plan.leftOut.size());

    // The written JSON text is the base for each edit below, so every broken file differs from a
    // valid one by a single kind of change.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    // from is replaced by to wherever it occurs, and the refusal message must contain inMessage.
    // The last edit gives task 1 the name of task 0.
    struct Edit {
        QByteArray from, to;
        const char* inMessage;
    } edits[] = {
        {"\"plan_version\": 1", "\"plan_version\": 7", "plan_version"},
        {"\"spacecraft\": \"C1\"", "\"spacecraft\": \"C9\"", "C1 to C4"},
        {"\"output\": \"C1/", "\"output\": \"../../C1/", "inside the output folder"},
        {"\"begin\": \"2001-02-01T", "\"begin\": \"yesterday", "ISO time"},
        {"\"tasks\": [", "\"tasks\": [[", "not a JSON object"},
        {"\"name\": \"" + plan.tasks[1].name.toUtf8() + '"',
         "\"name\": \"" + plan.tasks[0].name.toUtf8() + '"', "also task"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.to.toStdString());
        QByteArray edited = text;
        edited.replace(e.from, e.to);
        // Stops any edit whose pattern is missing from the written text; otherwise that edit would
        // show up as a read that wrongly succeeds.
        ASSERT_NE(edited, text);
        // One file, truncated and rewritten for every edit.
        const QString editedPath = tree().root + QStringLiteral("/edited.json");
        QFile out(editedPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(edited);
        out.close();
        // A refusal returns -100, with the reason in error.
        EXPECT_EQ(readPlanFile(editedPath, &back, &error), -100);
        EXPECT_TRUE(error.contains(QLatin1String(e.inMessage))) << error.toStdString();
    }
}

TEST(SlurmScript, ArraysStayBelowMaxArraySize) {
    // Reads MaxArraySize from slurm.conf text, with any spacing around the equals sign. Without
    // the key the result is 0.
    EXPECT_EQ(maxArraySizeOf(QStringLiteral("MailProg = /bin/mail\nMaxArraySize            = 1001\n"
                                            "MaxJobCount = 10000\n")),
              1001);
    EXPECT_EQ(maxArraySizeOf(QStringLiteral("MaxJobCount = 10000\n")), 0);

    // Expected chunks for a task count and limit: 5 tasks at a limit of 2 give offsets 0, 2 and 4
    // with counts 2, 2 and 1.
    struct Row {
        int tasks, maxArraySize;
        std::vector<std::pair<int, int>> chunks; // offset, count
    } rows[] = {
        {3, 1001, {{0, 3}}},
        {1001, 1001, {{0, 1001}}},
        {1002, 1001, {{0, 1001}, {1001, 1}}},
        {5, 2, {{0, 2}, {2, 2}, {4, 1}}},
    };
    for (const Row& r : rows) {
        const std::vector<ArrayChunk> chunks = splitIntoArrays(r.tasks, r.maxArraySize);
        ASSERT_EQ(chunks.size(), r.chunks.size()) << r.tasks << " tasks";
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].offset, r.chunks[i].first);
            EXPECT_EQ(chunks[i].count, r.chunks[i].second);
            // Slurm accepts array indices only below MaxArraySize, so the highest index in a
            // chunk, count - 1, must stay under it. For example, 1001 tasks fit a limit of 1001 as
            // indices 0 to 1000.
            EXPECT_LT(chunks[i].count - 1, r.maxArraySize);
        }
    }

    SlurmOptions options;
    options.partition = QStringLiteral("short");
    options.timeLimit = QStringLiteral("01:00:00");
    options.maxParallel = 4;
    // A chunk of 7 tasks starting at task 1001. The array runs indices 0 to 6, at most 4 at a time
    // (maxParallel), and each index adds the offset back to find its task.
    const QString script = arrayScript(QStringLiteral("/opt/bin/toranmoments-batch"),
                                       QStringLiteral("/data/it's here/plan.json"),
                                       QStringLiteral("/data/out/logs"), {1001, 7}, options);
    EXPECT_TRUE(script.contains(QLatin1String("#SBATCH --array=0-6%4\n")));
    EXPECT_TRUE(script.contains(QLatin1String("#SBATCH --partition=short\n")));
    EXPECT_TRUE(script.contains(QLatin1String("#SBATCH --time=01:00:00\n")));
    // The apostrophe in the plan path closes the single quotes, is escaped, and reopens them, so
    // the shell reads the path as one word.
    EXPECT_TRUE(script.contains(
        QLatin1String("task '/data/it'\\''s here/plan.json' $((1001 + SLURM_ARRAY_TASK_ID))")));
}

// Slurm for real: a single-node cluster on loopback runs a three-day plan as job arrays (split in
// two by a MaxArraySize of 2), and its outputs equal the local run's. When the daemons cannot
// start here, the test says why and is skipped.

#include "batch/plan_file.h"
#include "batch_tree.h"
#include "slurm_cluster.h"
#include "support/test_paths.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace batchtest;

TEST(BatchSlurm, AThreeDayPlanRunAsArraysEqualsTheLocalRun) {
    SlurmCluster cluster;
    QString why;
    if (!cluster.start(2, &why))
        GTEST_SKIP() << "no Slurm cluster for this test: " << why.toStdString();

    const QString root = toran::test::scratchDir(QStringLiteral("batch-slurm"));
    for (int day : {1, 2, 3})
        writeDay(QStringLiteral("%1/data/%2").arg(root).arg(day), 2, day, 4);
    QString output;
    for (const char* where : {"local", "slurm"}) {
        ASSERT_EQ(
            runBatch({"plan", "--data", root + "/data", "--out", root + "/" + where, "-c", "GSE"},
                     &output),
            0)
            << output.toStdString();
    }
    ASSERT_EQ(runBatch({"run", root + "/local/plan.json", "--jobs", "2"}, &output), 0)
        << output.toStdString();

    ASSERT_EQ(runBatch({"slurm", root + "/slurm/plan.json", "--submit", "--poll", "1",
                        "--max-parallel", "2"},
                       &output, cluster.environment()),
              0)
        << output.toStdString();
    EXPECT_EQ(output.count(QLatin1String("Submitted job array")), 2) << output.toStdString();
    EXPECT_TRUE(
        output.contains(QLatin1String("Tasks: 3 (3 done, 0 skipped as complete, 0 failed)")))
        << output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/slurm/batch-summary.txt")));

    BatchPlan plan;
    QString error;
    ASSERT_EQ(readPlanFile(root + QStringLiteral("/slurm/plan.json"), &plan, &error), 100);
    ASSERT_EQ(plan.tasks.size(), 3u);
    for (const PlanTask& task : plan.tasks) {
        SCOPED_TRACE(task.name.toStdString());
        const QStringList local =
            linesWithoutGenerationDate(root + QStringLiteral("/local/") + task.output);
        ASSERT_GT(local.size(), 4);
        EXPECT_EQ(linesWithoutGenerationDate(root + QStringLiteral("/slurm/") + task.output),
                  local);
    }
}

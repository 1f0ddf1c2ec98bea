/*
 * Derives every path of a task from the plan's output folder and the task's name, so the output,
 * log, result and settings of a task can be found again from the plan alone.
 */
#include "batch/batch_plan.h"

QStringList PlanTask::inputs() const {
    // Distributions come first, then potential, field and attitude in that order, with empty ones
    // skipped.
    QStringList all = distributions;
    for (const QString& file : {potential, field, attitude}) {
        if (!file.isEmpty())
            all << file;
    }
    return all;
}

QString planLogFolder(const BatchPlan& plan) {
    return plan.outDir + QStringLiteral("/logs");
}

QString taskOutputPath(const BatchPlan& plan, const PlanTask& task) {
    return plan.outDir + QLatin1Char('/') + task.output;
}

QString taskLogPath(const BatchPlan& plan, const PlanTask& task) {
    // Log, result and settings share the logs subfolder and differ only in their ending.
    return planLogFolder(plan) + QLatin1Char('/') + task.name + QStringLiteral(".log");
}

QString taskResultPath(const BatchPlan& plan, const PlanTask& task) {
    return planLogFolder(plan) + QLatin1Char('/') + task.name + QStringLiteral(".result.json");
}

QString taskSettingsPath(const BatchPlan& plan, const PlanTask& task) {
    return planLogFolder(plan) + QLatin1Char('/') + task.name + QStringLiteral(".xml");
}

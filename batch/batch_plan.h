#pragma once

// A plan: the tasks of a batch run (one per spacecraft and distribution interval, each with the
// files that cover it) and what was left out, with the reason.

#include "batch/task_options.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

struct PlanTask {
    QString name; // spacecraft, products and interval: also the name of its output and log
    int spacecraft = 0;
    qint64 beginMs = 0;
    qint64 endMs = 0;
    QStringList distributions;          // one or two files
    QString potential, field, attitude; // empty where none covers the interval
    QString output;                     // relative to the plan's output folder: C1/2001/<name>.cef
    QStringList notes; // what a reader of the plan should know (a file that covers part only)

    QStringList inputs() const;
};

struct LeftOut {
    QString what; // a file, or a task's name
    QString reason;
};

struct BatchPlan {
    QString outDir; // absolute
    QStringList dataDirs;
    TaskOptions options;
    std::vector<PlanTask> tasks;
    std::vector<LeftOut> leftOut;
};

// The absolute paths below the plan's output folder.
QString taskOutputPath(const BatchPlan& plan, const PlanTask& task);
QString taskLogPath(const BatchPlan& plan, const PlanTask& task);
QString taskResultPath(const BatchPlan& plan, const PlanTask& task);
QString taskSettingsPath(const BatchPlan& plan, const PlanTask& task);
QString planLogFolder(const BatchPlan& plan);

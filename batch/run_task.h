#pragma once

// One task of a plan: the same function whether this machine's runner or a scheduler's job
// array calls it. The moments program runs as a process of its own, so that a crash takes only
// its task down; its output appears under its name only once complete, so an existing output
// means a finished task.

#include "batch/batch_plan.h"
#include "batch/task_result.h"

#include <QString>

struct TaskEnvironment {
    QString momentsProgram; // path of the toranmoments program
};

// Where the moments program is: beside the running program.
QString defaultMomentsProgram();

// Runs task `index` of the plan (or skips it when its output exists) and records the outcome in
// the task's result file. Blocks until the program ends; safe to call from several threads.
TaskResult runTask(const BatchPlan& plan, int index, const TaskEnvironment& environment);

// The moments program's arguments for a task (the settings-file form names the task's copy).
QStringList taskArguments(const BatchPlan& plan, const PlanTask& task);

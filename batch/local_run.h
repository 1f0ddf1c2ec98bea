#pragma once

// Runs the tasks of a plan on this machine, several at a time.

#include "batch/batch_summary.h"
#include "batch/run_task.h"

#include <QTextStream>
#include <vector>

struct LocalRunOptions {
    int jobs = 1;
    bool retryFailed = false; // only the tasks whose last result was a failure
    TaskEnvironment environment;
};

// The indexes of the tasks a run takes: all, or those that failed last time.
std::vector<int> tasksToRun(const BatchPlan& plan, bool retryFailed);

// Runs the tasks, `jobs` at a time, drawing the progress line on `progress` when `terminal`.
// Returns the summary of what was done.
BatchSummary runLocally(const BatchPlan& plan, const LocalRunOptions& options,
                        QTextStream& progress, bool terminal);

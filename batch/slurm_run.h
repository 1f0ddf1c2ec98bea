#pragma once

// Hands a plan to Slurm as job arrays, and with --submit follows them to the end and sums up
// from the tasks' result files, as the local runner does.

#include "batch/batch_summary.h"
#include "batch/slurm_script.h"

#include <QTextStream>

struct SlurmRunOptions {
    SlurmOptions slurm;
    bool submit = false;
    int pollSeconds = 10;
    QString batchProgram; // the toranmoments-batch the array elements run
};

// Writes the array scripts into the plan's log folder (and submits and follows them with
// `submit`). Returns the exit code: 0 when the scripts were written, or everything submitted was
// done; 1 otherwise. Messages go to out and err; the summary is written beside the outputs.
int runOnSlurm(const BatchPlan& plan, const QString& planPath, const SlurmRunOptions& options,
               QTextStream& out, QTextStream& err);

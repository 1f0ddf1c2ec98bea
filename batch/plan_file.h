#pragma once

// The plan on disk: indented JSON that a person can read and edit (drop a task, change a file)
// before running it. Times are the archive's ISO texts; paths are absolute.

#include "batch/batch_plan.h"

#include <QString>

// Writes the plan to a temporary file beside `path` and renames it into place. kStatusOk, or
// kStatusFail with the reason in *error.
int writePlanFile(const BatchPlan& plan, const QString& path, QString* error);

// Reads a plan; kStatusFail with the reason (the file, the task and the field at fault) in
// *error.
int readPlanFile(const QString& path, BatchPlan* plan, QString* error);

#pragma once

// The account of a batch run that both runners end with: printed, and written beside the
// outputs.

#include "batch/batch_plan.h"
#include "batch/task_result.h"

#include <QString>
#include <vector>

struct BatchSummary {
    int tasks = 0; // tasks this run was asked to do
    int done = 0, skipped = 0, failed = 0;
    qint64 records = 0;    // written by the tasks done
    qint64 inputBytes = 0; // read by the tasks run
    double wallSeconds = 0.0;
    std::vector<std::pair<QString, QString>> failures; // task name, one-line error

    void add(const QString& name, const TaskResult& result);
};

QString summaryText(const BatchSummary& summary);

// Where the summary is written: batch-summary.txt in the output folder.
QString summaryPath(const BatchPlan& plan);
// Writes the text there (complete or absent); false with the reason in *error.
bool writeSummary(const BatchPlan& plan, const BatchSummary& summary, QString* error);

// "1.2 MB", "340 kB", "12 B".
QString byteCountText(qint64 bytes);
// "2 h 05 min", "3 min 12 s", "4.2 s".
QString durationText(double seconds);

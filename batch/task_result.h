#pragma once

// What became of one task, kept in a small file beside its log so that a later run, the
// retry of failed tasks and the summary of a scheduler's run all read the same record.

#include <QString>
#include <QtGlobal>

struct TaskResult {
    enum class Status { Done, Skipped, Failed };
    Status status = Status::Failed;
    qint64 records = 0;    // written by this run (done), or by the run that made the output
    qint64 inputBytes = 0; // read by this run
    double seconds = 0.0;
    QString error;         // one line, for a failed task
    qint64 finishedMs = 0; // UTC milliseconds since 1970
};

QString statusText(TaskResult::Status status);

// kStatusOk, or kStatusFail with the reason in *error.
int writeTaskResult(const QString& path, const TaskResult& result, QString* error);
// False when there is no result file or it does not read.
bool readTaskResult(const QString& path, TaskResult* result);

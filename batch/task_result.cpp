/*
 * Saves one task's outcome as a JSON object with fixed keys and loads it back. statusText produces
 * the status words that readTaskResult maps back to the enum. Writing goes through QSaveFile, so
 * the file on disk is replaced only when commit succeeds.
 */
#include "batch/task_result.h"

#include "vocabulary/vocabulary.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

// Failed breaks out to the shared return, so a value outside the enum also reads as "failed".
QString statusText(TaskResult::Status status) {
    switch (status) {
    case TaskResult::Status::Done:
        return QStringLiteral("done");
    case TaskResult::Status::Skipped:
        return QStringLiteral("skipped");
    case TaskResult::Status::Failed:
        break;
    }
    return QStringLiteral("failed");
}

int writeTaskResult(const QString& path, const TaskResult& result, QString* error) {
    const QJsonObject object{
        {QStringLiteral("status"), statusText(result.status)},
        {QStringLiteral("records"), result.records},
        {QStringLiteral("input_bytes"), result.inputBytes},
        {QStringLiteral("seconds"), result.seconds},
        {QStringLiteral("error"), result.error},
        {QStringLiteral("finished_ms"), result.finishedMs},
    };
    // QSaveFile writes to a temporary file and renames it on commit. If a write fails, any earlier
    // result file stays whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return kStatusFail;
    }
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return kStatusFail;
    }
    return kStatusOk;
}

// An unknown status text rejects the file and leaves every field of *result as it was.
bool readTaskResult(const QString& path, TaskResult* result) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QString status = object.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("done"))
        result->status = TaskResult::Status::Done;
    else if (status == QLatin1String("skipped"))
        result->status = TaskResult::Status::Skipped;
    else if (status == QLatin1String("failed"))
        result->status = TaskResult::Status::Failed;
    else
        return false;
    // A missing or non-numeric key reads as 0, and a missing error reads as an empty string, so
    // older or partial files still load.
    result->records = object.value(QStringLiteral("records")).toInteger();
    result->inputBytes = object.value(QStringLiteral("input_bytes")).toInteger();
    result->seconds = object.value(QStringLiteral("seconds")).toDouble();
    result->error = object.value(QStringLiteral("error")).toString();
    result->finishedMs = object.value(QStringLiteral("finished_ms")).toInteger();
    return true;
}

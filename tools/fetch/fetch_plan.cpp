/*
 * Turns an interval into fetch steps, one per UTC day and product, and keeps a small record file
 * for each finished step so that later runs can skip it. recordCompletion writes the record
 * atomically after a download. stepComplete reads it back and accepts the step only while every
 * name in it is a plain file present in the data set folder. Both find the record through
 * completionRecordPath.
 */
#include "tools/fetch/fetch_plan.h"

#include "download/csa_query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

// The loop starts at the start's UTC date and keeps each day whose midnight lies before the end.
// Start 02-01T06:00 and end 02-02T06:00 give 02-01 and 02-02; an end of exactly 02-02T00:00 gives
// only 02-01.
QList<FetchStep> planFetch(int spacecraft, const QStringList& products, const QDateTime& start,
                           const QDateTime& end) {
    QList<FetchStep> steps;
    const QDateTime utcEnd = end.toUTC();
    for (QDate day = start.toUTC().date(); QDateTime(day, QTime(0, 0), QTimeZone::utc()) < utcEnd;
         day = day.addDays(1)) {
        for (const QString& product : products)
            steps.append({product, csaDatasetId(product, spacecraft), day});
    }
    return steps;
}

// Output folder "d", data set "X", day 2001-02-01 and CDF give "d/X/.X__20010201.cdf.complete", so
// CDF and CEF records are kept apart.
QString completionRecordPath(const QString& outDir, const FetchStep& step, ArchiveFormat format) {
    return QDir(outDir).filePath(step.datasetId + "/." + step.datasetId + "__" +
                                 step.day.toString("yyyyMMdd") +
                                 (format == ArchiveFormat::Cdf ? ".cdf" : ".cef") + ".complete");
}

bool stepComplete(const QString& outDir, const FetchStep& step, ArchiveFormat format,
                  QStringList* files) {
    QFile record(completionRecordPath(outDir, step, format));
    // A missing or unreadable record means the step is not complete.
    if (!record.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QDir folder(QFileInfo(record.fileName()).path());
    QStringList present;
    // Blank lines are skipped. One missing file makes the whole step incomplete, and so does a
    // record with no names at all.
    for (const QByteArray& line : record.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (name.isEmpty())
            continue;
        // Plain file names only: the record cannot point anywhere else.
        if (name.contains('/') || !QFileInfo(folder, name).isFile())
            return false;
        present << folder.absoluteFilePath(name);
    }
    if (present.isEmpty())
        return false;
    *files = present;
    return true;
}

bool recordCompletion(const QString& outDir, const FetchStep& step, ArchiveFormat format,
                      const QStringList& files) {
    // QSaveFile replaces the record only on commit, so a half-written record never appears. Only
    // the base names are stored, which stepComplete looks up in the record's own folder.
    QSaveFile record(completionRecordPath(outDir, step, format));
    if (!record.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const QString& file : files)
        record.write(QFileInfo(file).fileName().toUtf8() + '\n');
    return record.commit();
}

#pragma once

#include "download/archive_client.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One request of a fetch: one data set, one UTC day.
struct FetchStep {
    QString product;   // the code asked for
    QString datasetId; // what the archive calls it
    QDate day;
};

// Every data set and UTC day that [start, end) touches, day by day, products in the given order
// within a day.
QList<FetchStep> planFetch(int spacecraft, const QStringList& products, const QDateTime& start,
                           const QDateTime& end);

// A completed step leaves a record of its files beside them
// (<out>/<DATASET_ID>/.<DATASET_ID>__<yyyyMMdd>.<cdf|cef>.complete, one file name a line),
// written only after every file is in place; the step counts as done while the record and every
// file it names exist.
QString completionRecordPath(const QString& outDir, const FetchStep& step, ArchiveFormat format);
bool stepComplete(const QString& outDir, const FetchStep& step, ArchiveFormat format,
                  QStringList* files);
bool recordCompletion(const QString& outDir, const FetchStep& step, ArchiveFormat format,
                      const QStringList& files);

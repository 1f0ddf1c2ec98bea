#pragma once

// The Cluster Science Archive's public interface: one GET per product download (a gzip tar
// reply) and TAP queries in ADQL for the inventory (a CSV reply).

#include "download/archive_client.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

inline constexpr const char* kCsaDefaultHost = "csa.esac.esa.int";

// Data set identifier the CSA serves for a data tab code and spacecraft 1..4, as the files
// carry it ("3DXPH" on C1: "C1_CP_TRN_3DXPH_PSD"); a full identifier is taken as it is. Empty
// for an unknown code.
QString csaDatasetId(const QString& code, int spacecraft);

// "2001-02-01T00:00:00Z": the archive's time form in requests.
QString csaTimeText(const QDateTime& time);

QUrl csaProductUrl(const QUrl& base, const QString& datasetId, const QDateTime& start,
                   const QDateTime& end, ArchiveFormat format);
QUrl csaInventoryUrl(const QUrl& base, const QString& datasetId, const QDateTime& start,
                     const QDateTime& end);

// Rows of a TAP CSV reply to the inventory query (start_time, end_time, num_instances, in the
// header's column order). False with *error set when the reply is not that table; a header
// alone is an empty, valid result.
bool parseInventoryCsv(const QByteArray& csv, const QString& datasetId,
                       QList<InventoryInterval>* rows, QString* error);

#pragma once

#include <QString>
#include <QStringList>

// Unpacks the archive zipFile into dir: 100, or -33 (no such file), -34 (not an archive that
// opens), -35 (extraction failed).
int decompress(QString zipFile, QString dir);

// Appends the CEF files of the archive's reply layout below dir
// (dir/CAA_Download_*/C*/*.cef) to list; returns how many were appended.
int extract_files(QString dir, QStringList* list);

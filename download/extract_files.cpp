/*
 * Unpacks a zip reply and lists the CEF files found in the fixed folder layout of the older
 * archive's replies.
 */
#include "extract_files.h"

#include "unzip.h"
#include "vocabulary/status_codes.h"

#include <QDir>
#include <QFileInfo>

int decompress(QString zipFile, QString dir) {
    // Each failure has its own status code: a missing file, an archive that will not open, and an
    // extraction that fails.
    if (!QFileInfo::exists(zipFile))
        return kStatusArchiveMissing;
    UnZip unzip;
    if (unzip.openArchive(zipFile) != UnZip::Ok)
        return kStatusArchiveUnreadable;
    // ExtractPaths keeps the folder structure stored in the archive, and extract_files depends on
    // that structure.
    if (unzip.extractAll(dir, UnZip::ExtractPaths) != UnZip::Ok) {
        unzip.closeArchive();
        return kStatusArchiveExtractFailed;
    }
    return kStatusOk;
}

int extract_files(QString dir, QStringList* list) {
    const QDir root(dir);
    // Sorted by name, and only the first CAA_Download_* folder is searched.
    const QStringList downloads = root.entryList({QStringLiteral("CAA_Download_*")},
                                                 QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (downloads.isEmpty())
        return 0;
    const QString download = downloads.first();
    const QDir downloadDir(root.filePath(download));

    int appended = 0;
    const QStringList datasets = downloadDir.entryList(
        {QStringLiteral("C*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& dataset : datasets) {
        const QDir datasetDir(downloadDir.filePath(dataset));
        const QStringList files =
            datasetDir.entryList({QStringLiteral("*.cef")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            // Paths are built from dir as given, so they are absolute only if dir is.
            list->append(dir + "/" + download + "/" + dataset + "/" + file);
            ++appended;
        }
    }
    return appended;
}

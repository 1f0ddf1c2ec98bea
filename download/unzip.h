#pragma once

#include "download/archive_limits.h"

#include <QDir>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

class UnzipPrivate;

// Reader of PKWARE zip archives: stored and deflated entries, CRC-32 checked, traditional
// PKWARE encryption.
class UnZip {
public:
    enum ErrorCode {
        Ok = 0,
        ZlibInit,
        ZlibError,
        OpenFailed,
        PartiallyCorrupted,
        Corrupted,
        WrongPassword,
        NoOpenArchive,
        FileNotFound,
        ReadFailed,
        WriteFailed,
        SeekFailed,
        CreateDirFailed,
        InvalidDevice,
        InvalidArchive,
        HeaderConsistencyError,
        Skip,
        SkipAll,
        LimitExceeded // past one of the ArchiveLimits: the archive is refused
    };

    enum ExtractionOption {
        ExtractPaths = 1, // keep the entry paths stored in the archive
        SkipPaths = 2     // write every file directly into the target directory
    };

    UnZip();
    ~UnZip();
    UnZip(const UnZip&) = delete;
    UnZip& operator=(const UnZip&) = delete;

    ErrorCode openArchive(const QString& filename);
    ErrorCode openArchive(QIODevice* device);
    void closeArchive();
    bool isOpen() const;

    void setPassword(const QString& password);
    // Bounds on entries, unpacked total and inflate ratio (the defaults unless set).
    void setLimits(const ArchiveLimits& limits);
    // Entries the last extractAll could not extract, as "name: reason".
    QStringList failedEntries() const;
    // The limit the archive went past, when an operation returned LimitExceeded.
    QString limitText() const;

    ErrorCode extractAll(const QString& dirname, int options = ExtractPaths);
    ErrorCode extractAll(const QDir& dir, int options = ExtractPaths);

    QStringList fileList() const;
    int unsupportedEntryCount() const;
    QString archiveComment() const;

    static QString formatError(ErrorCode code);

private:
    std::unique_ptr<UnzipPrivate> d;
};

/*
 * Presents zip reading through a public object that forwards nearly every call to its private
 * UnzipPrivate, which holds the device, the parsed entry map and the limits. A caller opens an
 * archive from a path or from an already built device, may set a password and limits, then calls
 * extractAll, which walks the entry map in name order and asks the private side to write each
 * entry. Per-call results are kept on the private side: failed entries, the text of a broken
 * limit, and the running unpacked total.
 */
#include "unzip.h"

#include "unzip_private.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

// The private state is created once here and lives as long as this object; nothing else allocates
// it.
UnZip::UnZip() : d(std::make_unique<UnzipPrivate>()) {}

UnZip::~UnZip() {
    closeArchive();
}

UnZip::ErrorCode UnZip::openArchive(const QString& filename) {
    closeArchive();
    auto file = std::make_unique<QFile>(filename);
    if (!file->exists())
        return FileNotFound;
    if (!file->open(QIODevice::ReadOnly))
        return OpenFailed;
    // Ownership moves to d only after success, because d->openArchive begins by closing the
    // archive, which would destroy an ownedFile set earlier; on failure the unique_ptr deletes the
    // QFile when this method returns.
    QFile* device = file.get();
    const ErrorCode ec = d->openArchive(device);
    if (ec == Ok)
        d->ownedFile = std::move(file);
    return ec;
}

// The caller keeps ownership of this device: closeArchive only closes a file opened by the path
// overload.
UnZip::ErrorCode UnZip::openArchive(QIODevice* device) {
    return d->openArchive(device);
}

void UnZip::closeArchive() {
    d->closeArchive();
}

bool UnZip::isOpen() const {
    // The private device pointer is cleared by closeArchive and by every failed open, so a failed
    // openArchive leaves this false.
    return d->device != nullptr;
}

void UnZip::setPassword(const QString& password) {
    d->password = password;
}

void UnZip::setLimits(const ArchiveLimits& limits) {
    d->limits = limits;
}

QStringList UnZip::failedEntries() const {
    return d->failedEntries;
}

QString UnZip::limitText() const {
    return d->limitText;
}

UnZip::ErrorCode UnZip::extractAll(const QString& dirname, int options) {
    return extractAll(QDir(dirname), options);
}

UnZip::ErrorCode UnZip::extractAll(const QDir& dir, int options) {
    if (d->device == nullptr)
        return NoOpenArchive;
    // No accepted entries, for example an empty directory or every entry skipped as unsupported,
    // is a success with nothing written.
    if (!d->headers)
        return Ok;

    ErrorCode result = Ok;
    d->failedEntries.clear();
    // Both are reset per call, so the unpacked-bytes limit applies to each extractAll separately.
    d->unpackedTotal = 0;
    for (auto it = d->headers->begin(); it != d->headers->end();) {
        // Once set, encrypted entries stay skipped in later calls too, until openArchive resets
        // the flag.
        if (it->isEncrypted() && d->skipAllEncrypted) {
            ++it;
            continue;
        }
        const ErrorCode ec = d->extractFile(it.key(), it.value(), dir, options);
        // A broken limit ends the whole run at once; files already written by earlier entries stay
        // in the target directory.
        if (ec == LimitExceeded)
            return ec;
        // Skip and SkipAll are not failures, so they are neither recorded nor returned; Ok is the
        // result when only such codes occur.
        if (ec != Ok && ec != Skip && ec != SkipAll)
            d->failedEntries << it.key() + ": " + formatError(ec);
        if (ec == SkipAll)
            d->skipAllEncrypted = true;
        else if (ec != Ok && ec != Skip)
            result = ec;
        // A corrupted entry is dropped from the map, so fileList stops listing it and a later
        // extractAll does not try it again; erase hands back the next iterator.
        if (ec == Corrupted) {
            qDebug() << "Removing corrupted entry" << it.key();
            it = d->headers->erase(it);
        } else {
            ++it;
        }
    }
    return result;
}

QStringList UnZip::fileList() const {
    return d->headers ? d->headers->keys() : QStringList();
}

int UnZip::unsupportedEntryCount() const {
    return d->unsupportedEntryCount;
}

QString UnZip::archiveComment() const {
    return d->comment;
}

// Skip and SkipAll have no text of their own and fall to the default message.
QString UnZip::formatError(ErrorCode code) {
    const char* text = nullptr;
    switch (code) {
    case Ok:
        text = QT_TRANSLATE_NOOP("UnZip", "ZIP operation completed successfully.");
        break;
    case ZlibInit:
        text = QT_TRANSLATE_NOOP("UnZip", "Failed to initialize or load zlib library.");
        break;
    case ZlibError:
        text = QT_TRANSLATE_NOOP("UnZip", "zlib library error.");
        break;
    case OpenFailed:
        text = QT_TRANSLATE_NOOP("UnZip", "Unable to create or open file.");
        break;
    case PartiallyCorrupted:
        text = QT_TRANSLATE_NOOP("UnZip",
                                 "Partially corrupted archive. Some files might be extracted.");
        break;
    case Corrupted:
        text = QT_TRANSLATE_NOOP("UnZip", "Corrupted archive.");
        break;
    case WrongPassword:
        text = QT_TRANSLATE_NOOP("UnZip", "Wrong password.");
        break;
    case NoOpenArchive:
        text = QT_TRANSLATE_NOOP("UnZip", "No archive has been created yet.");
        break;
    case FileNotFound:
        text = QT_TRANSLATE_NOOP("UnZip", "File or directory does not exist.");
        break;
    case ReadFailed:
        text = QT_TRANSLATE_NOOP("UnZip", "File read error.");
        break;
    case WriteFailed:
        text = QT_TRANSLATE_NOOP("UnZip", "File write error.");
        break;
    case SeekFailed:
        text = QT_TRANSLATE_NOOP("UnZip", "File seek error.");
        break;
    case CreateDirFailed:
        text = QT_TRANSLATE_NOOP("UnZip", "Unable to create a directory.");
        break;
    case InvalidDevice:
        text = QT_TRANSLATE_NOOP("UnZip", "Invalid device.");
        break;
    case InvalidArchive:
        text = QT_TRANSLATE_NOOP("UnZip", "Invalid or incompatible zip archive.");
        break;
    case HeaderConsistencyError:
        text = QT_TRANSLATE_NOOP("UnZip", "Inconsistent headers. Archive might be corrupted.");
        break;
    case LimitExceeded:
        text = QT_TRANSLATE_NOOP("UnZip", "The archive exceeds the download limits.");
        break;
    default:
        text = QT_TRANSLATE_NOOP("UnZip", "Unknown error.");
        break;
    }
    // QT_TRANSLATE_NOOP only marks the literals for extraction; the lookup happens here at run
    // time in the "UnZip" context.
    return QCoreApplication::translate("UnZip", text);
}

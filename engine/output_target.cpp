/*
 * Uses stat on the output name and on each input name, and compares device and inode numbers, so
 * the check is made on the files themselves rather than on how their paths are spelled. An output
 * name that cannot be stat'ed passes the check, and an input that cannot be stat'ed is skipped.
 */
#include "engine/output_target.h"

#include "vocabulary/vocabulary.h"

#include <sys/stat.h>

namespace {

bool statFile(const QString& path, struct stat* st) {
    const QByteArray name = path.toLocal8Bit();
    // A name that converts to an empty local byte string, or whose stat fails, counts as absent.
    return !name.isEmpty() && ::stat(name.constData(), st) == 0;
}

} // namespace

int checkOutputTarget(const QString& output, const QStringList& inputs, QString* problem) {
    struct stat target {};
    if (!statFile(output, &target))
        return kStatusOk; // a new file; whether it can be created is found when it is opened
    if (S_ISDIR(target.st_mode)) {
        *problem = QStringLiteral("%1: is a directory").arg(output);
        return kStatusFail;
    }
    if (!S_ISREG(target.st_mode)) {
        *problem = QStringLiteral("%1: is not a regular file (a FIFO, device or socket); "
                                  "the moments file must be a regular file")
                       .arg(output);
        return kStatusFail;
    }
    for (const QString& input : inputs) {
        struct stat source {};
        // Equal device and inode numbers mean the same file, whatever the path or hard link.
        if (statFile(input, &source) && source.st_dev == target.st_dev &&
            source.st_ino == target.st_ino) {
            *problem = QStringLiteral("%1: is the input file %2; the output would replace it")
                           .arg(output, input);
            return kStatusFail;
        }
    }
    return kStatusOk;
}

#pragma once

#include "download/archive_limits.h"

#include <QString>
#include <QStringList>

// Unpacks a tar archive, gzip-compressed or not, into stagingDir through libarchive. Only
// regular files and folders are taken: an absolute name, a ".." component, a link or a device
// entry refuses the whole archive, as do the limits (entries, unpacked total, inflate ratio).
// Returns 100 with the files' paths relative to stagingDir, or -100 with *error set; a truncated
// or corrupt stream is an error. The caller owns stagingDir and removes it on failure, so
// nothing half-written stays behind.
int unpackTar(const QString& archivePath, const QString& stagingDir, const ArchiveLimits& limits,
              QStringList* relativeFiles, QString* error);

// True for an entry name that stays inside the folder it is unpacked into.
bool isContainedEntryName(const QString& name);

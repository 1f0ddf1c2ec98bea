#pragma once

// What the batch planner knows of one archive file: read from its header only, so that a tree of
// multi-gigabyte files is scanned in seconds.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// The roles an archive file can play in a moments run.
enum class FileRole { Unknown, Leea, Heea, Pitch, Potential, Field, Attitude, Unused };

struct ArchiveFile {
    QString path; // absolute
    qint64 bytes = 0;
    QString datasetId;
    int productCode = -1;
    int spacecraft = -100; // 1..4, or -100 for a file of all spacecraft
    FileRole role = FileRole::Unknown;
    qint64 beginMs = 0; // UTC milliseconds since 1970
    qint64 endMs = 0;
    QString version; // the archive's _Vnn file-name suffix; empty when the name has none
    QString problem; // why the header could not be used; empty when it could

    bool isDistribution() const {
        return role == FileRole::Leea || role == FileRole::Heea || role == FileRole::Pitch;
    }
    bool overlaps(qint64 begin, qint64 end) const { return beginMs < end && begin < endMs; }
};

// Opens the file just far enough to read its header: dataset identifier, spacecraft, time span.
ArchiveFile readArchiveHeader(const QString& path);

// Every file ending in .cef or .cdf (any letter case) below the folders, in any layout, sorted by
// path so that a plan does not depend on the order the file system lists them in.
QStringList findArchiveFiles(const QStringList& folders);

// The archive's ISO time text (2001-02-01T12:00:00.000Z, the Z optional) as milliseconds since
// 1970; false when it does not read.
bool isoTextToMillis(const QString& text, qint64* millis);
// The same milliseconds as the archive's ISO text with milliseconds and Z.
QString millisToIsoText(qint64 millis);
// Compact form for file names: 20010201_120000.
QString millisToStamp(qint64 millis);

// Name of a role for messages and the plan: "LEEA", "potential", ...
QString roleName(FileRole role);

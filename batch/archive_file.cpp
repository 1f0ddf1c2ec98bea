/*
 * Reads just the header of each archive file. findArchiveFiles collects the paths, and
 * readArchiveHeader, called once per path, fills an ArchiveFile and maps the dataset's product
 * code to a role. The checks run in order: open, header, role, spacecraft, time span. The first
 * one that fails sets problem and ends the read, so later fields keep their defaults. A file with
 * an empty problem has a usable role, a span whose end is after its begin, and a spacecraft unless
 * it is an attitude file.
 */
#include "batch/archive_file.h"

#include "input/dataset_id.h"
#include "input/read_file.h"
#include "vocabulary/vocabulary.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

namespace {

// Codes come from checkForFileType on the dataset identifier. Both 100 and 101 are potential, and
// any code not listed becomes Unknown.
FileRole roleOfProduct(int code) {
    switch (code) {
    case 0:
        return FileRole::Leea;
    case 1:
        return FileRole::Heea;
    case 20:
        return FileRole::Pitch;
    case 100:
    case 101:
        return FileRole::Potential;
    case 102:
        return FileRole::Field;
    case 104:
        return FileRole::Attitude;
    case 103:
        // The full-resolution field is a product the run driver cannot take from the command
        // line, which names only the spin-resolution field.
        return FileRole::Unused;
    default:
        return FileRole::Unknown;
    }
}

// The archive names every file <DATASET_ID>__<start>_<end>_V<version>.<ending>.
QString versionOfName(const QString& fileName) {
    // The digits stay text, so leading zeros survive: a name ending _V03.cef gives 03, and a name
    // without the suffix gives an empty version.
    static const QRegularExpression pattern(QStringLiteral("_[Vv](\\d+)\\.[A-Za-z]+$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

// The trailing Z is cut and the parsed wall-clock time is declared UTC, so the result does not
// depend on the machine's zone. On false, *millis is left as it was.
bool isoTextToMillis(const QString& text, qint64* millis) {
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('Z')))
        t.chop(1);
    QDateTime time = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!time.isValid())
        return false;
    time.setTimeZone(QTimeZone::utc());
    *millis = time.toMSecsSinceEpoch();
    return true;
}

// Example: 981028800000 gives 2001-02-01T12:00:00.000Z, which isoTextToMillis reads back to the
// same number.
QString millisToIsoText(qint64 millis) {
    return QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc())
               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QLatin1Char('Z');
}

// Milliseconds are dropped: 981028800500 also gives 20010201_120000.
QString millisToStamp(qint64 millis) {
    return QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc())
        .toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString roleName(FileRole role) {
    switch (role) {
    case FileRole::Leea:
        return QStringLiteral("LEEA");
    case FileRole::Heea:
        return QStringLiteral("HEEA");
    case FileRole::Pitch:
        return QStringLiteral("pitch-angle");
    case FileRole::Potential:
        return QStringLiteral("potential");
    case FileRole::Field:
        return QStringLiteral("field");
    case FileRole::Attitude:
        return QStringLiteral("attitude");
    case FileRole::Unused:
        return QStringLiteral("unused product");
    case FileRole::Unknown:
        break;
    }
    // Unknown breaks out of the switch, so this one return also covers any value outside the enum.
    return QStringLiteral("unknown");
}

ArchiveFile readArchiveHeader(const QString& path) {
    // Path, size and version are filled before the file is opened, so even a file that fails
    // carries them into the plan's left-out list.
    ArchiveFile file;
    const QFileInfo info(path);
    file.path = info.absoluteFilePath();
    file.bytes = info.size();
    file.version = versionOfName(info.fileName());

    ReadFile reader;
    if (reader.open(file.path) != kStatusOk) {
        const QString why = reader.readProblem();
        file.problem = why.isEmpty() ? QStringLiteral("cannot be opened as an archive file") : why;
        return file;
    }
    if (reader.readHeader() != kStatusOk) {
        const QString why = reader.readProblem();
        file.problem = why.isEmpty() ? QStringLiteral("its header cannot be read") : why;
        return file;
    }
    file.datasetId = reader.getDATASET_ID().trimmed();
    // A blank DATASET_ID falls back to LOGICAL_SOURCE.
    if (file.datasetId.isEmpty())
        file.datasetId = reader.getLOGICAL_SOURCE().trimmed();
    file.productCode = checkForFileType(file.datasetId);
    file.spacecraft = returnSpacecraftNumber(file.datasetId);
    file.role = roleOfProduct(file.productCode);
    if (file.role == FileRole::Unknown) {
        file.problem = file.datasetId.isEmpty()
                           ? QStringLiteral("no dataset identifier in its header")
                           : QStringLiteral("dataset %1 is not an input of the moments run")
                                 .arg(file.datasetId);
        return file;
    }
    if (file.role == FileRole::Unused) {
        file.problem = QStringLiteral("dataset %1 is not taken by the moments run (only the "
                                      "spin-resolution field is)")
                           .arg(file.datasetId);
        return file;
    }
    // -100 is the all-spacecraft value, and only an attitude file may have it.
    if (file.spacecraft == -100 && file.role != FileRole::Attitude) {
        file.problem = QStringLiteral("dataset %1 names no spacecraft").arg(file.datasetId);
        return file;
    }
    // Both ends must read and the end must lie after the begin, so a zero-length span is refused.
    // The role is already set when this fails.
    if (!isoTextToMillis(reader.getTimeBegin(), &file.beginMs) ||
        !isoTextToMillis(reader.getTimeEnd(), &file.endMs) || file.endMs <= file.beginMs) {
        file.problem = QStringLiteral("no usable time span in its header (%1 to %2)")
                           .arg(reader.getTimeBegin(), reader.getTimeEnd());
    }
    return file;
}

QStringList findArchiveFiles(const QStringList& folders) {
    QStringList found;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.cef"), QStringLiteral("*.cdf")},
                        QDir::Files | QDir::Readable | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext())
            found << QFileInfo(it.next()).absoluteFilePath();
    }
    // Sorting before removeDuplicates brings together a path found twice, for example through a
    // folder listed twice or one folder inside another.
    std::sort(found.begin(), found.end());
    found.removeDuplicates();
    return found;
}

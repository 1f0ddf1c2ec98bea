#pragma once

// Runs the command line in-process with a stand-in for the run driver, and writes the small
// archive files whose dataset identifiers the command line recognises.

#include "app/cli/command_line.h"

#include <QString>
#include <QStringList>
#include <map>

namespace toran::test {

struct CliOutcome {
    int exitCode = -1;
    QString out, err;
    bool driverCalled = false;
    RunRequest request; // as it reached the driver
};

// Runs `toranmoments ARGS...`; the stand-in driver answers driverStatus.
CliOutcome runCli(const QStringList& args, int driverStatus = 100,
                  const FileTypeFunction& fileType = {});

// Writes the header of a CEF file carrying a dataset identifier (no records) and returns its path.
QString writeArchiveHeader(const QString& dir, const QString& fileName, const QString& datasetId);

// Files of every kind a command line may name, generated into one folder.
struct ArchiveFiles {
    explicit ArchiveFiles(const QString& dir);
    QString leea, heea, heea2, pitch, potential, potentialL2, fgmSpin, fgmFull, aux, aux2;
    // Product code of each file, as its dataset identifier gives it.
    std::map<QString, int> types;
    FileTypeFunction typeTable() const;
};

// Whether the archive's content check recognises a generated distribution file (it needs the CEF
// reader).
bool archiveTypingWorks(const ArchiveFiles& files);

// Writes a text file and returns its path.
QString writeTextFile(const QString& dir, const QString& fileName, const QByteArray& content);

} // namespace toran::test

#pragma once

// The inspect command: a look into an archive file (CEF or CDF) through the program's own
// reading interface.

#include <QString>
#include <QStringList>

class QTextStream;

struct InspectOptions {
    QString fileName;
    bool countOnly = false;  // --count
    bool allRecords = false; // --all
    long long records = 0;   // --records N
    QString variable;        // --var NAME
    bool help = false;       // -h, --help
    bool version = false;    // --version
};

// Reads the command's arguments (without the program name). False, with the reason in `error`,
// for arguments that make no command.
bool parseInspectArguments(const QStringList& arguments, InspectOptions& options, QString& error);

// Runs the command; writes the listing (or the help, or the version) to `out` and problems to
// `err`. Returns the exit code: 0, or 1 for bad arguments or a file that cannot be read.
int runInspect(const QStringList& arguments, QTextStream& out, QTextStream& err);

// How to call the command (one line), and the text of --help.
QString inspectUsage();
QString inspectHelp();

#pragma once

// The one-shot command-line run: options and data files (recognised by content) or a settings
// file, one call of the run driver, the outcome on standard error and an exit code.

#include "app/cli/command_line_plotter.h"
#include "app/cli/run_arguments.h"
#include "engine/run_request.h"

#include <QTextStream>
#include <functional>

// Performs one moments run; returns its status (100 on success) and the number of records written.
using RunFunction = std::function<int(const RunRequest& request, int* numRecords)>;
// The same, also saying what a failed run found beyond its status code (the file and the
// reason), which the error line adds to the status message.
using DetailedRunFunction =
    std::function<int(const RunRequest& request, int* numRecords, QString* problem)>;

// Whether the arguments ask for the window: none, or a single one naming a settings file
// (containing ".xml") or a process serial number given by the desktop ("-psn...").
bool startsWindow(int argc, const char* const* argv);

// Runs the command line given by argc/argv (argv[0] the program) and returns the exit code: 0
// after a successful run, 1 after any error, which is reported as one "ERROR: ..." line on err.
// "-h" or "--help" anywhere, or "--version" as the only argument, print to out and return 0. The
// data files are typed with fileType (the archive's content check unless a test supplies another).
// The images that the plot options ask for (plot_options.h) are drawn by plotter after a successful
// run; a drawing that fails is reported like a failed run (the moments file stays). Without a
// plotter the plot options are refused.
int runCommandLine(int argc, const char* const* argv, QTextStream& out, QTextStream& err,
                   const RunFunction& runner, const FileTypeFunction& fileType = {},
                   CommandLinePlotter* plotter = nullptr);
int runCommandLine(int argc, const char* const* argv, QTextStream& out, QTextStream& err,
                   const DetailedRunFunction& runner, const FileTypeFunction& fileType = {},
                   CommandLinePlotter* plotter = nullptr);

// The text that "--help" prints.
QString usageText();

#pragma once

#include "tools/fetch/fetch_options.h"

#include <QStringList>
#include <QTextStream>

// The toranmoments-fetch command: parses the arguments (without the program name), fetches or
// lists, and returns the exit code (0 when nothing is missing, 1 otherwise). Needs a running
// QCoreApplication; waits on a local event loop.
int runFetch(const QStringList& arguments, QTextStream& out, QTextStream& err);

// The same for options already read. progressOnTerminal draws the progress bar on err.
int fetchWithOptions(const FetchOptions& options, QTextStream& out, QTextStream& err,
                     bool progressOnTerminal);

#pragma once

// The moments run of the command line: the run driver, and a progress bar on standard error while
// it walks the spins when standard error is a terminal.

#include "engine/run_request.h"

#include <QString>

// Runs `request` as the command line's run function does; the bar is drawn only for a run that is
// not the window's (guiOnOff false) and on a terminal.
int runMomentsFromCommandLine(const RunRequest& request, int* numRecords, QString* problem);

/*
 * Runs one request through ToranMoments and returns its status, record count and problem text.
 * Only for a non-window run on a terminal, a progress bar on stderr follows the driver's progress
 * signal and is finished when the spins end.
 */
#include "app/cli/command_line_run.h"

#include "app/cli/terminal_progress.h"
#include "engine/toran_moments.h"

#include <cstdio>
#include <memory>

int runMomentsFromCommandLine(const RunRequest& request, int* numRecords, QString* problem) {
    ToranMoments moments;
    std::unique_ptr<TerminalProgress> bar;
    if (!request.guiOnOff && TerminalProgress::isTerminal(stderr)) {
        bar = std::make_unique<TerminalProgress>(stderr);
        QObject::connect(&moments, &ToranMoments::progress,
                         [bar = bar.get()](int percent) { bar->update(percent); });
        // The bar's line is cleared before the driver prints its closing lines.
        QObject::connect(&moments, &ToranMoments::spinsEnded, [bar = bar.get()] { bar->finish(); });
    }
    const int status = moments.run(request, numRecords);
    *problem = moments.problem();
    return status;
}

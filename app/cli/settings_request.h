#pragma once

// What a run from a settings file takes from it.

#include "app/cli/toranmoments_parser.h"
#include "engine/run_request.h"

// Replaces the run's inputs, setup, offsets, filters, restricted integration, output selection
// and output name and format by those of a settings file. A value the file lacks counts as not
// given: offsets 0, restricted integration off, the setup the command line's default. A setup
// text that is not known is -100 in the request. The file's potential-correction switch and its
// download values play no part: an input is used exactly when the file names it.
void applySettingsToRequest(const ToranmomentsParser& settings, RunRequest& request);

// Output name of a settings file: "dir/file" with a directory, else the file name, else
// "moments.cef" ("moments.cdf" for a CDF run).
QString settingsOutputName(const QString& outputDir, const QString& outputFile,
                           MomentsFormat format = MomentsFormat::Cef);

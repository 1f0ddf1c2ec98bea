#pragma once

// The command line of toranmoments-synth, as a library function so tests can run it in-process.

#include "tools/synth/synth_config.h"

#include <QString>
#include <QStringList>

namespace synth {

enum class CliAction { Write, Help, Version, Error };

// Reads the arguments (without the program name) into `config` and `outDir`. On Error, `error`
// holds a one-line reason.
CliAction parseSynthArguments(const QStringList& args, SynthConfig* config, QString* outDir,
                              QString* error);
QString synthUsage();

// Runs the program: 0 on success, 1 for bad arguments or a failed write (the message goes to
// the standard error stream as "ERROR: ...").
int synthMain(int argc, char** argv);

} // namespace synth

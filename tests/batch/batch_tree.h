#pragma once

// Generated archive trees for the batch tests: days of one or two spacecraft written by the
// synthetic-data generator, and the programs of the build that the tests run.

#include "tools/synth/synth_config.h"
#include "tools/synth/synth_run.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace batchtest {

// Milliseconds since 1970 of midnight UTC of 2001-02-<day>.
qint64 februaryDay(int day);

// Writes `spins` spins of a spacecraft from midnight of 2001-02-<day> into `folder`; fails the
// current test on error.
synth::SynthOutputs writeDay(const QString& folder, int spacecraft, int day, int spins,
                             std::vector<synth::Product> products = {},
                             synth::OutputFormat format = synth::OutputFormat::Cef);

// A second version of an archive file beside it: the same data under the name _V02.
QString writeSecondVersion(const QString& path);

QString momentsProgram();
QString batchProgram();

// Runs the batch program (as a process) and returns its exit code; its standard output and error
// go to *output when given.
int runBatch(const QStringList& arguments, QString* output = nullptr,
             const QStringList& environment = {});

// The moments program run directly on files, as one would without the batch program.
int runMoments(const QStringList& arguments);

// A moments file's lines without the ones that say when it was made.
QStringList linesWithoutGenerationDate(const QString& path);

// Every file below a folder, as paths relative to it, sorted.
QStringList filesBelow(const QString& folder);

} // namespace batchtest

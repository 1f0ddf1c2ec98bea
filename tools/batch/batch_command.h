#pragma once

#include <QStringList>
#include <QTextStream>

// The toranmoments-batch command line (arguments without the program name): plan, run, task or
// slurm. Returns the exit code: 0 when everything asked for was done, 1 otherwise. Needs a
// QCoreApplication (the moments program is looked for beside the running one).
int runBatchCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

QString batchUsageText();

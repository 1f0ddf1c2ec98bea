#pragma once

// Runs a built program as a user would, and keeps what it printed and how it ended.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace toran::test {

struct ProgramRun {
    bool finished = false; // ended by itself, not killed or crashed
    int exitCode = -1;     // -1 unless it finished
    QString out, err;
};

// An empty environment keeps this process's own; a program that outlives `timeoutMs` is killed.
ProgramRun runProgram(const QString& program, const QStringList& args, const QString& workDir,
                      const QProcessEnvironment& environment = {}, int timeoutMs = 60000);

} // namespace toran::test

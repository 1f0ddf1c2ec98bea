/*
 * Runs a program with the given arguments in a working folder, waits up to timeoutMs, and returns
 * its standard output and error with the exit code.
 */
#include "support/program_run.h"

#include <QProcess>

namespace toran::test {

ProgramRun runProgram(const QString& program, const QStringList& args, const QString& workDir,
                      const QProcessEnvironment& environment, int timeoutMs) {
    QProcess process;
    // An empty environment leaves the child with the one it inherits.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(workDir);
    process.start();
    ProgramRun run;
    // On timeout the process is killed and reaped, and the run is returned untouched, with no
    // output.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    // A crash counts as not finished, and the exit code is set only after a normal exit.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    if (run.finished)
        run.exitCode = process.exitCode();
    return run;
}

} // namespace toran::test

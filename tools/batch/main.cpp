// toranmoments-batch: moments of a whole tree of archive files, on this machine or on Slurm.

#include "tools/batch/batch_command.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = runBatchCommand(arguments, out, err);
    out.flush();
    err.flush();
    return code;
}

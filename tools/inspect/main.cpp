// toranmoments-inspect: lists what the program reads from an archive file.

#include "inspect_command.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = runInspect(arguments, out, err);
    out.flush();
    err.flush();
    return code;
}

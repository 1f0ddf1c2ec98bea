#pragma once

// The entry of a command-line tool: a Qt application without a display, the arguments after the
// program's name, the standard streams, and the command's exit code.

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

using ToolCommand = int (*)(const QStringList& arguments, QTextStream& out, QTextStream& err);

inline int runToolMain(int argc, char** argv, ToolCommand command) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = command(arguments, out, err);
    out.flush();
    err.flush();
    return code;
}

// toranmoments-fetch: fetches the inputs of toranmoments from the Cluster Science Archive.

#include "tools/fetch/fetch_run.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = runFetch(arguments, out, err);
    out.flush();
    err.flush();
    return code;
}

#include "app/cli/entry.h"

#include "app/cli/application_identity.h"
#include "app/cli/command_line.h"
#include "app/cli/command_line_run.h"
#include "app/cli/plot_options.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

int windowNotInBuild() {
    QTextStream err(stderr);
    err << "toranmoments: the window is not available in this build; see --help\n";
    return 1;
}

} // namespace

int qMain(int argc, char** argv) {
    return qMain(argc, argv, nullptr);
}

int qMain(int argc, char** argv, CommandLinePlotter* plotter, WindowStarter startWindow) {
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(kOrganizationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kApplicationVersion));

    if (startsWindow(argc, argv))
        return startWindow != nullptr ? startWindow(argc, argv) : windowNotInBuild();

    // A command-line run needs no window system: the core application object is enough, unless
    // the run draws images, for which the plotter makes its own. The application object gets its
    // own copy of the arguments, since it may take out those it knows.
    std::vector<char*> applicationArgv(argv, argv + argc);
    applicationArgv.push_back(nullptr);
    int applicationArgc = argc;
    const std::unique_ptr<QCoreApplication> application =
        plotter != nullptr && asksForPlot(argc, argv)
            ? plotter->createApplication(applicationArgc, applicationArgv.data())
            : std::make_unique<QCoreApplication>(applicationArgc, applicationArgv.data());
    QTextStream out(stdout);
    QTextStream err(stderr);
    const DetailedRunFunction runDriver = runMomentsFromCommandLine;
    return runCommandLine(argc, argv, out, err, runDriver, {}, plotter);
}

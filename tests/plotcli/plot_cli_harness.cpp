/*
 * Runs the command line inside the test process. runCli builds an argv of the program name plus
 * the given words, switches the working folder, and passes runCommandLine a driver lambda,
 * typeByName and the RecordingPlotter. The driver stores the RunRequest in the Outcome, writes one
 * line under the requested file name and answers driverStatus. The plotter stores each drawing
 * request and answers its set status. Both text streams collect into the Outcome's strings, and
 * the earlier working folder is set back before returning.
 */
#include "plot_cli_harness.h"

#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace plotcli {

// Calling this fails the current test and returns null, so any path in runCommandLine that tries
// to build the application shows up as a failure.
std::unique_ptr<QCoreApplication> RecordingPlotter::createApplication(int&, char**) {
    ADD_FAILURE() << "the command line itself never creates the application object";
    return nullptr;
}

int RecordingPlotter::drawMomentsPlot(const QString& momentsFile, const sPML& selection,
                                      const QString& pngPath, QString* error) {
    // momentsFileExisted is read at call time, so it shows whether the driver's file was already
    // on disk when the plot was asked for.
    moments = MomentsCall{momentsFile, pngPath, selection, QFileInfo::exists(momentsFile)};
    // Anything other than 100 counts as failure; error is written without a null check, so callers
    // must pass a valid pointer.
    if (momentsStatus != 100)
        *error = QStringLiteral("the moments plot failed");
    return momentsStatus;
}

int RecordingPlotter::drawSpectrogram(const SpectrogramRequest& request, QString* error) {
    spectrogram = request;
    if (spectrogramStatus != 100)
        *error = QStringLiteral("the spectrogram failed");
    return spectrogramStatus;
}

// The whole name must match exactly, with case: "LEEA.cef" or "data/leea.cef" both give -1.
int typeByName(const char* fileName) {
    const struct {
        const char* name;
        int type;
    } table[] = {{"leea.cef", 0},  {"heea.cef", 1},  {"pitch.cef", 20},
                 {"efw.cef", 100}, {"fgm.cef", 102}, {"aux.cef", 104}};
    for (const auto& entry : table)
        if (std::strcmp(entry.name, fileName) == 0)
            return entry.type;
    return -1;
}

Outcome runCli(const QStringList& args, RecordingPlotter* plotter, int driverStatus,
               const QString& dir) {
    // storage owns the bytes, so the argv pointers stay valid for the whole call; argc counts
    // storage, leaving out the null that ends argv.
    std::vector<QByteArray> storage{QByteArrayLiteral("toranmoments")};
    for (const QString& arg : args)
        storage.push_back(arg.toLocal8Bit());
    std::vector<const char*> argv;
    for (const QByteArray& arg : storage)
        argv.push_back(arg.constData());
    argv.push_back(nullptr);

    // With an empty dir, relative output names such as the default moments file land in the shared
    // plotcli scratch folder.
    const QString folder = dir.isEmpty() ? toran::test::scratchDir(QStringLiteral("plotcli")) : dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);

    Outcome outcome;
    QTextStream out(&outcome.out);
    QTextStream err(&outcome.err);
    const RunFunction driver = [&](const RunRequest& request, int* numRecords) {
        outcome.request = request;
        QFile output(request.fileName);
        if (output.open(QIODevice::WriteOnly))
            output.write("moments\n");
        *numRecords = driverStatus == 100 ? 1 : 0;
        return driverStatus;
    };
    outcome.exitCode = runCommandLine(static_cast<int>(storage.size()), argv.data(), out, err,
                                      driver, typeByName, plotter);
    // The streams buffer their text, so they are flushed before the Outcome strings are copied
    // out.
    out.flush();
    err.flush();
    QDir::setCurrent(previous);
    return outcome;
}

} // namespace plotcli

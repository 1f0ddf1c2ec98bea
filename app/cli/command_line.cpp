#include "app/cli/command_line.h"

#include "app/cli/application_identity.h"
#include "app/cli/moment_catalogue.h"
#include "app/cli/plot_options.h"
#include "app/cli/run_arguments.h"
#include "app/cli/settings_request.h"
#include "app/cli/toranmoments_parser.h"
#include "input/read_file.h"
#include "vocabulary/vocabulary.h"

#include <QFile>
#include <cstring>
#include <vector>

namespace {

const char* argumentAt(int argc, const char* const* argv, int i) {
    if (argv == nullptr || i < 0 || i >= argc || argv[i] == nullptr)
        return "";
    return argv[i];
}

bool same(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

int fail(QTextStream& err, const QString& message) {
    err << "ERROR: " << message << '\n';
    err.flush();
    return 1;
}

// What a command line without a settings file writes and passes on for plotting.
void setCommandLineDefaults(RunRequest& request) {
    request.WML = sWML();
    request.WML.n = request.WML.v = request.WML.t = true;
    request.WML.vpara = request.WML.vperp = true;
    request.PML = sPML();
    request.PML.n = request.PML.v = request.PML.t = true;
    request.fileName = QStringLiteral("moments.cef");
    request.guiOnOff = false;
}

bool needsAuxAttitude(int coordinateSystem) {
    return coordinateSystem == kCoordGSE || coordinateSystem == kCoordSR2 ||
           coordinateSystem == kCoordISR2;
}

} // namespace

bool startsWindow(int argc, const char* const* argv) {
    if (argc <= 1)
        return true;
    if (argc != 2)
        return false;
    const char* only = argumentAt(argc, argv, 1);
    return std::strstr(only, ".xml") != nullptr || std::strstr(only, "-psn") != nullptr;
}

namespace {

// The images asked for, drawn after a successful run; the moments file stays whatever happens.
int drawPlots(const RunRequest& request, const PlotOptions& plots, CommandLinePlotter& plotter,
              QTextStream& err) {
    QString message;
    if (plots.wantsMomentsPlot() &&
        plotter.drawMomentsPlot(request.fileName, plots.selection, plots.momentsPng, &message) !=
            kStatusOk)
        return fail(err, message);
    if (plots.wantsSpectrogram()) {
        SpectrogramRequest spectro = plots.spectro;
        spectro.fileToran1 = request.useToran1 ? request.fileToran1 : QString();
        spectro.fileToran2 = request.useToran2 ? request.fileToran2 : QString();
        spectro.filePotential = request.usePotential ? request.filePotential : QString();
        spectro.potentialOffset1 = request.potentialOffset1;
        if (plotter.drawSpectrogram(spectro, &message) != kStatusOk)
            return fail(err, message);
    }
    return 0;
}

// Switches on, in the moments file, every panel the moments plot is asked to show (the default
// panels included, so that --moments never leaves the plot without its data).
void addWrittenMoments(sWML& WML, const sPML& plotted) {
    for (const MomentEntry& moment : kMomentCatalogue)
        WML.*(moment.write) = WML.*(moment.write) || plotted.*(moment.plot);
}

// Warnings about what a run will not do although the command line seems to ask for it.
void warnAboutUnusedSettings(const RunArguments& arguments, const RunRequest& request,
                             QTextStream& err) {
    if ((arguments.offset1 || arguments.offset2) && !request.usePotential) {
        err << "WARNING: -off1/-off2 given without a spacecraft-potential file: no potential "
               "correction is applied\n";
        err.flush();
    }
    // The field file is read in GSE; in the frames that stay on the spacecraft the field is not
    // brought into the moments' frame, so its parallel and perpendicular parts stay fill.
    const bool spacecraftFrame =
        request.coordinateSystem == kCoordSensor || request.coordinateSystem == kCoordSpacecraft;
    bool fieldAlignedWritten = false;
    for (const MomentEntry& moment : kMomentCatalogue)
        fieldAlignedWritten =
            fieldAlignedWritten || (moment.fieldAligned && request.WML.*(moment.write));
    if (request.useMagField && spacecraftFrame && fieldAlignedWritten) {
        err << "WARNING: the parallel and perpendicular moments are written as fill in the "
               "sensor and spacecraft frames; choose GSE, GSM, SR2, ISR2 or BFA (-c) with the "
               "AUX file to have them\n";
        err.flush();
    }
}

// A request from a settings file, with the command line's options over it.
int requestFromSettings(const RunArguments& arguments, RunRequest& request, QTextStream& err) {
    if (!arguments.distribution.isEmpty() || !arguments.potential.isEmpty() ||
        !arguments.magField.isEmpty() || !arguments.aux.isEmpty())
        return fail(err, QStringLiteral("-run takes the data files from the settings file; "
                                        "name none on the command line"));
    QFile settingsFile(arguments.settingsFile);
    // Named, with the system's reason: a mistyped path is the usual cause.
    if (!settingsFile.open(QIODevice::ReadOnly))
        return fail(err, QStringLiteral("%1: %2: %3")
                             .arg(statusMessage(kStatusCannotOpen), arguments.settingsFile,
                                  settingsFile.errorString()));
    ToranmomentsParser settings;
    // A file that breaks off would run with defaults for all that follows the break (the
    // output name among them), so only a completely read file is run.
    if (!settings.parse(&settingsFile))
        return fail(err, QStringLiteral("the settings file %1 is not well formed: %2")
                             .arg(arguments.settingsFile, settings.errorString()));
    applySettingsToRequest(settings, request);
    // Run with a setup it does not know, every spin would be written as fill; -s and -c given
    // beside the file replace its texts.
    if (!arguments.sensorCombination && request.sensorCombination == kStatusFail)
        return fail(
            err, QStringLiteral("the settings file %1: %2")
                     .arg(arguments.settingsFile, invalidCombinationMessage(settings.setupSensor)));
    if (!arguments.coordinateSystem && request.coordinateSystem == kStatusFail)
        return fail(
            err, QStringLiteral("the settings file %1: %2")
                     .arg(arguments.settingsFile, invalidCoordinateMessage(settings.setupCoord)));
    return 0;
}

// A request from the data files and options of the command line.
int requestFromArguments(const RunArguments& arguments, RunRequest& request, QTextStream& err) {
    if (arguments.distributionFiles < 1 || arguments.distributionFiles > 2)
        return fail(err, QStringLiteral("must specify either 1 or 2 TORAN data files"));
    request.fileToran1 = arguments.distribution.value(0);
    request.fileToran2 = arguments.distribution.value(1);
    request.useToran1 = true;
    request.useToran2 = arguments.distributionFiles == 2;
    request.usePotential = !arguments.potential.isEmpty();
    request.filePotential = arguments.potential;
    request.useMagField = !arguments.magField.isEmpty();
    request.fileMagField = arguments.magField;
    request.useAuxGSE = !arguments.aux.isEmpty();
    request.fileAuxGSE = arguments.aux;
    return 0;
}

// The command line without its plot options, which have been taken out into `plots`.
int runArguments(int argc, const char* const* argv, QTextStream& err,
                 const DetailedRunFunction& runner, const FileTypeFunction& fileType,
                 const PlotOptions& plots, CommandLinePlotter* plotter) {
    const FileTypeFunction typeOf =
        fileType ? fileType : [](const char* name) { return quickCheckFileType(name); };

    RunArguments arguments;
    QString message;
    if (parseRunArguments(argc, argv, typeOf, &arguments, &message) != kStatusOk)
        return fail(err, message);

    RunRequest request;
    setCommandLineDefaults(request);
    const bool runFromXML = !arguments.settingsFile.isEmpty();
    const int built = runFromXML ? requestFromSettings(arguments, request, err)
                                 : requestFromArguments(arguments, request, err);
    if (built != 0)
        return built;
    applyRunOptions(arguments, &request);
    if ((arguments.energyExact || arguments.energyScpCorrected) &&
        request.energyRestrictStatus != 1)
        return fail(err, QStringLiteral("--energy-exact and --energy-scp-corrected refine "
                                        "--energy LOW,HIGH, which is not given"));
    // ISO texts of one form compare as the times they stand for.
    if (arguments.from && arguments.to && !(*arguments.from < *arguments.to))
        return fail(
            err,
            QStringLiteral("--from %1 is not before --to %2").arg(*arguments.from, *arguments.to));
    if (!runFromXML && needsAuxAttitude(request.coordinateSystem) && !request.useAuxGSE)
        return fail(err, QStringLiteral("must specify a file containing GSE spin-axis angles"));

    // A pitch-angle product holds both sensors on the field-aligned grid: it is integrated
    // sector by sector in the field-aligned frame, whatever was asked.
    if (arguments.twoSensorData) {
        request.coordinateSystem = kCoordBFA;
        request.sensorCombination = kCombOverlap2Sec;
    }

    // Masking or correcting the energies needs the potential that the run reads.
    if (plots.wantsSpectrogram() && plots.spectro.energy != 0 && !request.usePotential)
        return fail(err, QStringLiteral("--spectrogram-energy needs a spacecraft-potential file"));
    if (plots.wantsMomentsPlot())
        addWrittenMoments(request.WML, plots.selection);
    warnAboutUnusedSettings(arguments, request, err);

    if (!runner)
        return fail(err, statusMessage(kStatusFail));
    int numRecords = 0;
    QString problem;
    const int status = runner(request, &numRecords, &problem);
    if (status != kStatusOk)
        return fail(err, problem.isEmpty()
                             ? statusMessage(status)
                             : statusMessage(status) + QStringLiteral(": ") + problem);
    if (plots.any())
        return drawPlots(request, plots, *plotter, err);
    return 0;
}

} // namespace

int runCommandLine(int argc, const char* const* argv, QTextStream& out, QTextStream& err,
                   const RunFunction& runner, const FileTypeFunction& fileType,
                   CommandLinePlotter* plotter) {
    DetailedRunFunction detailed;
    if (runner)
        detailed = [runner](const RunRequest& request, int* numRecords, QString*) {
            return runner(request, numRecords);
        };
    return runCommandLine(argc, argv, out, err, detailed, fileType, plotter);
}

int runCommandLine(int argc, const char* const* argv, QTextStream& out, QTextStream& err,
                   const DetailedRunFunction& runner, const FileTypeFunction& fileType,
                   CommandLinePlotter* plotter) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argumentAt(argc, argv, i);
        if (same(argument, "-h") || same(argument, "--help")) {
            out << usageText();
            out.flush();
            return 0;
        }
    }
    if (argc == 2 && same(argumentAt(argc, argv, 1), "--version")) {
        out << kApplicationVersion << '\n';
        out.flush();
        return 0;
    }

    PlotOptions plots;
    std::vector<const char*> arguments;
    QString message;
    if (takePlotOptions(argc, argv, &plots, &arguments, &message) != kStatusOk)
        return fail(err, message);
    if (plots.any() && plotter == nullptr)
        return fail(err, QStringLiteral("this program cannot draw plots"));
    arguments.push_back(nullptr);
    return runArguments(static_cast<int>(arguments.size()) - 1, arguments.data(), err, runner,
                        fileType, plots, plotter);
}

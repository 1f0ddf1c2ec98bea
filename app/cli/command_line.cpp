#include "app/cli/command_line.h"

#include "app/cli/application_identity.h"
#include "app/cli/leading_number.h"
#include "app/cli/moment_catalogue.h"
#include "app/cli/plot_options.h"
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

// Switches on, in the moments file, what the moments plot is asked to show.
void addWrittenMoments(sWML& WML, const sWML& plotted) {
    for (const MomentEntry& moment : kMomentCatalogue)
        WML.*(moment.write) = WML.*(moment.write) || plotted.*(moment.write);
}

// The command line without its plot options, which have been taken out into `plots`.
int runArguments(int argc, const char* const* argv, QTextStream& err,
                 const DetailedRunFunction& runner, const FileTypeFunction& fileType,
                 const PlotOptions& plots, CommandLinePlotter* plotter) {
    const FileTypeFunction typeOf =
        fileType ? fileType : [](const char* name) { return quickCheckFileType(name); };

    RunRequest request;
    setCommandLineDefaults(request);
    const bool runFromXML = argc == 3 && same(argumentAt(argc, argv, 1), "-run") &&
                            std::strstr(argumentAt(argc, argv, 2), ".xml") != nullptr;
    int distributionFiles = 0;
    bool twoSensorData = false;
    bool userSpecifiedOutFile = false;

    // Every argument passes every test: a value of an option is also looked at as a file.
    for (int i = 1; i < argc; ++i) {
        const char* argument = argumentAt(argc, argv, i);
        const bool hasValue = i + 1 < argc;
        const char* value = argumentAt(argc, argv, i + 1);
        const QString name = QString::fromLocal8Bit(argument);
        const int type = typeOf(argument);

        if (type == kProductLEEA || type == kProductHEEA || type == kProductTwoSensor) {
            if (distributionFiles == 0)
                request.fileToran1 = name;
            else if (distributionFiles == 1)
                request.fileToran2 = name;
            ++distributionFiles;
            if (type == kProductTwoSensor)
                twoSensorData = true;
        }
        if (same(argument, "-s") && hasValue) {
            const int code = getSensorCombination(value);
            if (code == kStatusFail)
                return fail(err, QStringLiteral("invalid sensor combination"));
            request.sensorCombination = code;
        }
        if (same(argument, "-c") && hasValue) {
            const int code = getCoordinateSystem(value);
            if (code == kStatusFail)
                return fail(err, QStringLiteral("invalid coordinate system"));
            request.coordinateSystem = code;
        }
        if (same(argument, "-off1") && hasValue)
            request.potentialOffset1 = leadingDouble(std::string_view(value));
        if (same(argument, "-off2") && hasValue) {
            request.potentialOffset2 = leadingDouble(std::string_view(value));
            if (i + 2 < argc) {
                const char* units = argumentAt(argc, argv, i + 2);
                if (same(units, "bins"))
                    request.potentialOffset2units = 0;
                else if (same(units, "eV"))
                    request.potentialOffset2units = 1;
            }
        }
        if (same(argument, "-o") && hasValue) {
            request.fileName = QString::fromLocal8Bit(value);
            userSpecifiedOutFile = true;
        }
        if (isPotentialProduct(type)) {
            request.usePotential = true;
            request.filePotential = name;
        }
        if (type == kProductFieldSpin) {
            request.useMagField = true;
            request.fileMagField = name;
        }
        if (type == kProductAux) {
            request.useAuxGSE = true;
            request.fileAuxGSE = name;
        }
    }

    if (!runFromXML && (distributionFiles < 1 || distributionFiles > 2))
        return fail(err, QStringLiteral("must specify either 1 or 2 TORAN data files"));
    request.useToran1 = true;
    request.useToran2 = distributionFiles == 2;
    if (!runFromXML && needsAuxAttitude(request.coordinateSystem) && !request.useAuxGSE)
        return fail(err, QStringLiteral("must specify a file containing GSE spin-axis angles"));

    // A pitch-angle product holds both sensors on the field-aligned grid: it is integrated
    // sector by sector in the field-aligned frame, whatever was asked.
    if (twoSensorData) {
        request.coordinateSystem = kCoordBFA;
        request.sensorCombination = kCombOverlap2Sec;
    }

    if (runFromXML) {
        QFile settingsFile(QString::fromLocal8Bit(argumentAt(argc, argv, 2)));
        if (!settingsFile.open(QIODevice::ReadOnly))
            return fail(err, statusMessage(kStatusCannotOpen));
        ToranmomentsParser settings;
        settings.parse(&settingsFile); // what was read before a syntax error still counts
        const QString optionOutput = request.fileName;
        applySettingsToRequest(settings, request);
        if (userSpecifiedOutFile)
            request.fileName = optionOutput;
    }

    // Masking or correcting the energies needs the potential that the run reads.
    if (plots.wantsSpectrogram() && plots.spectro.energy != 0 && !request.usePotential)
        return fail(err, QStringLiteral("--spectrogram-energy needs a spacecraft-potential file"));
    if (plots.wantsMomentsPlot())
        addWrittenMoments(request.WML, plots.written);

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
    if (argc == 2 && same(argumentAt(argc, argv, 1), "--help")) {
        out << usageText();
        out.flush();
        return 0;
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

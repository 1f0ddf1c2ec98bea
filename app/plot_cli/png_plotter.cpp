#include "app/plot_cli/png_plotter.h"

#include "plot/plot_maker.h"
#include "plot/spectro_maker.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// Text is measured and drawn through the GUI application's font database: without that object
// a drawing would abort the process instead of failing.
bool canDraw(QString* error) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        return true;
    if (error != nullptr)
        *error = QStringLiteral("plots need a GUI application object");
    return false;
}

QtMessageHandler previousHandler = nullptr;

// Without a user session (a batch job, a container) the GUI application notes that it has no
// runtime folder and uses a private one; a command line keeps its standard error for its own
// messages.
void quietMissingRuntimeDir(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
}

} // namespace

std::unique_ptr<QCoreApplication> PngPlotter::createApplication(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (previousHandler == nullptr)
        previousHandler = qInstallMessageHandler(quietMissingRuntimeDir);
    return std::make_unique<QGuiApplication>(argc, argv);
}

int PngPlotter::drawMomentsPlot(const QString& momentsFile, const sPML& selection,
                                const QString& pngPath, QString* error) {
    if (!canDraw(error))
        return kStatusFail;
    return renderMomentsPlot(momentsFile, selection, pngPath, error);
}

int PngPlotter::drawSpectrogram(const SpectrogramRequest& request, QString* error) {
    if (!canDraw(error))
        return kStatusFail;
    SpectroMaker maker;
    maker.fileToran1 = request.fileToran1;
    maker.fileToran2 = request.fileToran2;
    maker.filePotential = request.filePotential;
    maker.scpOff1 = request.potentialOffset1;
    maker.unitsSpectro = request.units;
    maker.spectroEnergy = request.energy;
    maker.spectroSensors = request.sensors;
    maker.yMin = request.energyMin;
    maker.yMax = request.energyMax;
    maker.cMin = request.colourMin;
    maker.cMax = request.colourMax;
    if (request.width > 0)
        maker.plotWidth = request.width;
    if (request.height > 0)
        maker.plotHeight = request.height;
    return renderSpectrogram(maker, request.pngPath, error);
}

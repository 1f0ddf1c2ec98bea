/*
 * Runs one request on its own thread. run() first picks the inputs whose file names are set. For a
 * calculation it then calls the moments driver with the window's parameter structs. If plotting is
 * on and nothing failed, it makes the plot from the output file. Results leave only through
 * signals, and returnedMessage is emitted last in every case with the status, error text and
 * record count.
 */
#include "gui/calculate_moments_thread.h"

#include "engine/toran_moments.h"
#include "plot/plot_maker.h"

#include <QByteArray>

namespace {

// A name of one character or none is no file.
bool names(const QString& fileName) {
    // An empty name, or a name of one character, turns the matching input off in run().
    return fileName.size() > 1;
}

} // namespace

calculateMomentsThread::calculateMomentsThread(QObject* parent)
    : QThread(parent), toranMoments(new ToranMoments) {}

calculateMomentsThread::~calculateMomentsThread() {
    // Stops and waits before deleting the driver, which run() may still be using.
    if (isRunning()) {
        requestStop();
        wait();
    }
    delete toranMoments;
}

QString calculateMomentsThread::outputName() const {
    return dirOut.isEmpty() ? fileOut : dirOut + QLatin1Char('/') + fileOut;
}

void calculateMomentsThread::requestStop() {
    toranMoments->requestStop();
}

void calculateMomentsThread::clearStop() {
    toranMoments->clearStop();
}

void calculateMomentsThread::run() {
    const bool useToran1 = names(fileToran1);
    const bool useToran2 = names(fileToran2);
    // The potential file is used only when the parameters also turn the correction on.
    const bool usePotential = names(filePotential) && myParams->potentialCorrectionOnOff;
    const bool useMagField = names(fileMagField);
    const bool useAuxGSE = names(fileAuxGSE);
    const QString out = outputName();

    // Plot-only requests report -1 records; a calculation reports the count the driver writes
    // back.
    int records = whatToDo == kPlotOnly ? -1 : 0;
    int status = kStatusOk;
    QString message;
    if (whatToDo == kCalculateAndPlot) {
        emit currentlyDoing(kCalculating);
        // These byte arrays keep the local 8-bit paths alive for the whole call, since the driver
        // only gets pointers into them.
        const QByteArray t1 = fileToran1.toLocal8Bit(), t2 = fileToran2.toLocal8Bit(),
                         pot = filePotential.toLocal8Bit(), aux = fileAuxGSE.toLocal8Bit(),
                         mag = fileMagField.toLocal8Bit(), name = out.toLocal8Bit();
        const momCalcParams& p = *myParams;
        status = toranMoments->run_calc(
            1, useToran1, useToran2, usePotential, useMagField, useAuxGSE, t1.constData(),
            t2.constData(), pot.constData(), aux.constData(), mag.constData(), p.sensorCombination,
            p.coordinateSystem, *myWML, *myPML, p.potentialOffset1, p.potentialOffset2,
            p.potentialOffset2Units, p.energyRestrictStatus, p.energyRestrictScpType,
            p.energyRestrictType, p.energyRestrictLow, p.energyRestrictHigh, p.polarRestrictStatus,
            p.polarRestrictLow, p.polarRestrictHigh, p.filterQuality, p.filterEFW, p.filterWHI,
            p.filterStats, p.filterDataStream, name.constData(), &records, true, format);
        if (status != kStatusOk)
            message = toranMoments->errorMessage(status);
    }
    if (myPML->on && status == kStatusOk) {
        emit currentlyDoing(kPlotting);
        PlotMaker maker;
        maker.mySettings = myPML;
        if (maker.makePlot(out, filePotential) == kStatusOk) {
            momentsQImage = maker.qPlot;
            emit thePlot(momentsQImage);
        }
    }
    emit returnedMessage(status, message, records);
}

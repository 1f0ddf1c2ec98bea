/*
 * Runs a SpectroMaker on the worker thread with the settings copied into the thread object, then
 * sends the image and the status back.
 */
#include "plot/generate_spectrogram_thread.h"

#include "plot/spectro_maker.h"

void generateSpectrogramThread::run() {
    SpectroMaker maker;
    maker.unitsSpectro = spectroUnitsFromText(units);
    maker.yMin = yMin;
    maker.yMax = yMax;
    maker.cMin = cMin;
    maker.cMax = cMax;
    maker.plotHeight = plotHeight;
    maker.plotWidth = plotWidth;
    maker.filePotential = filePotential;
    maker.fileToran1 = fileToran1;
    maker.fileToran2 = fileToran2;
    maker.fileSave = fileToSave;
    maker.scpOff1 = scpOff1;
    maker.scpOff2 = scpOff2;
    maker.scpOff2units = scpOff2units;
    maker.spectroPolars = spectroPolars;
    maker.spectroEnergy = spectroEnergy;
    maker.spectroSensors = spectroSensors;
    // The image is emitted first and the status after it; both are sent whatever status makePlot
    // returns.
    const int status = maker.makePlot();
    spectroQImage = maker.qPlot;
    emit thePlot(spectroQImage);
    emit returnedStatus(status);
}

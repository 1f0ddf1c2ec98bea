/*
 * SpectrogramRunner owns one generateSpectrogramThread, created as its child, and drives it from
 * the GUI side. makeSpectrogram copies the plot window's spectrogram controls and the caller's
 * inputs into the thread through fillSpectrogramThread, disables the replot button and starts the
 * thread. The thread's signals return over queued connections: started puts up a lasting status
 * text, thePlot hands the image to the display, and returnedStatus re-enables the button and
 * reports Done or Error. Only one run exists at a time, so a request made while the thread runs
 * returns false.
 */
#include "gui/spectrogram_runner.h"

#include "app/cli/leading_number.h"
#include "gui/plot_image_window.h"
#include "gui/plot_window.h"
#include "plot/generate_spectrogram_thread.h"
#include "vocabulary/status_codes.h"
#include "vocabulary/vocabulary.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

// It writes the thread's fields directly, so it may only be called while the thread is stopped;
// makeSpectrogram checks isRunning before calling it.
void fillSpectrogramThread(const PlotWindow& controls, const SpectrogramWindowInputs& inputs,
                           const QString& fileSave, generateSpectrogramThread* thread) {
    thread->yMin = leadingDouble(controls.spectroYmin->text());
    thread->yMax = leadingDouble(controls.spectroYmax->text());
    thread->cMin = leadingDouble(controls.spectroCmin->text());
    thread->cMax = leadingDouble(controls.spectroCmax->text());
    thread->units = controls.spectroUnitsCombo->currentText();
    // Anodes, energy and sensors pass as combo indices, not texts, so their meaning follows the
    // item order of the plot window's combos; only the units pass as the visible text.
    thread->spectroPolars = controls.spectroAnodesCombo->currentIndex();
    thread->spectroEnergy = controls.spectroEnergyCombo->currentIndex();
    thread->spectroSensors = controls.spectroSensorCombo->currentIndex();
    thread->plotWidth = inputs.plotWidth;
    thread->plotHeight = inputs.plotHeight;
    thread->fileToran1 = inputs.fileToran1;
    thread->fileToran2 = inputs.fileToran2;
    thread->filePotential = inputs.filePotential;
    // The offsets come as typed strings and are turned into numbers only here; the offset units
    // index passes unchanged.
    thread->scpOff1 = leadingDouble(inputs.potentialOffset1);
    thread->scpOff2 = leadingDouble(inputs.potentialOffset2);
    thread->scpOff2units = inputs.potentialOffset2Units;
    thread->fileToSave = fileSave;
}

SpectrogramRunner::SpectrogramRunner(PlotWindow* controls, PlotSpectrogram* display,
                                     QObject* parent)
    : QObject(parent), controls_(controls), display_(display),
      spectrogramThread_(new generateSpectrogramThread(this)) {
    // QImage crosses threads by value through a queued connection, so its meta type must be
    // registered before the thread emits thePlot.
    qRegisterMetaType<QImage>("QImage");
    // Queued connections run these slots in the runner's own thread rather than the worker thread.
    connect(spectrogramThread_, &generateSpectrogramThread::thePlot, this,
            &SpectrogramRunner::displaySpectrogramPlotImage, Qt::QueuedConnection);
    connect(spectrogramThread_, &QThread::started, this,
            &SpectrogramRunner::slotUpdateStatusBarSpectro, Qt::QueuedConnection);
    connect(spectrogramThread_, &generateSpectrogramThread::returnedStatus, this,
            &SpectrogramRunner::displayMessageSpectro, Qt::QueuedConnection);
}

SpectrogramRunner::~SpectrogramRunner() {
    // The drawing cannot be interrupted; it only reads its inputs, so waiting is short and safe.
    spectrogramThread_->wait();
}

bool SpectrogramRunner::isRunning() const {
    return spectrogramThread_->isRunning();
}

bool SpectrogramRunner::makeSpectrogram(const QString& fileSave,
                                        const SpectrogramWindowInputs& inputs) {
    // A request made while a run is busy leaves that run's inputs untouched.
    if (spectrogramThread_->isRunning())
        return false;
    fillSpectrogramThread(*controls_, inputs, fileSave, spectrogramThread_);
    // The button stays disabled until returnedStatus reaches displayMessageSpectro, which
    // re-enables it whatever the status.
    controls_->replotSpectro->setEnabled(false);
    spectrogramThread_->start();
    return true;
}

void SpectrogramRunner::displaySpectrogramPlotImage(const QImage& image) {
    // A run that failed before drawing hands over an empty page: nothing to show.
    if (!image.isNull())
        display_->showImage(image);
}

void SpectrogramRunner::slotUpdateStatusBarSpectro() {
    // A timeout of 0 keeps this text until Done or Error replaces it.
    emit statusText(QStringLiteral("Generating spectrogram..."), 0);
}

void SpectrogramRunner::displayMessageSpectro(int status) {
    controls_->replotSpectro->setEnabled(true);
    if (status == kStatusOk) {
        emit statusText(QStringLiteral("Done"), 4000);
        return;
    }
    emit statusText(QStringLiteral("Error"), 4000);
    // A one-entry list fills only the main text of the box, so no informative text is shown.
    emit errorBox({statusMessage(status)});
}

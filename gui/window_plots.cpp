// The window's side of the plot window, the image windows and the spectrogram.
//
// Until the plot window and the image windows are part of the window these keep the last moments
// plot and leave the plot selection at the persisted defaults.

#include "gui/window.h"

void Window::takePlotSettings(const QString& plotFile) {
    myPML.saveToFile = !plotFile.isEmpty();
    if (myPML.saveToFile)
        myPML.plotFileName = plotFile;
}

void Window::displayPlot() {}

void Window::displayMomentsPlotImage(const QImage& image) {
    lastMomentsImage = image;
}

void Window::displaySpectrogramPlotImage(const QImage&) {}

void Window::makeSpectrogram(const QString&) {}

void Window::slotUpdateStatusBarSpectro() {}

void Window::displayMessageSpectro(int) {}

// The window's side of the plot window, the image windows and the spectrogram.

#include "gui/files_tab.h"
#include "gui/plot_image_window.h"
#include "gui/plot_window.h"
#include "gui/spectrogram_runner.h"
#include "gui/window.h"

#include <QComboBox>
#include <QLineEdit>

// An empty plotFile turns saving off but leaves the previous plotFileName in place.
void Window::takePlotSettings(const QString& plotFile) {
    plotWindow->readMomentsSelection(&myPML);
    myPML.saveToFile = !plotFile.isEmpty();
    if (myPML.saveToFile)
        myPML.plotFileName = plotFile;
}

void Window::displayPlot() {
    showDialog(plotWindow);
}

// The image is kept in lastMomentsImage as well as being shown.
void Window::displayMomentsPlotImage(const QImage& image) {
    lastMomentsImage = image;
    momentsWindow->showImage(image);
}

void Window::makeSpectrogram(const QString& plotFile) {
    SpectrogramWindowInputs inputs;
    inputs.fileToran1 = filesTabPage->editFileToran1->text();
    inputs.fileToran2 = filesTabPage->editFileToran2->text();
    inputs.filePotential = filesTabPage->editFilePotential->text();
    inputs.potentialOffset1 = potentialOffset1->text();
    inputs.potentialOffset2 = potentialOffset2->text();
    // Uses the same mapping as generateMomentsDo: "bins" gives 0 and any other text gives 1.
    inputs.potentialOffset2Units =
        potentialOffset2Units->currentText() == QLatin1String("bins") ? 0 : 1;
    // The size comes from myPML as set by the last run or by loadSettings, and any fraction is cut
    // off.
    inputs.plotWidth = static_cast<int>(myPML.plotWidthSpectro);
    inputs.plotHeight = static_cast<int>(myPML.plotHeightSpectro);
    spectrogramRunner->makeSpectrogram(plotFile, inputs);
}

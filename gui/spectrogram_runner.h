#pragma once

// The window side of the spectrogram: reads the plot window's spectrogram controls and the main
// window's inputs into the worker thread, starts it, shows its image and reports its outcome in
// the status bar and, on failure, in an error box.

#include <QObject>
#include <QString>
#include <QStringList>

class PlotSpectrogram;
class PlotWindow;
class generateSpectrogramThread;
class QImage;

// What the main window contributes to a spectrogram run: its input files, the potential offsets
// as typed and the page size of the plot settings.
struct SpectrogramWindowInputs {
    QString fileToran1, fileToran2, filePotential;
    QString potentialOffset1, potentialOffset2;
    int potentialOffset2Units = 1; // 0 energy bins, 1 eV
    int plotWidth = 800, plotHeight = 400;
};

// Copies the controls and inputs into the thread's values (limits read as numbers; a text that
// is no number gives 0).
void fillSpectrogramThread(const PlotWindow& controls, const SpectrogramWindowInputs& inputs,
                           const QString& fileSave, generateSpectrogramThread* thread);

class SpectrogramRunner : public QObject {
    Q_OBJECT
public:
    SpectrogramRunner(PlotWindow* controls, PlotSpectrogram* display, QObject* parent = nullptr);
    ~SpectrogramRunner() override;

    // Starts a run unless one is busy (then nothing happens and false is returned). An empty
    // fileSave: the image is not saved.
    bool makeSpectrogram(const QString& fileSave, const SpectrogramWindowInputs& inputs);
    bool isRunning() const;
    generateSpectrogramThread* thread() const { return spectrogramThread_; }

signals:
    // A status-bar text, shown for timeoutMs (0: until replaced).
    void statusText(const QString& text, int timeoutMs);
    // The lines of an error box: the main text, then the informative text.
    void errorBox(const QStringList& lines);

public slots:
    void displaySpectrogramPlotImage(const QImage& image);
    void slotUpdateStatusBarSpectro();
    void displayMessageSpectro(int status);

private:
    PlotWindow* controls_;
    PlotSpectrogram* display_;
    generateSpectrogramThread* spectrogramThread_;
};

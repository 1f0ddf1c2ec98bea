#pragma once

// What a command-line run may draw besides the moments file: the moments plot of the file just
// written and the spectrogram of the input distributions. The drawing itself needs the GUI
// library; the command line reaches it only through CommandLinePlotter, which the program
// supplies, so the command line itself needs Qt Core alone.

#include "vocabulary/vocabulary.h"

#include <QString>
#include <memory>

class QCoreApplication;

// One spectrogram of the run's input distributions, as the command line asks for it.
struct SpectrogramRequest {
    QString pngPath;
    QString fileToran1, fileToran2; // the run's distribution files (the second may be empty)
    QString filePotential;          // the run's spacecraft-potential file, or empty
    double potentialOffset1 = 0.0;  // added to the negated probe potential, as for the run
    int units = 1;                  // 0 phase space density, 1 energy flux, 2 number flux
    int energy = 0;                 // 0 measured, 1 above the potential only, 2 corrected
    int sensors = 0;                // 0 both, 1 LEEA only, 2 HEEA only
    double energyMin = 1.0, energyMax = 26000.0; // eV
    double colourMin = 1e-6, colourMax = 1e-3;   // in the chosen units (defaults follow them)
    int width = 0, height = 0;                   // pixels; 0 keeps the drawing's default
};

class CommandLinePlotter {
public:
    virtual ~CommandLinePlotter() = default;

    // The application object of a command-line run that draws. A run that draws nothing gets a
    // core application instead and never calls this.
    virtual std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv) = 0;

    // Each returns 100, or a status code with the message to print in *error.
    virtual int drawMomentsPlot(const QString& momentsFile, const sPML& selection,
                                const QString& pngPath, QString* error) = 0;
    virtual int drawSpectrogram(const SpectrogramRequest& request, QString* error) = 0;
};

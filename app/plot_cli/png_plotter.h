#pragma once

// The plotter of the toranmoments program: draws the command line's images into PNG files with
// the plot library, on the offscreen platform so that no display is needed.

#include "app/cli/command_line_plotter.h"

class PngPlotter : public CommandLinePlotter {
public:
    // A GUI application object (fonts and text layout need one) on the offscreen platform
    // unless QT_QPA_PLATFORM names another.
    std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv) override;

    // Both need a GUI application object; under any other they refuse with a message.
    int drawMomentsPlot(const QString& momentsFile, const sPML& selection, const QString& pngPath,
                        QString* error) override;
    int drawSpectrogram(const SpectrogramRequest& request, QString* error) override;
};

#pragma once

// Runs the command line in-process with stand-ins for the run driver and the plotter: data files
// are typed by name, the driver writes an empty moments file, the plotter records what it is
// asked to draw.

#include "app/cli/command_line.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace plotcli {

class RecordingPlotter : public CommandLinePlotter {
public:
    std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv) override;
    int drawMomentsPlot(const QString& momentsFile, const sPML& selection, const QString& pngPath,
                        QString* error) override;
    int drawSpectrogram(const SpectrogramRequest& request, QString* error) override;

    int momentsStatus = 100; // what drawMomentsPlot answers
    int spectrogramStatus = 100;
    struct MomentsCall {
        QString momentsFile, pngPath;
        sPML selection;
        bool momentsFileExisted = false; // the run's output was there when the plot was asked
    };
    std::optional<MomentsCall> moments;
    std::optional<SpectrogramRequest> spectrogram;
};

struct Outcome {
    int exitCode = -1;
    QString out, err;
    std::optional<RunRequest> request; // as it reached the driver
};

// Product code by file name: leea.cef 0, heea.cef 1, pitch.cef 20, efw.cef 100, fgm.cef 102,
// aux.cef 104; anything else is no data file.
int typeByName(const char* fileName);

// Runs `toranmoments ARGS...` in the folder `dir` (the driver writes its moments file there).
Outcome runCli(const QStringList& args, RecordingPlotter* plotter, int driverStatus = 100,
               const QString& dir = QString());

} // namespace plotcli

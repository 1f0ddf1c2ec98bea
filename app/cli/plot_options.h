#pragma once

// The command line's plot options. They are taken out of the arguments before the arguments are
// classified, so their values (image names) are never mistaken for data files and the rest of
// the command line reads exactly as without them.
//
//   --plot FILE.png             moments plot of the moments file the run writes (.pdf, .svg too)
//   --plot-moments LIST         more moments for that plot (comma-separated field names)
//   --plot-panels LIST          exactly these moments (no default density, velocity, temperature)
//   --plot-size WIDTHxHEIGHT    pixel size of both images
//   --spectrogram-size WxH      pixel size of the spectrogram alone
//   --spectrogram FILE.png      spectrogram of the input distribution files
//   --spectrogram-units U       energy-flux (default), number-flux or psd
//   --spectrogram-energy E      all (default), above-potential or corrected
//   --spectrogram-sensors S     all (default), leea or heea
//   --spectrogram-emin/-emax EV energy axis limits
//   --spectrogram-cmin/-cmax V  colour scale limits in the chosen units

#include "app/cli/command_line_plotter.h"
#include "vocabulary/vocabulary.h"

#include <QString>
#include <vector>

struct PlotOptions {
    QString momentsPng;         // empty: no moments plot
    sPML selection;             // density, velocity, temperature and the --plot-moments names
    sWML written;               // the --plot-moments names, which the moments file must hold
    SpectrogramRequest spectro; // pngPath empty: no spectrogram
    int width = 0, height = 0;  // 0: each drawing's default size
    bool panelsChosen = false;  // --plot-panels: no default panels

    bool wantsMomentsPlot() const { return !momentsPng.isEmpty(); }
    bool wantsSpectrogram() const { return !spectro.pngPath.isEmpty(); }
    bool any() const { return wantsMomentsPlot() || wantsSpectrogram(); }
};

// Takes the plot options and their values out of argv. The other arguments, argv[0] first and
// in their order, go to *rest. Returns 100, or -100 with the message in *error (an option
// without its value, a value that is not understood, a tuning option without the image it
// tunes).
int takePlotOptions(int argc, const char* const* argv, PlotOptions* options,
                    std::vector<const char*>* rest, QString* error);

// Whether the arguments ask for an image (and their plot options are understood).
bool asksForPlot(int argc, const char* const* argv);

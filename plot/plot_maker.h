#pragma once

// The moments plot: a finished moments file read back through the reading interface
// (loadMomentSeries) and drawn as stacked time series sharing one time axis, one panel per
// plotted quantity or vector component (drawMomentsPlot). The spectrogram panel the settings can
// ask for (includeSpectrogram) is not part of this plot: the spectrogram is its own image.

#include "vocabulary/vocabulary.h"

#include <QImage>
#include <QString>

class PlotMaker {
public:
    PlotMaker() = default;
    ~PlotMaker() = default;
    PlotMaker(const PlotMaker&) = delete;
    PlotMaker& operator=(const PlotMaker&) = delete;

    // Draws the moments file into qPlot (and writes it to sPML.plotFileName when
    // sPML.saveToFile is set). 100; -30 when the file cannot be opened; kStatusTooManyPanels
    // when the selection needs more panels than a page holds. fileNamePotential is not used.
    int makePlot(const QString& fileName, const QString& fileNamePotential);

    const sPML* mySettings = nullptr; // the caller's selection, set before makePlot
    QImage qPlot;                     // the finished page
    // Rich-text labels (superscripts) need the GUI thread; worker threads leave this false.
    bool useRichText = false;
};

// The moments plot of a file written to plotPath as PNG, PDF or SVG by its ending, for the
// command line: 100 or a status code (with a message in *error when error is not null). Needs a
// QGuiApplication.
int renderMomentsPlot(const QString& momentsFile, const sPML& settings, const QString& plotPath,
                      QString* error);

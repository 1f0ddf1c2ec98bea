#pragma once

// The worker thread of a calculation: one run of the moments driver with the window's settings,
// then, when plotting is on and the run succeeded, the moments plot of the new file. It talks to
// the window only through queued signals.

#include "engine/run_request.h"
#include "vocabulary/vocabulary.h"

#include <QImage>
#include <QString>
#include <QThread>

class ToranMoments;

class calculateMomentsThread : public QThread {
    Q_OBJECT
public:
    explicit calculateMomentsThread(QObject* parent = nullptr);
    ~calculateMomentsThread() override;

    // What a request does: calculate (and plot), or plot the existing output only.
    enum WhatToDo { kPlotOnly = 0, kCalculateAndPlot = 1 };
    // What the thread is doing, for currentlyDoing().
    enum Doing { kCalculating = 1, kPlotting = 2 };

    // Set by the window before start(), never while the thread runs.
    QString fileToran1, fileToran2, filePotential, fileAuxGSE, fileMagField, fileOut, dirOut;
    MomentsFormat format = MomentsFormat::Cef;
    const sWML* myWML = nullptr;
    const sPML* myPML = nullptr;
    const momCalcParams* myParams = nullptr;
    int whatToDo = kCalculateAndPlot;

    QImage momentsQImage;       // the last plot made
    ToranMoments* toranMoments; // the run driver, owned by the thread

    // The output name of the current settings: "dir/file", or the file alone without a directory.
    QString outputName() const;

    // Asks a running calculation to end before its next spin, leaving no moments file; clearStop()
    // before the next start.
    void requestStop();
    void clearStop();

signals:
    void returnedMessage(int status, QString message, int numRecords);
    void currentlyDoing(int what);
    void thePlot(const QImage& image);

protected:
    void run() override;
};

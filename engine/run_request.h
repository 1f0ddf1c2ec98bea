#pragma once

// Everything one moments run needs, gathered from the command line, a settings file or the window.

#include "vocabulary/vocabulary.h"

#include <QString>

struct RunRequest {
    bool useToran1 = false, useToran2 = false, usePotential = false, useMagField = false,
         useAuxGSE = false;
    QString fileToran1, fileToran2, filePotential, fileAuxGSE, fileMagField;
    int sensorCombination = -1; // -1: taken from the distribution file
    int coordinateSystem = kCoordSensor;
    sWML WML;
    sPML PML;
    double potentialOffset1 = 0.0;
    double potentialOffset2 = 0.0;
    int potentialOffset2units = 1; // 0 = energy bins, 1 = eV
    int energyRestrictStatus = 0, energyRestrictScpType = 0, energyRestrictType = 0;
    double energyRestrictLow = 0.0, energyRestrictHigh = 0.0;
    int polarRestrictStatus = 0;
    double polarRestrictLow = 0.0, polarRestrictHigh = 0.0;
    bool filterQuality = false, filterEFW = false, filterWHI = false, filterStats = false,
         filterDataStream = false;
    // Only spins whose centre lies in [timeFrom, timeTo) are computed and written; the moments
    // file's time span is this interval. Archive ISO times; empty: the data files' own span.
    QString timeFrom, timeTo;
    QString fileName = QStringLiteral("moments.cef"); // the moments file to write
    bool guiOnOff = false; // true: the window runs it, no closing count line on standard output
};

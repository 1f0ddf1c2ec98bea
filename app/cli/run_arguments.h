#pragma once

// The run's own part of a command line (the plot options taken out): its options with their
// values and the data files, recognised by content. Every argument is one of these or an error
// naming it; nothing is dropped.
//
//   -s COMBINATION, -c SYSTEM, -off1 EV, -off2 VALUE [bins|eV], -o FILE, -run SETTINGS.xml
//   -F, --format cef|cdf             the moments file's format (an output named .cdf: CDF)
//   --from TIME, --to TIME           spins whose centre lies in [from, to)
//   --energy LOW,HIGH                restricted energy integration, eV
//   --energy-exact                   limits met exactly (interpolated), not by whole bins
//   --energy-scp-corrected           limits on energies corrected for the potential
//   --polar LOW,HIGH                 restricted polar integration, bin numbers [low, high)
//   --moments LIST                   what the moments file holds (catalogue names, or "all")

#include "engine/run_request.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// Product code of a data file by its content (0, 1, 20, 100..104), or -1.
using FileTypeFunction = std::function<int(const char* fileName)>;

struct RunArguments {
    QString settingsFile; // -run
    // Data files by role; at most two distribution files are kept, distributionFiles counts all.
    QStringList distribution;
    int distributionFiles = 0;
    bool twoSensorData = false;
    QString potential, magField, aux;

    std::optional<int> sensorCombination, coordinateSystem;
    std::optional<double> offset1;
    std::optional<std::pair<double, int>> offset2; // value and units (0 bins, 1 eV)
    std::optional<QString> output, from, to;       // the times as archive ISO texts
    std::optional<MomentsFormat> format;
    std::optional<sWML> moments;
    std::optional<std::pair<double, double>> energy, polar;
    bool energyExact = false, energyScpCorrected = false;
};

// Reads argv[1..argc-1]. 100, or -100 with a one-line reason in *error.
int parseRunArguments(int argc, const char* const* argv, const FileTypeFunction& typeOf,
                      RunArguments* arguments, QString* error);

// Puts the options given into a request (its data files are set apart, by the caller).
void applyRunOptions(const RunArguments& arguments, RunRequest* request);

// An archive time, or a date alone (midnight), as the archive's ISO text with milliseconds;
// empty when the text is neither.
QString isoTimeOf(const QString& text);

// The errors of a sensor-combination or coordinate-system text that is not known, with the
// accepted texts.
QString invalidCombinationMessage(const QString& value);
QString invalidCoordinateMessage(const QString& value);

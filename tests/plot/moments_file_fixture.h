#pragma once

// Small moments files written with the program's own moments writer, for plotting tests.

#include <QString>
#include <vector>

namespace plottest {

enum class Moment {
    Density,
    Velocity,
    VelocityPara,
    VelocityPerp,
    EnergyFlux,
    EnergyFluxPara,
    HeatFlux,
    HeatFluxPara,
    Temperature,
    TemperaturePara,
    TemperaturePerp,
    Current,
    CurrentPara,
    MagField,
    Potential
};

struct MomentsFileSpec {
    std::vector<Moment> moments; // in the order of the file
    const char* firstTime = "2001-03-01T12:00:00.000Z";
    int records = 40;
    double spinSeconds = 4.0;
    bool densityAllFill = false;    // every density value a fill
    double currentAmplitude = 2e-9; // A/m^2
};

// Writes the file; the values are smooth functions of the record number (density 1 .. 2,
// velocity components of a few hundred km/s of both signs, temperatures of a few MK). Returns
// false when the writer fails.
bool writeMomentsFile(const QString& path, const MomentsFileSpec& fileShape);

} // namespace plottest

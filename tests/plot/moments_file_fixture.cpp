/*
 * Writes a complete moments file for plot tests from a MomentsFileSpec. The file has a fixed
 * header, one metadata block per requested moment in the spec's order, and one record per spin.
 * Each record holds a time tag, two half-widths, six zero modes, the moments' values and nine zero
 * status flags. writeMeta and values both switch on the same Moment list, so each record's fields
 * line up with the metadata blocks. isVector decides whether a moment takes one field or three.
 */
#include "moments_file_fixture.h"

#include "output/write_cef.h"
#include "timeutil/time_utils.h"
#include "vocabulary/vocabulary.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

namespace plottest {

namespace {

// Maps each Moment to its metadata call. The order of these calls sets the order in which the
// records' fields must be written.
void writeMeta(WriteCef& w, Moment m) {
    switch (m) {
    case Moment::Density:
        w.writeDensityMeta();
        break;
    case Moment::Velocity:
        w.writeVelocityMeta();
        break;
    case Moment::VelocityPara:
        w.writeVelocityParaMeta();
        break;
    case Moment::VelocityPerp:
        w.writeVelocityPerpMeta();
        break;
    case Moment::EnergyFlux:
        w.writeEnergyFluxMeta();
        break;
    case Moment::EnergyFluxPara:
        w.writeEnergyFluxParaMeta();
        break;
    case Moment::HeatFlux:
        w.writeHeatFluxMeta();
        break;
    case Moment::HeatFluxPara:
        w.writeHeatFluxParaMeta();
        break;
    case Moment::Temperature:
        w.writeTempMeta();
        break;
    case Moment::TemperaturePara:
        w.writeTempParaMeta();
        break;
    case Moment::TemperaturePerp:
        w.writeTempPerpMeta();
        break;
    case Moment::Current:
        w.writeCurrentMeta();
        break;
    case Moment::CurrentPara:
        w.writeCurrentParaMeta();
        break;
    case Moment::MagField:
        w.writeMagFieldMeta();
        break;
    case Moment::Potential:
        w.writePotentialMeta();
        break;
    }
}

// Density, the three temperatures and Potential are scalars, and every other moment has three
// components. This must agree with values, which fills only out[0] for exactly these five.
bool isVector(Moment m) {
    return !(m == Moment::Density || m == Moment::Temperature || m == Moment::TemperaturePara ||
             m == Moment::TemperaturePerp || m == Moment::Potential);
}

// Values of record r (phase s running 0 .. 2 pi over the file).
void values(Moment m, const MomentsFileSpec& fileShape, int r, double* out) {
    // The divisor of at least 1 keeps a one-record file from dividing by zero, giving s = 0. With
    // 40 records, r = 39 gives s = 2 pi.
    const double s = 2.0 * M_PI * r / std::max(1, fileShape.records - 1);
    switch (m) {
    case Moment::Density:
        // At r = 0, s = 0 gives a density of 1.5. The value peaks at 2 when s = pi/2.
        out[0] = fileShape.densityAllFill ? kFillValue : 1.0 + 0.5 * (1.0 + std::sin(s));
        return;
    case Moment::Temperature:
    case Moment::TemperaturePara:
        out[0] = 2.0 + std::cos(s);
        return;
    case Moment::TemperaturePerp:
        out[0] = 1.5 + 0.5 * std::sin(s);
        return;
    case Moment::Potential:
        out[0] = 5.0 + std::sin(2.0 * s);
        return;
    case Moment::Current:
    case Moment::CurrentPara:
        for (int c = 0; c < 3; ++c)
            out[c] = fileShape.currentAmplitude * std::sin(s + c);
        return;
    case Moment::VelocityPerp:
        for (int c = 0; c < 3; ++c)
            out[c] = 150.0 * std::cos(s + c);
        return;
    default:
        // Covers the remaining vector moments (velocity, velocity para, energy and heat fluxes and
        // magnetic field). Component c is shifted in phase by c radians, so the three components
        // differ.
        for (int c = 0; c < 3; ++c)
            out[c] = 300.0 * std::sin(s + c);
        return;
    }
}

} // namespace

bool writeMomentsFile(const QString& path, const MomentsFileSpec& fileShape) {
    const double firstDay = qTimeToDec(std::string_view(fileShape.firstTime));
    // Times are decimal days, so seconds are divided by 86400. With 40 records of 4 s, lastDay is
    // 160 s after firstDay.
    const double lastDay = firstDay + fileShape.records * fileShape.spinSeconds / 86400.0;
    WriteCef w(kCoordGSE);
    if (w.open(path) != 100)
        return false;
    w.writeInitial();
    w.writeFileName(path);
    w.writeMetaStatic();
    w.writeObservatory(QStringLiteral("Cluster-1"));
    w.writeExperiment();
    w.writeGenerationDate(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9), QTimeZone::utc()));
    w.writeMetaDatasetVersion();
    w.writeMetaLogicalFileId(QStringLiteral("C1_moments.cef"));
    w.writeMetaVersionNumber(1);
    w.writeMetaFileTimeSpan(decToIsoTime(firstDay), decToIsoTime(lastDay));
    w.writeMetaMomentsSetup(QStringLiteral("C1_CP_TRN_3DXPL"), QString(), kCombLEEA);
    w.writeMetaSetupPotential(1.0, 0.0, 1, false);
    w.writeMetaSetupRestrInt(0, 0, 0, 0.0, 0.0, 0, 0.0, 0.0);
    w.writeTimeTagsMeta();
    w.writeUsefulInfoHeader();
    for (Moment m : fileShape.moments)
        writeMeta(w, m);
    w.writeMetaStatusVariables();
    w.beginData();
    for (int r = 0; r < fileShape.records; ++r) {
        // Half a spin is used for both the lower and the upper half-width.
        const float half = static_cast<float>(fileShape.spinSeconds / 2.0);
        // Each time tag sits at the centre of its spin. With 4 s spins, record 0 is tagged 2 s
        // after firstTime.
        w.writeDataVariable(decToIsoTime(firstDay + (r + 0.5) * fileShape.spinSeconds / 86400.0));
        w.writeDataVariable(1, &half);
        w.writeDataVariable(1, &half);
        const int modes[6] = {0, 0, 0, 0, 0, 0};
        w.writeDataVariable(6, modes);
        for (Moment m : fileShape.moments) {
            // The array is zeroed and has three slots, which is enough for any moment. Scalars use
            // only slot 0.
            double v[3] = {};
            values(m, fileShape, r, v);
            w.writeDataVariable(isVector(m) ? 3 : 1, v);
        }
        const int status[9] = {};
        w.writeDataVariable(9, status);
        w.endCurrentDataRecord();
    }
    w.endData();
    return w.close() == 100;
}

} // namespace plottest

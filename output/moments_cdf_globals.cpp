/*
 * Writes the global attributes of the CDF moments file. These are fixed mission and product texts,
 * names derived from the spacecraft number and output file name, and the run's settings in the
 * form the CEF header's blocks give them. describeMomentsRun calls addGlobalEntry on the given
 * writer once per attribute, in the order written here. Each input file adds one Input_files and
 * one Parents entry. momentsCoordinates turns a coordinate-system code into its long and short
 * names.
 */
#include "output/moments_cdf_globals.h"

#include "output/cef_number_format.h"
#include "output/moment_descriptions.h"
#include "output/moments_title.h"
#include "vocabulary/vocabulary.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>

// The three buffers start zero-filled, so each stays a terminated string for fromLatin1. The frame
// text is filled but not returned.
MomentsCoordinates momentsCoordinates(int code) {
    char cs[kCoordinateTextSize] = {};
    char frame[kCoordinateTextSize] = {};
    char shortName[kCoordinateTextSize] = {};
    coordinateSystemToStr(code, cs, frame, shortName);
    return {QString::fromLatin1(cs), QString::fromLatin1(shortName)};
}

void describeMomentsRun(CdfStreamWriter* out, const MomentsCdfRun& run) {
    const MomentsTitle title = momentsTitle(run.datasetId1, run.datasetId2, run.sensorCombination);
    // Spacecraft 3 gives "C3", Source_name "C3>Cluster 3" and Logical_source "C3_CP_TRN_MOMENTS".
    // Any number outside 1..4, such as 0, gives "CL", "CL>Cluster" and "CL_CP_TRN_MOMENTS".
    const bool knownCraft = run.spacecraft >= 1 && run.spacecraft <= 4;
    const QString craft =
        knownCraft ? QStringLiteral("C%1").arg(run.spacecraft) : QStringLiteral("CL");
    const auto global = [out](const char* attribute, const QString& value) {
        out->addGlobalEntry(QString::fromLatin1(attribute), value);
    };
    global("Project", QStringLiteral("Cluster>Cluster Mission"));
    // The archive's own names of observatory and experiment, as its CDF files carry them.
    if (!run.observatory.isEmpty())
        global("OBSERVATORY", run.observatory);
    global("EXPERIMENT", QStringLiteral("TORAN"));
    global("Source_name", knownCraft ? craft + QStringLiteral(">Cluster %1").arg(run.spacecraft)
                                     : QStringLiteral("CL>Cluster"));
    global("Discipline", QStringLiteral("Space Physics>Magnetospheric Science"));
    global("Data_type", QStringLiteral("CP>Calibrated Parameters"));
    global("Descriptor", QStringLiteral("TRN_MOMENTS>TORAN electron moments"));
    global("Logical_source", craft + QStringLiteral("_CP_TRN_MOMENTS"));
    // completeBaseName drops only the last suffix: "a.b.cdf" gives "a.b".
    global("Logical_file_id", QFileInfo(run.fileName).completeBaseName());
    global("Logical_source_description", title.title);
    global("Dataset_title", title.title);
    global("PI_name", QStringLiteral("TORAN instrument team"));
    global("TEXT", QStringLiteral("Electron plasma moments (density, velocity, energy and heat "
                                  "flux, pressure tensor, temperature, current) computed from "
                                  "the 3-D electron distributions of TORAN, one record per "
                                  "spin. These are not official archive moments."));
    global("Mission_group", QStringLiteral("Cluster"));
    global("Instrument_type", QStringLiteral("Particles (space)"));
    global("Generated_by",
           QStringLiteral("TORANmoments CAA ") + QLatin1String(moment_text::kProgramVersion));
    // The UTC date at the time of writing, so the same run on another day yields a different
    // value.
    global("Generation_date", QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd")));
    global("Data_version", QStringLiteral("01"));
    global("File_time_span", run.timeBegin + u'/' + run.timeEnd);

    // The settings of the run, as the CEF header's blocks give them.
    global("Sensor_combination", sensorCombinationToStr(run.sensorCombination));
    global("Coordinate_system", momentsCoordinates(run.coordinateSystem).system);
    global("SC_potential_correction",
           run.usePotential ? QStringLiteral("ON") : QStringLiteral("OFF"));
    // The offsets are written only with the correction on. A nonzero potentialOffset2units selects
    // eV, else bins: offsets 1.5 and 2 with units 0 give "1.5 eV" and "2 bins".
    if (run.usePotential) {
        global("SC_potential_offset", generalText(run.potentialOffset1) + QStringLiteral(" eV"));
        global("SC_potential_low_energy_cutoff_offset",
               generalText(run.potentialOffset2) + (run.potentialOffset2units != 0
                                                        ? QStringLiteral(" eV")
                                                        : QStringLiteral(" bins")));
    }
    QString energy = QStringLiteral("OFF");
    // Only a status of exactly 1 turns the restriction on. Low 10, high 1000, scp type 1 and type
    // 0 give "ON, 10 eV to 1000 eV, POTENTIAL_CORRECTED, NORMAL".
    if (run.energyRestrictStatus == 1)
        energy =
            QStringLiteral("ON, %1 eV to %2 eV, %3, %4")
                .arg(generalText(run.energyRestrictLow), generalText(run.energyRestrictHigh),
                     run.energyRestrictScpType != 0 ? QStringLiteral("POTENTIAL_CORRECTED")
                                                    : QStringLiteral("NO_POTENTIAL_CORRECTION"),
                     run.energyRestrictType != 0 ? QStringLiteral("INTERPOLATED")
                                                 : QStringLiteral("NORMAL"));
    global("Restricted_energy_integration", energy);
    QString polar = QStringLiteral("OFF");
    // Bin limits are truncated toward zero: 2.9 gives 2 and -0.5 gives 0.
    if (run.polarRestrictStatus == 1)
        polar = QStringLiteral("ON, bins %1 to %2")
                    .arg(qint64(std::trunc(run.polarRestrictLow)))
                    .arg(qint64(std::trunc(run.polarRestrictHigh)));
    global("Restricted_polar_integration", polar);
    global("Record_filters",
           run.filters.isEmpty() ? QStringLiteral("none") : run.filters.join(QStringLiteral(", ")));
    // Only the file name is written, without its directory, once for each role in the order
    // run.inputFiles holds them.
    for (const auto& [role, file] : run.inputFiles) {
        global("Input_files", role + QStringLiteral(": ") + QFileInfo(file).fileName());
        global("Parents", QFileInfo(file).fileName());
    }
}

// A moments file read back through the program's own CEF reader: every variable the header
// describes is found with its size, units and fill, and every record value comes back.

#include "input/read_file.h"
#include "support/test_paths.h"
#include "vocabulary/vocabulary.h"
#include "written_file.h"

#include <QDateTime>
#include <QTimeZone>
#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Holds one record's values in the order the record's fields are written. The pressure tensor is
// flattened to nine values, and the six modes and nine status flags each feed six or nine
// one-element variables.
struct Spin {
    const char* time;
    float lower, upper;
    std::array<int, 6> modes;
    double density;
    std::array<double, 3> velocity;
    std::array<double, 9> pressure;
    double tpara;
    float potential;
    std::array<int, 9> status;
};

// The second spin puts fills in density, velocity, temperature, potential and two pressure
// corners, so fills must read back unchanged. It also uses a status of 255, which is wider than
// one digit, and an upper half-width that differs from the lower one.
const Spin kSpins[] = {
    {"2001-03-01T12:00:02.000Z",
     2.0f,
     2.0f,
     {2, 1, 3, 0, 2, 1},
     1.25,
     {-350.5, 12.25, 1e-06},
     {0.5, 0.01, -0.02, 0.01, 0.45, 0.003, -0.02, 0.003, 0.6},
     2.75,
     -4.5f,
     {0, 1, 0, 2, 0, 0, -1, 0, 1}},
    {"2001-03-01T12:00:06.000Z",
     2.0f,
     2.125f,
     {1, 0, 2, 1, 1, 1},
     kFillValue,
     {kFillValue, kFillValue, kFillValue},
     {kFillValue, 0, 0, 0, 0, 0, 0, 0, kFillValue},
     kFillValue,
     static_cast<float>(kFillValue),
     {255, 0, 3, 0, 0, 0, 0, 0, 0}},
};

// Writes the header blocks, then one record per spin. A failed ASSERT here returns from this
// helper only, not from the calling test.
void writeFile(const QString& path) {
    WriteCef w(kCoordGSM);
    ASSERT_EQ(w.open(path), 100);
    w.writeInitial();
    w.writeFileName(path);
    w.writeMetaStatic();
    w.writeObservatory(QStringLiteral("Cluster-1"));
    w.writeExperiment();
    // A fixed generation date makes the file identical on every run.
    w.writeGenerationDate(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9), QTimeZone::utc()));
    w.writeMetaDatasetVersion();
    w.writeMetaLogicalFileId(QStringLiteral("C1_moments.cef"));
    w.writeMetaVersionNumber(1);
    w.writeMetaFileTimeSpan(QStringLiteral("2001-03-01T12:00:00.000Z"),
                            QStringLiteral("2001-03-01T12:00:08.000Z"));
    // The dataset title asserted later contains LEEA and 3DXPL; in this file those appear only in
    // these setup arguments.
    w.writeMetaMomentsSetup(QStringLiteral("C1_CP_TRN_3DXPL"), QString(), kCombLEEA);
    w.writeMetaFileUsed(QStringLiteral("INPUT_FILE_TORAN_1"), QStringLiteral("/d/C1_L.cef"));
    w.writeMetaSetupPotential(1.0, 2.0, 1, true);
    w.writeMetaSetupRestrInt(1, 0, 0, 5.0, 100.0, 1, 2.0, 6.0);
    w.writeTimeTagsMeta();
    w.writeUsefulInfoHeader();
    w.writeDensityMeta();
    w.writeVelocityMeta();
    w.writePressureMeta();
    w.writeTempParaMeta();
    w.writePotentialMeta();
    w.writeMetaStatusVariables();
    w.beginData();
    // The fields of each record follow the order of the ...Meta calls above, which is also the
    // order of the described table below. A 6-value or 9-value call fills six or nine consecutive
    // one-element variables.
    for (const Spin& s : kSpins) {
        w.writeDataVariable(QLatin1String(s.time));
        w.writeDataVariable(1, &s.lower);
        w.writeDataVariable(1, &s.upper);
        w.writeDataVariable(6, s.modes.data());
        w.writeDataVariable(1, &s.density);
        w.writeDataVariable(3, s.velocity.data());
        w.writeDataVariable(9, s.pressure.data());
        w.writeDataVariable(1, &s.tpara);
        w.writeDataVariable(1, &s.potential);
        w.writeDataVariable(9, s.status.data());
        w.endCurrentDataRecord();
    }
    w.endData();
    ASSERT_EQ(w.close(), 100);
}

// One expected variable: its name, its size in each dimension, and its units.
struct Described {
    const char* name;
    std::vector<int> sizes;
    const char* units; // nullptr: not checked
};

TEST(WriteCefRoundTrip, ReaderFindsEveryVariableAndValue) {
    const QString path =
        toran::test::scratchDir(QStringLiteral("roundtrip")) + QStringLiteral("/C1_moments.cef");
    writeFile(path);

    ReadFile in;
    ASSERT_EQ(in.open(path), 100);
    ASSERT_EQ(in.readHeader(), 100);

    // Lists the variables in file order, since they are compared by index. Data_Pressure has two
    // dimensions of 3 even though it is written as nine values.
    const Described described[] = {
        {"time_tags", {1}, "s"},
        {"time_tags_DeltaLower", {1}, "s"},
        {"time_tags_DeltaUpper", {1}, "s"},
        {"Mode_Sensor", {1}, "Unitless"},
        {"Mode_SweepMode_HEEA", {1}, "Unitless"},
        {"Mode_SweepMode_LEEA", {1}, "Unitless"},
        {"Mode_TopRegionSensor", {1}, "Unitless"},
        {"Mode_OverlapRegionSensor", {1}, "Unitless"},
        {"Mode_BottomRegionSensor", {1}, "Unitless"},
        {"Data_Density", {1}, "cm^-3"},
        {"Data_Velocity", {3}, "km s^-1"},
        {"Data_Pressure", {3, 3}, "nPa"},
        {"Data_Temperature_ComponentParallelToMagField", {1}, "MK"},
        {"Data_Potential", {1}, "eV"},
        {"Status_Quality_HEEA", {1}, "Unitless"},
        {"Status_CountStats_HEEA", {1}, "Unitless"},
        {"Status_DatastreamErrors_HEEA", {1}, "Unitless"},
        {"Status_Quality_LEEA", {1}, "Unitless"},
        {"Status_CountStats_LEEA", {1}, "Unitless"},
        {"Status_DatastreamErrors_LEEA", {1}, "Unitless"},
        {"Status_Eclipse", {1}, "Unitless"},
        {"Status_InterferenceFromEFW", {1}, "Unitless"},
        {"Status_InterferenceFromWHI", {1}, "Unitless"},
    };
    // The count is checked first, so indexing described[i] stays in range.
    ASSERT_EQ(in.getNumVariables(), static_cast<int>(std::size(described)));
    for (int i = 0; i < in.getNumVariables(); ++i) {
        const Described& d = described[i];
        SCOPED_TRACE(d.name);
        EXPECT_EQ(in.getVariableName(i), QLatin1String(d.name));
        EXPECT_EQ(in.getVariableUnits(i), QLatin1String(d.units));
        // The dimension count is asserted before the sizes are compared, so getVariableSize is
        // asked only for dimensions that exist.
        ASSERT_EQ(in.getVariableDimension(i), static_cast<int>(d.sizes.size()));
        for (size_t k = 0; k < d.sizes.size(); ++k)
            EXPECT_EQ(in.getVariableSize(i, static_cast<int>(k)), d.sizes[k]);
    }
    // Variables are looked up by name here, so this part does not depend on the order of the file.
    const int density = in.getVariableNumber(QStringLiteral("Data_Density"));
    EXPECT_DOUBLE_EQ(in.getVariableFill(density), kFillValue);
    EXPECT_EQ(in.getVariableType(density), 2);
    EXPECT_EQ(in.getVariableType(in.getVariableNumber(QStringLiteral("Mode_Sensor"))), 1);
    // The reader rejoins the title's words each followed by a blank.
    EXPECT_EQ(in.getDATASET_TITLE().trimmed(), QStringLiteral("C1 TORAN LEEA [3DXPL] Moments"));

    // getDataValue fills the named variable's values for the current record. The caller passes a
    // count that must match the variable's size, so the vector is large enough.
    const auto doubles = [&in](const char* name, int count) {
        std::vector<double> values(static_cast<size_t>(count));
        EXPECT_EQ(in.getDataValue(in.getVariableNumber(QLatin1String(name)), values.data()), 100)
            << name;
        return values;
    };
    // Same as doubles, for variables read back as int.
    const auto ints = [&in](const char* name, int count) {
        std::vector<int> values(static_cast<size_t>(count));
        EXPECT_EQ(in.getDataValue(in.getVariableNumber(QLatin1String(name)), values.data()), 100)
            << name;
        return values;
    };
    const char* const modeNames[6] = {
        "Mode_Sensor",          "Mode_SweepMode_HEEA",      "Mode_SweepMode_LEEA",
        "Mode_TopRegionSensor", "Mode_OverlapRegionSensor", "Mode_BottomRegionSensor"};
    const char* const statusNames[9] = {
        "Status_Quality_HEEA", "Status_CountStats_HEEA",     "Status_DatastreamErrors_HEEA",
        "Status_Quality_LEEA", "Status_CountStats_LEEA",     "Status_DatastreamErrors_LEEA",
        "Status_Eclipse",      "Status_InterferenceFromEFW", "Status_InterferenceFromWHI"};

    // Every value written has at most six significant digits, so it comes back exactly.
    for (const Spin& s : kSpins) {
        SCOPED_TRACE(s.time);
        // Each readRecord call moves to the next record, and the getData calls that follow read
        // from it.
        ASSERT_EQ(in.readRecord(true), 100);
        QString epoch;
        // Index 0 is time_tags, whose value is the record's time tag text.
        ASSERT_EQ(in.getDataEpoch(0, &epoch), 100);
        EXPECT_EQ(epoch, QLatin1String(s.time));
        // The float half-widths (2.0, 2.125) are exact in binary, so they compare equal after
        // widening to double.
        EXPECT_DOUBLE_EQ(doubles("time_tags_DeltaLower", 1)[0], s.lower);
        EXPECT_DOUBLE_EQ(doubles("time_tags_DeltaUpper", 1)[0], s.upper);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(ints(modeNames[k], 1)[0], s.modes[static_cast<size_t>(k)]) << modeNames[k];
        EXPECT_DOUBLE_EQ(doubles("Data_Density", 1)[0], s.density);
        const std::vector<double> velocity = doubles("Data_Velocity", 3);
        // Pressure is read as nine flat values in the order they were written, even though it is
        // described as 3x3.
        const std::vector<double> pressure = doubles("Data_Pressure", 9);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(velocity[k], s.velocity[k]);
        for (size_t k = 0; k < 9; ++k)
            EXPECT_DOUBLE_EQ(pressure[k], s.pressure[k]);
        EXPECT_DOUBLE_EQ(doubles("Data_Temperature_ComponentParallelToMagField", 1)[0], s.tpara);
        // The potential was written as a float, so it is compared as a float. This includes the
        // fill, which was cast to float when written.
        EXPECT_FLOAT_EQ(static_cast<float>(doubles("Data_Potential", 1)[0]), s.potential);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(ints(statusNames[k], 1)[0], s.status[static_cast<size_t>(k)])
                << statusNames[k];
    }
    EXPECT_NE(in.readRecord(true), 100); // End_of_Data ends the records
}

} // namespace

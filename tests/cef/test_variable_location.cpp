// Location of the variables a run needs, by the quantity part of their archive names.

#include "cef_test_files.h"
#include "cef_test_support.h"

#include "input/read_file.h"
#include "input/variable_location.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace cef_test;

namespace {

// A file whose variables have these names, in this order.
QString fileWithVariables(const QStringList& names) {
    // Header of float variables only; the data section is empty, because the locators look only at
    // names and their order.
    QByteArray vars;
    for (const QString& n : names)
        vars += variable(n.toUtf8(), "VALUE_TYPE = FLOAT\n");
    return writeTempFile(QStringLiteral("names.cef"), cefText(vars, ""));
}

using Locator = void (*)(const ReadFile&, int*);

// Starts every slot at -1 and lets the locator write the header index of each variable it
// recognises into that variable's slot. A failed header read gives an empty vector, which the size
// checks catch.
std::vector<int> locate(const QStringList& names, Locator locator) {
    ReadFile file;
    std::vector<int> where(kLocationSlots, -1);
    if (!openAndReadHeader(file, fileWithVariables(names)))
        return {};
    locator(file, where.data());
    return where;
}

// Builds archive names as quantity, then "__", then dataset.
QStringList withSuffix(const QStringList& quantities, const QString& dataset) {
    QStringList names;
    for (const QString& q : quantities)
        names << q + QStringLiteral("__") + dataset;
    return names;
}

// Each quantity in the file lands in its own slot, holding its index in the header; slots of
// quantities the file lacks stay -1.
TEST(VariableLocation, OneSensorDistributionFile) {
    const QStringList names =
        withSuffix({"time_tags", "time_tags_DeltaLower", "time_tags_DeltaUpper", "Mode_Sensor",
                    "Energy_DeltaLower", "Data", "Energy", "Sweep_Azimuth", "Status_Quality",
                    "Status_Eclipse", "Mode_SunpulseRephaseOffset"},
                   QStringLiteral("C1_CP_TRN_3DXPH_PSD"));
    const std::vector<int> s = locate(names, getToranLocations);
    ASSERT_EQ(s.size(), static_cast<size_t>(kLocationSlots));
    EXPECT_EQ(s[kSlotTimeTags], 0);
    EXPECT_EQ(s[kSlotTimeDeltaLower], 1);
    EXPECT_EQ(s[kSlotTimeDeltaUpper], 2);
    EXPECT_EQ(s[kSlotModeSensor], 3);
    EXPECT_EQ(s[kSlotEnergyDeltaLower], 4); // not taken for Energy__
    EXPECT_EQ(s[kSlotData], 5);
    EXPECT_EQ(s[kSlotEnergy], 6);
    EXPECT_EQ(s[kSlotSweepAzimuth], 7);
    EXPECT_EQ(s[kSlotStatusQuality], 8);
    EXPECT_EQ(s[kSlotStatusEclipse], 9);
    EXPECT_EQ(s[kSlotSunpulseRephaseOffset], 10);
    for (int slot : {kSlotEnergyDeltaUpper, kSlotDataOverlapLEEA, kSlotPotential, kSlotMagField})
        EXPECT_EQ(s[slot], -1) << slot;
}

// Two datasets repeat the same quantities here: time_tags and Data keep the later index, while
// Mode_RealSize and Status_Quality keep the earlier one.
TEST(VariableLocation, FirstFoundAndLastFoundRules) {
    const QStringList names = {"time_tags__A",      "Mode_RealSize__A",
                               "time_tags__B",      "Mode_RealSize__B",
                               "Data__A",           "Data__B",
                               "Status_Quality__A", "Status_Quality__B",
                               "Something_Data__C"}; // "Data__" must begin the name
    const std::vector<int> s = locate(names, getToranLocations);
    EXPECT_EQ(s[kSlotTimeTags], 2);     // last found
    EXPECT_EQ(s[kSlotModeRealSize], 1); // first found
    EXPECT_EQ(s[kSlotData], 5);         // last found
    EXPECT_EQ(s[kSlotStatusQuality], 6);
}

// Each two-sensor quantity goes to its own slot, and none of them fills slots 1 to 25.
TEST(VariableLocation, TwoSensorPitchAngleFile) {
    const QStringList quantities = {
        "time_tags",
        "Data_Overlap_LEEA",
        "Data_Overlap_HEEA",
        "Mode_SweepMode_LEEA",
        "Mode_SweepMode_HEEA",
        "Mode_RealSize_Overlap_LEEA",
        "Mode_RealSize_Overlap_HEEA",
        "Mode_RealBinNum_Overlap_LEEA",
        "Mode_RealBinNum_Overlap_HEEA",
        "Energy_Overlap_LEEA",
        "Energy_Overlap_LEEA_DeltaLower",
        "Energy_Overlap_LEEA_DeltaUpper",
        "Energy_Overlap_HEEA",
        "Energy_Overlap_HEEA_DeltaLower",
        "Energy_Overlap_HEEA_DeltaUpper",
        "Sweep_Azimuth_Overlap_LEEA",
        "Sweep_Azimuth_Overlap_LEEA_DeltaLower",
        "Sweep_Azimuth_Overlap_LEEA_DeltaUpper",
        "Sweep_Azimuth_Overlap_HEEA",
        "Sweep_Azimuth_Overlap_HEEA_DeltaLower",
        "Sweep_Azimuth_Overlap_HEEA_DeltaUpper",
        "Mode_EnergyLevelRange_LEEA",
        "Mode_EnergyLevelRange_HEEA",
    };
    const std::vector<int> s =
        locate(withSuffix(quantities, QStringLiteral("C2_CP_TRN_PAD")), getToranLocations);
    EXPECT_EQ(s[kSlotTimeTags], 0);
    // Slots 26..47 in the order of the quantities above.
    const int expectedSlots[] = {
        kSlotDataOverlapLEEA,
        kSlotDataOverlapHEEA,
        kSlotModeSweepModeLEEA,
        kSlotModeSweepModeHEEA,
        kSlotModeRealSizeOverlapLEEA,
        kSlotModeRealSizeOverlapHEEA,
        kSlotModeRealBinNumOverlapLEEA,
        kSlotModeRealBinNumOverlapHEEA,
        kSlotEnergyOverlapLEEA,
        kSlotEnergyOverlapLEEADeltaLower,
        kSlotEnergyOverlapLEEADeltaUpper,
        kSlotEnergyOverlapHEEA,
        kSlotEnergyOverlapHEEADeltaLower,
        kSlotEnergyOverlapHEEADeltaUpper,
        kSlotSweepAzimuthOverlapLEEA,
        kSlotSweepAzimuthOverlapLEEADeltaLower,
        kSlotSweepAzimuthOverlapLEEADeltaUpper,
        kSlotSweepAzimuthOverlapHEEA,
        kSlotSweepAzimuthOverlapHEEADeltaLower,
        kSlotSweepAzimuthOverlapHEEADeltaUpper,
        kSlotModeEnergyLevelRangeLEEA,
        kSlotModeEnergyLevelRangeHEEA,
    };
    // quantities[i + 1] skips time_tags at index 0, so the i-th expected slot holds index i + 1.
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(s[expectedSlots[i]], i + 1) << quantities[i + 1].toStdString();
    for (int slot = 1; slot <= 25; ++slot)
        EXPECT_EQ(s[slot], -1) << slot;
}

// Both names match the potential slot; the earlier U_probe_sc at index 1 is kept over
// Spacecraft_potential at 2.
TEST(VariableLocation, PotentialKeepsTheFirstOfItsTwoNames) {
    const std::vector<int> s = locate({"time_tags__C1_CP_EFW_L3_P", "U_probe_sc__C1_CP_EFW_L2_P",
                                       "Spacecraft_potential__C1_CP_EFW_L3_P"},
                                      getPotentialLocations);
    EXPECT_EQ(s[kSlotTimeTags], 0);
    EXPECT_EQ(s[kSlotPotential], 1);
}

// Epoch fills the time slot as time_tags would; half_interval at index 0 is not taken as the time,
// which is why the slot holds 1. B_vec_xyz_gse fills the field slot.
TEST(VariableLocation, MagneticFieldByEitherName) {
    const std::vector<int> s = locate(
        {"half_interval__C4_CP_FGM_SPIN", "Epoch__C4_CP_FGM_FULL", "B_vec_xyz_gse__C4_CP_FGM_SPIN"},
        getMagFieldLocations);
    EXPECT_EQ(s[kSlotTimeTags], 1);
    EXPECT_EQ(s[kSlotMagField], 2);
}

// The uppercase HALF_INTERVAL is found like the lowercase name; sc_at2_lat is absent, so its slot
// stays -1.
TEST(VariableLocation, AttitudeFileWithCapitalHalfInterval) {
    const std::vector<int> s =
        locate({"time_tags__CL_SP_AUX", "HALF_INTERVAL__CL_SP_AUX", "sc_at1_lat__CL_SP_AUX",
                "sc_at1_long__CL_SP_AUX", "sc_at4_long__CL_SP_AUX"},
               getAuxGSELocations);
    EXPECT_EQ(s[kSlotTimeTags], 0);
    EXPECT_EQ(s[kSlotHalfInterval], 1);
    EXPECT_EQ(s[kSlotAuxAt1Lat], 2);
    EXPECT_EQ(s[kSlotAuxAt1Long], 3);
    EXPECT_EQ(s[kSlotAuxAt4Long], 4);
    EXPECT_EQ(s[kSlotAuxAt2Lat], -1);
}

// None of these names matches a rule of any of the four locators, so every slot of each result
// stays -1.
TEST(VariableLocation, UnknownNamesLeaveTheArrayUntouched) {
    const QStringList names = {"P12__C4_CP_EFW_L1_P12", "range__X", "Time__Y"};
    for (Locator l :
         {getToranLocations, getPotentialLocations, getMagFieldLocations, getAuxGSELocations}) {
        const std::vector<int> s = locate(names, l);
        ASSERT_EQ(s.size(), static_cast<size_t>(kLocationSlots));
        EXPECT_EQ(std::count(s.begin(), s.end(), -1), kLocationSlots);
    }
}

} // namespace

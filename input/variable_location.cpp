/*
 * Fills a caller's location array with the header indices of the variables a run needs, by testing
 * each variable name against a fixed chain of name patterns. Each public function walks the open
 * file's variables in header order and, for each name, tries its chain's tests in chain order; the
 * first test that both matches and may still write takes the name. Header order therefore decides
 * among names that feed one first-found slot, while the latest matching name wins a last-found
 * slot. First-found tests can fill only slots the caller preset to -1.
 */
#include "input/variable_location.h"

#include "input/read_file.h"

namespace {

// Contains and BeginsWith compare case-sensitively; only ContainsAnyCase ignores letter case.
enum class Match { Contains, BeginsWith, ContainsAnyCase };

// One test of a lookup chain. A first-found test takes a name only while its slot is empty;
// a last-found test takes every matching name, so the latest one wins.
struct LocationTest {
    const char* pattern;
    int slot;
    bool lastFound;
    Match match = Match::Contains;
};

// Contains does no work inside the switch: it breaks out to the case-sensitive contains after it.
bool matches(const QString& name, const LocationTest& t) {
    const QLatin1String pattern(t.pattern);
    switch (t.match) {
    case Match::BeginsWith:
        return name.startsWith(pattern);
    case Match::ContainsAnyCase:
        return name.contains(pattern, Qt::CaseInsensitive);
    case Match::Contains:
        break;
    }
    return name.contains(pattern);
}

// A test whose pattern matches but whose first-found slot is already taken does not end the
// search: the name goes on to the later tests of the chain. Only a test that writes ends the inner
// loop, so one name fills at most one slot. Example: a potential file with Epoch__ at index 0 and
// time_tags__ at index 3 gets 0 in slot 0. The outer loop reaches Epoch__ first, and the
// time_tags__ test then finds its slot taken.
template <std::size_t N>
void locate(const ReadFile& file, int* iWhat, const LocationTest (&chain)[N]) {
    const int count = file.getNumVariables();
    for (int i = 0; i < count; ++i) {
        const QString name = file.getVariableName(i);
        for (const LocationTest& t : chain) {
            if (!matches(name, t))
                continue;
            // A last-found test overwrites on every match: with time_tags__ names at indices 2 and
            // 5 in a distribution file, slot 0 ends as 5.
            if (t.lastFound || iWhat[t.slot] == -1) {
                iWhat[t.slot] = i;
                break;
            }
        }
    }
}

// Readable values for LocationTest::lastFound in the chains below.
constexpr bool kFirst = false;
constexpr bool kLast = true;

// Patterns without the double underscore (Data_Overlap_LEEA and the like) rely on this order:
// their shorter relatives come first.
const LocationTest kToranChain[] = {
    {"time_tags__", kSlotTimeTags, kLast},
    {"time_tags_DeltaLower__", kSlotTimeDeltaLower, kFirst},
    {"time_tags_DeltaUpper__", kSlotTimeDeltaUpper, kFirst},
    {"Angle_SR2phi__", kSlotAngleSR2phi, kFirst},
    {"Mode_Sensor__", kSlotModeSensor, kLast},
    {"Mode_SweepMode__", kSlotModeSweepMode, kLast},
    {"Mode_RealSize__", kSlotModeRealSize, kFirst},
    {"Mode_RealBinNum__", kSlotModeRealBinNum, kFirst},
    {"Mode_EnergyLevelRange__", kSlotModeEnergyLevelRange, kFirst},
    {"Mode_DataOrigin__", kSlotModeDataOrigin, kLast},
    {"Mode_SunpulseRephaseOffset", kSlotSunpulseRephaseOffset, kLast},
    {"Energy__", kSlotEnergy, kLast},
    {"Energy_DeltaLower__", kSlotEnergyDeltaLower, kLast},
    {"Energy_DeltaUpper__", kSlotEnergyDeltaUpper, kLast},
    {"Data__", kSlotData, kLast, Match::BeginsWith},
    {"Status_Quality__", kSlotStatusQuality, kFirst, Match::BeginsWith},
    {"Status_CountStats__", kSlotStatusCountStats, kFirst, Match::BeginsWith},
    {"Status_InterferenceFromEFW__", kSlotStatusInterferenceEFW, kFirst, Match::BeginsWith},
    {"Status_InterferenceFromWHI__", kSlotStatusInterferenceWHI, kFirst, Match::BeginsWith},
    {"Status_DatastreamErrors__", kSlotStatusDatastreamErrors, kFirst, Match::BeginsWith},
    {"Status_Eclipse__", kSlotStatusEclipse, kFirst, Match::BeginsWith},
    {"Sweep_Azimuth__", kSlotSweepAzimuth, kFirst},
    {"Sweep_Azimuth_DeltaLower__", kSlotSweepAzimuthDeltaLower, kFirst},
    {"Sweep_Azimuth_DeltaUpper__", kSlotSweepAzimuthDeltaUpper, kFirst},
    {"Data_Overlap_LEEA", kSlotDataOverlapLEEA, kFirst},
    {"Data_Overlap_HEEA", kSlotDataOverlapHEEA, kFirst},
    {"Mode_SweepMode_HEEA", kSlotModeSweepModeHEEA, kFirst},
    {"Mode_SweepMode_LEEA", kSlotModeSweepModeLEEA, kFirst},
    {"Mode_RealSize_Overlap_LEEA", kSlotModeRealSizeOverlapLEEA, kFirst},
    {"Mode_RealSize_Overlap_HEEA", kSlotModeRealSizeOverlapHEEA, kFirst},
    {"Mode_RealBinNum_Overlap_LEEA", kSlotModeRealBinNumOverlapLEEA, kFirst},
    {"Mode_RealBinNum_Overlap_HEEA", kSlotModeRealBinNumOverlapHEEA, kFirst},
    {"Energy_Overlap_LEEA__", kSlotEnergyOverlapLEEA, kLast},
    {"Energy_Overlap_LEEA_DeltaLower__", kSlotEnergyOverlapLEEADeltaLower, kLast},
    {"Energy_Overlap_LEEA_DeltaUpper__", kSlotEnergyOverlapLEEADeltaUpper, kLast},
    {"Energy_Overlap_HEEA__", kSlotEnergyOverlapHEEA, kLast},
    {"Energy_Overlap_HEEA_DeltaLower__", kSlotEnergyOverlapHEEADeltaLower, kLast},
    {"Energy_Overlap_HEEA_DeltaUpper__", kSlotEnergyOverlapHEEADeltaUpper, kLast},
    {"Sweep_Azimuth_Overlap_LEEA__", kSlotSweepAzimuthOverlapLEEA, kFirst},
    {"Sweep_Azimuth_Overlap_LEEA_DeltaLower__", kSlotSweepAzimuthOverlapLEEADeltaLower, kFirst},
    {"Sweep_Azimuth_Overlap_LEEA_DeltaUpper__", kSlotSweepAzimuthOverlapLEEADeltaUpper, kFirst},
    {"Sweep_Azimuth_Overlap_HEEA__", kSlotSweepAzimuthOverlapHEEA, kFirst},
    {"Sweep_Azimuth_Overlap_HEEA_DeltaLower__", kSlotSweepAzimuthOverlapHEEADeltaLower, kFirst},
    {"Sweep_Azimuth_Overlap_HEEA_DeltaUpper__", kSlotSweepAzimuthOverlapHEEADeltaUpper, kFirst},
    {"Mode_EnergyLevelRange_LEEA__", kSlotModeEnergyLevelRangeLEEA, kFirst},
    {"Mode_EnergyLevelRange_HEEA__", kSlotModeEnergyLevelRangeHEEA, kFirst},
};

// Both time patterns share slot 0 and both potential patterns share kSlotPotential, all
// first-found. Whichever matching variable comes first in the header wins, whatever the order of
// the tests here.
const LocationTest kPotentialChain[] = {
    {"time_tags__", kSlotTimeTags, kFirst},
    {"Epoch__", kSlotTimeTags, kFirst},
    {"Spacecraft_potential__", kSlotPotential, kFirst},
    {"U_probe_sc__", kSlotPotential, kFirst},
};

// The magnetic field input fills slot 0 and kSlotMagField the same way as the potential input.
const LocationTest kMagFieldChain[] = {
    {"Epoch__", kSlotTimeTags, kFirst},
    {"time_tags__", kSlotTimeTags, kFirst},
    {"B_xyz_gse__", kSlotMagField, kFirst},
    {"B_vec_xyz_gse__", kSlotMagField, kFirst},
};

// Half_interval__ also matches in other letter cases, such as half_interval__. The attitude
// patterns include the __CL_SP_AUX ending, so they match only names that carry that exact text.
const LocationTest kAuxChain[] = {
    {"Epoch__", kSlotTimeTags, kFirst},
    {"time_tags__", kSlotTimeTags, kFirst},
    {"Half_interval__", kSlotHalfInterval, kFirst, Match::ContainsAnyCase},
    {"sc_at1_lat__CL_SP_AUX", kSlotAuxAt1Lat, kFirst},
    {"sc_at1_long__CL_SP_AUX", kSlotAuxAt1Long, kFirst},
    {"sc_at2_lat__CL_SP_AUX", kSlotAuxAt2Lat, kFirst},
    {"sc_at2_long__CL_SP_AUX", kSlotAuxAt2Long, kFirst},
    {"sc_at3_lat__CL_SP_AUX", kSlotAuxAt3Lat, kFirst},
    {"sc_at3_long__CL_SP_AUX", kSlotAuxAt3Long, kFirst},
    {"sc_at4_lat__CL_SP_AUX", kSlotAuxAt4Lat, kFirst},
    {"sc_at4_long__CL_SP_AUX", kSlotAuxAt4Long, kFirst},
};

} // namespace

void getToranLocations(const ReadFile& inCef, int* iWhat) {
    locate(inCef, iWhat, kToranChain);
}

void getPotentialLocations(const ReadFile& inCef, int* iWhat) {
    locate(inCef, iWhat, kPotentialChain);
}

void getMagFieldLocations(const ReadFile& inCef, int* iWhat) {
    locate(inCef, iWhat, kMagFieldChain);
}

void getAuxGSELocations(const ReadFile& inCef, int* iWhat) {
    locate(inCef, iWhat, kAuxChain);
}

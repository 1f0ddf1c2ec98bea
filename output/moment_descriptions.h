/*
 * Holds the constant tables from which the moments file's variable descriptions are built. There
 * is one MomentDescription per moment, and kMomentsInRecordOrder collects them in the order a
 * record carries the values. Mode and status words each get a name with its descriptive texts.
 * Entries hold only pointers to string literals, nullptr for keys a moment omits, and flag bits,
 * so including the header creates no state. The variation bits of a moment mark where its key
 * order or key set departs from the common scalar or vector layout.
 */
#pragma once

// What the moments file says about each of its variables: the moments in record order with their
// entity, units, labels and display hints, the mode words and the status words. Both the CEF and
// the CDF moments writers describe their variables from these tables.

namespace moment_text {

// The program version the moments file names as its producer.
inline constexpr const char* kProgramVersion = "0.7.4.6";

// How a moment's description departs from the common scalar or vector key order.
enum MomentVariation : unsigned {
    // Each value is a single bit, so one moment can combine several with |, as kMagField does;
    // kPlain sets none.
    kPlain = 0,
    kValueTypeBeforeLabel = 1u << 0, // VALUE_TYPE stands before LABEL_1
    kTensorOrderUnquoted = 1u << 1,  // TENSOR_ORDER = 1, unquoted
    kPressureTensor = 1u << 2,       // order 2, SIZES 3,3, LABEL_2
    kNoSignificantDigits = 1u << 3,  // no SIGNIFICANT_DIGITS line
    kAlwaysGse = 1u << 4,            // GSE texts whatever the run's coordinate system
    kFixedFieldNameLate = 1u << 5,   // fixed FIELDNAM after LABLAXIS
    kNoFrame = 1u << 6,              // no FRAME line
    kOnlyFixedFieldName = 1u << 7,   // the fixed FIELDNAM is the last line, no computed one
};

// One moment's header texts. The vector field selects the vector layout: every vector entry below
// has a label1, and every scalar entry has nullptr there. A catdesc holding "%s" appears only on
// vector entries, but kMagField is a vector whose catdesc has none.
struct MomentDescription {
    const char* name;
    bool vector;
    const char* entity;
    const char* property;
    const char* catdesc; // "%s" stands for the short coordinate-system name
    const char* units;
    const char* siConversion;
    const char* label1;   // vectors only
    const char* scaleMin; // nullptr: neither SCALEMIN nor SCALEMAX
    const char* scaleMax;
    const char* lablaxis;
    const char* fixedFieldName; // nullptr: none
    const char* suffix;         // of the computed FIELDNAM
    // A bitwise OR of MomentVariation values.
    unsigned variation;
};

// Entity of every electron moment; the magnetic field and potential entries give their own.
inline constexpr const char* kElectron = "Electron";
inline constexpr const char* kVelocityUnits = "km s^-1";
// SI conversion texts take the form of a factor, then '>', then the SI unit, e.g. 1.0E3 and m s^-1
// for km s^-1.
inline constexpr const char* kVelocitySi = "1.0E3>m s^-1";
inline constexpr const char* kFluxUnits = "microW m^-2";
inline constexpr const char* kFluxSi = "1.0E-6>W m^-2";
inline constexpr const char* kCurrentUnits = "A/m^2";
inline constexpr const char* kCurrentSi = "1.0>A m^-2";
// Label texts are stored already quoted and comma-separated, so they can be written as they stand;
// kMagField reuses kVxyz.
inline constexpr const char* kVxyz = "\"Vx\", \"Vy\", \"Vz\"";
inline constexpr const char* kQxyz = "\"Qx\", \"Qy\", \"Qz\"";
inline constexpr const char* kHxyz = "\"Hx\", \"Hy\", \"Hz\"";
inline constexpr const char* kJxyz = "\"Jx\", \"Jy\", \"Jz\"";
inline constexpr const char* kXyz = "\"x\", \"y\", \"z\"";

// clang-format off
inline constexpr MomentDescription kDensity{"Data_Density", false, kElectron, "Number_Density", "Electron Density", "cm^-3", "1.0E6>(particles)m^-3", nullptr, "1E0", "1E2", "Ne", nullptr, ": Ne", kPlain};
// The three velocity entries differ only in name, catdesc, lablaxis and suffix, and none has a
// fixed FIELDNAM.
inline constexpr MomentDescription kVelocity{"Data_Velocity", true, kElectron, "Velocity", "%s Electron Velocity", kVelocityUnits, kVelocitySi, kVxyz, "-6E2", "6E2", "Ve", nullptr, ": Ve", kPlain};
inline constexpr MomentDescription kVelocityPara{"Data_Velocity_ComponentParallelToMagField", true, kElectron, "Velocity", "%s Electron Velocity (para)", kVelocityUnits, kVelocitySi, kVxyz, "-6E2", "6E2", "Ve (para)", nullptr, ": Ve (para)", kPlain};
inline constexpr MomentDescription kVelocityPerp{"Data_Velocity_ComponentPerpendicularToMagField", true, kElectron, "Velocity", "%s Electron Velocity (perp)", kVelocityUnits, kVelocitySi, kVxyz, "-6E2", "6E2", "Ve (perp)", nullptr, ": Ve (perp)", kPlain};
// The only entry with kValueTypeBeforeLabel; its para and perp siblings keep the plain order.
inline constexpr MomentDescription kEnergyFlux{"Data_EnergyFlux", true, kElectron, "Particle_Energy_Flux", "%s Electron Energy Flux", kFluxUnits, kFluxSi, kQxyz, "-6E2", "6E2", "Qe", "GSE Energy Flux", ": Qe", kValueTypeBeforeLabel};
inline constexpr MomentDescription kEnergyFluxPara{"Data_EnergyFlux_ComponentParallelToMagField", true, kElectron, "Particle_Energy_Flux", "%s Electron Energy Flux (para)", kFluxUnits, kFluxSi, kQxyz, "-6E2", "6E2", "Qe (para)", "GSE Energy Flux (para)", ": Qe (para)", kPlain};
inline constexpr MomentDescription kEnergyFluxPerp{"Data_EnergyFlux_ComponentPerpendicularToMagField", true, kElectron, "Particle_Energy_Flux", "%s Electron Energy Flux (perp)", kFluxUnits, kFluxSi, kQxyz, "-6E2", "6E2", "Qe (perp)", "GSE Energy Flux (perp)", ": Qe (perp)", kPlain};
// The only entry with kTensorOrderUnquoted; the para and perp heat flux entries are plain.
inline constexpr MomentDescription kHeatFlux{"Data_HeatFlux", true, kElectron, "Heat_Flux", "%s Electron Heat Flux", kFluxUnits, kFluxSi, kHxyz, "-6E2", "6E2", "He", "GSE Heat Flux", ": He", kTensorOrderUnquoted};
inline constexpr MomentDescription kHeatFluxPara{"Data_HeatFlux_ComponentParallelToMagField", true, kElectron, "Heat_Flux", "%s Electron Heat Flux (para)", kFluxUnits, kFluxSi, kHxyz, "-6E2", "6E2", "He (para)", "GSE Heat Flux (para)", ": He (para)", kPlain};
inline constexpr MomentDescription kHeatFluxPerp{"Data_HeatFlux_ComponentPerpendicularToMagField", true, kElectron, "Heat_Flux", "%s Electron Heat Flux (perp)", kFluxUnits, kFluxSi, kHxyz, "-6E2", "6E2", "He (perp)", "GSE Heat Flux (perp)", ": He (perp)", kPlain};
// Marked as a vector, so it carries LABEL_1 texts, while kPressureTensor switches it to the
// order-2 layout.
inline constexpr MomentDescription kPressure{"Data_Pressure", true, kElectron, "Pressure_Tensor", "%s Electron Pressure Tensor", "nPa", "1.0E-9>Pa", kXyz, "-6E2", "6E2", "Pe", "GSE Pressure", ": Pe", kPressureTensor};
// The total temperature keeps its SIGNIFICANT_DIGITS line, while the para and perp entries below
// drop theirs through kNoSignificantDigits.
inline constexpr MomentDescription kTemperature{"Data_Temperature", false, kElectron, "Temperature", "Electron Temperature", "MK", "1.0E6>K", nullptr, "0", "5", "Te", "Temperature", ": Te", kPlain};
inline constexpr MomentDescription kTemperaturePara{"Data_Temperature_ComponentParallelToMagField", false, kElectron, "Temperature", "Electron Temperature (para)", "MK", "1.0E6>K", nullptr, "0", "5", "Te (para)", "Para Temperature", ": Te (para)", kNoSignificantDigits};
inline constexpr MomentDescription kTemperaturePerp{"Data_Temperature_ComponentPerpendicularToMagField", false, kElectron, "Temperature", "Electron Temperature (perp)", "MK", "1.0E6>K", nullptr, "0", "5", "Te (perp)", "Perp Temperature", ": Te (perp)", kNoSignificantDigits};
// The three current entries have null scaleMin, scaleMax and fixedFieldName, so they get neither a
// scale range nor a fixed FIELDNAM.
inline constexpr MomentDescription kCurrent{"Data_Current", true, kElectron, "Current", "%s Electron Current", kCurrentUnits, kCurrentSi, kJxyz, nullptr, nullptr, "Je", nullptr, ": Je", kPlain};
inline constexpr MomentDescription kCurrentPara{"Data_Current_ComponentParallelToMagField", true, kElectron, "Current", "%s Electron Current (para)", kCurrentUnits, kCurrentSi, kJxyz, nullptr, nullptr, "Je (para)", nullptr, ": Je (para)", kPlain};
inline constexpr MomentDescription kCurrentPerp{"Data_Current_ComponentPerpendicularToMagField", true, kElectron, "Current", "%s Electron Current (perp)", kCurrentUnits, kCurrentSi, kJxyz, nullptr, nullptr, "Je (perp)", nullptr, ": Je (perp)", kPlain};
// Combines two variation bits. Its catdesc has no "%s", so the text names GSE in every run, in
// step with kAlwaysGse.
inline constexpr MomentDescription kMagField{"Data_MagField", true, "Magnetic Field", "Vector", "GSE Magnetic Field Vector", "nT", "1.0E-9>T", kVxyz, "-1E2", "1E2", "B", "Magnetic Field", ": B", kAlwaysGse | kFixedFieldNameLate};
// Its suffix is nullptr, in step with kOnlyFixedFieldName, which leaves out the computed FIELDNAM
// that a suffix would end.
inline constexpr MomentDescription kPotential{"Data_Potential", false, "Instrument", "Probe_Potential", "Spin-averaged Spacecraft potential", "eV", "1>eV", nullptr, "0", "80", "Sc pot", "Spacecraft Potential (spin-averaged)", nullptr, kNoFrame | kOnlyFixedFieldName};
// clang-format on

// The moments in the order of a record's values.
inline constexpr const MomentDescription* kMomentsInRecordOrder[] = {
    &kDensity,        &kVelocity,       &kVelocityPara,    &kVelocityPerp,    &kEnergyFlux,
    &kEnergyFluxPara, &kEnergyFluxPerp, &kHeatFlux,        &kHeatFluxPara,    &kHeatFluxPerp,
    &kPressure,       &kTemperature,    &kTemperaturePara, &kTemperaturePerp, &kCurrent,
    &kCurrentPara,    &kCurrentPerp,    &kMagField,        &kPotential};
// Counted from the array (19 here), so adding or removing an entry updates it. An entry's position
// is the position of its values in a record.
inline constexpr int kMomentCount =
    int(sizeof kMomentsInRecordOrder / sizeof kMomentsInRecordOrder[0]);

// Texts of one mode word: its variable name, CATDESC, FIELDNAM and LABLAXIS. Each catdesc spells
// out what the word's code values mean.
struct ModeDescription {
    const char* name;
    const char* catdesc;
    const char* fieldName;
    const char* lablaxis;
};

// clang-format off
inline constexpr ModeDescription kModes[] = {
    {"Mode_Sensor", "TORAN Sensor from which Data is collected (0 = HEEA, 1 = LEEA, 2 = Both)", "Sensor (0=HEEA,1=LEEA,2=Both)", "Sensor"},
    {"Mode_SweepMode_HEEA", "HEEA Sweep Mode (0 = Off/Fixed, 1 = LAR, 2 = HAR, 3 = MAR)", "Sweep Mode HEEA", "Sweep Mode HEEA"},
    {"Mode_SweepMode_LEEA", "LEEA Sweep Mode (0 = Off/Fixed, 1 = LAR, 2 = HAR, 3 = MAR)", "Sweep Mode LEEA", "Sweep Mode LEEA"},
    {"Mode_TopRegionSensor", "Sensor used for Top Energy Region (0 = HEEA, 1 = LEEA, 2 = average)", "Sensor (top region)", "Sensor (top region)"},
    {"Mode_OverlapRegionSensor", "Sensor used for Overlap Energy Region (0 = HEEA, 1 = LEEA, 2 = average)", "Sensor (overlap region)", "Sensor (overlap region)"},
    {"Mode_BottomRegionSensor", "Sensor used for Bottom Energy Region (0 = HEEA, 1 = LEEA, 2 = average)", "Sensor (bottom region)", "Sensor (bottom region)"},
};

// Name and descriptive text of one status word.
struct StatusDescription {
    const char* name;
    const char* description;
};

// Three words per sensor, HEEA then LEEA, followed by three words not tied to a sensor.
inline constexpr StatusDescription kStatusWords[] = {
    {"Status_Quality_HEEA", "HEEA Status: Quality"},
    {"Status_CountStats_HEEA", "HEEA Status: Count Statistics"},
    {"Status_DatastreamErrors_HEEA", "HEEA Status: Datastream Errors"},
    {"Status_Quality_LEEA", "LEEA Status: Quality"},
    {"Status_CountStats_LEEA", "LEEA Status: Count Statistics"},
    {"Status_DatastreamErrors_LEEA", "LEEA Status: Datastream Errors"},
    {"Status_Eclipse", "Status: Eclipse"},
    {"Status_InterferenceFromEFW", "Status: Interference from EFW"},
    {"Status_InterferenceFromWHI", "Status: Interference from WHI"},
};
// clang-format on

} // namespace moment_text

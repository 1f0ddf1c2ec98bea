#pragma once

// The nineteen moments a user can choose, each once: its name (the command line's name, the
// settings file's "includes" attribute and the last part of its per-user store keys), its fields
// in the write and plot selections and in the settings reader, and the labels the window shows.
// The settings file, the per-user store, the command line and the window all walk this table, so
// a moment is added or renamed here alone.

#include "app/cli/toranmoments_parser.h"
#include "vocabulary/vocabulary.h"

#include <QLatin1StringView>
#include <QString>
#include <cstddef>
#include <iterator>

struct MomentEntry {
    const char* name;                 // "n", "vpara", "scp", ...
    bool sWML::*write;                // in the moments file
    bool sPML::*plot;                 // in the moments plot
    int ToranmomentsParser::*setting; // the settings file's include flag
    const char* outputLabel;          // the output dialog's include box
    const char* plotLabel;            // the plot window's box
    bool fieldAligned;                // a para/perp part: needs the attitude and field files
    bool drawn; // has a panel in the moments plot (the pressure tensor has none)
};

// In the order of the settings file's "includes" element.
inline constexpr MomentEntry kMomentCatalogue[] = {
    {"n", &sWML::n, &sPML::n, &ToranmomentsParser::outInclN, "Density", "Density", false, true},
    {"v", &sWML::v, &sPML::v, &ToranmomentsParser::outInclV, "Velocity", "Velocity", false, true},
    {"q", &sWML::q, &sPML::q, &ToranmomentsParser::outInclQ, "Energy flux", "Energy flux", false,
     true},
    {"h", &sWML::h, &sPML::h, &ToranmomentsParser::outInclH, "Heat flux", "Heat flux", false, true},
    {"vpara", &sWML::vpara, &sPML::vpara, &ToranmomentsParser::outInclVpara, "Velocity (para)",
     "Velocity (para)", true, true},
    {"vperp", &sWML::vperp, &sPML::vperp, &ToranmomentsParser::outInclVperp, "Velocity (perp)",
     "Velocity (perp)", true, true},
    {"qpara", &sWML::qpara, &sPML::qpara, &ToranmomentsParser::outInclQpara, "Energy flux (para)",
     "Energy flux (para)", true, true},
    {"qperp", &sWML::qperp, &sPML::qperp, &ToranmomentsParser::outInclQperp, "Energy flux (perp)",
     "Energy flux (perp)", true, true},
    {"hpara", &sWML::hpara, &sPML::hpara, &ToranmomentsParser::outInclHpara, "Heat flux (para)",
     "Heat flux (para)", true, true},
    {"hperp", &sWML::hperp, &sPML::hperp, &ToranmomentsParser::outInclHperp, "Heat flux (perp)",
     "Heat flux (perp)", true, true},
    {"p", &sWML::p, &sPML::p, &ToranmomentsParser::outInclP, "Pressure", "Pressure", false, false},
    {"t", &sWML::t, &sPML::t, &ToranmomentsParser::outInclT, "Temperature", "Temperature", false,
     true},
    {"tpara", &sWML::tpara, &sPML::tpara, &ToranmomentsParser::outInclTpara, "Temperature (para)",
     "Temperature (para)", true, true},
    {"tperp", &sWML::tperp, &sPML::tperp, &ToranmomentsParser::outInclTperp, "Temperature (perp)",
     "Temperature (perp)", true, true},
    {"j", &sWML::j, &sPML::j, &ToranmomentsParser::outInclJ, "Current", "Current", false, true},
    {"jpara", &sWML::jpara, &sPML::jpara, &ToranmomentsParser::outInclJpara, "Current (para)",
     "Current (para)", false, true},
    {"jperp", &sWML::jperp, &sPML::jperp, &ToranmomentsParser::outInclJperp, "Current (perp)",
     "Current (perp)", false, true},
    {"b", &sWML::b, &sPML::b, &ToranmomentsParser::outInclB, "Magnetic field vector",
     "Magnetic field", false, true},
    {"scp", &sWML::scp, &sPML::scp, &ToranmomentsParser::outInclScP, "Spacecraft potential",
     "Potential", false, true},
};

inline constexpr std::size_t kMomentCount = std::size(kMomentCatalogue);

// The entry of a name, or nullptr.
inline const MomentEntry* findMoment(QStringView name) {
    for (const MomentEntry& entry : kMomentCatalogue)
        if (name == QLatin1StringView(entry.name))
            return &entry;
    return nullptr;
}

// The per-user store keys of a moment: its include box and its plot box. The pressure tensor has
// no panel, so its plot box is not kept.
inline QString includeStoreKey(const MomentEntry& entry) {
    return QStringLiteral("out-incl/") + QLatin1StringView(entry.name);
}
inline QString plotStoreKey(const MomentEntry& entry) {
    return QStringLiteral("plot-mom/") + QLatin1StringView(entry.name);
}

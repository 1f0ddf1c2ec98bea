#pragma once

// Which panels a moments plot has: the variables of a moments file matched against the plot
// selection, in the order the variables occur in the file.

#include "vocabulary/vocabulary.h"

#include <QString>
#include <QStringList>
#include <vector>

inline constexpr int kMaxCurvesPerPanel = 10;

// One panel of the moments plot.
struct PlotPanel {
    int numTimeSeries = 0;
    int numSpectrograms = 0;
    int tsVar[kMaxCurvesPerPanel] = {}; // file variable of each curve
    int spVar[kMaxCurvesPerPanel] = {};
    double tsFill[kMaxCurvesPerPanel] = {}; // its FILLVAL
    double spFill[kMaxCurvesPerPanel] = {};
    int tsVarComp[kMaxCurvesPerPanel] = {}; // 0, 1, 2: x, y, z of a vector; -1 whole variable
    QString tsLegend[kMaxCurvesPerPanel];
    float multFactor[kMaxCurvesPerPanel] = {};
};

// Panels for the variables (names and FILLVALs in file order) selected by the plot settings.
// scaleFactors receives one factor per variable: 1, or 1e6 for the currents (A/m^2 to
// microA/m^2).
std::vector<PlotPanel> assignMomentPanels(const QStringList& names,
                                          const std::vector<double>& fills, const sPML& selection,
                                          std::vector<double>* scaleFactors);

// The name a panel shows (without units), from the LABLAXIS of each of its curves. One curve:
// the name, with the component of a vector component panel ("Ve(x)"). The three components of
// one vector: the vector's name ("B"). A parallel and perpendicular pair: the common name, the
// component, and both qualifiers, so it never reads like the bulk quantity ("Ve(x) para, perp",
// "Te para, perp").
QString momentPanelName(const QStringList& curveLablaxis, const QStringList& components,
                        int component);

// Units as the plot shows them: currents in microamperes per square metre (their values are scaled
// by 1e6).
QString momentPanelUnits(const QString& units);

// The REPRESENTATION_1 text as a list of component names ("x", "y", "z").
QStringList momentComponents(const QString& representation);

// Legend of one curve of a panel with more than one curve: its LABLAXIS ("Ve (perp)"), with its
// component when the panel holds the components of one vector ("B(z)").
QString momentCurveLegend(const QString& curveLablaxis, const QStringList& curveComponents,
                          int component, bool wholeVector);

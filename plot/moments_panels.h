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

// The vertical label's name of a panel (without units): its first curve's LABLAXIS, shortened
// in a two-curve panel ("Ve (para)" -> "Ve") and followed by the component of a vector
// component panel ("Ve(x)").
QString momentPanelName(const QString& lablaxis, const QStringList& components, int curves,
                        int component);

// Units as the plot shows them: currents in A/micro-m^2 (their values are scaled by 1e6).
QString momentPanelUnits(const QString& units);

// The REPRESENTATION_1 text as a list of component names ("x", "y", "z").
QStringList momentComponents(const QString& representation);

// Legend of curve k of a panel with more than one curve.
QString momentCurveLegend(const QString& panelName, const QString& curveLablaxis,
                          const QStringList& curveComponents, int k);

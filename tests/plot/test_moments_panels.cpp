// Panel assignment and the label and legend texts of the moments plot.
#include "plot/moments_panels.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Curves = std::vector<std::pair<int, int>>; // (variable, component) per curve

// Reduces each panel to its (variable, component) pairs, reading only the first numTimeSeries
// entries of tsVar and tsVarComp, so fills, scales and names play no part; comparing vectors of
// these checks panel count, panel order and curve order in one EXPECT_EQ.
std::vector<Curves> curvesOf(const std::vector<PlotPanel>& panels) {
    std::vector<Curves> out;
    for (const PlotPanel& p : panels) {
        Curves c;
        for (int k = 0; k < p.numTimeSeries; ++k)
            c.emplace_back(p.tsVar[k], p.tsVarComp[k]);
        out.push_back(c);
    }
    return out;
}

// Full variable names of the parallel and perpendicular moments, used as entries of the file's
// variable list in the cases below.
const QString kVpara = QStringLiteral("Data_Velocity_ComponentParallelToMagField");
const QString kVperp = QStringLiteral("Data_Velocity_ComponentPerpendicularToMagField");
const QString kTpara = QStringLiteral("Data_Temperature_ComponentParallelToMagField");
const QString kTperp = QStringLiteral("Data_Temperature_ComponentPerpendicularToMagField");

// In the expected pairs the variable is an index into names and component -1 marks a scalar curve;
// e.g. in the first case kVpara is 1 and kVperp is 2, so each of the three velocity components
// gets one panel holding both curves.
TEST(MomentPanels, SelectionAndFileOrderDecideThePanels) {
    struct Case {
        const char* what;
        QStringList names;
        sPML selection;
        std::vector<Curves> panels;
    };
    // A default sPML selects nothing, as the last case relies on; each case switches on only the
    // flags it names.
    sPML paraPerp;
    paraPerp.vpara = paraPerp.vperp = true;
    sPML perpOnly;
    perpOnly.vperp = true;
    sPML densityTemperature;
    densityTemperature.n = densityTemperature.t = true;
    sPML field;
    field.b = true;
    field.p = true;
    sPML temperatures;
    temperatures.tpara = temperatures.tperp = true;
    sPML nothing;

    // Traced: with Temperature at index 0 and Density at index 1, the temperature panel still
    // comes first; in the field case Data_Pressure (index 0) gets no panel although p is set; with
    // names Tperp, Tpara, Tperp the first Tperp stands alone and the later pair shares one panel.
    const Case cases[] = {
        {"parallel and perpendicular share panels",
         {QStringLiteral("time_tags"), kVpara, kVperp},
         paraPerp,
         {{{1, 0}, {2, 0}}, {{1, 1}, {2, 1}}, {{1, 2}, {2, 2}}}},
        {"perpendicular alone gets its own panels",
         {QStringLiteral("time_tags"), kVpara, kVperp},
         perpOnly,
         {{{2, 0}}, {{2, 1}}, {{2, 2}}}},
        {"file order, not selection order",
         {QStringLiteral("Data_Temperature"), QStringLiteral("Data_Density")},
         densityTemperature,
         {{{0, -1}}, {{1, -1}}}},
        {"field: one panel of three curves; pressure never plotted",
         {QStringLiteral("Data_Pressure"), QStringLiteral("Data_MagField")},
         field,
         {{{1, 0}, {1, 1}, {1, 2}}}},
        {"temperatures share one panel",
         {kTperp, kTpara, kTperp},
         temperatures,
         {{{0, -1}}, {{1, -1}, {2, -1}}}},
        {"nothing selected", {QStringLiteral("Data_Density")}, nothing, {}},
    };
    for (const Case& c : cases) {
        // Every variable gets the same fill value, one per name, since panel assignment here does
        // not depend on it; nullptr asks for no scale factors.
        const std::vector<double> fills(static_cast<size_t>(c.names.size()), -3.4e38);
        EXPECT_EQ(curvesOf(assignMomentPanels(c.names, fills, c.selection, nullptr)), c.panels)
            << c.what;
    }
}

// The scales vector gets one factor per file variable in file order, the velocity included
// although unselected; density gives one panel and the current three, so panels[1] is the first
// current panel and carries the current's fill unscaled.
TEST(MomentPanels, CurrentsAreScaledToMicroAmperes) {
    sPML selection;
    selection.j = selection.n = true;
    std::vector<double> scales;
    const QStringList names = {QStringLiteral("Data_Density"), QStringLiteral("Data_Current"),
                               QStringLiteral("Data_Velocity")};
    const auto panels = assignMomentPanels(names, {-1.0, -2.0, -3.0}, selection, &scales);
    ASSERT_EQ(scales.size(), 3u);
    EXPECT_EQ(scales[0], 1.0);
    EXPECT_EQ(scales[1], 1e6);
    EXPECT_EQ(scales[2], 1.0);
    ASSERT_EQ(panels.size(), 4u);
    EXPECT_EQ(panels[1].tsFill[0], -2.0);
    // Microamperes per square metre, in the form of the other units ("km s^-1").
    EXPECT_EQ(momentPanelUnits(QStringLiteral("A/m^2")), QStringLiteral(u"\u00b5A m^-2"));
    // The "micro" prefix becomes the micro sign as well; units without a prefix to convert pass
    // through unchanged.
    EXPECT_EQ(momentPanelUnits(QStringLiteral("microW m^-2")), QStringLiteral(u"\u00b5W m^-2"));
    EXPECT_EQ(momentPanelUnits(QStringLiteral("cm^-3")), QStringLiteral("cm^-3"));
}

TEST(MomentPanels, LabelNames) {
    // The LABLAXIS component list loses its quotes and blanks; empty items between commas are
    // dropped and a null string gives an empty list.
    const QStringList xyz = momentComponents(QStringLiteral("\"x\", \"y\", \"z\""));
    ASSERT_EQ(xyz, (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    EXPECT_EQ(momentComponents(QStringLiteral("x,,y")),
              (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_TRUE(momentComponents(QString()).isEmpty());

    // The LABLAXIS of each curve of the panel, as the moments file gives them.
    struct Case {
        std::vector<const char*> curves;
        int component;
        const char* name;
    };
    // Expected rule: one curve gets "(component)" appended unless scalar; curves differing only by
    // qualifier lose it and gain the component and "para, perp"; identical names keep the bare
    // name.
    const Case cases[] = {
        {{"Ne"}, -1, "Ne"},
        {{"Ve"}, 0, "Ve(x)"},
        {{"Qe (perp)"}, 2, "Qe (perp)(z)"},
        {{"Te (perp)"}, -1, "Te (perp)"},
        // Parallel and perpendicular together never read like the bulk quantity.
        {{"Ve (para)", "Ve (perp)"}, 1, "Ve(y) para, perp"},
        {{"Je (para)", "Je (perp)"}, 2, "Je(z) para, perp"},
        {{"Te (para)", "Te (perp)"}, -1, "Te para, perp"},
        // The three components of one vector: its name, the legend tells them apart.
        {{"B", "B", "B"}, 0, "B"},
    };
    for (const Case& c : cases) {
        QStringList curves;
        for (const char* name : c.curves)
            curves << QLatin1String(name);
        EXPECT_EQ(momentPanelName(curves, xyz, c.component), QLatin1String(c.name)) << c.name;
    }
    // The shared panel's name must differ from the bulk velocity's for the same component, or the
    // two panels could not be told apart.
    EXPECT_NE(momentPanelName({QStringLiteral("Ve (para)"), QStringLiteral("Ve (perp)")}, xyz, 0),
              momentPanelName({QStringLiteral("Ve")}, xyz, 0));
}

// A curve that is not part of a whole vector keeps its LABLAXIS whatever its component; only
// wholeVector appends the component letter taken from xyz.
TEST(MomentPanels, LegendTexts) {
    const QStringList xyz = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    struct Case {
        const char* lablaxis;
        int component;
        bool wholeVector;
        const char* legend;
    };
    const Case cases[] = {
        {"Ve (perp)", 1, false, "Ve (perp)"},
        {"Je (para)", 0, false, "Je (para)"},
        {"B", 2, true, "B(z)"},
        {"B", 0, true, "B(x)"},
        {"Te (perp)", -1, false, "Te (perp)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(momentCurveLegend(QLatin1String(c.lablaxis), xyz, c.component, c.wholeVector),
                  QLatin1String(c.legend))
            << c.legend;
}

} // namespace

/*
 * Maps a moments file's variables to plot panels and texts. assignMomentPanels walks the variable
 * names in file order and matches each against the kSelectable table and the user's selection. It
 * opens panels by the entry's shape and lets perpendicular quantities join the panels their
 * parallel partner opened. The other functions turn attribute texts into component lists, units,
 * panel names and curve legends for the moment series loader.
 */
#include "plot/moments_panels.h"

namespace {

// The scale given to current variables, so their values match the microampere units
// momentPanelUnits shows.
constexpr double kCurrentScale = 1e6; // A/m^2 to microA/m^2

enum class Shape {
    Scalar,      // one panel, one curve
    Components,  // three panels, one component each
    WholeVector, // one panel, three curves
};

// A perpendicular quantity joins the panels of its parallel partner when those exist.
enum class Group { None, Vpara, Tpara, Qpara, Hpara, Jpara };

// opens and joins pair two rows only through the same Group value.
struct Selectable {
    const char* name;
    bool sPML::*flag;
    Shape shape;
    Group opens; // the panels this variable starts, for a partner to join
    Group joins; // the partner whose panels this variable joins
    double scale;
};

// Each perpendicular row joins the group its parallel row opens.
const Selectable kSelectable[] = {
    {"Data_Density", &sPML::n, Shape::Scalar, Group::None, Group::None, 1.0},
    {"Data_Velocity", &sPML::v, Shape::Components, Group::None, Group::None, 1.0},
    {"Data_Velocity_ComponentParallelToMagField", &sPML::vpara, Shape::Components, Group::Vpara,
     Group::None, 1.0},
    {"Data_Velocity_ComponentPerpendicularToMagField", &sPML::vperp, Shape::Components, Group::None,
     Group::Vpara, 1.0},
    {"Data_Temperature", &sPML::t, Shape::Scalar, Group::None, Group::None, 1.0},
    {"Data_Temperature_ComponentParallelToMagField", &sPML::tpara, Shape::Scalar, Group::Tpara,
     Group::None, 1.0},
    {"Data_Temperature_ComponentPerpendicularToMagField", &sPML::tperp, Shape::Scalar, Group::None,
     Group::Tpara, 1.0},
    {"Data_EnergyFlux", &sPML::q, Shape::Components, Group::None, Group::None, 1.0},
    {"Data_EnergyFlux_ComponentParallelToMagField", &sPML::qpara, Shape::Components, Group::Qpara,
     Group::None, 1.0},
    {"Data_EnergyFlux_ComponentPerpendicularToMagField", &sPML::qperp, Shape::Components,
     Group::None, Group::Qpara, 1.0},
    {"Data_HeatFlux", &sPML::h, Shape::Components, Group::None, Group::None, 1.0},
    {"Data_HeatFlux_ComponentParallelToMagField", &sPML::hpara, Shape::Components, Group::Hpara,
     Group::None, 1.0},
    {"Data_HeatFlux_ComponentPerpendicularToMagField", &sPML::hperp, Shape::Components, Group::None,
     Group::Hpara, 1.0},
    {"Data_MagField", &sPML::b, Shape::WholeVector, Group::None, Group::None, 1.0},
    {"Data_Potential", &sPML::scp, Shape::Scalar, Group::None, Group::None, 1.0},
    {"Data_Current", &sPML::j, Shape::Components, Group::None, Group::None, kCurrentScale},
    {"Data_Current_ComponentParallelToMagField", &sPML::jpara, Shape::Components, Group::Jpara,
     Group::None, kCurrentScale},
    {"Data_Current_ComponentPerpendicularToMagField", &sPML::jperp, Shape::Components, Group::None,
     Group::Jpara, kCurrentScale},
};

// One slot per Group value, None included, so a Group can index groupStart directly.
constexpr int kGroups = 6;

// Curves beyond kMaxCurvesPerPanel are dropped without notice. multFactor stays 1; the table's
// scale goes out through scaleFactors instead.
void addCurve(PlotPanel& panel, int variable, double fill, int component) {
    if (panel.numTimeSeries >= kMaxCurvesPerPanel)
        return;
    const int k = panel.numTimeSeries++;
    panel.tsVar[k] = variable;
    panel.tsFill[k] = fill;
    panel.tsVarComp[k] = component;
    panel.multFactor[k] = 1.0f;
}

} // namespace

// Each variable matches at most one row. groupStart records the first panel a parallel quantity
// opened, and a perpendicular quantity found later adds its curves there. For example, Vpara
// opening panels 4 to 6 makes Vperp add component c to panel 4+c. A perpendicular quantity met
// before its partner, or without one, opens panels of its own.
std::vector<PlotPanel> assignMomentPanels(const QStringList& names,
                                          const std::vector<double>& fills, const sPML& selection,
                                          std::vector<double>* scaleFactors) {
    std::vector<PlotPanel> panels;
    // -1 means the group has opened no panel.
    int groupStart[kGroups] = {-1, -1, -1, -1, -1, -1};
    if (scaleFactors != nullptr)
        scaleFactors->assign(static_cast<size_t>(names.size()), 1.0);
    for (int i = 0; i < names.size(); ++i) {
        // Variables beyond the end of fills get kFillValue.
        const double fill = i < static_cast<int>(fills.size()) ? fills[i] : kFillValue;
        for (const Selectable& s : kSelectable) {
            if (!(selection.*s.flag) || names[i] != QLatin1String(s.name))
                continue;
            if (scaleFactors != nullptr)
                (*scaleFactors)[i] = s.scale;
            // Rows whose joins is None read the None slot, which is never set and stays -1.
            const int partner = groupStart[static_cast<int>(s.joins)];
            const int count = s.shape == Shape::Components ? 3 : 1;
            if (s.joins != Group::None && partner >= 0) {
                for (int c = 0; c < count; ++c)
                    addCurve(panels[partner + c], i, fill, s.shape == Shape::Scalar ? -1 : c);
                break;
            }
            if (s.opens != Group::None)
                groupStart[static_cast<int>(s.opens)] = static_cast<int>(panels.size());
            if (s.shape == Shape::WholeVector) {
                PlotPanel& panel = panels.emplace_back();
                for (int c = 0; c < 3; ++c)
                    addCurve(panel, i, fill, c);
            } else {
                // Components opens three panels, one per component; Scalar opens one.
                for (int c = 0; c < count; ++c)
                    addCurve(panels.emplace_back(), i, fill, s.shape == Shape::Scalar ? -1 : c);
            }
            break;
        }
    }
    return panels;
}

// For example the text "x", "y", "z" gives x, y, z; an empty text gives an empty list.
QStringList momentComponents(const QString& representation) {
    QStringList components;
    for (const QString& part : representation.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString component = part.trimmed();
        component.remove(QLatin1Char('"'));
        if (!component.isEmpty())
            components.append(component);
    }
    return components;
}

QString momentPanelUnits(const QString& units) {
    // Not "A/micro-m^2": that reads as amperes per square micrometre.
    if (units.contains(QLatin1String("A/m^2")))
        return QStringLiteral(u"\u00b5A m^-2");
    // The file's "microW m^-2" as the short symbol: labels of crowded pages stay legible.
    QString shown = units;
    // Units without "micro" are returned unchanged.
    return shown.replace(QLatin1String("micro"), QStringLiteral(u"\u00b5"));
}

namespace {

// "Ve (para)" -> "Ve" and "para"; a name without a parenthesised qualifier has none.
void splitQualifier(const QString& lablaxis, QString* base, QString* qualifier) {
    // Only the last " (" counts. For example, with "Te (para)" the parenthesis is at 2, so mid(4,
    // 9-2-3) gives "para" without the closing parenthesis.
    const qsizetype open = lablaxis.lastIndexOf(QStringLiteral(" ("));
    if (open < 0 || !lablaxis.endsWith(QLatin1Char(')'))) {
        *base = lablaxis;
        qualifier->clear();
        return;
    }
    *base = lablaxis.left(open);
    *qualifier = lablaxis.mid(open + 2, lablaxis.size() - open - 3);
}

} // namespace

// One curve gives its label with the component in parentheses. Identical labels give the label
// alone. Labels that share a base give the base, the component and the qualifiers; for example "Ve
// (para)" and "Ve (perp)" at component x give "Ve(x) para, perp". Otherwise the first label names
// the panel.
QString momentPanelName(const QStringList& curveLablaxis, const QStringList& components,
                        int component) {
    if (curveLablaxis.isEmpty())
        return QString();
    // Empty when the component is out of range, as -1 is for scalars or any index on a variable
    // without REPRESENTATION_1.
    const QString componentText = component >= 0 && component < components.size()
                                      ? QLatin1Char('(') + components[component] + QLatin1Char(')')
                                      : QString();
    const QString& first = curveLablaxis.front();
    if (curveLablaxis.size() == 1)
        return first + componentText;
    if (curveLablaxis.count(first) == curveLablaxis.size())
        return first; // the components of one vector, told apart by the legend
    QString base, qualifier;
    splitQualifier(first, &base, &qualifier);
    QStringList qualifiers;
    for (const QString& name : curveLablaxis) {
        QString curveBase, curveQualifier;
        splitQualifier(name, &curveBase, &curveQualifier);
        if (curveBase != base)
            return first + componentText; // unrelated curves: the first one names the panel
        if (!curveQualifier.isEmpty())
            qualifiers << curveQualifier;
    }
    return base + componentText + QLatin1Char(' ') + qualifiers.join(QStringLiteral(", "));
}

QString momentCurveLegend(const QString& curveLablaxis, const QStringList& curveComponents,
                          int component, bool wholeVector) {
    // Only the curves of a whole vector get their component added; for example label Vi with
    // component y gives Vi(y).
    if (!wholeVector || component < 0 || component >= curveComponents.size())
        return curveLablaxis;
    return curveLablaxis + QLatin1Char('(') + curveComponents[component] + QLatin1Char(')');
}

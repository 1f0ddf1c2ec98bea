#pragma once

// The moments plot's data: a finished moments file read back through the reading interface into
// one time array and, per panel, its curves (values with gaps, ranges), its label and legends.
// Nothing here draws; the drawing takes this data (moments_drawing.h).

#include "vocabulary/vocabulary.h"

#include <QDate>
#include <QString>
#include <vector>

// A point holding this value is a gap in its curve.
inline constexpr double kMomentGap = -3.4e38;

struct MomentCurve {
    std::vector<double> values;     // one per record, kMomentGap where the record has none
    double min = 3e30, max = -3e30; // over the valid values; min > max when there is none
    QString legend;                 // shown when the panel has more than one curve
};

struct MomentPanel {
    std::vector<MomentCurve> curves;
    QString name;  // what the panel shows, e.g. "Ve(x)" or "Te para/perp"
    QString units; // as shown: currents in microamperes per square metre
    QString label() const { return name + QStringLiteral(" (") + units + QLatin1Char(')'); }
};

struct MomentSeries {
    QString title;             // the file's data set title
    QDate firstDay;            // day of the first record; times count from its start
    std::vector<double> times; // seconds from the start of firstDay, one per record
    std::vector<MomentPanel> panels;
};

// Reads the moments file into *series for the moments selected in selection. 100; -30 when the
// file cannot be opened; kStatusTooManyPanels when the selection needs more panels than a page
// holds (*series then has the title and no records).
int loadMomentSeries(const QString& fileName, const sPML& selection, MomentSeries* series);

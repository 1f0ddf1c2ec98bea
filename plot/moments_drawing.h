#pragma once

// The moments plot drawn from its data: one panel per MomentPanel, stacked, sharing the time
// axis of the bottom panel. The axis limits are worked out first (planMomentsPlot), so they can
// be checked without drawing.

#include "plot/moment_series.h"

#include <vector>

class QsiPlot;

struct MomentsAxis {
    double low = 0.0, high = 0.0; // rounded outward to the tick step
    int majors = 0, minors = 0;
};

struct MomentsPlan {
    double timeLow = 0.0, timeHigh = 0.0; // the first and the last record
    double timeStep = 0.0;                // seconds between major time ticks
    int timeMinors = 0;
    std::vector<MomentsAxis> axes; // one per panel
};

// Axis limits and ticks of every panel: the range of its curves' valid values, -5..5 when they
// all lie within 1e-5 of zero or there is none, opened around a constant curve.
MomentsPlan planMomentsPlot(const MomentSeries& series);

// Draws the page into engine (sized by the caller, background and title included); a page
// without panels carries its title only. kStatusOk, or kStatusTooManyPanels.
int drawMomentsPlot(const MomentSeries& series, const MomentsPlan& plan, QsiPlot& engine);

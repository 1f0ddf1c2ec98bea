/*
 * Picks axis ranges and tick spacing for plot panels. For y, the major step is the first table
 * value that is at least a sixth of the range; linear axes are then widened to whole steps, and
 * the minor count follows from the step's integer part. For x, times are seconds of the day. They
 * come from the user interval or the data ends, are widened to whole minutes for user intervals
 * over a minute, and get their major step and minor count from a table keyed by span in minutes.
 * toTime splits milliseconds into clock fields for these helpers and for labels.
 */
#include "plot/qsi_plot.h"

#include <cmath>

namespace {

// Candidate y tick steps: 1, 2, 5 per decade from 0.05 to 2e7.
constexpr double kYSteps[] = {0.05, 0.1,   0.2,   0.5,   1.0, 2.0, 5.0, 10.0, 20.0,
                              50.0, 100.0, 200.0, 500.0, 1e3, 2e3, 5e3, 1e4,  2e4,
                              5e4,  1e5,   2e5,   5e5,   1e6, 2e6, 5e6, 1e7,  2e7};
// This step is used when the range divided by six exceeds every candidate, that is, for ranges
// over 1.2e8.
constexpr double kLargestYStep = 5e7;

// Values at or beyond this magnitude are fills or sentinels, never data.
constexpr double kNoDataMagnitude = 1e30;
// These defaults replace a range that has no usable value, giving an axis from -5 to 5.
constexpr double kDefaultAxisLow = -5.0;
constexpr double kDefaultAxisHigh = 5.0;

// Rows are ordered by increasing span, and the first row whose limit exceeds the span wins.
struct TimeStepRow {
    double spanBelowMinutes; // the row applies to spans below this
    double majorSeconds;
    int minorTicks;
};

// For example, a 20-minute span falls below the 30-minute row and gets 300-second majors with 10
// minors.
constexpr TimeStepRow kTimeSteps[] = {
    {1.0 / 6.0, 1.0, 2}, {0.5, 5.0, 5},      {1.0, 10.0, 2},    {2.0, 30.0, 6},
    {10.0, 60.0, 2},     {15.0, 120.0, 2},   {30.0, 300.0, 10}, {60.0, 600.0, 10},
    {300.0, 1800.0, 6},  {660.0, 3600.0, 6},
};
// These apply to spans of 660 minutes or more: 4-hour majors with 8 minors.
constexpr double kLongestMajorSeconds = 14400.0;
constexpr int kLongestMinorTicks = 8;

// Drops the seconds and milliseconds, and the conversion to int also truncates sub-millisecond
// parts; hours are not wrapped at 24.
double truncateToMinute(double seconds) {
    int hour = 0, min = 0, sec = 0, msec = 0;
    QsiPlot::toTime(static_cast<int>(seconds * 1000.0), &hour, &min, &sec, &msec);
    return hour * 3600.0 + min * 60.0;
}

// The whole minute at or after a time: the axis must reach the last data.
double roundUpToMinute(double seconds) {
    const double down = truncateToMinute(seconds);
    // For example, 3725 s truncates to 3720 and, being earlier, moves on to 3780.
    return down < seconds ? down + 60.0 : down;
}

} // namespace

// Hours are not wrapped at a day; for example, 3,723,456 ms gives 1 h, 2 min, 3 s and 456 ms.
void QsiPlot::toTime(int milliseconds, int* hour, int* min, int* sec, int* msec) {
    *hour = milliseconds / 3600000;
    *min = (milliseconds / 60000) % 60;
    *sec = (milliseconds / 1000) % 60;
    *msec = milliseconds % 1000;
}

QString QsiPlot::toTimeString(int milliseconds) {
    int hour = 0, min = 0, sec = 0, msec = 0;
    toTime(milliseconds, &hour, &min, &sec, &msec);
    return QString::asprintf("%02d:%02d:%02d", hour, min, sec);
}

void QsiPlot::determineYaxisTicks(double yMin, double yMax, double* yAxisMin, double* yAxisMax,
                                  double* tics, int scaleType) {
    // The step aims at about six major intervals across the range.
    const double rawStep = (yMax - yMin) / 6.0;
    double step = kLargestYStep;
    for (double candidate : kYSteps) {
        // Written as a negated less-than, so a NaN rawStep selects the first candidate, 0.05. For
        // example, a range of 0..100 gives rawStep 16.7 and therefore step 20.
        if (!(candidate < rawStep)) {
            step = candidate;
            break;
        }
    }
    *tics = step;
    // Any non-zero scale type keeps the range exactly as given; only the step is chosen.
    if (scaleType != 0) {
        *yAxisMin = yMin;
        *yAxisMax = yMax;
        return;
    }
    *yAxisMin = yMin < 0.0 ? -std::ceil(-yMin / step) * step : std::trunc(yMin / step) * step;
    *yAxisMax = std::ceil(yMax / step) * step;
}

void QsiPlot::getAutoScaleY(double min, double max, int* numMajorTicks, int* numMinorTicks,
                            double* valMin, double* valMax, int scaleType) {
    // A panel without one valid value arrives with sentinels (or fills) as its range.
    if (!std::isfinite(min) || !std::isfinite(max) || std::fabs(min) >= kNoDataMagnitude ||
        std::fabs(max) >= kNoDataMagnitude) {
        min = kDefaultAxisLow;
        max = kDefaultAxisHigh;
    }
    double step = 0.0;
    determineYaxisTicks(min, max, valMin, valMax, &step, scaleType);
    // The count is rounded to the nearest whole number, and a non-positive or absurdly large count
    // becomes 0.
    const double steps = std::trunc((*valMax - *valMin) / step + 0.5);
    *numMajorTicks = steps > 0.0 && steps < 1e6 ? static_cast<int>(steps) : 0;
    // Steps below 1 truncate to 0, which passes the first test, so they get 5 minors with fewer
    // than 10 majors and otherwise 2. Step 20 with 5 majors gives 5, step 5 gives 5, and step 1
    // gives 1.
    const long long whole = static_cast<long long>(step);
    if (whole % 10 == 0 && *numMajorTicks < 10)
        *numMinorTicks = 5;
    else if (whole % 2 == 0)
        *numMinorTicks = 2;
    else if (whole % 5 == 0)
        *numMinorTicks = 5;
    else if (whole % 3 == 0)
        *numMinorTicks = 3;
    else
        *numMinorTicks = 1;
}

void QsiPlot::determineXaxisTicks(double stTime, double spTime, double* durationMajor,
                                  int* ticksMinor) {
    const double minutes = (spTime - stTime) / 60.0;
    for (const TimeStepRow& row : kTimeSteps) {
        if (minutes < row.spanBelowMinutes) {
            *durationMajor = row.majorSeconds;
            *ticksMinor = row.minorTicks;
            return;
        }
    }
    *durationMajor = kLongestMajorSeconds;
    *ticksMinor = kLongestMinorTicks;
}

void QsiPlot::getAutoScaleX(const double* data, int size, double userStartTime, double userStopTime,
                            double* durationMajor, int* numMinorTicks, double* valMin,
                            double* valMax) {
    double start = 0.0, stop = 0.0;
    // User times are used only when both are non-negative; otherwise the first and last data
    // values are used, and with no data the range is 0..0.
    if (userStartTime >= 0.0 && userStopTime >= 0.0) {
        start = userStartTime;
        stop = userStopTime;
    } else if (size > 0 && data != nullptr) {
        start = data[0];
        stop = data[size - 1];
    }
    // Widening depends only on the user interval being longer than 60 s. A size of -1 stands for
    // data without a count, which spectrogramTimeAxis relies on.
    if ((size == -1 || size > 0) && userStopTime - userStartTime > 60.0) {
        start = truncateToMinute(start);
        stop = roundUpToMinute(stop);
    }
    *valMin = start;
    *valMax = stop;
    determineXaxisTicks(start, stop, durationMajor, numMinorTicks);
}

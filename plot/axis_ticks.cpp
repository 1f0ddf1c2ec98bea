/*
 * Works out ticks and tick texts for the plot axes. logAxisTicks lists the major and minor ticks
 * of a log axis in decade units, useExponentForm picks the number style from the axis range, and
 * tickText prints one value in that style.
 */
#include "plot/axis_ticks.h"

#include <algorithm>
#include <cmath>

std::vector<LogTick> logAxisTicks(double lo, double hi, int firstDecade, int lastDecade) {
    if (lo > hi)
        std::swap(lo, hi);
    // Counting the decades inside the range comes first, because it decides which minor ticks get
    // labels. For example lo 0.5 and hi 1.2 hold decade 1 only, so in decade 0 the first minor
    // tick inside, 4, is labelled.
    int labelledDecades = 0;
    for (int k = firstDecade; k <= lastDecade; ++k)
        labelledDecades += (k >= lo && k <= hi) ? 1 : 0;
    std::vector<LogTick> ticks;
    for (int k = firstDecade; k <= lastDecade; ++k) {
        const double decade = std::pow(10.0, k);
        if (k >= lo && k <= hi)
            ticks.push_back({static_cast<double>(k), decade, true, k > lo && k < hi, true});
        bool firstInDecade = true;
        for (int m = 2; m <= 9; ++m) {
            const double value = m * decade;
            const double position = std::log10(value);
            if (!(position > lo && position < hi))
                continue;
            const bool labelled = labelledDecades == 0 || (labelledDecades == 1 && firstInDecade);
            ticks.push_back({position, value, false, true, labelled});
            firstInDecade = false;
        }
    }
    return ticks;
}

namespace {

bool smallPositive(double v) {
    return v >= 1e-8 && v <= 1e-4;
}

} // namespace

bool useExponentForm(double low, double high) {
    return low >= 1e4 || high >= 1e4 || smallPositive(low) || smallPositive(high);
}

QString tickText(double value, bool exponentForm, int exponentDecimals) {
    // Rounding residue such as 1e-17 prints as 0.
    if (std::fabs(value) < 1e-10)
        value = 0.0;
    return exponentForm ? QStringLiteral("%1").arg(value, 0, 'e', exponentDecimals)
                        : QStringLiteral("%1").arg(value, 0, 'g', 6);
}

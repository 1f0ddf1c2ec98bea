#pragma once

// Tick placement and tick texts shared by the y axis, the x axis and the colour bar.

#include <QString>
#include <vector>

// One tick of a logarithmic axis, in decades (log10 of the value).
struct LogTick {
    double position; // log10(value)
    double value;
    bool major;    // a whole decade
    bool drawn;    // strictly inside the axis (ends carry no tick)
    bool labelled; // gets a text
};

// Ticks of a logarithmic axis between the exponents lo and hi: decades firstDecade..lastDecade
// inside the limits (ends included) are labelled, and ticked when strictly inside; minor ticks
// at 2..9 times each decade strictly inside. A short axis labels its minor ticks too: all of
// them when no decade is labelled, the first of each decade when one is.
std::vector<LogTick> logAxisTicks(double lo, double hi, int firstDecade, int lastDecade);

// Large values, and small positive ones, read better in exponent form.
bool useExponentForm(double low, double high);

// A tick value as text: "%1" in 'g' form, or 'e' form with the given decimals; values of
// magnitude below 1e-10 print as zero. Independent of the user's locale.
QString tickText(double value, bool exponentForm, int exponentDecimals);

#pragma once

// Number texts of the moments file, independent of the user's locale.
//
// Real values take the printf "%g" form: 6 significant digits, the shorter of fixed and
// scientific notation, trailing zeros dropped, and an exponent with its sign and at least two
// digits (1e-06, 2.5, 1.25e+06, -3.4e+38). Integers are plain decimal.

#include <QString>

// Room enough for any value of either form.
inline constexpr int kMaxNumberTextLength = 32;

// Write the text into [first, last) and return the end of what was written, or nullptr when the
// room is too small. They never allocate.
char* formatGeneral(char* first, char* last, double value);
char* formatInteger(char* first, char* last, int value);

// The same as a string, for header lines.
QString generalText(double value);

#pragma once

// Numbers typed by users (offsets, integration limits), read the same way under every locale.

#include <QStringView>
#include <string_view>

// The decimal number at the start of a text, like the C library's atof but always with a point as
// the decimal sign: leading blanks, an optional sign, digits with an optional fraction and
// exponent; anything after the number is ignored. A text that starts with no finite number
// ("abc", "nan", "inf", "1e999") gives 0.0.
double leadingDouble(std::string_view text);
double leadingDouble(QStringView text);

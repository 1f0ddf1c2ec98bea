#pragma once

// One CDF value in host byte order read as a number, and the default pad values.

#include <QString>
#include <cstdint>
#include <vector>

namespace cdf {

// The value at `p` of the data type as double (EPOCH16: its seconds; CHAR: the byte).
double valueAsDouble(int dataType, const uint8_t* p);

// The pad value a variable without its own uses (that of the CDF library, version 3).
std::vector<uint8_t> defaultPad(int dataType, int numElems);

// The shortest text that reads back as the same value, in the general ("%g") style: -1e+31,
// 0.5, 1234.5. Floats are written at float precision.
QString shortestText(double value);
QString shortestText(float value);

// Value `i` of `count` values of the data type at `p` as shortest text (integers in decimal).
QString valueText(int dataType, const uint8_t* p);

} // namespace cdf

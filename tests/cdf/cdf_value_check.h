#pragma once

// Compares values read by our CDF reader with the text an independent reader (jcdf) printed.

#include "cdf/cdf_file.h"

#include <QString>
#include <cstdint>

namespace toran::test {

// jcdf's name of a CDF data type (REAL4, EPOCH16, TIME_TT2000, ...).
QString jcdfTypeName(int dataType);

// True when the printed value equals the value at `p` (host order) of the data type: integers
// exactly, floats at their precision, times as ISO text at the precision jcdf prints.
bool sameValue(int dataType, const QString& printed, const uint8_t* p);

// True when an attribute entry prints as `printed`.
bool sameEntry(const cdf::Entry& entry, const QString& printed);

// Splits a printed list at ", ".
QStringList splitValues(const QString& printed);

} // namespace toran::test

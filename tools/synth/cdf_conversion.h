#pragma once

// The CDF form of a generated product: the CEF file is read back through the project's reader
// and every variable, attribute and record is written again as a CDF zVariable. Times become
// CDF_EPOCH, CDF_EPOCH16 or CDF_TIME_TT2000 (`timeType`), integers CDF_INT4, floats CDF_REAL4,
// each with a FILLVAL entry of its own type.
// The CDF writer lays the file out when it closes, so this suits files of test and demo size.

#include <QString>

namespace synth {

int convertCefToCdf(const QString& cefPath, const QString& cdfPath, int timeType, QString* error);

} // namespace synth

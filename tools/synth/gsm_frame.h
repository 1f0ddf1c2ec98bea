#pragma once

// GSE to GSM for the truth file: the rotation about GSE x by the dipole tilt, with the sun's
// position and the sidereal time from Hapgood's formulas and the dipole axis from the IGRF's
// first-degree coefficients (interpolated between the five-year epochs, secular variation
// after the last).

#include "tools/synth/plasma_model.h"

#include <cstdint>

namespace synth {

// Rows are the GSM axes in GSE, for a time in milliseconds since 1970-01-01T00:00:00Z.
Mat3 gseToGsm(int64_t unixMillis);

} // namespace synth

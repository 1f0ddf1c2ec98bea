#pragma once

// The global attributes of the CDF moments file: the ISTP description of the data set and the
// settings of the run that wrote it.

#include "cdf/cdf_stream_writer.h"
#include "output/write_moments_cdf.h"

#include <QString>

struct MomentsCoordinates {
    QString system;    // e.g. "GSE>Geocentric Solar Ecliptic"
    QString shortName; // e.g. "GSE"
};
MomentsCoordinates momentsCoordinates(int coordinateSystem);

// Adds the global attributes; errors stay in the writer.
void describeMomentsRun(CdfStreamWriter* out, const MomentsCdfRun& run);

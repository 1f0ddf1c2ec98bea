#pragma once

#include "cdf/cdf_file.h"
#include "cdf/jcdf_listing.h"

namespace toran::test {

// Expects the file to hold what jcdf listed: global attributes and their entries, variables
// with types, extents and variances, their attribute entries and, when `withData`, every value of
// every record and which records are virtual. Column-major records are compared in file order.
void expectMatchesListing(cdf::CdfFile& file, const JcdfListing& listing, bool withData);

} // namespace toran::test

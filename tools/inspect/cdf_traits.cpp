/*
 * Reads the file as CDF and records, for each zVariable in order, whether it holds times and
 * whether it lacks record variance; when the file does not open, both vectors stay empty.
 */
#include "cdf_traits.h"

#include "cdf/cdf_file.h"
#include "cdf/cdf_types.h"
#include "vocabulary/status_codes.h"

CdfTraits readCdfTraits(const QString& fileName) {
    CdfTraits traits;
    cdf::CdfFile file;
    if (file.open(fileName) != kStatusOk)
        return traits;
    for (const cdf::Variable& v : file.zVariables()) {
        traits.time.push_back(cdf::isTimeType(v.dataType));
        traits.once.push_back(!v.recordVariance);
    }
    return traits;
}

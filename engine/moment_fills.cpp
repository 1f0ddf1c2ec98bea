/*
 * Sets a record's moments to kFillValue so that fields not computed read as fills.
 * setAllMomentsToFills sets the scalars itself and calls the vector and parallel/perpendicular
 * helpers, which set each component of their arrays. toMagnitude returns a fill magnitude whenever
 * any component is a fill, instead of computing a length.
 */
#include "engine/toran_data.h"

#include <cmath>

namespace {

void fill3(double* vec) {
    vec[0] = vec[1] = vec[2] = kFillValue;
}

} // namespace

void ToranData::setAllVectorsToFills() {
    fill3(v);
    fill3(Q);
    fill3(H);
    fill3(j);
    for (auto& row : P)
        fill3(row);
}

void ToranData::setAllParaPerpToFills() {
    vpara_mag = vperp_mag = Qpara_mag = Qperp_mag = Hpara_mag = Hperp_mag = kFillValue;
    Tpara = Tperp = Tperpx = Tperpy = kFillValue;
    Ppara = Pperp = Pperpx = Pperpy = kFillValue;
    fill3(vpara);
    fill3(vperp);
    fill3(Qpara);
    fill3(Qperp);
    fill3(Hpara);
    fill3(Hperp);
    fill3(jpara);
    fill3(jperp);
}

void ToranData::setAllMomentsToFills() {
    n = kFillValue;
    T = kFillValue;
    setAllVectorsToFills();
    setAllParaPerpToFills();
    v_mag = kFillValue;
    j_mag = kFillValue;
    jpara_mag = kFillValue;
    jperp_mag = kFillValue;
}

double ToranData::toMagnitude(const double* vec) {
    // A single fill component makes the whole magnitude a fill. Without this check a fill
    // component would be squared into a large but plausible-looking length.
    if (isFillValue(vec[0]) || isFillValue(vec[1]) || isFillValue(vec[2]))
        return kFillValue;
    return std::sqrt(vec[0] * vec[0] + vec[1] * vec[1] + vec[2] * vec[2]);
}

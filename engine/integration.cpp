// Velocity moments of one spin: the phase space density of each bin is integrated exactly over
// the bin's speed shell and solid angle in spherical velocity coordinates, with the particle
// direction (sin t cos f, sin t sin f, cos t) for polar angle t and azimuth f.

#include "engine/toran_data.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Speed factors of one energy bin for one sector's potential: the restriction weight and the
// unit conversion folded into the speed integrals of v^2..v^5.
struct SpeedFactors {
    // Each field is the speed integral of v^n over the bin, (v2^(n+1) - v1^(n+1)) / (n+1) for n =
    // 2..5, scaled by the restriction weight over kPsdKmToM. The zero defaults make a skipped bin
    // add nothing.
    double s2 = 0.0, s3 = 0.0, s4 = 0.0, s5 = 0.0;
};

// Angular factors of one polar bin.
struct PolarFactors {
    // Each field is T_PM over the polar bin with the n in its name: t2 integrates sin t, t4 sin^2
    // t, t6 sin t cos t, t7 sin^3 t, t9 sin^2 t cos t and t10 cos^2 t sin t.
    double t2 = 0.0, t4 = 0.0, t6 = 0.0, t7 = 0.0, t9 = 0.0, t10 = 0.0;
};

// Weight of a bin [lo, hi) under the energy restriction; 0 drops it. A bin whose upper edge lies on
// the lower limit is wholly below the range: it must not be taken whole, or a limit set on a bin
// edge would count that bin in full.
double restrictionWeight(int status, int type, double lo, double hi, double low, double high) {
    // Status 0 means no energy restriction, so every bin counts in full. Any status other than 0
    // or 1 returns 0, which drops every bin.
    if (status == 0)
        return 1.0;
    if (status != 1)
        return 0.0;
    // Type 0 keeps or drops whole bins. With low 10 and high 100, the bin [10, 20) gets 1 and the
    // bin [5, 20) gets 0.
    if (type == 0)
        return (lo >= low && hi < high) ? 1.0 : 0.0;
    if (type != 1)
        return 0.0;
    // Type 1 weights a bin by its overlap with the range. Because hi must exceed low strictly, a
    // bin [5, 10) with low 10 is dropped.
    if (!(hi > low && lo < high))
        return 0.0;
    const bool lowInside = lo <= low && low < hi;
    const bool highInside = lo <= high && high < hi;
    // The weight is the fraction of the bin inside the range. For bin [10, 20), limits 12 and 18
    // give 6/10 = 0.6; low 15 alone inside gives (20 - 15)/10 = 0.5.
    if (lowInside && highInside)
        return (high - low) / (hi - lo);
    if (lowInside)
        return (hi - low) / (hi - lo);
    if (highInside)
        return (high - lo) / (hi - lo);
    return 1.0;
}

} // namespace

// Returns the integral from theta1 to theta2 (in degrees, upper limit first) of: n=1 the constant
// 1, 2 sin, 3 cos, 4 sin^2, 5 cos^2, 6 sin cos, 7 sin^3, 8 cos^3, 9 sin^2 cos, 10 cos^2 sin. Any
// other n prints an error and returns 0. For example, n=2 from 0 to 90 gives cos 0 - cos 90 = 1.
double ToranData::T_PM(double theta2, double theta1, int n) {
    const double a = theta1 * kDegToRad;
    const double b = theta2 * kDegToRad;
    switch (n) {
    case 1:
        return b - a;
    case 2:
        return std::cos(a) - std::cos(b);
    case 3:
        return std::sin(b) - std::sin(a);
    case 4:
        return ((std::sin(2 * a) - std::sin(2 * b)) / 2 + (b - a)) / 2;
    case 5:
        return ((b - a) - (std::sin(2 * a) - std::sin(2 * b)) / 2) / 2;
    case 6:
        return (std::cos(2 * a) - std::cos(2 * b)) / 4;
    case 7: {
        const double ca = std::cos(a), cb = std::cos(b);
        return (ca - cb) + (cb * cb * cb - ca * ca * ca) / 3;
    }
    case 8: {
        const double sa = std::sin(a), sb = std::sin(b);
        return (sb - sa) - (sb * sb * sb - sa * sa * sa) / 3;
    }
    case 9: {
        const double sa = std::sin(a), sb = std::sin(b);
        return (sb * sb * sb - sa * sa * sa) / 3;
    }
    case 10: {
        const double ca = std::cos(a), cb = std::cos(b);
        return (ca * ca * ca - cb * cb * cb) / 3;
    }
    default:
        std::fprintf(stderr, "\nERROR: Incorrect variable 'n' given to function 'T'.\n\n");
        return 0.0;
    }
}

// Returns the integral of v^n from v1 to v2. For n = 2, v1 = 1 and v2 = 2 it gives (8 - 1)/3 =
// 7/3.
double ToranData::VN_PM(double v2, double v1, int n) {
    return (std::pow(v2, n + 1) - std::pow(v1, n + 1)) / (n + 1);
}

void ToranData::azimuthEdges(int sensor, int a, int sensorCombination, double* lower,
                             double* upper) const {
    if (sensorCombination == kCombOverlap2Sec) {
        *lower = 0.0;
        *upper = 360.0;
        return;
    }
    // Sectors are numA equal slices starting at 0 degrees, so with 8 sectors sector a spans [45a,
    // 45(a+1)).
    const double width = 360.0 / dim(sensor).numA;
    double lo = a * width;
    double hi = (a + 1) * width;
    if (sensor == kSensorHEEA) {
        // HEEA looks opposite to LEEA in azimuth.
        lo += 180.0;
        // With 8 sectors, a = 4 shifts to [360, 405) and wraps to [0, 45). For a = 3 the range is
        // [315, 360), and hi stays 360 because only an hi above 360 wraps.
        hi += 180.0;
        if (lo >= 360.0)
            lo -= 360.0;
        if (hi > 360.0)
            hi -= 360.0;
        // A sector straddling 360 keeps its true width.
        if (hi < lo)
            hi += 360.0;
    }
    *lower = lo;
    *upper = hi;
}

// Clears the spin's sums first, because integratePartial only adds to them. use and sensorOf are
// indexed directly by region number, so their entries must follow the order of the region
// constants. A failing region marks the result as failed but does not stop the loop; the sums then
// hold only the regions that succeeded.
int ToranData::integrate(int sensorCombination, int usePotentialCorrection, int whichAzimuth) {
    sm_n = 0.0;
    for (int i = 0; i < 3; ++i)
        sm_nu[i] = sm_Q[i] = 0.0;
    for (double& p : sm_P)
        p = 0.0;

    setEnergyRegionLimits(sensorCombination);
    if (!sensorCombinationHasRegions(sensorCombination))
        return kStatusFail;
    if (sensorCombination == kCombOverlap2Sec && checkData(whichAzimuth) != kStatusOk)
        return kStatusFail;

    const bool use[4] = {useT, useB, useLO, useHO};
    const int sensorOf[4] = {senT, senB, senLO, senHO};
    bool allOk = true;
    for (int region = kRegionTop; region <= kRegionOverlapHEEA; ++region) {
        if (!use[region])
            continue;
        // A sensor left out of this spin (unknown level range) contributes nothing.
        if ((sensorOf[region] == kSensorLEEA && !usingLEEA) ||
            (sensorOf[region] == kSensorHEEA && !usingHEEA))
            continue;
        if (integratePartial(region, sensorOf[region], usePotentialCorrection, whichAzimuth,
                             sensorCombination) != kStatusOk)
            allOk = false;
    }
    return allOk ? kStatusOk : kStatusFail;
}

int ToranData::integratePartial(int region, int sensor, int applyPotentialCorrection,
                                int whichAzimuth, int sensorCombination) {
    if (region < kRegionTop || region > kRegionOverlapHEEA)
        return kStatusFail;
    if (sensor != kSensorLEEA && sensor != kSensorHEEA)
        return kStatusFail;
    const bool leea = sensor == kSensorLEEA;
    const ToranDataDim& d = dim(sensor);
    const int stride = actualArraySize(sensor);
    const std::vector<float>& store = leea ? dataStoreLEEA : dataStoreHEEA;
    const std::vector<float>& centre = leea ? energyLEEA : energyHEEA;
    const std::vector<float>& lowWidth = leea ? energyLowLEEA : energyLowHEEA;
    const std::vector<float>& highWidth = leea ? energyHighLEEA : energyHighHEEA;
    const std::vector<float>& potential = leea ? potentialLEEA : potentialHEEA;

    const int enSt = eBinLimits[region].low;
    const int enSp = eBinLimits[region].high;
    if (enSt < 0 || enSp < 0 || enSt > stride || enSp > stride)
        return kStatusFail;
    // The store is laid out by sector, then polar bin, then energy bin, with stride values per
    // polar bin. For example, 16 sectors, 8 polar bins and stride 32 need 4096 values.
    if (d.numA <= 0 || d.numP <= 0 ||
        static_cast<long long>(store.size()) < static_cast<long long>(d.numA) * d.numP * stride ||
        static_cast<int>(centre.size()) < stride || static_cast<int>(potential.size()) < d.numA)
        return kStatusFail;
    const int numBins = enSp > enSt ? enSp - enSt : 0;

    int pLo = 0, pHi = d.numP;
    // The polar restriction applies only with status 1 and valid limits where low is below high.
    // It keeps bins pLo..pHi-1: with 8 bins of 22.5 degrees, limits 2 and 6 keep 45 to 135
    // degrees.
    if (polarRestrictStatus == 1 && polarRestrictLow >= 0 && polarRestrictLow <= d.numP &&
        polarRestrictHigh >= 0 && polarRestrictHigh <= d.numP &&
        polarRestrictLow < polarRestrictHigh) {
        pLo = static_cast<int>(polarRestrictLow);
        pHi = static_cast<int>(polarRestrictHigh);
    }

    int aLo = 0, aHi = d.numA;
    // The overlap combination integrates only sector whichAzimuth. azimuthEdges gives that sector
    // the full 0..360 range, so its data stands for the whole circle.
    if (sensorCombination == kCombOverlap2Sec) {
        if (whichAzimuth < 0 || whichAzimuth >= d.numA)
            return kStatusFail;
        aLo = whichAzimuth;
        aHi = whichAzimuth + 1;
    }

    // Angular factors of the polar bins, the same for every sector.
    std::vector<PolarFactors> polar(static_cast<size_t>(d.numP));
    const double polarWidth = 180.0 / d.numP;
    for (int p = pLo; p < pHi; ++p) {
        const double t1 = p * polarWidth, t2 = (p + 1) * polarWidth;
        polar[p] = {T_PM(t2, t1, 2), T_PM(t2, t1, 4), T_PM(t2, t1, 6),
                    T_PM(t2, t1, 7), T_PM(t2, t1, 9), T_PM(t2, t1, 10)};
    }
    std::vector<SpeedFactors> speed(static_cast<size_t>(numBins));
    const int visitedPerSector = (pHi - pLo) * numBins;

    // The sums build up in locals and are added to the sm_ totals only after every sector
    // succeeds. A region that fails part-way therefore adds nothing.
    double nPart = 0.0, nu[3] = {0.0, 0.0, 0.0}, Pr[6] = {0, 0, 0, 0, 0, 0}, Qr[3] = {0, 0, 0};
    for (int a = aLo; a < aHi; ++a) {
        double pot = 0.0;
        if (applyPotentialCorrection) {
            pot = potentialOffset1 - potential[a];
            if (isFillValue(pot) || std::isnan(pot))
                return kStatusFail;
        }

        // The bin holding the potential; the bin cut-off applies only when the region reaches
        // down to the potential.
        int potentialBin = enSp;
        bool reachesPotential = false;
        // The region reaches the potential when the lower edge of its last bin, enSp - 1, is at or
        // below pot. The search then keeps the last bin whose edges contain pot. If no bin
        // contains it, potentialBin stays enSp.
        if (numBins > 0 && centre[enSp - 1] - lowWidth[enSp - 1] <= pot) {
            reachesPotential = true;
            for (int e = enSt; e < enSp; ++e) {
                if (centre[e] - lowWidth[e] <= pot && pot < centre[e] + highWidth[e])
                    potentialBin = e;
            }
        }

        for (int i = 0; i < numBins; ++i) {
            const int e = enSt + i;
            speed[i] = SpeedFactors{};
            const double en1 = static_cast<double>(centre[e]) - lowWidth[e];
            const double en2 = static_cast<double>(centre[e]) + highWidth[e];
            const double c1 = en1 - pot, c2 = en2 - pot;
            // A nonzero potentialOffset2 drops bins near the potential. With units 1 it drops bins
            // whose measured lower edge is below potentialOffset2 + pot. Otherwise it counts in
            // bins: with potentialBin 28 and offset 2, every bin from 26 on is dropped.
            if (potentialOffset2 != 0.0) {
                if (potentialOffset2units == 1) {
                    if (en1 < potentialOffset2 + pot)
                        continue;
                } else if (reachesPotential && e >= potentialBin - potentialOffset2) {
                    continue;
                }
            }
            const double lo = energyRestrictScpType == 1 ? c1 : en1;
            const double hi = energyRestrictScpType == 1 ? c2 : en2;
            const double w = restrictionWeight(energyRestrictStatus, energyRestrictType, lo, hi,
                                               energyRestrictLow, energyRestrictHigh);
            // A bin is skipped when its weight is zero or NaN, or when its corrected lower edge is
            // not above zero. A bin that straddles the potential is therefore dropped whole.
            if (!(w > 0.0) || !(c1 > 0.0))
                continue;
            const double v1 = std::sqrt(c1 * kTwoElementaryCharges / kElectronMass);
            const double v2 = std::sqrt(c2 * kTwoElementaryCharges / kElectronMass);
            const double scale = w / kPsdKmToM;
            const double v1_3 = v1 * v1 * v1, v2_3 = v2 * v2 * v2;
            // These equal VN_PM(v2, v1, n) for n = 2..5 times scale, computed from the cubes
            // instead of pow. For example, s5 is scale * (v2^6 - v1^6)/6.
            speed[i].s2 = scale * (v2_3 - v1_3) / 3.0;
            speed[i].s3 = scale * (v2_3 * v2 - v1_3 * v1) / 4.0;
            speed[i].s4 = scale * (v2_3 * v2 * v2 - v1_3 * v1 * v1) / 5.0;
            speed[i].s5 = scale * (v2_3 * v2_3 - v1_3 * v1_3) / 6.0;
        }

        double A[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        int fills = 0;
        for (int p = pLo; p < pHi; ++p) {
            // Sector a, polar bin p starts at (a * numP + p) * stride. With numP 8, stride 32, a
            // 1, p 2 and enSt 3, f points at index 323, and f[i] is energy bin enSt + i.
            const float* f = store.data() + (static_cast<size_t>(a) * d.numP + p) * stride + enSt;
            double S2 = 0.0, S3 = 0.0, S4 = 0.0, S5 = 0.0;
            for (int i = 0; i < numBins; ++i) {
                const double value = f[i];
                // Values that are not positive (NaN included) or are at or above kFillThreshold
                // are left out. Only values whose size exceeds the threshold count as fills, so
                // zeros and a value exactly at the threshold are skipped without being counted.
                if (!(value > 0.0) || value >= kFillThreshold) {
                    if (std::fabs(value) > kFillThreshold)
                        ++fills;
                    continue;
                }
                const SpeedFactors& s = speed[i];
                S2 += value * s.s2;
                S3 += value * s.s3;
                S4 += value * s.s4;
                S5 += value * s.s5;
            }
            // The integrand separates into polar, speed and azimuth factors. A holds the polar
            // factor times the speed sum and is multiplied by the azimuth factor below: A[0] is
            // density, A[1] and A[2] flux, A[3]..A[5] pressure, A[6] and A[7] heat flux.
            const PolarFactors& t = polar[p];
            A[0] += t.t2 * S2;
            A[1] += t.t4 * S3;
            A[2] += t.t6 * S3;
            A[3] += t.t7 * S4;
            A[4] += t.t10 * S4;
            A[5] += t.t9 * S4;
            A[6] += t.t4 * S5;
            A[7] += t.t6 * S5;
        }
        // A sector whose visited cells are all fills fails the region. With no energy bins both
        // counts are 0, so an empty region fails too.
        if (fills == visitedPerSector)
            return kStatusFail;

        double f1 = 0.0, f2 = 0.0;
        azimuthEdges(sensor, a, sensorCombination, &f1, &f2);
        // p1..p6 integrate 1, sin f, cos f, sin^2 f, cos^2 f and sin f cos f over the sector.
        const double p1 = T_PM(f2, f1, 1), p2 = T_PM(f2, f1, 2), p3 = T_PM(f2, f1, 3);
        const double p4 = T_PM(f2, f1, 4), p5 = T_PM(f2, f1, 5), p6 = T_PM(f2, f1, 6);
        nPart += p1 * A[0];
        // The x flux integrates sin t cos f times the sin t of the solid angle, which gives t4
        // times p3. The z flux, cos t sin t, gives t6 times p1.
        nu[0] += p3 * A[1];
        nu[1] += p2 * A[1];
        nu[2] += p1 * A[2];
        // Pr holds the pressure components in the order xx, yy, zz, xy, yz, xz. For example, yz is
        // sin^2 t cos t sin f, which gives t9 times p2.
        Pr[0] += p5 * A[3];
        Pr[1] += p4 * A[3];
        Pr[2] += p1 * A[4];
        Pr[3] += p6 * A[3];
        Pr[4] += p2 * A[5];
        Pr[5] += p3 * A[5];
        Qr[0] += p3 * A[6];
        Qr[1] += p2 * A[6];
        Qr[2] += p1 * A[7];
    }

    sm_n += nPart;
    for (int i = 0; i < 3; ++i) {
        sm_nu[i] += nu[i];
        // Heat flux is scaled by half the electron mass and pressure by the full mass; density and
        // flux are added as integrated.
        sm_Q[i] += Qr[i] * kElectronMass / 2.0;
    }
    for (int i = 0; i < 6; ++i)
        sm_P[i] += Pr[i] * kElectronMass;
    return kStatusOk;
}

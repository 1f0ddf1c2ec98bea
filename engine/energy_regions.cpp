// Cutting the energy axis of the two sensors into the four regions (top, bottom, LEEA overlap,
// HEEA overlap) by the instrument energy level each bin was measured at.

#include "engine/toran_data.h"

#include <algorithm>

namespace {

// Flyback bins carry the energy -1 at the head of the energy array (at most 10 of them).
int countFlybacks(const std::vector<float>& energies) {
    // Counting stops at the first bin whose energy is not -1. For example, {-1, -1, 12, ...} gives
    // 2, and eleven leading -1 values give 10.
    int count = 0;
    while (count < 10 && count < static_cast<int>(energies.size()) && energies[count] == -1.0f)
        ++count;
    return count;
}

// Distribution type from the record's data origin; "3DR" products are always summed (type 2).
int distributionType(int dataOrigin, const QString& datasetId) {
    // A dataset id containing "3DR" overrides whatever the data origin gave, and an unlisted
    // origin yields 0.
    int type = 0;
    switch (dataOrigin) {
    case 0:
        type = 3;
        break;
    case 3:
        type = 2;
        break;
    case 1:
    case 2:
        type = 4;
        break;
    case 11:
    case 12:
        type = 6;
        break;
    case 21:
    case 22:
        type = 5;
        break;
    default:
        type = 0;
        break;
    }
    if (datasetId.contains(QLatin1String("3DR")))
        type = 2;
    return type;
}

int energySummation(int distType, int sweepMode) {
    // Only types 2 and 6 are summed. Type 2 takes 0, 4 or 2 for sweep mode 2, 1 or any other, and
    // type 6 always takes 2.
    if (distType == 2)
        return sweepMode == 2 ? 0 : (sweepMode == 1 ? 4 : 2);
    if (distType == 6)
        return 2;
    return 0;
}

// How the energy range of LEEA (L) lies relative to that of HEEA (H), by instrument levels.
enum class RangeLayout { LBelowH, HContainsL, LContainsH, HBelowL, Identical, Undefined };

RangeLayout classify(int lLow, int lHigh, int hLow, int hHigh) {
    if (lLow < hLow && lHigh < hHigh)
        return RangeLayout::LBelowH;
    if (hLow < lLow && lHigh < hHigh)
        return RangeLayout::HContainsL;
    if (lLow < hLow && hHigh < lHigh)
        return RangeLayout::LContainsH;
    if (hLow < lLow && hHigh < lHigh)
        return RangeLayout::HBelowL;
    if (lLow == hLow && lHigh == hHigh)
        return RangeLayout::Identical;
    return RangeLayout::Undefined;
}

// Maps a combination code onto the four region flags after clearing them; codes not listed leave
// every flag false.
void setRegionFlags(int combination, bool* useT, bool* useB, bool* useLO, bool* useHO) {
    *useT = *useB = *useLO = *useHO = false;
    switch (combination) {
    case kCombLEEA:
        *useB = true;
        break;
    case kCombHEEA:
        *useT = true;
        break;
    case kCombTL1L2B:
        *useT = *useB = *useLO = true;
        break;
    case kCombTH1H2B:
        *useT = *useB = *useHO = true;
        break;
    case kCombTL1L2:
        *useT = *useLO = true;
        break;
    case kCombTH1H2:
        *useT = *useHO = true;
        break;
    case kCombL1L2:
        *useLO = true;
        break;
    case kCombH1H2:
        *useHO = true;
        break;
    case kCombL1L2B:
        *useLO = *useB = true;
        break;
    case kCombH1H2B:
        *useHO = *useB = true;
        break;
    case kCombOverlap2Sec:
        *useT = *useB = true;
        break;
    default: // 4, 5 and unknown codes define no region
        break;
    }
}

} // namespace

// Sets one sensor's distribution type and summation and numbers its bins by instrument level. From
// numEfly on, bin i gets high - (i - numEfly) * skip; high 30, skip 2 and one flyback give -1, 30,
// 28, 26. Flyback bins and bins past numE stay -1. For distribution type 0 the sweep mode replaces
// the flyback count taken from the energies.
void ToranData::setSensorLevels(int sensor) {
    const bool leea = sensor == kSensorLEEA;
    ToranDataDim& d = leea ? dimLEEA : dimHEEA;
    int& distType = leea ? distTypeLEEA : distTypeHEEA;
    int& summation = leea ? iEnergySummationLEEA : iEnergySummationHEEA;
    const int sweepMode = leea ? sweepModeLEEA : sweepModeHEEA;
    const int levelHigh = leea ? energyLevelHighLEEA : energyLevelHighHEEA;
    std::vector<int>& levels = leea ? energyUsedLEEA : energyUsedHEEA;

    distType = distributionType(leea ? dataOriginLEEA : dataOriginHEEA,
                                leea ? dataSetIdLEEA : dataSetIdHEEA);
    summation = energySummation(distType, sweepMode);
    if (distType == 0) {
        if (sweepMode == 2)
            d.numEfly = 1;
        else if (sweepMode == 3)
            d.numEfly = 2;
        else if (sweepMode == 1)
            d.numEfly = 4;
    }

    int skip = -1, count = -1, high = 0;
    energyLevels(sweepMode, levelHigh, &skip, &count, &high, distType);
    const int size = static_cast<int>(levels.size());
    for (int i = 0; i < size; ++i)
        levels[i] = -1;
    // For example, with sensor 0 bin 3 gets -100003. The (sensor + 1) factor keeps the two
    // sensors' values apart, so the overlap search finds no shared level.
    if (skip < 0) {
        // Unknown sweep mode: levels that no bin of the other sensor can share.
        for (int i = d.numEfly; i < d.numE && i < size; ++i)
            if (i >= 0)
                levels[i] = -100000 * (sensor + 1) - i;
        return;
    }
    int level = high;
    for (int i = d.numEfly; i < d.numE && i < size; ++i) {
        if (i >= 0)
            levels[i] = level;
        level -= skip;
    }
}

// Returns 1 when both sensors are kept or the combination is kCombOverlap2Sec, 4 when a single
// sensor remains, and -1 when none does. The order matters. Flybacks are counted before
// setSensorLevels can replace them, and the flags are set before a single-sensor combination drops
// the other sensor. The level numbers also exist before the overlap search reads them.
int ToranData::setEnergyRegionLimits(int sensorCombination) {
    if (usingLEEA)
        dimLEEA.numEfly = countFlybacks(energyLEEA);
    if (usingHEEA)
        dimHEEA.numEfly = countFlybacks(energyHEEA);

    setRegionFlags(sensorCombination, &useT, &useB, &useLO, &useHO);
    if (sensorCombination == kCombLEEA)
        usingHEEA = false;
    if (sensorCombination == kCombHEEA)
        usingLEEA = false;

    if (usingLEEA)
        setSensorLevels(kSensorLEEA);
    if (usingHEEA)
        setSensorLevels(kSensorHEEA);

    const int flyL = dimLEEA.numEfly, flyH = dimHEEA.numEfly;
    const int numEL = dimLEEA.numE, numEH = dimHEEA.numE;
    // These defaults cover each sensor's whole range past its flybacks. They hold for
    // kCombOverlap2Sec and for single-sensor results, which skip the layout below.
    eBinLimits[kRegionTop] = {flyH, numEH};
    eBinLimits[kRegionBottom] = {flyL, numEL};
    eBinLimits[kRegionOverlapLEEA] = {flyL, numEL};
    eBinLimits[kRegionOverlapHEEA] = {flyH, numEH};

    // A sensor with either instrument level at -1 is dropped before the layout is chosen, even if
    // the combination asked for it.
    if (usingLEEA && (energyLevelLowLEEA == -1 || energyLevelHighLEEA == -1))
        usingLEEA = false;
    if (usingHEEA && (energyLevelLowHEEA == -1 || energyLevelHighHEEA == -1))
        usingHEEA = false;

    int result = 1;
    if (sensorCombination != kCombOverlap2Sec) {
        // With one sensor left, every region except the one it serves is switched off, whatever
        // the combination asked.
        if (usingLEEA && !usingHEEA) {
            useT = useLO = useHO = false;
            useB = true;
            senB = kSensorLEEA;
            result = 4;
        } else if (usingHEEA && !usingLEEA) {
            useB = useLO = useHO = false;
            useT = true;
            senT = kSensorHEEA;
            result = 4;
        } else if (!usingLEEA && !usingHEEA) {
            useT = useB = useLO = useHO = false;
            result = -1;
        } else {
            const RangeLayout layout = classify(energyLevelLowLEEA, energyLevelHighLEEA,
                                                energyLevelLowHEEA, energyLevelHighHEEA);
            senLO = kSensorLEEA;
            senHO = kSensorHEEA;

            // Summed and unsummed distributions number their shared levels one summation apart.
            int levelOffset = 0;
            if (iEnergySummationLEEA == 2 && iEnergySummationHEEA == 0)
                levelOffset = 2;
            else if (iEnergySummationLEEA == 0 && iEnergySummationHEEA == 2)
                levelOffset = -2;

            // EL holds the HEEA and LEEA bins of the first shared level, then one past the HEEA
            // and LEEA bins of the last one; a side left unmatched stays 0.
            int EL[4] = {0, 0, 0, 0};
            // Level numbers exist only for the bins the record holds.
            const int lastL = std::min(numEL, static_cast<int>(energyUsedLEEA.size()));
            const int lastH = std::min(numEH, static_cast<int>(energyUsedHEEA.size()));
            bool found = false;
            // When skip is positive, levels fall as the bin index rises, so the forward scan finds
            // the highest shared level. The backward scan, shifted by the summation offset, finds
            // the lowest. For example, LEEA levels 30, 28, 26, 24 at bins 1..4 and HEEA 40, 36,
            // 32, 28, 24 at bins 0..4 give EL = {3, 2, 5, 5}.
            for (int l = std::max(flyL, 0); l < lastL && !found; ++l) {
                for (int h = std::max(flyH, 0); h < lastH; ++h) {
                    if (energyUsedHEEA[h] == energyUsedLEEA[l]) {
                        EL[0] = h;
                        EL[1] = l;
                        found = true;
                        break;
                    }
                }
            }
            found = false;
            for (int h = lastH - 1; h >= std::max(flyH, 0) && !found; --h) {
                for (int l = lastL - 1; l >= std::max(flyL, 0); --l) {
                    if (energyUsedHEEA[h] == energyUsedLEEA[l] - levelOffset) {
                        EL[2] = h + 1;
                        EL[3] = l + 1;
                        found = true;
                        break;
                    }
                }
            }

            // Top takes the bins before the overlap in the sensor reaching highest, and bottom
            // takes the bins after it in the sensor reaching lowest.
            switch (layout) {
            case RangeLayout::LBelowH:
                senT = kSensorHEEA;
                senB = kSensorLEEA;
                eBinLimits[kRegionTop] = {flyH, EL[0]};
                eBinLimits[kRegionBottom] = {EL[3], numEL};
                break;
            case RangeLayout::HContainsL:
                senT = kSensorHEEA;
                senB = kSensorHEEA;
                eBinLimits[kRegionTop] = {flyH, EL[0]};
                eBinLimits[kRegionBottom] = {EL[2], numEH};
                break;
            case RangeLayout::LContainsH:
                senT = kSensorLEEA;
                senB = kSensorLEEA;
                eBinLimits[kRegionTop] = {flyL, EL[1]};
                eBinLimits[kRegionBottom] = {EL[3], numEL};
                break;
            case RangeLayout::HBelowL:
                // LEEA measures the highest energies, HEEA the lowest: each region takes the
                // bins of the sensor serving it.
                senT = kSensorLEEA;
                senB = kSensorHEEA;
                eBinLimits[kRegionTop] = {flyL, EL[1]};
                eBinLimits[kRegionBottom] = {EL[2], numEH};
                break;
            case RangeLayout::Identical: {
                // The whole range is overlap. A combination asking for the LEEA overlap (or
                // LEEA alone) integrates LEEA's whole range, one asking for the HEEA overlap (or
                // HEEA alone) HEEA's; the regions of the other sensor would count it twice.
                senT = kSensorHEEA;
                senB = kSensorLEEA;
                eBinLimits[kRegionTop] = {flyH, numEH};
                eBinLimits[kRegionBottom] = {flyL, numEL};
                eBinLimits[kRegionOverlapLEEA] = {-1, -1};
                eBinLimits[kRegionOverlapHEEA] = {-1, -1};
                const bool wantsLEEA =
                    useLO || sensorCombination == kCombLEEA || sensorCombination == kCombTL1L2B;
                const bool wantsHEEA =
                    useHO || sensorCombination == kCombHEEA || sensorCombination == kCombTH1H2B;
                useT = useB = useLO = useHO = false;
                if (wantsLEEA)
                    useB = true;
                else if (wantsHEEA)
                    useT = true;
                break;
            }
            case RangeLayout::Undefined:
                useT = useB = useLO = useHO = false;
                break;
            }
            // In the four ordered layouts, each overlap region is that sensor's matched span; the
            // example above gives LEEA 2..5 and HEEA 3..5.
            if (layout != RangeLayout::Identical && layout != RangeLayout::Undefined) {
                eBinLimits[kRegionOverlapLEEA] = {EL[1], EL[3]};
                eBinLimits[kRegionOverlapHEEA] = {EL[0], EL[2]};
            }
        }
    }
    // sensorUsedTopRegion is -1 whenever the top region is off, otherwise the sensor chosen for
    // it.
    sensorUsedTopRegion = useT ? senT : -1;
    return result;
}

#include "engine/toran_data.h"

#include <cmath>

namespace {

void sizeSensor(bool inUse, int numEnAct, int numA, int numP, std::vector<float>* store,
                std::vector<int>* levels, std::vector<float>* centre, std::vector<float>* low,
                std::vector<float>* high, std::vector<float>* potential) {
    if (!inUse)
        return;
    const int energies = numEnAct > 0 ? numEnAct : 0;
    const long long values =
        static_cast<long long>(numA > 0 ? numA : 0) * (numP > 0 ? numP : 0) * energies;
    store->assign(static_cast<size_t>(values), static_cast<float>(kFillValue));
    levels->assign(static_cast<size_t>(energies), -1);
    centre->assign(static_cast<size_t>(energies), 0.0f);
    low->assign(static_cast<size_t>(energies), 0.0f);
    high->assign(static_cast<size_t>(energies), 0.0f);
    potential->assign(static_cast<size_t>(numA > 0 ? numA : 0), 0.0f);
}

} // namespace

ToranData::ToranData(bool in_usingLEEA, bool in_usingHEEA, int numEnActLEEA, int numEnActHEEA,
                     int inA_LEEA, int inP_LEEA, int inE_LEEA, int inNoEf_LEEA,
                     int inA_levelLow_LEEA, int inA_levelHigh_LEEA,
                     const QString& inDATASET_ID_LEEA, int inA_HEEA, int inP_HEEA, int inE_HEEA,
                     int inNoEf_HEEA, int inA_levelLow_HEEA, int inA_levelHigh_HEEA,
                     const QString& inDATASET_ID_HEEA)
    : energyLevelLowLEEA(inA_levelLow_LEEA), energyLevelHighLEEA(inA_levelHigh_LEEA),
      energyLevelLowHEEA(inA_levelLow_HEEA), energyLevelHighHEEA(inA_levelHigh_HEEA),
      usingLEEA(in_usingLEEA), usingHEEA(in_usingHEEA), actualArraySizeLEEA(numEnActLEEA),
      actualArraySizeHEEA(numEnActHEEA), dataSetIdLEEA(inDATASET_ID_LEEA),
      dataSetIdHEEA(inDATASET_ID_HEEA) {
    dimLEEA = {inA_LEEA, inP_LEEA, inE_LEEA, inE_LEEA - inNoEf_LEEA};
    dimHEEA = {inA_HEEA, inP_HEEA, inE_HEEA, inE_HEEA - inNoEf_HEEA};
    numPaForMoms = (dataSetIdLEEA.contains(QLatin1String("PITCH_FULL")) ||
                    dataSetIdHEEA.contains(QLatin1String("PITCH_FULL")))
                       ? 13
                       : 12;
    pitchAngleProduct = dataSetIdLEEA.contains(QLatin1String("_PITCH_")) ||
                        dataSetIdHEEA.contains(QLatin1String("_PITCH_"));
    sizeSensor(usingLEEA, numEnActLEEA, inA_LEEA, inP_LEEA, &dataStoreLEEA, &energyUsedLEEA,
               &energyLEEA, &energyLowLEEA, &energyHighLEEA, &potentialLEEA);
    sizeSensor(usingHEEA, numEnActHEEA, inA_HEEA, inP_HEEA, &dataStoreHEEA, &energyUsedHEEA,
               &energyHEEA, &energyLowHEEA, &energyHighHEEA, &potentialHEEA);
    setAllMomentsToFills();
}

int ToranData::storeIndex(int sensor, int a, int p, int e) const {
    const int stride = actualArraySize(sensor);
    return (a * dim(sensor).numP + p) * stride + e;
}

int ToranData::storeSize(int sensor) const {
    const std::vector<float>& store = sensor == kSensorLEEA ? dataStoreLEEA : dataStoreHEEA;
    return static_cast<int>(store.size());
}

void ToranData::energyLevels(int sweepMode, int energyLevelHigh, int* energySkip, int* energyNum,
                             int* energyHigh, int distType) {
    switch (sweepMode) {
    case 1:
        *energySkip = 1;
        *energyNum = 60;
        break;
    case 2:
        *energySkip = 2;
        *energyNum = 15;
        break;
    case 3:
        *energySkip = 2;
        *energyNum = 30;
        break;
    default:
        *energySkip = -1;
        *energyNum = -1;
        return;
    }
    // Summed distributions combine adjacent levels, so neighbouring bins lie twice as far apart.
    if (distType == 6 || (distType == 2 && sweepMode != 2))
        *energySkip *= 2;
    *energyHigh = energyLevelHigh - 1;
}

int ToranData::checkData(int aziTry) const {
    if (!usingLEEA || !usingHEEA)
        return kStatusOk;
    const energyBinLimits& bottom = eBinLimits[kRegionBottom];
    const energyBinLimits& top = eBinLimits[kRegionTop];
    const int numPLEEA = dimLEEA.numP;
    if (aziTry < 0 || aziTry >= dimLEEA.numA || aziTry >= dimHEEA.numA)
        return kStatusFail;
    for (int jl = bottom.low; jl < bottom.high; ++jl) {
        if (jl < 0 || jl >= actualArraySizeLEEA)
            continue;
        int jh = -1;
        for (int k = top.low; k < top.high; ++k) {
            if (k >= 0 && k < actualArraySizeHEEA && energyUsedHEEA[k] == energyUsedLEEA[jl])
                jh = k;
        }
        if (jh < 0)
            continue;
        int count = 0;
        for (int pa = 0; pa < numPLEEA; ++pa) {
            if (dataStoreLEEA[storeIndex(kSensorLEEA, aziTry, pa, jl)] >= 0.0f)
                ++count;
            if (pa < dimHEEA.numP && dataStoreHEEA[storeIndex(kSensorHEEA, aziTry, pa, jh)] >= 0.0f)
                ++count;
        }
        if (count != numPaForMoms)
            return kStatusFail;
    }
    return kStatusOk;
}

void ToranData::setRestrictedEnergyIntegration(int eS, int eT, int scpT, double eL, double eU) {
    energyRestrictStatus = eS;
    energyRestrictType = eT;
    energyRestrictScpType = scpT;
    energyRestrictLow = eL;
    energyRestrictHigh = eU;
}

void ToranData::setRestrictedPolarIntegration(int pS, double pL, double pU) {
    polarRestrictStatus = pS;
    polarRestrictLow = pL;
    polarRestrictHigh = pU;
}

void vectorToTensorIndex(int in, int* i1, int* i2) {
    static constexpr int kFirst[6] = {0, 1, 2, 0, 1, 0};
    static constexpr int kSecond[6] = {0, 1, 2, 1, 2, 2};
    if (in < 0 || in > 5)
        return;
    *i1 = kFirst[in];
    *i2 = kSecond[in];
}

bool sensorCombinationHasRegions(int sensorCombination) {
    return sensorCombination >= kCombLEEA && sensorCombination <= kCombOverlap2Sec &&
           sensorCombination != kCombTL1H1B && sensorCombination != kCombTL2H2B;
}

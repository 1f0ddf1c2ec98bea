#include "engine/toran_moments.h"

int ToranMoments::run_calc(
    int guiOrNot, bool useToran1, bool useToran2, bool usePotential, bool useMagField,
    bool useAuxGSE, const char* fileToran1, const char* fileToran2, const char* filePotential,
    const char* fileAuxGSE, const char* fileMagField, int sensorCombination, int coordinateSystem,
    sWML WML, sPML PML, double potentialOffset1, double potentialOffset2, int potentialOffset2units,
    int energyRestrictStatus, int energyRestrictScpType, int energyRestrictType,
    double energyRestrictLow, double energyRestrictHigh, int polarRestrictStatus,
    double polarRestrictLow, double polarRestrictHigh, bool filterQuality, bool filterEFW,
    bool filterWHI, bool filterStats, bool filterDataStream, const char* fileName,
    int* numRecordsReturned, bool guiOnOff, MomentsFormat format) {
    auto text = [](const char* s) { return s != nullptr ? QString::fromLocal8Bit(s) : QString(); };
    RunRequest r;
    r.useToran1 = useToran1;
    r.useToran2 = useToran2;
    r.usePotential = usePotential;
    r.useMagField = useMagField;
    r.useAuxGSE = useAuxGSE;
    r.fileToran1 = text(fileToran1);
    r.fileToran2 = text(fileToran2);
    r.filePotential = text(filePotential);
    r.fileAuxGSE = text(fileAuxGSE);
    r.fileMagField = text(fileMagField);
    r.sensorCombination = sensorCombination;
    r.coordinateSystem = coordinateSystem;
    r.WML = WML;
    r.PML = PML;
    r.potentialOffset1 = potentialOffset1;
    r.potentialOffset2 = potentialOffset2;
    r.potentialOffset2units = potentialOffset2units;
    r.energyRestrictStatus = energyRestrictStatus;
    r.energyRestrictScpType = energyRestrictScpType;
    r.energyRestrictType = energyRestrictType;
    r.energyRestrictLow = energyRestrictLow;
    r.energyRestrictHigh = energyRestrictHigh;
    r.polarRestrictStatus = polarRestrictStatus;
    r.polarRestrictLow = polarRestrictLow;
    r.polarRestrictHigh = polarRestrictHigh;
    r.filterQuality = filterQuality;
    r.filterEFW = filterEFW;
    r.filterWHI = filterWHI;
    r.filterStats = filterStats;
    r.filterDataStream = filterDataStream;
    r.fileName = text(fileName);
    r.guiOnOff = guiOnOff;
    r.format = format;
    (void)guiOrNot;
    return run(r, numRecordsReturned);
}

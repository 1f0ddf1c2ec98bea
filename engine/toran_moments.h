#pragma once

// One moments run: opens and checks the inputs, writes the output header, walks the spins.

#include "engine/run_request.h"

#include <QObject>

class ToranMoments : public QObject {
    Q_OBJECT
public:
    explicit ToranMoments(QObject* parent = nullptr) : QObject(parent) {}

    // 100 when at least one record was written, -22 when none was, else the code of the check
    // that failed. numRecordsReturned receives the number of records written.
    int run(const RunRequest& request, int* numRecordsReturned);

    int run_calc(int guiOrNot, bool useToran1, bool useToran2, bool usePotential, bool useMagField,
                 bool useAuxGSE, const char* fileToran1, const char* fileToran2,
                 const char* filePotential, const char* fileAuxGSE, const char* fileMagField,
                 int sensorCombination, int coordinateSystem, sWML WML, sPML PML,
                 double potentialOffset1, double potentialOffset2, int potentialOffset2units,
                 int energyRestrictStatus, int energyRestrictScpType, int energyRestrictType,
                 double energyRestrictLow, double energyRestrictHigh, int polarRestrictStatus,
                 double polarRestrictLow, double polarRestrictHigh, bool filterQuality,
                 bool filterEFW, bool filterWHI, bool filterStats, bool filterDataStream,
                 const char* fileName, int* numRecordsReturned, bool guiOnOff);

signals:
    // Percentage of the run's time span reached, once per spin.
    void progress(int percent);
};

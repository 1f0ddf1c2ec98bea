#pragma once

// One moments run: opens and checks the inputs, writes the output header, walks the spins.

#include "engine/run_request.h"

#include <QObject>
#include <atomic>

// Returned by a run that ended because a stop was asked for; its output file is not written.
inline constexpr int kStatusRunStopped = -37;

class ToranMoments : public QObject {
    Q_OBJECT
public:
    explicit ToranMoments(QObject* parent = nullptr) : QObject(parent) {}

    // 100 when at least one record was written, -22 when none was, else the code of the check
    // that failed. numRecordsReturned receives the number of records written (it is left
    // untouched when the run is rejected before its output is opened).
    //
    // The output is complete or absent: it is written under a temporary name and takes its own
    // name only after the last record (a run that ends with -22 leaves its header-only file).
    // Every reader and the writer close on every return path.
    //
    // Choices beyond the checks of the inputs:
    // - A sensor combination left open (-1, or any code outside 0..12) is taken from the files:
    //   a one-sensor file gives its sensor, the pitch-angle product "Overlap 2-sec", and two
    //   one-sensor files "TL1L2B" (kDefaultTwoFileCombination).
    // - A combination that defines no energy region ("TL1H1B", "TL2H2B") is rejected with -6
    //   instead of writing a file of fill records.
    // - GSM needs the AUX attitude (-28); BFA with one-sensor 3-D data needs the AUX attitude
    //   (-28) and the magnetic field (-29).
    // - Without a terminal on standard error nothing but the closing count line is printed; on a
    //   terminal a progress bar is drawn there during a command-line run.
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

    // May be called from any thread: a run of this object in progress ends before its next spin,
    // discards its output and returns kStatusRunStopped; so does every later run until
    // clearStop().
    void requestStop() { stop_.store(true); }
    void clearStop() { stop_.store(false); }

signals:
    // Percentage of the run's time span reached, once per spin.
    void progress(int percent);
    // Spins walked so far in this run (written or not), once per spin.
    void spinsDone(int spins);

private:
    std::atomic<bool> stop_{false};
};

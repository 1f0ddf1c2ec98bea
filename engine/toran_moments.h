#pragma once

// One moments run: opens and checks the inputs, writes the output header, walks the spins.

#include "engine/run_request.h"

#include <QObject>
#include <atomic>

class ToranMoments : public QObject {
    Q_OBJECT
public:
    explicit ToranMoments(QObject* parent = nullptr) : QObject(parent) {}

    // 100 when at least one record was written, -22 when none was, else the code of the check
    // that failed. numRecordsReturned receives the number of records written (it is left
    // untouched when the run is rejected before its output is opened).
    //
    // The output is complete or absent: it is written under a temporary name and takes its own
    // name only after the last record of a successful run; a run that ends in any error leaves
    // an older file of that name untouched and prints nothing on standard output. The output may
    // be neither one of the inputs (compared as files) nor an existing non-regular file (-16).
    // Every reader and the writer close on every return path.
    //
    // Two distribution files are paired record by record in time; a record without a partner
    // within a second, or going back in time within its file, is passed over on its own. Every
    // record that gave no spin is counted by reason (skipReport()); a command-line run adds the
    // count to its closing line and the reasons on standard error. Records written as fill in
    // every moment are counted by reason too (fillReport()) and told on standard error.
    //
    // With an interval (timeFrom, timeTo) only the spins centred inside it are computed, and the
    // file's time span is the interval; an interval missing the files' span entirely is
    // kStatusIntervalOutside.
    //
    // Choices beyond the checks of the inputs:
    // - A sensor combination left open (-1, or any code outside 0..12) is taken from the files:
    //   a one-sensor file gives its sensor, the pitch-angle product "Overlap 2-sec", and two
    //   one-sensor files "TL1L2B" (kDefaultTwoFileCombination).
    // - A combination that defines no energy region ("TL1H1B", "TL2H2B") is rejected with -6
    //   instead of writing a file of fill records.
    // - GSM needs the AUX attitude (-28); BFA with one-sensor 3-D data needs the AUX attitude
    //   (-28) and the magnetic field (-29).
    // - A command-line run prints the closing count line and its warnings, nothing else; its
    //   progress is told by the signals below (the command line draws a bar from them).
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
                 const char* fileName, int* numRecordsReturned, bool guiOnOff,
                 MomentsFormat format = MomentsFormat::Cef);

    // May be called from any thread: a run of this object in progress ends before its next spin,
    // discards its output and returns kStatusRunStopped; so does every later run until
    // clearStop().
    void requestStop() { stop_.store(true); }
    void clearStop() { stop_.store(false); }

    // What the last failed run found beyond its status code (the file and the reason); empty
    // when there is nothing to add.
    const QString& problem() const { return problem_; }
    // The status message of `status` followed by the problem, for the user.
    QString errorMessage(int status) const;
    // The records of the last run that gave no spin, by reason; empty when none.
    const QString& skipReport() const { return skipReport_; }
    // The records of the last run written as fill in every moment, by reason; empty when none.
    const QString& fillReport() const { return fillReport_; }

signals:
    // Percentage of the run's time span reached, once per spin.
    void progress(int percent);
    // Spins walked so far in this run (written or not), once per spin.
    void spinsDone(int spins);
    // The walk over the spins is over (finished or stopped), before anything is printed about it.
    void spinsEnded();

private:
    std::atomic<bool> stop_{false};
    QString problem_;
    QString skipReport_;
    QString fillReport_;
};

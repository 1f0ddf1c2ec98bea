#pragma once

// The walk through the distribution file(s), one record (one spin) at a time: pairing the two
// files' records, the auxiliary values of the spin, integration, and one output record per pass.

#include "engine/fill_records.h"
#include "engine/potential_window.h"
#include "engine/record_values.h"
#include "engine/record_writer.h"
#include "engine/run_inputs.h"
#include "engine/run_request.h"
#include "engine/spin_skips.h"

#include <atomic>
#include <functional>

class ToranData;
class MomentsOutput;

// Dimensions and energy-level range of one sensor in the current record.
struct SensorGeometry {
    bool present = false;
    int numA = 0, numP = 0, numE = 0;
    int realBins = 0;       // non-flyback energies
    int actualEnergies = 0; // energies actually in the record: the store's energy stride
    int levelHigh = -1, levelLow = -1;
};

// What one distribution file's current record says about the spin.
struct FileSpin {
    SensorGeometry leea, heea;
    bool writable = true; // false: the record's mode or sizes cannot be used
    int padTimingMaster = 0;
    int sensor = kSensorLEEA; // one-sensor file: the sensor it holds
};

// Status flag indices of a spin (filters and output).
enum SpinFlag {
    kFlagQuality,
    kFlagCountStats,
    kFlagEFW,
    kFlagWHI,
    kFlagDatastream,
    kFlagEclipse,
    kFlagCount
};

class SpinLoop {
public:
    // `stop`, when given, may be set from another thread: the loop then ends before its next
    // spin and stopped() says so.
    SpinLoop(const RunRequest& request, RunInputs* inputs, MomentsOutput* out,
             std::function<void(int)> progress, const std::atomic<bool>* stop = nullptr);

    // Runs until a distribution file ends (or a stop is asked for); returns the number of records
    // written.
    int run();
    bool stopped() const { return stopped_; }
    // The records that gave no spin, by reason.
    const SpinSkips& skips() const { return skips_; }
    // The records written as fill in every moment, by reason.
    const FillRecords& fills() const { return fills_; }
    // The spins taken for computing: those centred in the selected interval.
    int spinsSelected() const { return spinsSelected_; }

private:
    int runOneFile();
    // Whether a spin centred at `day` lies in the run's selected interval, or beyond its end.
    bool selected(double day) const;
    bool pastSelection(double day) const;
    // Whether a stop was asked for (remembered in stopped_).
    bool stopRequested();
    int runPaired();
    // Reads the next record of distribution file `which` (0 or 1) whose time reads; with
    // `ordered`, also passes over records not later than the last one taken. False at the end.
    bool nextRecord(int which, bool ordered);
    void processSpin();
    FileSpin readGeometry(RunInput* file);
    bool readSensorGeometry(RunInput* file, int sizeSlot, int rangeSlot, int binSlot,
                            int energySlot, int dataSlot, SensorGeometry* g);
    bool fillData(RunInput* file, const FileSpin& spin, ToranData* data);
    double sunPhase(RunInput* file, const FileSpin& spin);
    void assignPotential(const FileSpin* spins, ToranData* data, double spinStart, double spinEnd);
    void matchMagneticField(double spinDay, ToranData* data);
    void matchAttitude(double spinDay, ToranData* data);
    void readStatus(RunInput* file, const FileSpin& spin, int* spinFlags,
                    int (*sensorFlags)[kFlagCount]);
    bool filtered(const int* flags) const;
    static bool lacksPotential(const ToranData& data);
    FillReason rotationFillReason(const ToranData& data) const;
    void integrateAndWrite(ToranData* data, const RecordFrame& frame, const int* spinFlags,
                           double spos, int passes, bool dataOk);
    QString sectorTimeTag(const RecordFrame& frame, double spos, int pass, int padTimingMaster,
                          float* lower, float* upper);

    const RunRequest& request_;
    RunInputs* in_;
    MomentsOutput* out_;
    std::function<void(int)> progress_;
    const std::atomic<bool>* stop_ = nullptr;
    bool stopped_ = false;
    RecordValues values_;
    PotentialWindow potential_;
    bool magExhausted_ = false;
    bool auxExhausted_ = false;
    int records_ = 0;
    int spinsSelected_ = 0;
    SpinSkips skips_;
    FillRecords fills_;
    double lastDay_[2] = {-1e300, -1e300}; // time of the last record taken from each file
};

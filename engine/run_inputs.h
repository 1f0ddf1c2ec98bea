#pragma once

// The input files of one moments run: opening them in a fixed order, checking that they fit
// their roles and each other, and reading their first records.

#include "engine/run_request.h"
#include "input/read_file.h"
#include "input/variable_location.h"
#include "timeutil/time_utils.h"
#include "vocabulary/vocabulary.h"

#include <QString>
#include <array>

// One input file with what the run knows about it.
struct RunInput {
    bool given = false;
    QString path;
    ReadFile reader;
    QString begin, end; // the file's time span as ISO texts
    QString datasetId;  // as given by the header (or its logical source)
    int fileType = kProductUnknown;
    int spacecraft = kSpacecraftUnknown;
    std::array<int, kLocationSlots> where{};
    QString currentTime; // epoch of the current record
    double currentDay = kBadDayNumber;

    RunInput() { where.fill(-1); }
    int slot(int s) const { return where[static_cast<size_t>(s)]; }
    bool has(int s) const { return slot(s) >= 0; }
};

// AUX latitude and longitude slots of spacecraft 1..4.
inline constexpr int auxLatitudeSlot(int spacecraft) {
    return kSlotAuxAt1Lat + 2 * (spacecraft - 1);
}
inline constexpr int auxLongitudeSlot(int spacecraft) {
    return kSlotAuxAt1Long + 2 * (spacecraft - 1);
}

// Everything that opening and checking the inputs established.
struct RunInputs {
    RunInput toran1, toran2, potential, magField, aux;
    QString observatory;
    int sensorCombination = -1; // the combination the run integrates with
    QString runBegin, runEnd;   // the run's time span
    double runBeginDay = 0.0, runEndDay = 0.0;
    // Spins whose centre lies in [selectBeginDay, selectEndDay) are computed; all by default.
    double selectBeginDay = -1e300, selectEndDay = 1e300;
    double potentialFill = kFillValue, magFieldFill = kFillValue, auxFill = kFillValue;
    double auxBegin = kBadDayNumber, auxEnd = kBadDayNumber; // interval of the current AUX record
    int spacecraft = kSpacecraftUnknown; // the run's spacecraft (distribution file 1's)
    QString problem; // what the failed check found, naming the file; empty when all passed

    // The distribution file whose record times are the spin times: file 1, or file 2 alone.
    RunInput& spinFile() { return toran1.given ? toran1 : toran2; }
};

// The sensor combination used when the request leaves it open (-1 or any code outside 0..12)
// and two one-sensor distribution files are given: both sensors with LEEA in the overlap.
inline constexpr int kDefaultTwoFileCombination = kCombTL1L2B;

// Opens every input of the request in order and checks it; reads the first record and epoch of
// each. 100, or the run's status code of the first check that failed.
int openRunInputs(const RunRequest& request, RunInputs* inputs);

// Reads the current AUX record's time and half-interval into the run's AUX interval.
void readAuxInterval(RunInputs* inputs);

// Reads the current record's epoch of an input (time variable of slot 0). kStatusOk or kStatusFail.
int readEpoch(RunInput* input);

// Closes every reader.
void closeRunInputs(RunInputs* inputs);

// The first input whose reader found its data untrustworthy after being read (for example the
// file was cut short while the run read it): 100 when there is none, else that input's record
// read failure code (-11 to -15) with `problem` naming the file and the reason.
int checkInputsAfterRun(RunInputs* inputs);

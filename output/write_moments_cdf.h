#pragma once

// The moments file as a CDF with ISTP attributes: the same records, variables and units as the
// CEF moments file, with the record time as CDF_TIME_TT2000 "Epoch" (its half-widths named by
// DELTA_MINUS_VAR and DELTA_PLUS_VAR), vectors labelled with their frame, the pressure tensor as
// 3x3, modes and status words as support data and the run's settings as global attributes.
//
// Records are streamed to the file; it is written under a temporary name and only takes its own
// name when close() succeeds, so a failed run leaves no CDF (and an older file stays as it was).

#include "cdf/cdf_stream_writer.h"
#include "output/moment_descriptions.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// What the file says about its run.
struct MomentsCdfRun {
    QString fileName; // the file's own name, without folders
    int spacecraft = -100;
    QString observatory;            // as the distribution files name it, e.g. "Cluster-1"
    QString datasetId1, datasetId2; // of the distribution files, empty when not given
    int sensorCombination = -1;
    int coordinateSystem = 0;
    QString timeBegin, timeEnd;                          // the run's span, ISO texts
    std::vector<std::pair<QString, QString>> inputFiles; // role and file name
    bool usePotential = false;
    double potentialOffset1 = 0.0, potentialOffset2 = 0.0;
    int potentialOffset2units = 1;
    int energyRestrictStatus = 0, energyRestrictType = 0, energyRestrictScpType = 0;
    double energyRestrictLow = 0.0, energyRestrictHigh = 0.0;
    int polarRestrictStatus = 0;
    double polarRestrictLow = 0.0, polarRestrictHigh = 0.0;
    QStringList filters;                           // names of the record filters that were on
    bool selected[moment_text::kMomentCount] = {}; // in record order
};

// One record's values; moments in record order, each with up to nine values.
struct MomentsCdfRecord {
    QString timeTag; // ISO text
    float lowerHalfWidth = 0.0F, upperHalfWidth = 0.0F;
    int modes[6] = {};
    double moments[moment_text::kMomentCount][9] = {};
    int status[9] = {};
};

class WriteMomentsCdf {
public:
    // 100, or -100 when the file cannot be started or described.
    int open(const QString& name, const MomentsCdfRun& run);
    int writeRecord(const MomentsCdfRecord& record);
    // Completes the file under its name. 100 or -100.
    int close();
    void discard() { out_.discard(); }
    QString errorString() const { return out_.errorString(); }

private:
    int defineVariables(const MomentsCdfRun& run);

    CdfStreamWriter out_;
    int epoch_ = -1, lower_ = -1, upper_ = -1;
    int modes_[6] = {-1, -1, -1, -1, -1, -1};
    int moments_[moment_text::kMomentCount] = {};
    int status_[9] = {};
};

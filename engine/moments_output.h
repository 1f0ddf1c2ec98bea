#pragma once

// Where a run's records go: the moments file in the format the request chose (CEF or CDF), with
// the same variables and records either way. The file is complete or absent: it takes its name
// only when finish() succeeds after the last record.

#include "engine/record_writer.h"
#include "engine/run_inputs.h"
#include "engine/run_request.h"

#include <QString>
#include <memory>

class ToranData;

class MomentsOutput {
public:
    virtual ~MomentsOutput() = default; // discards an unfinished file

    // Starts the file and describes the run. 100, or -100 (errorString() says why).
    virtual int open(const RunRequest& request, const RunInputs& inputs) = 0;
    // One record: time, modes, the selected moments, status words. 100 or -100.
    virtual int writeRecord(const sWML& selection, const ToranData& data,
                            const RecordFrame& frame) = 0;
    // Completes the file under its name. 100 or -100.
    virtual int finish() = 0;
    virtual void discard() = 0;
    virtual QString errorString() const = 0;
};

// The output of the request's format.
std::unique_ptr<MomentsOutput> makeMomentsOutput(const RunRequest& request);
std::unique_ptr<MomentsOutput> makeCdfMomentsOutput();

#pragma once

// The moments file's header and records, in the order the run's variable descriptions declare.

#include "engine/run_inputs.h"
#include "engine/run_request.h"

#include <QString>

class ToranData;
class WriteCef;

// Status words of one output record.
struct RecordStatus {
    int qualityHEEA = -1, countStatsHEEA = -1, datastreamHEEA = -1;
    int qualityLEEA = -1, countStatsLEEA = -1, datastreamLEEA = -1;
    int eclipse = -1, interferenceEFW = -1, interferenceWHI = -1;
};

// What a record carries besides the moments.
struct RecordFrame {
    QString timeTag;
    float lowerHalfWidth = 0.0F, upperHalfWidth = 0.0F; // seconds
    int sensorType = 0;                                 // 0 LEEA only, 1 HEEA only, 2 both sensors
    RecordStatus status;
};

// Global blocks and variable descriptions, ending with the opening of the data section.
// 100, or -100 when the writer reports a write error.
int writeMomentsHeader(WriteCef* out, const RunRequest& request, const RunInputs& inputs);

// One record: time tag, modes, the selected moments, status words. 100 or -100.
int writeMomentsRecord(WriteCef* out, const sWML& selection, const ToranData& data,
                       const RecordFrame& frame);

// The value of a status word that both sensors report: HEEA's when raised, else LEEA's when
// raised, else -1 when both are unknown, else 0.
int combinedStatus(int heea, int leea);

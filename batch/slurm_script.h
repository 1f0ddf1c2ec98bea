#pragma once

// Job-array scripts for Slurm: each array element runs one plan entry through
// `toranmoments-batch task PLAN INDEX`, the same function the local runner calls.

#include <QString>
#include <vector>

struct SlurmOptions {
    QString partition;      // empty: the cluster's default
    QString timeLimit;      // sbatch --time; empty: the partition's default
    int maxParallel = 0;    // the %M of --array; 0: no limit of ours
    QString momentsProgram; // the toranmoments the elements run; empty: beside the batch program
};

// A run of consecutive plan entries that one array covers: elements 0..count-1 run entries
// offset..offset+count-1.
struct ArrayChunk {
    int offset = 0;
    int count = 0;
};

// MaxArraySize from the text of `scontrol show config`; 0 when the text does not say.
int maxArraySizeOf(const QString& scontrolConfig);

// Splits the plan's entries into arrays whose element indexes stay below MaxArraySize.
std::vector<ArrayChunk> splitIntoArrays(int tasks, int maxArraySize);

// The sbatch script of one array.
QString arrayScript(const QString& batchProgram, const QString& planPath, const QString& logFolder,
                    const ArrayChunk& chunk, const SlurmOptions& options);

#pragma once

// Reading single values and short arrays of the current record safely: every read is sized by the
// reader's own value count, so a record that holds fewer values than expected, or more than it
// declares, fails the read instead of overrunning a buffer.

#include <vector>

class ReadFile;

class RecordValues {
public:
    // The first `want` values of the variable at `index` as ints / floats / doubles. False when
    // the variable is absent (index < 0), holds fewer than `want` values, or does not read.
    bool ints(ReadFile* file, int index, int* out, int want);
    bool floats(ReadFile* file, int index, float* out, int want);
    bool doubles(ReadFile* file, int index, double* out, int want);

    // One value, or `fallback` when it cannot be read or is not finite.
    int intOr(ReadFile* file, int index, int fallback);
    float floatOr(ReadFile* file, int index, float fallback);
    double doubleOr(ReadFile* file, int index, double fallback);

    // Number of values the variable holds per record (0 when absent).
    static int count(const ReadFile* file, int index);

private:
    // Scratch space, grown to the largest variable read and then reused.
    std::vector<int> intScratch_;
    std::vector<float> floatScratch_;
    std::vector<double> doubleScratch_;
};

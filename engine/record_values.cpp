/*
 * Reads the leading values of a variable in the current record of a ReadFile, as int, float or
 * double. Each read fetches the whole variable into a scratch vector owned by the RecordValues
 * object, then copies the wanted values out. The scratch only grows and is reused by later reads.
 * The *Or forms return a fallback when the read fails.
 */
#include "engine/record_values.h"

#include "input/read_file.h"
#include "vocabulary/status_codes.h"

#include <algorithm>
#include <cmath>

namespace {

// No variable of a distribution record comes near this; a larger count is a broken header.
constexpr int kMaxValues = 1 << 24;

template <typename T>
bool readFirst(ReadFile* file, int index, T* out, int want, std::vector<T>* scratch) {
    if (index < 0 || want <= 0)
        return false;
    // The variable must hold at least want values, and a count above kMaxValues is refused before
    // any allocation.
    const int available = RecordValues::count(file, index);
    if (available < want || available > kMaxValues)
        return false;
    // getDataValue is given no length, so the buffer is sized to the variable's full count, not
    // just want.
    if (scratch->size() < static_cast<size_t>(available))
        scratch->resize(static_cast<size_t>(available));
    if (file->getDataValue(index, scratch->data()) != kStatusOk)
        return false;
    std::copy_n(scratch->data(), want, out);
    return true;
}

} // namespace

int RecordValues::count(const ReadFile* file, int index) {
    // A negative index or a negative count from the file gives 0.
    return index < 0 ? 0 : std::max(0, file->getValueCount(index));
}

bool RecordValues::ints(ReadFile* file, int index, int* out, int want) {
    return readFirst(file, index, out, want, &intScratch_);
}

bool RecordValues::floats(ReadFile* file, int index, float* out, int want) {
    return readFirst(file, index, out, want, &floatScratch_);
}

bool RecordValues::doubles(ReadFile* file, int index, double* out, int want) {
    return readFirst(file, index, out, want, &doubleScratch_);
}

int RecordValues::intOr(ReadFile* file, int index, int fallback) {
    int value = 0;
    return ints(file, index, &value, 1) ? value : fallback;
}

float RecordValues::floatOr(ReadFile* file, int index, float fallback) {
    float value = 0.0F;
    // A non-finite float or double also yields the fallback; intOr has no such check.
    return floats(file, index, &value, 1) && std::isfinite(value) ? value : fallback;
}

double RecordValues::doubleOr(ReadFile* file, int index, double fallback) {
    double value = 0.0;
    return doubles(file, index, &value, 1) && std::isfinite(value) ? value : fallback;
}

/*
 * Reads the potential file forward, spin by spin, into a deque of (day, value) samples kept newest
 * first, and derives each sector's potential from them. collect advances the file and keeps
 * samples inside the widened window, trim drops old samples, and sectorValues splits the spin into
 * sectors. The file is read only forward, so collect for a spin must come before sectorValues for
 * that spin.
 */
#include "engine/potential_window.h"

#include "input/read_file.h"
#include "timeutil/time_utils.h"
#include "vocabulary/vocabulary.h"

#include <cmath>

namespace {
// Bounds the local edges array. A sector count above it, or of zero or less, leaves values
// unwritten.
constexpr int kMaxSectors = 64;
} // namespace

void PotentialWindow::collect(ReadFile* file, int timeSlot, int valueSlot, double fill,
                              double spinStart, double spinEnd, double* currentDay) {
    const double windowStart = spinStart - kMarginDays;
    const double windowEnd = spinEnd + kMarginDays;
    // Each pass stores the current record's value and then reads the next record. Samples before
    // windowStart are read but not kept, and the first record past windowEnd is left current.
    while (!exhausted_ && *currentDay <= windowEnd) {
        float value = 0.0F;
        double sample = kFillValue;
        // A failed read, a non-finite value or a value equal to fill is kept as kFillValue. Such a
        // sample is later skipped by sectorValue.
        if (file->getDataValue(valueSlot, &value) == kStatusOk && std::isfinite(value) &&
            static_cast<double>(value) != fill)
            sample = value;
        if (*currentDay >= windowStart)
            add(*currentDay, sample);
        QString epoch;
        if (file->readRecord(true) != kStatusOk ||
            file->getDataEpoch(timeSlot, &epoch) != kStatusOk) {
            exhausted_ = true;
            break;
        }
        const double day = qTimeToDec(epoch);
        if (day == kBadDayNumber) {
            exhausted_ = true;
            break;
        }
        *currentDay = day;
    }
    trim(windowStart);
}

void PotentialWindow::trim(double windowStart) {
    // The back of the deque holds the oldest sample. Keeping at least two leaves points for
    // interpolating across a gap.
    while (samples_.size() > 2 && samples_.back().first < windowStart)
        samples_.pop_back();
}

double PotentialWindow::sectorValue(double begin, double end) const {
    double sum = 0.0;
    int count = 0;
    for (const auto& [day, value] : samples_) {
        // Sectors are half-open, so a sample on a shared edge belongs to the later sector.
        if (day >= begin && day < end && !isFillValue(value)) {
            sum += value;
            ++count;
        }
    }
    if (count > 0)
        return sum / count;
    // Newest usable sample at or before the sector, oldest at or after it.
    const std::pair<double, double>* before = nullptr;
    const std::pair<double, double>* after = nullptr;
    for (const auto& sample : samples_) {
        if (isFillValue(sample.second))
            continue;
        // Iterating newest first, before takes the first usable sample at or before begin, while
        // after is overwritten until it holds the oldest one at or after end. With samples at 6,
        // 5, 1 and 0 and sector [2, 4), before is 1 and after is 5.
        if (sample.first <= begin && before == nullptr)
            before = &sample;
        if (sample.first >= end)
            after = &sample;
    }
    if (before == nullptr || after == nullptr)
        return kFillValue;
    return interpolateLinear(before->first, after->first, before->second, after->second,
                             (begin + end) / 2.0);
}

void PotentialWindow::sectorValues(double spinStart, double spinEnd, int numSectors,
                                   float* values) const {
    if (numSectors <= 0 || numSectors > kMaxSectors)
        return;
    double edges[kMaxSectors + 1];
    // edges[0..numSectors] are read, with sector ia spanning edges[ia] to edges[ia + 1].
    setAzimuthTimes(spinStart, spinEnd, numSectors, edges);
    for (int ia = 0; ia < numSectors; ++ia)
        values[ia] = static_cast<float>(sectorValue(edges[ia], edges[ia + 1]));
}

double spinAverage(const float* values, int count) {
    double sum = 0.0;
    int used = 0;
    for (int i = 0; i < count; ++i) {
        // Fill sectors are left out of the mean: the values 2, fill, 4 give 3.
        if (!isFillValue(values[i])) {
            sum += values[i];
            ++used;
        }
    }
    return used > 0 ? sum / used : kFillValue;
}

#pragma once

// The spacecraft potential around one spin: samples of the potential file collected in a window
// a little wider than the spin, and one value per azimuth sector of a sensor.

#include <deque>
#include <utility>

class ReadFile;

class PotentialWindow {
public:
    // Margin of the window on each side of the spin: 8 s in days.
    static constexpr double kMarginDays = 8.0 / 86400.0;

    // Collects the samples of the potential file up to the end of [spinStart, spinEnd] widened by
    // the margin, starting at the file's current record (whose epoch is currentDay). The record
    // beyond the window stays current for the next spin. A failed read ends the collection for
    // good. A value equal to fill (or not finite) is kept as the fill value.
    void collect(ReadFile* file, int timeSlot, int valueSlot, double fill, double spinStart,
                 double spinEnd, double* currentDay);

    // Potential of each of numSectors azimuth sectors of [spinStart, spinEnd): the mean of the
    // samples inside the sector, else the value interpolated at the sector centre between the
    // nearest samples on either side, else the fill value.
    void sectorValues(double spinStart, double spinEnd, int numSectors, float* values) const;

    // Adds a sample as the newest (tests and collect use it).
    void add(double day, double value) { samples_.emplace_front(day, value); }
    // Drops the oldest samples earlier than windowStart while more than two remain.
    void trim(double windowStart);

    bool exhausted() const { return exhausted_; }
    int size() const { return static_cast<int>(samples_.size()); }

private:
    double sectorValue(double begin, double end) const;

    std::deque<std::pair<double, double>> samples_; // (day, value), newest first
    bool exhausted_ = false;
};

// Mean of the non-fill values, or the fill value when there are none.
double spinAverage(const float* values, int count);

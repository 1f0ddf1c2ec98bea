#pragma once

// Distribution records that gave no spin, and why: counted by the spin loop, reported at the end
// of the run so that a run never drops spins silently.

#include <QString>

struct SpinSkips {
    // Per distribution file (0: file 1, 1: file 2).
    int outOfOrder[2] = {0, 0}; // earlier than the record before it in the same file
    int repeated[2] = {0, 0};   // the same time as the record before it
    int badTime[2] = {0, 0};    // a time tag that does not read
    int unpaired[2] = {0, 0};   // no record of the other file within a second
    int unusable = 0;           // a sensor mode or sizes that cannot be integrated

    int total() const;
    // "1 spin" or "N spins".
    QString countText() const;
    // One sentence listing every non-zero count, naming the files; empty when nothing was
    // skipped.
    QString describe(const QString& file1, const QString& file2) const;
};

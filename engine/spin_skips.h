#pragma once

// Distribution records that gave no output record, and why: counted by the spin loop, reported at
// the end of the run so that a run never drops spins silently. A record is one sensor's spin.

#include <QString>

struct SpinSkips {
    // Per distribution file (0: file 1, 1: file 2).
    int outOfOrder[2] = {0, 0}; // earlier than the record before it in the same file
    int repeated[2] = {0, 0};   // the same time as the record before it
    int badTime[2] = {0, 0};    // a time tag that does not read
    int unpaired[2] = {0, 0};   // no record of the other file within a second
    int unusable = 0;           // in spins whose sensor mode or sizes cannot be integrated

    int total() const;
    // "1 input record" or "N input records".
    QString countText() const;
    // One sentence listing every non-zero count, naming the files; empty when nothing was
    // passed over.
    QString describe(const QString& file1, const QString& file2) const;
};

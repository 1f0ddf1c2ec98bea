#pragma once

// Output records written as fill in every moment, counted by why, so that a run says at its end
// how much of its file carries no physics and what to supply or change to get it.

#include <QString>

enum class FillReason { NoPotential, NoField, NoAttitude, Filtered, FailedIntegration };

struct FillRecords {
    int noPotential = 0; // the potential correction lacks samples for a sector of the spin
    int noField = 0;     // the field-aligned frame without a field value for the spin
    int noAttitude = 0;  // a frame reached through GSE without the spin's attitude
    int filtered = 0;    // a status flag that the run filters on is raised
    int failed = 0;      // the integration gave no usable density, velocity or temperature

    void add(FillReason reason);
    int total() const;
    // "N of M records are all fill: ..." listing every non-zero reason; empty when none is.
    QString describe(int records) const;
};

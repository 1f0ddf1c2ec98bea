#pragma once

// Per-user defaults kept in the platform's settings store: which moments the output file
// includes, which spins are filtered out, and what the moments plot shows. Every key holds a
// boolean; a key that is not in the store leaves the value as it was.

#include "vocabulary/vocabulary.h"

#include <QString>
#include <QStringList>

class QSettings;

// The five spin filters of the output selection.
struct OutputFilters {
    bool quality = false, whi = false, efw = false, stats = false, dataStream = false;
};

// Everything the store holds. Default-constructed it is the state before any defaults are
// applied: density, velocity and temperature in the file and in the plot, the moments plot on,
// no spectrogram, no filter.
struct PersistedDefaults {
    PersistedDefaults();
    sWML include;
    OutputFilters filters;
    bool cdfOutput = false; // the moments file as CDF instead of CEF
    sPML plot;
};

// The store itself: native per-user format under the program's organisation and application
// names ("toranmoments_caa").
struct PersistedDefaultsStore {
    static QString applicationName();
    static QString organizationName();
};

// Overwrites each value whose key the store holds, in the order include keys, filter keys, plot
// keys; values without a key stay as they are.
void loadPersistedDefaults(QSettings& store, PersistedDefaults& defaults);
// Reads the program's own store.
void loadPersistedDefaults(PersistedDefaults& defaults);

// The output dialog's "save as defaults": the include keys, the filter keys, then the format.
void saveOutputDefaults(QSettings& store, const sWML& include, const OutputFilters& filters,
                        bool cdfOutput = false);
void saveOutputDefaults(const sWML& include, const OutputFilters& filters, bool cdfOutput = false);

// The plot window's "save as defaults": the plot switch, the spectrogram switch, then each moment
// (pressure is not kept).
void savePlotDefaults(QSettings& store, const sPML& plot);
void savePlotDefaults(const sPML& plot);

// The keys in the order they are written: include, filter, format, plot.
QStringList persistedDefaultsKeys();

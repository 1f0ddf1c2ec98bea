#pragma once

// The moments file's title and the prefix of its computed field names, from the run's
// distribution data sets and sensor combination.

#include <QString>

struct MomentsTitle {
    QString title;           // e.g. "C1 TORAN LEEA [3DXPL] Moments"
    QString fieldNamePrefix; // e.g. "LEEA [3DXPL]"
};

// id1 and id2 are the data set identifiers of the first and second distribution file (empty
// when not given).
MomentsTitle momentsTitle(const QString& id1, const QString& id2, int sensorCombination);

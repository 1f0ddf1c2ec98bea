#pragma once

#include <QString>

// Spacecraft number 1..4 named by a dataset identifier, or kSpacecraftUnknown.
int returnSpacecraftNumber(const QString& id);
// ProductCode of a dataset identifier, or kProductUnknown.
int checkForFileType(const QString& id);

#pragma once

#include <QString>

// Spacecraft number 1..4 named by a dataset identifier, or -100.
int returnSpacecraftNumber(const QString& id);
// Product code of a dataset identifier (0, 1, 20, 100..104), or -1.
int checkForFileType(const QString& id);

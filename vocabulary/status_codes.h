#pragma once

// Status codes: every operation returns kStatusOk on success and kStatusFail on a generic
// failure; the run driver, the plot makers and the download functions return one of the
// RunStatus codes, whose message statusHandler gives.

#include <QString>

inline constexpr int kStatusOk = 100;
inline constexpr int kStatusFail = -100;

// The failures of a run. Where two codes share a message, the first of the pair concerns the
// first distribution file and the second the second file.
enum RunStatus : int {
    kStatusNotToranFile = -1,
    kStatusNotToranUnits = -2,
    kStatusNotPotentialFile = -3,
    kStatusNotMagFieldFile = -4,
    kStatusNotAuxFile = -5,
    kStatusToranPairInvalid = -6,
    // An input's time span misses the distribution data's; no message of their own.
    kStatusToran2OutsideSpan = -7,
    kStatusPotentialOutsideSpan = -8,
    kStatusMagFieldOutsideSpan = -9,
    kStatusAuxOutsideSpan = -10,
    kStatusReadToran1 = -11,
    kStatusReadToran2 = -12,
    kStatusReadPotential = -13,
    kStatusReadMagField = -14,
    kStatusReadAux = -15,
    kStatusOpenOutput = -16,
    kStatusOpenToran1 = -17,
    kStatusOpenToran2 = -18,
    kStatusOpenPotential = -19,
    kStatusOpenMagField = -20,
    kStatusOpenAux = -21,
    kStatusNoMoments = -22,
    kStatusToranSpacecraftDiffer = -23,
    kStatusPotentialSpacecraftWrong = -24,
    kStatusMagFieldSpacecraftWrong = -25,
    kStatusAuxSpacecraftWrong = -26,
    kStatusNoToranFiles = -27,
    kStatusAuxRequired = -28,
    kStatusMagFieldRequired = -29,
    kStatusCannotOpen = -30,
    kStatusLeeaRequired = -31,
    kStatusHeeaRequired = -32,
    // Unpacking a delivered archive; no message of their own.
    kStatusArchiveMissing = -33,
    kStatusArchiveUnreadable = -34,
    kStatusArchiveExtractFailed = -35,
    kStatusSecondToranNotNeeded = -36,
    kStatusTooManyPanels = -37,
    kStatusRunStopped = -38,
    kStatusIntervalOutside = -39,
};

// Buffer size callers of statusHandler must provide.
inline constexpr int kStatusMessageSize = 100;

// Writes the message of a status code into a buffer of at least kStatusMessageSize characters;
// returns kStatusOk, or kStatusFail (with "Unexpected error") for a code without a message.
int statusHandler(int code, char* message);
// The same message as a string.
QString statusMessage(int code);

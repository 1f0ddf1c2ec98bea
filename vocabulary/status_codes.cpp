/*
 * Maps run status codes to messages by a linear search of a fixed table. statusHandler copies the
 * message into a caller's buffer of kStatusMessageSize characters and statusMessage returns it as
 * a QString. Both fall back to "Unexpected error" for a code not in the table, which includes the
 * codes the header lists without a message.
 */
#include "vocabulary/status_codes.h"

#include <cstring>

namespace {

struct StatusRow {
    int code;
    const char* message;
};

// Codes not listed here, such as kStatusOk or the OutsideSpan codes, get the fallback message.
constexpr StatusRow kStatusMessages[] = {
    {kStatusNotToranFile, "Not a valid TORAN data file"},
    {kStatusNotToranUnits, "Not valid TORAN units for moments calculation"},
    {kStatusNotPotentialFile, "Not a valid potential file"},
    {kStatusNotMagFieldFile, "Not a valid magnetic field file"},
    {kStatusNotAuxFile, "Not a valid AUX GSE spin-axis angle file"},
    {kStatusToranPairInvalid, "Invalid combination of TORAN data files"},
    {kStatusReadToran1, "Failed to read a data record from TORAN data file"},
    {kStatusReadToran2, "Failed to read a data record from TORAN data file"},
    {kStatusReadPotential, "Failed to read a data record from spacecraft potential file"},
    {kStatusReadMagField, "Failed to read a data record from magnetic field file"},
    {kStatusReadAux, "Failed to read a data record from AUX GSE spin-axis angle file"},
    {kStatusOpenOutput, "Failed to open moments output file"},
    {kStatusOpenToran1, "Failed to open TORAN data file"},
    {kStatusOpenToran2, "Failed to open TORAN data file"},
    {kStatusOpenPotential, "Failed to open spacecraft potential file"},
    {kStatusOpenMagField, "Failed to open magnetic field file"},
    {kStatusOpenAux, "Failed to open AUX GSE spin-axis angle file"},
    {kStatusNoMoments, "Unable to calculate any moments"},
    {kStatusToranSpacecraftDiffer, "The two TORAN files are not for the same spacecraft"},
    {kStatusPotentialSpacecraftWrong,
     "The spacecraft potential file is not for the correct spacecraft"},
    {kStatusMagFieldSpacecraftWrong, "The magetic field file is not for the correct spacecraft"},
    {kStatusAuxSpacecraftWrong, "The AUX GSE spin axis file is not for the correct spacecraft"},
    {kStatusNoToranFiles, "No valid TORAN data files specified"},
    {kStatusAuxRequired,
     "AUX GSE spin-axis angle data is required for the selected coordinate system"},
    {kStatusMagFieldRequired, "Magnetic field data is required for the selected coordinate system"},
    {kStatusCannotOpen, "Unable to open file"},
    {kStatusLeeaRequired, "LEEA data is required for the requested sensor combination"},
    {kStatusHeeaRequired, "HEEA data is required for the requested sensor combination"},
    {kStatusSecondToranNotNeeded,
     "A second TORAN file is not needed since the first file contains both sensors"},
    {kStatusTooManyPanels, "Too many plot panels selected: a page holds at most 20"},
    {kStatusRunStopped, "The calculation was stopped"},
    {kStatusIntervalOutside,
     "The requested time interval lies outside the time span of the data files"},
};

constexpr const char* kUnexpectedError = "Unexpected error";

// First match wins; nullptr means no row, and both public functions turn that into the fallback.
const char* findStatusMessage(int code) {
    for (const StatusRow& row : kStatusMessages) {
        if (row.code == code)
            return row.message;
    }
    return nullptr;
}

void copyMessage(char* destination, const char* text) {
    // strncpy copies at most 99 characters and leaves a cut copy unterminated, so the last byte is
    // set explicitly.
    std::strncpy(destination, text, kStatusMessageSize - 1);
    destination[kStatusMessageSize - 1] = '\0';
}

} // namespace

// The buffer is filled either way; the result only says whether the code had a message of its own.
int statusHandler(int code, char* message) {
    const char* text = findStatusMessage(code);
    if (text == nullptr) {
        copyMessage(message, kUnexpectedError);
        return kStatusFail;
    }
    copyMessage(message, text);
    return kStatusOk;
}

QString statusMessage(int code) {
    const char* text = findStatusMessage(code);
    // The messages are ASCII, so Latin-1 decoding leaves them unchanged.
    return QString::fromLatin1(text != nullptr ? text : kUnexpectedError);
}

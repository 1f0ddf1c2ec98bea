#include "vocabulary/vocabulary.h"

#include <cstring>

namespace {

struct CombinationText {
    int code;
    const char* text;
};

constexpr CombinationText kCombinations[] = {
    {kCombLEEA, "LEEA"},
    {kCombHEEA, "HEEA"},
    {kCombTL1L2B, "TL1L2B"},
    {kCombTH1H2B, "TH1H2B"},
    {kCombTL1H1B, "TL1H1B"},
    {kCombTL2H2B, "TL2H2B"},
    {kCombTL1L2, "TL1L2"},
    {kCombTH1H2, "TH1H2"},
    {kCombL1L2, "L1L2"},
    {kCombH1H2, "H1H2"},
    {kCombL1L2B, "L1L2B"},
    {kCombH1H2B, "H1H2B"},
    {kCombOverlap2Sec, "Overlap 2-sec"},
};

constexpr const char* kCombinationSelector[] = {"LEEA",  "HEEA",  "TH1H2B",       "TL1L2B",
                                                "L1L2B", "H1H2B", "TL1L2",        "TH1H2",
                                                "H1H2",  "L1L2",  "Overlap 2-sec"};

struct CoordinateRow {
    int code;
    const char* texts[2];
    const char* label;     // C
    const char* frame;     // F
    const char* attribute; // C_S
};

constexpr CoordinateRow kCoordinates[] = {
    {kCoordSensor,
     {"SENSOR", "Sensor"},
     "Instrument",
     "vector>inst_xyz",
     "INSTRUMENT>Instrument frame"},
    {kCoordSpacecraft,
     {"SPACECRAFT", "Spacecraft"},
     "Spacecraft",
     "vector>sc_xyz",
     "SC>SpaceCraft"},
    {kCoordGSE, {"GSE", nullptr}, "GSE", "vector>gse_xyz", "GSE>Geocentric Solar Ecliptic"},
    {kCoordBFA, {"BFA", "B-field aligned"}, "BFA", "vector>bfa_xyz", "BFA>B-field Aligned frame"},
    {kCoordGSM, {"GSM", nullptr}, "GSM", "vector>gsm_xyz", "GSM>Geocentric Solar Magnetic"},
    {kCoordSR2,
     {"SR2", nullptr},
     "SR2",
     "vector>sr2_xyz",
     "SR2>Despun spacecraft (spin-reference) frame"},
    {kCoordISR2, {"ISR2", nullptr}, "ISR2", "vector>isr2_xyz", "ISR2>Inverted (about x-axis) SR2"},
};

constexpr const char* kCoordinateSelector[] = {"GSE", "Spacecraft", "Sensor",
                                               "SR2", "ISR2",       "B-field aligned"};

struct StatusRow {
    int code;
    const char* message;
};

constexpr StatusRow kStatusMessages[] = {
    {-1, "Not a valid TORAN data file"},
    {-2, "Not valid TORAN units for moments calculation"},
    {-3, "Not a valid potential file"},
    {-4, "Not a valid magnetic field file"},
    {-5, "Not a valid AUX GSE spin-axis angle file"},
    {-6, "Invalid combination of TORAN data files"},
    {-11, "Failed to read a data record from TORAN data file"},
    {-12, "Failed to read a data record from TORAN data file"},
    {-13, "Failed to read a data record from spacecraft potential file"},
    {-14, "Failed to read a data record from magnetic field file"},
    {-15, "Failed to read a data record from AUX GSE spin-axis angle file"},
    {-16, "Failed to open moments output file"},
    {-17, "Failed to open TORAN data file"},
    {-18, "Failed to open TORAN data file"},
    {-19, "Failed to open spacecraft potential file"},
    {-20, "Failed to open magnetic field file"},
    {-21, "Failed to open AUX GSE spin-axis angle file"},
    {-22, "Unable to calculate any moments"},
    {-23, "The two TORAN files are not for the same spacecraft"},
    {-24, "The spacecraft potential file is not for the correct spacecraft"},
    {-25, "The magetic field file is not for the correct spacecraft"},
    {-26, "The AUX GSE spin axis file is not for the correct spacecraft"},
    {-27, "No valid TORAN data files specified"},
    {-28, "AUX GSE spin-axis angle data is required for the selected coordinate system"},
    {-29, "Magnetic field data is required for the selected coordinate system"},
    {-30, "Unable to open file"},
    {-31, "LEEA data is required for the requested sensor combination"},
    {-32, "HEEA data is required for the requested sensor combination"},
    {-36, "A second TORAN file is not needed since the first file contains both sensors"},
    {-37, "Too many plot panels selected: a page holds at most 20"},
    {-38, "The calculation was stopped"},
    {-39, "The requested time interval lies outside the time span of the data files"},
};

constexpr const char* kUnexpectedError = "Unexpected error";

const char* findStatusMessage(int code) {
    for (const StatusRow& row : kStatusMessages) {
        if (row.code == code)
            return row.message;
    }
    return nullptr;
}

void copyText(char* destination, const char* text, size_t capacity) {
    std::strncpy(destination, text, capacity - 1);
    destination[capacity - 1] = '\0';
}

} // namespace

int getSensorCombination(const char* text) {
    if (text == nullptr)
        return kStatusFail;
    for (const CombinationText& row : kCombinations) {
        if (std::strcmp(row.text, text) == 0)
            return row.code;
    }
    return kStatusFail;
}

QString sensorCombinationToStr(int code) {
    // Code 12 has no text form here: the window shows it by its selector entry.
    if (code < kCombLEEA || code > kCombH1H2B)
        return QString();
    return QString::fromLatin1(kCombinations[code].text);
}

const char* const* sensorCombinationSelectorTexts(int* count) {
    *count = static_cast<int>(std::size(kCombinationSelector));
    return kCombinationSelector;
}

int getCoordinateSystem(const char* text) {
    if (text == nullptr)
        return kStatusFail;
    for (const CoordinateRow& row : kCoordinates) {
        for (const char* accepted : row.texts) {
            if (accepted != nullptr && std::strcmp(accepted, text) == 0)
                return row.code;
        }
    }
    return kStatusFail;
}

void coordinateSystemToStr(int code, char* C_S, char* F, char* C) {
    if (code < kCoordSensor || code > kCoordISR2)
        return;
    const CoordinateRow& row = kCoordinates[code];
    copyText(C_S, row.attribute, kCoordinateTextSize);
    copyText(F, row.frame, kCoordinateTextSize);
    copyText(C, row.label, kCoordinateTextSize);
}

const char* const* coordinateSystemSelectorTexts(int* count) {
    *count = static_cast<int>(std::size(kCoordinateSelector));
    return kCoordinateSelector;
}

int statusHandler(int code, char* message) {
    const char* text = findStatusMessage(code);
    if (text == nullptr) {
        copyText(message, kUnexpectedError, kStatusMessageSize);
        return kStatusFail;
    }
    copyText(message, text, kStatusMessageSize);
    return kStatusOk;
}

QString statusMessage(int code) {
    const char* text = findStatusMessage(code);
    return QString::fromLatin1(text != nullptr ? text : kUnexpectedError);
}

/*
 * Maps sensor-combination and coordinate-system codes to and from their texts through two fixed
 * tables, each kept in code order so that a code can index its row directly. Lookups by text scan
 * a table with exact, case-sensitive comparison and return kStatusFail for null or unknown text.
 * Separate selector arrays give the window's listing order, which differs from code order, and are
 * handed out together with their length.
 */
#include "vocabulary/vocabulary.h"

#include <cstring>

namespace {

struct CombinationText {
    int code;
    const char* text;
};

// Rows must stay in code order 0..11, because sensorCombinationToStr indexes this array by code
// instead of searching it; reordering would make it return the wrong text.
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

// Listed in window order, not code order: index 2 is "TH1H2B", which is code 3. TL1H1B and TL2H2B
// are not offered here.
constexpr const char* kCombinationSelector[] = {"LEEA",  "HEEA",  "TH1H2B",       "TL1L2B",
                                                "L1L2B", "H1H2B", "TL1L2",        "TH1H2",
                                                "H1H2",  "L1L2",  "Overlap 2-sec"};

struct CoordinateRow {
    int code;
    // The accepted input spellings; a null second entry means only the first spelling matches.
    const char* texts[2];
    const char* label;     // C
    const char* frame;     // F
    const char* attribute; // C_S
};

// Also kept in code order 0..6, since coordinateSystemToStr indexes this array by code.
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

// Copies at most capacity-1 characters and then sets the terminator, because strncpy leaves none
// when the text fills the space; a longer text is cut short.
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

// Returns the static array itself and writes its length, 11, to count.
const char* const* sensorCombinationSelectorTexts(int* count) {
    *count = static_cast<int>(std::size(kCombinationSelector));
    return kCombinationSelector;
}

int getCoordinateSystem(const char* text) {
    if (text == nullptr)
        return kStatusFail;
    for (const CoordinateRow& row : kCoordinates) {
        // Either spelling matches, so "BFA" and "B-field aligned" both give kCoordBFA (3), while
        // "gse" fails because the comparison is case-sensitive.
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
    // Each buffer receives at most 63 characters plus the terminator.
    copyText(C_S, row.attribute, kCoordinateTextSize);
    copyText(F, row.frame, kCoordinateTextSize);
    copyText(C, row.label, kCoordinateTextSize);
}

// Returns the static array itself and writes its length, 6, to count.
const char* const* coordinateSystemSelectorTexts(int* count) {
    *count = static_cast<int>(std::size(kCoordinateSelector));
    return kCoordinateSelector;
}

#pragma once

// Product codes of the archive data sets a run reads, and the spacecraft numbering, as dataset
// identification gives them.

enum ProductCode : int {
    kProductUnknown = -1,
    kProductLEEA = 0,       // LEEA distribution
    kProductHEEA = 1,       // HEEA distribution
    kProductTwoSensor = 20, // pitch-angle product holding both sensors
    kProductPotentialL3 = 100,
    kProductPotentialL2 = 101,
    kProductFieldSpin = 102, // magnetic field at spin resolution
    kProductFieldFull = 103, // magnetic field at full resolution
    kProductAux = 104,       // spin-axis attitude
};

inline constexpr bool isPotentialProduct(int code) {
    return code == kProductPotentialL3 || code == kProductPotentialL2;
}
inline constexpr bool isMagFieldProduct(int code) {
    return code == kProductFieldSpin || code == kProductFieldFull;
}

// Spacecraft are numbered 1 to 4; a dataset that names none gives this.
inline constexpr int kSpacecraftUnknown = -100;

#pragma once

// The sun-pulse phase of a spin counts 1/16384 of a turn from the sun pulse; the sun sensor sits
// 26.2 degrees from the spacecraft's reference direction in the spin plane.

inline constexpr double kSunSensorAzimuthDeg = 26.2;
inline constexpr double kDegreesPerSunPulseCount = 360.0 / 16384.0;

// Azimuth of the sun in the spin plane, degrees, for a sun-pulse phase in counts.
inline constexpr double sunAzimuthDeg(double sunPulseCounts) {
    return kSunSensorAzimuthDeg - sunPulseCounts * kDegreesPerSunPulseCount;
}

// The sun-pulse phase, in counts, that puts the sun at an azimuth in degrees (not wrapped).
inline constexpr double sunPulseCounts(double azimuthDeg) {
    return (kSunSensorAzimuthDeg - azimuthDeg) / kDegreesPerSunPulseCount;
}

#pragma once

// Finds the variables a run needs by the fixed quantity part of their archive names (the part
// before "__<DATASET_ID>") and records each variable's index in a location array.

class ReadFile;

// Slots of a location array. The distribution lookup uses 0 and 1..48; the other inputs reuse
// slot 0 for their time and a few of the numbers for their own quantities.
inline constexpr int kSlotTimeTags = 0;
inline constexpr int kSlotTimeDeltaLower = 1;
inline constexpr int kSlotTimeDeltaUpper = 2;
inline constexpr int kSlotModeSensor = 3;
inline constexpr int kSlotModeSweepMode = 4;
inline constexpr int kSlotModeRealSize = 5;
inline constexpr int kSlotModeRealBinNum = 6;
inline constexpr int kSlotModeDataOrigin = 7;
inline constexpr int kSlotModeEnergyLevelRange = 8;
inline constexpr int kSlotEnergy = 9;
inline constexpr int kSlotEnergyDeltaLower = 10;
inline constexpr int kSlotEnergyDeltaUpper = 11;
inline constexpr int kSlotData = 12;
inline constexpr int kSlotPotential = 13;
inline constexpr int kSlotHalfInterval = 14;
inline constexpr int kSlotMagField = 15;
inline constexpr int kSlotAngleSR2phi = 16;
inline constexpr int kSlotSunpulseRephaseOffset = 17;
inline constexpr int kSlotStatusCountStats = 18;
inline constexpr int kSlotStatusInterferenceEFW = 19;
inline constexpr int kSlotStatusInterferenceWHI = 20;
inline constexpr int kSlotStatusDatastreamErrors = 21;
inline constexpr int kSlotSweepAzimuth = 22;
inline constexpr int kSlotSweepAzimuthDeltaLower = 23;
inline constexpr int kSlotSweepAzimuthDeltaUpper = 24;
inline constexpr int kSlotStatusQuality = 25;
inline constexpr int kSlotDataOverlapLEEA = 26;
inline constexpr int kSlotDataOverlapHEEA = 27;
inline constexpr int kSlotModeSweepModeLEEA = 28;
inline constexpr int kSlotModeSweepModeHEEA = 29;
inline constexpr int kSlotModeRealSizeOverlapLEEA = 30;
inline constexpr int kSlotModeRealSizeOverlapHEEA = 31;
inline constexpr int kSlotModeRealBinNumOverlapLEEA = 32;
inline constexpr int kSlotModeRealBinNumOverlapHEEA = 33;
inline constexpr int kSlotEnergyOverlapLEEA = 34;
inline constexpr int kSlotEnergyOverlapLEEADeltaLower = 35;
inline constexpr int kSlotEnergyOverlapLEEADeltaUpper = 36;
inline constexpr int kSlotEnergyOverlapHEEA = 37;
inline constexpr int kSlotEnergyOverlapHEEADeltaLower = 38;
inline constexpr int kSlotEnergyOverlapHEEADeltaUpper = 39;
inline constexpr int kSlotSweepAzimuthOverlapLEEA = 40;
inline constexpr int kSlotSweepAzimuthOverlapLEEADeltaLower = 41;
inline constexpr int kSlotSweepAzimuthOverlapLEEADeltaUpper = 42;
inline constexpr int kSlotSweepAzimuthOverlapHEEA = 43;
inline constexpr int kSlotSweepAzimuthOverlapHEEADeltaLower = 44;
inline constexpr int kSlotSweepAzimuthOverlapHEEADeltaUpper = 45;
inline constexpr int kSlotModeEnergyLevelRangeLEEA = 46;
inline constexpr int kSlotModeEnergyLevelRangeHEEA = 47;
inline constexpr int kSlotStatusEclipse = 48;

// Attitude file: the GSE latitude and longitude of the spin axis, four sets.
inline constexpr int kSlotAuxAt1Lat = 1;
inline constexpr int kSlotAuxAt1Long = 2;
inline constexpr int kSlotAuxAt2Lat = 3;
inline constexpr int kSlotAuxAt2Long = 4;
inline constexpr int kSlotAuxAt3Lat = 5;
inline constexpr int kSlotAuxAt3Long = 6;
inline constexpr int kSlotAuxAt4Lat = 7;
inline constexpr int kSlotAuxAt4Long = 8;

// Size of a location array: every slot above fits, with room to grow.
inline constexpr int kLocationSlots = 64;

// Each function visits the variables of an open, header-read file in header order and writes
// the index of each variable it recognises into its slot; slots of missing variables keep the
// value the caller put there (-1). `iWhat` must hold at least kLocationSlots ints.
void getToranLocations(const ReadFile& inCef, int* iWhat);
void getPotentialLocations(const ReadFile& inCef, int* iWhat);
void getMagFieldLocations(const ReadFile& inCef, int* iWhat);
void getAuxGSELocations(const ReadFile& inCef, int* iWhat);

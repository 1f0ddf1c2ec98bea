// Copying one record of a distribution file into a ToranData, by the variable slots of the
// file's location array.

#include "engine/toran_data.h"
#include "input/read_file.h"
#include "input/variable_location.h"

#include <algorithm>
#include <vector>

namespace {

// Scratch space for variables whose value count differs from the store's: grown to the largest
// such variable once and reused, so that reading a record never allocates.
template <typename T> T* scratchFor(int count) {
    thread_local std::vector<T> scratch;
    if (scratch.size() < static_cast<size_t>(count))
        scratch.resize(static_cast<size_t>(count));
    return scratch.data();
}

// Reads a float variable into dest, which keeps its size: a record that holds more values than
// dest has room for gives only the leading ones (azimuth slowest, so whole sectors), one that
// holds fewer leaves the rest at `pad`.
bool readFloats(ReadFile* file, int index, std::vector<float>* dest, float pad) {
    if (index < 0)
        return false;
    const int count = file->getValueCount(index);
    if (count <= 0)
        return false;
    if (count == static_cast<int>(dest->size()))
        return file->getDataValue(index, dest->data()) == kStatusOk;
    float* scratch = scratchFor<float>(count);
    if (file->getDataValue(index, scratch) != kStatusOk)
        return false;
    const size_t copied = std::min(static_cast<size_t>(count), dest->size());
    std::copy_n(scratch, copied, dest->begin());
    std::fill(dest->begin() + static_cast<long>(copied), dest->end(), pad);
    return true;
}

bool readInt(ReadFile* file, int index, int* value) {
    if (index < 0)
        return false;
    const int count = std::max(1, file->getValueCount(index));
    int* scratch = scratchFor<int>(count);
    if (file->getDataValue(index, scratch) != kStatusOk)
        return false;
    *value = scratch[0];
    return true;
}

struct SensorSlots {
    int sweepMode, energy, energyLower, energyUpper, data;
    bool withOrigin; // one-sensor files carry the record's data origin
    int dataOrigin;
};

int putSensor(ReadFile* file, ToranData* data, int sensor, const SensorSlots& s) {
    if (file == nullptr || data == nullptr)
        return 1;
    const bool leea = sensor == kSensorLEEA;
    int& sweepMode = leea ? data->sweepModeLEEA : data->sweepModeHEEA;
    bool ok = readInt(file, s.sweepMode, &sweepMode);
    ok = readFloats(file, s.energy, leea ? &data->energyLEEA : &data->energyHEEA, 0.0f) && ok;
    ok =
        readFloats(file, s.energyLower, leea ? &data->energyLowLEEA : &data->energyLowHEEA, 0.0f) &&
        ok;
    ok = readFloats(file, s.energyUpper, leea ? &data->energyHighLEEA : &data->energyHighHEEA,
                    0.0f) &&
         ok;
    ok = readFloats(file, s.data, leea ? &data->dataStoreLEEA : &data->dataStoreHEEA,
                    static_cast<float>(kFillValue)) &&
         ok;
    if (s.withOrigin) {
        int& origin = leea ? data->dataOriginLEEA : data->dataOriginHEEA;
        ok = readInt(file, s.dataOrigin, &origin) && ok;
    }
    return ok ? 0 : 1;
}

} // namespace

int putToranDataIntoLEEA(ReadFile* file, ToranData* data, const int* iWhat) {
    return putSensor(file, data, kSensorLEEA,
                     {iWhat[kSlotModeSweepMode], iWhat[kSlotEnergy], iWhat[kSlotEnergyDeltaLower],
                      iWhat[kSlotEnergyDeltaUpper], iWhat[kSlotData], true,
                      iWhat[kSlotModeDataOrigin]});
}

int putToranDataIntoHEEA(ReadFile* file, ToranData* data, const int* iWhat) {
    return putSensor(file, data, kSensorHEEA,
                     {iWhat[kSlotModeSweepMode], iWhat[kSlotEnergy], iWhat[kSlotEnergyDeltaLower],
                      iWhat[kSlotEnergyDeltaUpper], iWhat[kSlotData], true,
                      iWhat[kSlotModeDataOrigin]});
}

int putToranDataIntoLEEAo(ReadFile* file, ToranData* data, const int* iWhat) {
    if (data != nullptr)
        data->pitchAngleProduct = true;
    return putSensor(file, data, kSensorLEEA,
                     {iWhat[kSlotModeSweepModeLEEA], iWhat[kSlotEnergyOverlapLEEA],
                      iWhat[kSlotEnergyOverlapLEEADeltaLower],
                      iWhat[kSlotEnergyOverlapLEEADeltaUpper], iWhat[kSlotDataOverlapLEEA], false,
                      -1});
}

int putToranDataIntoHEEAo(ReadFile* file, ToranData* data, const int* iWhat) {
    if (data != nullptr)
        data->pitchAngleProduct = true;
    return putSensor(file, data, kSensorHEEA,
                     {iWhat[kSlotModeSweepModeHEEA], iWhat[kSlotEnergyOverlapHEEA],
                      iWhat[kSlotEnergyOverlapHEEADeltaLower],
                      iWhat[kSlotEnergyOverlapHEEADeltaUpper], iWhat[kSlotDataOverlapHEEA], false,
                      -1});
}

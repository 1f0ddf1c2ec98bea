/*
 * Walks the distribution file or files one record at a time, where each record is one spin, and
 * writes moments records for the spins centred in the selected interval. run() chooses between a
 * one-file walk and a paired walk that matches the two files' records by time. Each taken spin
 * goes through processSpin, which reads each file's geometry, fills one ToranData, and then brings
 * in the potential, magnetic field and attitude. Those inputs are only ever read forward, so spins
 * must arrive in rising time. integrateAndWrite writes one record per pass, while skips_, fills_
 * and records_ count what happened along the way.
 */
#include "engine/spin_loop.h"

#include "engine/moments_output.h"
#include "engine/toran_data.h"
#include "input/variable_location.h"
#include "timeutil/time_utils.h"
#include "vocabulary/status_codes.h"
#include "vocabulary/sun_pulse.h"

#include <algorithm>
#include <cmath>

namespace {

// The engine integrates at most this many azimuth sectors and polar bins.
constexpr int kMaxAzimuths = 64;
constexpr int kMaxPolar = 13;

// Whether two record times lie less than a second apart. Compared in whole milliseconds (the
// archive's resolution), so that records exactly one second apart never pair by rounding.
bool withinOneSecond(double dayA, double dayB) {
    // Worked example: records 0.9994 s apart give 999.4 ms, which rounds to 999 and pairs. Records
    // 0.9996 s apart round to 1000 and do not pair.
    return std::llround(std::fabs(dayA - dayB) * 86400000.0) < 1000;
}

// Non-finite values, including the NaN passed in for a missing flag, and absurdly large values
// give -1. filtered() only acts on values above 0, so -1 never filters. Other values are truncated
// toward zero, so 1.7 gives 1 and -0.5 gives 0.
int truncatedFlag(float value) {
    if (!std::isfinite(value) || std::fabs(value) > 1e9F)
        return -1;
    return static_cast<int>(std::trunc(value));
}

bool isTwoSensor(const RunInput& file) {
    return file.fileType == kProductTwoSensor;
}

} // namespace

SpinLoop::SpinLoop(const RunRequest& request, RunInputs* inputs, MomentsOutput* out,
                   std::function<void(int)> progress, const std::atomic<bool>* stop)
    : request_(request), in_(inputs), out_(out), progress_(std::move(progress)), stop_(stop) {}

// The paired walk runs only when both distribution files are given. Otherwise the single given
// file is walked alone.
int SpinLoop::run() {
    return in_->toran1.given && in_->toran2.given ? runPaired() : runOneFile();
}

// The interval is half-open, so a spin centred exactly at selectEndDay is left out. The default
// bounds of ±1e300 select every finite day.
bool SpinLoop::selected(double day) const {
    return day >= in_->selectBeginDay && day < in_->selectEndDay;
}

bool SpinLoop::pastSelection(double day) const {
    return day >= in_->selectEndDay;
}

int SpinLoop::runOneFile() {
    // The index of the file in use, which picks the skip counters that nextRecord updates.
    const int which = in_->toran1.given ? 0 : 1;
    const RunInput& file = in_->spinFile();
    // A do-while is used because openRunInputs has already read the first record, which must be
    // handled before the next one is read. Reads are unordered here, so repeated or backward
    // records are not passed over in one-file mode.
    do {
        if (stopRequested() || pastSelection(file.currentDay))
            break;
        if (selected(file.currentDay))
            processSpin();
    } while (nextRecord(which, false));
    // This counts records written, which can exceed the number of spins when one spin gives
    // several passes.
    return records_;
}

bool SpinLoop::stopRequested() {
    // The flag is sticky: once seen, stopped_ stays true even if the atomic is later cleared. Only
    // this flag is read, so a relaxed load suffices.
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed))
        stopped_ = true;
    return stopped_;
}

// The two files are walked together by time: records within a second of each other make one
// spin; a record with no partner is passed over on its own, so that one missing, repeated or
// misplaced record costs that record only. Records that go back in time within their own file
// would upset the pairing and are passed over too. Everything passed over is counted.
int SpinLoop::runPaired() {
    RunInput* files[2] = {&in_->toran1, &in_->toran2};
    // Seeded from the first records, so the ordering check in nextRecord compares each new record
    // against them.
    lastDay_[0] = files[0]->currentDay;
    lastDay_[1] = files[1]->currentDay;
    // Records outside the selected interval are neither computed nor reported as passed over.
    const auto count = [this, files](int which) {
        if (selected(files[which]->currentDay))
            ++skips_.unpaired[which];
    };
    while (true) {
        if (stopRequested())
            return records_;
        // The walk ends only when both files are past the selection. While one file is still
        // inside it, its records keep being matched or counted.
        if (pastSelection(files[0]->currentDay) && pastSelection(files[1]->currentDay))
            return records_;
        if (withinOneSecond(files[0]->currentDay, files[1]->currentDay)) {
            // Both files are given here, so spinFile() is file 1 and the spin takes file 1's time.
            if (selected(in_->spinFile().currentDay))
                processSpin();
            const bool more0 = nextRecord(0, true);
            // File 2 is advanced only if file 1 still has records. If file 1 has ended, file 2's
            // unread records are left to the trailing loop below, which counts them.
            const bool more1 = more0 && nextRecord(1, true);
            if (more0 && !more1)
                count(0); // file 1's new record finds file 2 ended
            if (!more0 || !more1)
                break;
            continue;
        }
        // The earlier record is the one with no partner. For example, with file 1 at 10:00:00 and
        // file 2 at 10:00:04, file 1 is behind: its record is counted and it moves on.
        const int behind = files[0]->currentDay < files[1]->currentDay ? 0 : 1;
        count(behind);
        if (!nextRecord(behind, true)) {
            // The other file's current record lost its chance of a partner too.
            count(1 - behind);
            break;
        }
    }
    // What is left in either file after the other has ended has no partner.
    for (int i = 0; i < 2; ++i) {
        // Each file's current record has already been paired or counted, so only records read here
        // are counted. Reading stops at the first record past the selection, and count() ignores
        // that record.
        while (!pastSelection(files[i]->currentDay) && nextRecord(i, true))
            count(i);
    }
    return records_;
}

// A read failure ends the file. A record whose epoch does not read is counted as badTime and
// passed over whatever its time. The ordering check works in whole milliseconds, for example last
// 10:00:00.000 and new 10:00:00.0004 give a step of 0, which counts as repeated. lastDay_ moves
// only when a record is taken.
bool SpinLoop::nextRecord(int which, bool ordered) {
    RunInput* file = which == 0 ? &in_->toran1 : &in_->toran2;
    while (true) {
        if (file->reader.readRecord(true) != kStatusOk)
            return false;
        if (readEpoch(file) != kStatusOk) {
            ++skips_.badTime[which];
            continue;
        }
        if (ordered) {
            const long long step = std::llround((file->currentDay - lastDay_[which]) * 86400000.0);
            if (step == 0) {
                ++skips_.repeated[which];
                continue;
            }
            if (step < 0) {
                ++skips_.outOfOrder[which];
                continue;
            }
        }
        lastDay_[which] = file->currentDay;
        return true;
    }
}

bool SpinLoop::readSensorGeometry(RunInput* file, int sizeSlot, int rangeSlot, int binSlot,
                                  int energySlot, int dataSlot, SensorGeometry* g) {
    ReadFile* r = &file->reader;
    int size[3] = {0, 0, 0};
    // The size variable gives the azimuth, polar and energy counts in that order. A missing size
    // variable makes the sensor unusable.
    if (!values_.ints(r, file->slot(sizeSlot), size, 3))
        return false;
    int range[2] = {-1, -1}; // high level first, low second; unknown leaves the sensor out
    if (!values_.ints(r, file->slot(rangeSlot), range, 2))
        range[0] = range[1] = -1;
    g->numA = size[0];
    g->numP = size[1];
    g->numE = size[2];
    g->levelHigh = range[0];
    g->levelLow = range[1];
    // A missing real-bin count defaults to the full energy count.
    g->realBins = values_.intOr(r, file->slot(binSlot), g->numE);
    g->actualEnergies = RecordValues::count(r, file->slot(energySlot));
    // Computed in long long so that the product cannot overflow int. For example, 32 azimuths × 8
    // polar × 30 energies need 7680 values in the data variable.
    const long long storeValues =
        static_cast<long long>(g->numA) * g->numP * std::max(g->actualEnergies, 0);
    // The bounds keep every later fixed array in range: sectors are capped at 64 and polar bins at
    // 13. The energy count must fit the energies the record holds, and the data variable must hold
    // the whole store. The fields are filled in even when the sensor is rejected, but present
    // stays false.
    const bool usable = g->numA >= 1 && g->numA <= kMaxAzimuths && g->numP >= 1 &&
                        g->numP <= kMaxPolar && g->numE >= 1 && g->numE <= g->actualEnergies &&
                        g->realBins >= 0 && g->realBins <= g->numE &&
                        storeValues <= RecordValues::count(r, file->slot(dataSlot));
    g->present = usable;
    return usable;
}

FileSpin SpinLoop::readGeometry(RunInput* file) {
    FileSpin spin;
    ReadFile* r = &file->reader;
    if (isTwoSensor(*file)) {
        // Only modes 0 to 2 are accepted. Mode 2 makes HEEA the timing master and modes 0 and 1
        // make it LEEA. Both sensors must be usable for the record to be writable.
        const int mode = values_.intOr(r, file->slot(kSlotModeSensor), -1);
        spin.writable = mode >= 0 && mode <= 2;
        spin.padTimingMaster = mode == 2 ? 1 : 0;
        spin.sensor = spin.padTimingMaster == 1 ? kSensorHEEA : kSensorLEEA;
        spin.writable &=
            readSensorGeometry(file, kSlotModeRealSizeOverlapLEEA, kSlotModeEnergyLevelRangeLEEA,
                               kSlotModeRealBinNumOverlapLEEA, kSlotEnergyOverlapLEEA,
                               kSlotDataOverlapLEEA, &spin.leea);
        spin.writable &=
            readSensorGeometry(file, kSlotModeRealSizeOverlapHEEA, kSlotModeEnergyLevelRangeHEEA,
                               kSlotModeRealBinNumOverlapHEEA, kSlotEnergyOverlapHEEA,
                               kSlotDataOverlapHEEA, &spin.heea);
        return spin;
    }
    // Without a sensor word the product code says which sensor the file holds.
    const int fallback = file->fileType == kProductLEEA ? kSensorLEEA : kSensorHEEA;
    const int mode = values_.intOr(r, file->slot(kSlotModeSensor), fallback);
    // Mode 0 means LEEA and any other value means HEEA. The held sensor is also the timing master.
    spin.sensor = mode == 0 ? kSensorLEEA : kSensorHEEA;
    spin.padTimingMaster = spin.sensor;
    SensorGeometry* g = spin.sensor == kSensorLEEA ? &spin.leea : &spin.heea;
    spin.writable = readSensorGeometry(file, kSlotModeRealSize, kSlotModeEnergyLevelRange,
                                       kSlotModeRealBinNum, kSlotEnergy, kSlotData, g);
    return spin;
}

bool SpinLoop::fillData(RunInput* file, const FileSpin& spin, ToranData* data) {
    ReadFile* r = &file->reader;
    const int* where = file->where.data();
    // Two-sensor records fill both overlap stores and mark the data as a pitch-angle product. The
    // result is true only if every filler returns 0.
    if (isTwoSensor(*file)) {
        data->pitchAngleProduct = true;
        const int leea = putToranDataIntoLEEAo(r, data, where);
        const int heea = putToranDataIntoHEEAo(r, data, where);
        return leea == 0 && heea == 0;
    }
    if (spin.sensor == kSensorLEEA)
        return putToranDataIntoLEEA(r, data, where) == 0;
    return putToranDataIntoHEEA(r, data, where) == 0;
}

// Sun-pulse phase of the spin: the file's rephase offset when it has one, else worked out from
// the sun's azimuth in the spin-reference frame (LEEA looks the opposite way).
double SpinLoop::sunPhase(RunInput* file, const FileSpin& spin) {
    ReadFile* r = &file->reader;
    // A rephase offset is used as it stands, and becomes fill if its value does not read.
    if (file->has(kSlotSunpulseRephaseOffset))
        return values_.doubleOr(r, file->slot(kSlotSunpulseRephaseOffset), kFillValue);
    const double phi = values_.doubleOr(r, file->slot(kSlotAngleSR2phi), kFillValue);
    if (isFillValue(phi))
        return kFillValue;
    // Worked example: phi = 250 gives a sun azimuth of 40 for HEEA and 220 for LEEA, before the
    // conversion to counts.
    double sunAzimuth = phi - 180.0 - 30.0;
    if (spin.sensor == kSensorLEEA)
        sunAzimuth += 180.0;
    return sunPulseCounts(sunAzimuth);
}

void SpinLoop::assignPotential(const FileSpin* spins, ToranData* data, double spinStart,
                               double spinEnd) {
    RunInput& pot = in_->potential;
    // collect() moves the potential reader forward over the spin window [spinStart, spinEnd] and
    // keeps its current day up to date.
    potential_.collect(&pot.reader, pot.slot(kSlotTimeTags), pot.slot(kSlotPotential),
                       in_->potentialFill, spinStart, spinEnd, &pot.currentDay);
    // This buffer is large enough because readSensorGeometry never accepts more than kMaxAzimuths
    // sectors.
    float sectors[kMaxAzimuths];
    bool haveLEEA = false;
    bool haveHEEA = false;
    const RunInput* files[] = {&in_->toran1, &in_->toran2};
    for (int i = 0; i < 2; ++i) {
        if (!files[i]->given)
            continue;
        const FileSpin& spin = spins[i];
        // The size check keeps copy_n within the vector. Because processSpin rejects two files
        // claiming one sensor, each sensor is written by one file at most.
        if (spin.leea.present && data->potentialLEEA.size() >= size_t(spin.leea.numA)) {
            potential_.sectorValues(spinStart, spinEnd, spin.leea.numA, sectors);
            std::copy_n(sectors, spin.leea.numA, data->potentialLEEA.begin());
            haveLEEA = true;
        }
        if (spin.heea.present && data->potentialHEEA.size() >= size_t(spin.heea.numA)) {
            potential_.sectorValues(spinStart, spinEnd, spin.heea.numA, sectors);
            std::copy_n(sectors, spin.heea.numA, data->potentialHEEA.begin());
            haveHEEA = true;
        }
    }
    // Averaged over the whole sector vector. LEEA's average is preferred, and HEEA's is used only
    // when LEEA's is fill.
    const double averageLEEA =
        haveLEEA ? spinAverage(data->potentialLEEA.data(), int(data->potentialLEEA.size()))
                 : kFillValue;
    const double averageHEEA =
        haveHEEA ? spinAverage(data->potentialHEEA.data(), int(data->potentialHEEA.size()))
                 : kFillValue;
    // The file holds the probe-to-spacecraft potential; the spacecraft's is its negative.
    if (!isFillValue(averageLEEA))
        data->potentialSpinAv = static_cast<float>(-averageLEEA);
    else if (!isFillValue(averageHEEA))
        data->potentialSpinAv = static_cast<float>(-averageHEEA);
    else
        data->potentialSpinAv = static_cast<float>(kFillValue);
}

void SpinLoop::matchMagneticField(double spinDay, ToranData* data) {
    RunInput& b = in_->magField;
    // The field reader skips records that are earlier than the spin and more than a second away.
    // It stops at the first record within a second or later. For example, with a spin at
    // 10:00:04.2 and records at :00, :04 and :08, it skips :00 and uses :04. After an end of file,
    // no later spin gets a field.
    while (!magExhausted_ && b.currentDay < spinDay && !withinOneSecond(b.currentDay, spinDay)) {
        if (b.reader.readRecord(true) != kStatusOk) {
            magExhausted_ = true;
            break;
        }
        readEpoch(&b);
    }
    if (magExhausted_ || !withinOneSecond(b.currentDay, spinDay))
        return;
    float field[3];
    if (!values_.floats(&b.reader, b.slot(kSlotMagField), field, 3))
        return;
    for (int i = 0; i < 3; ++i) {
        // Each component is judged on its own, against non-finite values and the file's own fill
        // value.
        const bool fill = !std::isfinite(field[i]) || double(field[i]) == in_->magFieldFill;
        data->fgmB[i] = fill ? kFillValue : double(field[i]);
    }
}

void SpinLoop::matchAttitude(double spinDay, ToranData* data) {
    RunInput& aux = in_->aux;
    const int sc = in_->spacecraft;
    // The AUX latitude and longitude slots are worked out per spacecraft, so other spacecraft
    // codes get no attitude.
    if (sc < 1 || sc > 4)
        return;
    // The reader advances until the current record's interval ends at or after the spin. The spin
    // is used only if it lies within [auxBegin, auxEnd], both ends included.
    while (!auxExhausted_ && spinDay > in_->auxEnd) {
        if (aux.reader.readRecord(true) != kStatusOk) {
            auxExhausted_ = true;
            break;
        }
        readEpoch(&aux);
        readAuxInterval(in_);
    }
    if (auxExhausted_ || spinDay < in_->auxBegin || spinDay > in_->auxEnd)
        return;
    const float latitude =
        values_.floatOr(&aux.reader, aux.slot(auxLatitudeSlot(sc)), static_cast<float>(kFillValue));
    const float longitude = values_.floatOr(&aux.reader, aux.slot(auxLongitudeSlot(sc)),
                                            static_cast<float>(kFillValue));
    // Both angles become fill when either one is fill, whether by the file's fill value or the
    // common one.
    const bool fill = double(latitude) == in_->auxFill || double(longitude) == in_->auxFill ||
                      isFillValue(latitude) || isFillValue(longitude);
    data->spinAxisLatitudeGSE = fill ? kFillValue : double(latitude);
    data->spinAxisLongitudeGSE = fill ? kFillValue : double(longitude);
}

void SpinLoop::readStatus(RunInput* file, const FileSpin& spin, int* spinFlags,
                          int (*sensorFlags)[kFlagCount]) {
    static constexpr int kSlots[kFlagCount] = {
        kSlotStatusQuality,         kSlotStatusCountStats,       kSlotStatusInterferenceEFW,
        kSlotStatusInterferenceWHI, kSlotStatusDatastreamErrors, kSlotStatusEclipse};
    int flags[kFlagCount];
    for (int k = 0; k < kFlagCount; ++k)
        flags[k] = truncatedFlag(values_.floatOr(&file->reader, file->slot(kSlots[k]), NAN));
    // The spin's flags are file 1's, raised wherever file 2 raises them.
    const bool first = file == &in_->toran1 || !in_->toran1.given;
    for (int k = 0; k < kFlagCount; ++k) {
        if (first || flags[k] > 0)
            spinFlags[k] = flags[k];
        // Sensor flags come from the file that holds that sensor.
        if (spin.leea.present)
            sensorFlags[kSensorLEEA][k] = flags[k];
        if (spin.heea.present)
            sensorFlags[kSensorHEEA][k] = flags[k];
    }
}

void SpinLoop::processSpin() {
    ++spinsSelected_;
    RunInput& spinFile = in_->spinFile();
    ReadFile* r = &spinFile.reader;
    RecordFrame frame;
    frame.timeTag = spinFile.currentTime;
    frame.lowerHalfWidth =
        std::max(0.0F, values_.floatOr(r, spinFile.slot(kSlotTimeDeltaLower), 0.0F));
    frame.upperHalfWidth =
        std::max(0.0F, values_.floatOr(r, spinFile.slot(kSlotTimeDeltaUpper), 0.0F));
    const double centre = spinFile.currentDay;

    if (progress_) {
        const double span = in_->runEndDay - in_->runBeginDay;
        // Worked example: a run spanning days 0 to 1 with a spin centred at 0.25 reports 25. A
        // zero-length run reports 100.
        const double share = span > 0.0 ? (centre - in_->runBeginDay) / span : 1.0;
        progress_(static_cast<int>(std::trunc(100.0 * std::clamp(share, 0.0, 1.0))));
    }

    RunInput* files[] = {&in_->toran1, &in_->toran2};
    FileSpin spins[2];
    const SensorGeometry* leea = nullptr;
    const SensorGeometry* heea = nullptr;
    QString idLEEA, idHEEA;
    for (int i = 0; i < 2; ++i) {
        if (!files[i]->given)
            continue;
        spins[i] = readGeometry(files[i]);
        // Two files that both claim one sensor cannot be combined.
        if (!spins[i].writable || (spins[i].leea.present && leea != nullptr) ||
            (spins[i].heea.present && heea != nullptr)) {
            // The skip counts every given file's record, so a rejected paired spin adds 2.
            skips_.unusable += (files[0]->given ? 1 : 0) + (files[1]->given ? 1 : 0);
            return;
        }
        if (spins[i].leea.present) {
            leea = &spins[i].leea;
            idLEEA = files[i]->datasetId;
        }
        if (spins[i].heea.present) {
            heea = &spins[i].heea;
            idHEEA = files[i]->datasetId;
        }
    }
    // An absent sensor is passed to ToranData as not present, with zero sizes.
    const SensorGeometry none;
    const SensorGeometry& L = leea != nullptr ? *leea : none;
    const SensorGeometry& H = heea != nullptr ? *heea : none;
    ToranData data(L.present, H.present, L.actualEnergies, H.actualEnergies, L.numA, L.numP, L.numE,
                   L.realBins, L.levelLow, L.levelHigh, idLEEA, H.numA, H.numP, H.numE, H.realBins,
                   H.levelLow, H.levelHigh, idHEEA);
    bool dataOk = true;
    for (int i = 0; i < 2; ++i) {
        if (files[i]->given)
            dataOk = fillData(files[i], spins[i], &data) && dataOk;
    }
    // File 1 sets the timing whenever it is given.
    const FileSpin& timing = spins[files[0]->given ? 0 : 1];
    data.padTimingMaster = timing.padTimingMaster;

    double spinStart = kBadDayNumber;
    double spinEnd = kBadDayNumber;
    getSpinStartEnd(frame.timeTag, frame.lowerHalfWidth, frame.upperHalfWidth, spinStart, spinEnd);
    data.beginDateTimeSpin = spinStart;
    data.endDateTimeSpin = spinEnd;
    data.spinTimeDayNumber = centre;
    const double spos = sunPhase(&spinFile, timing);
    data.spos = spos;

    // The potential, field and attitude readers each advance to this spin. Skipping one of these
    // calls for a spin would not upset later spins, since each reader only moves forward.
    if (in_->potential.given)
        assignPotential(spins, &data, spinStart, spinEnd);
    else
        data.potentialSpinAv = static_cast<float>(kFillValue);
    if (in_->magField.given)
        matchMagneticField(centre, &data);
    if (in_->aux.given)
        matchAttitude(centre, &data);

    // -1 means unknown or not raised. A sensor absent from the spin keeps -1 in all of its flags.
    int spinFlags[kFlagCount] = {-1, -1, -1, -1, -1, -1};
    int sensorFlags[2][kFlagCount] = {{-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1}};
    for (int i = 0; i < 2; ++i) {
        if (files[i]->given)
            readStatus(files[i], spins[i], spinFlags, sensorFlags);
    }
    RecordStatus& st = frame.status;
    const int* fl = sensorFlags[kSensorLEEA];
    const int* fh = sensorFlags[kSensorHEEA];
    st.qualityHEEA = fh[kFlagQuality];
    st.countStatsHEEA = fh[kFlagCountStats];
    st.datastreamHEEA = fh[kFlagDatastream];
    st.qualityLEEA = fl[kFlagQuality];
    st.countStatsLEEA = fl[kFlagCountStats];
    st.datastreamLEEA = fl[kFlagDatastream];
    st.eclipse = combinedStatus(fh[kFlagEclipse], fl[kFlagEclipse]);
    st.interferenceEFW = combinedStatus(fh[kFlagEFW], fl[kFlagEFW]);
    st.interferenceWHI = combinedStatus(fh[kFlagWHI], fl[kFlagWHI]);

    data.potentialOffset1 = request_.potentialOffset1;
    data.potentialOffset2 = request_.potentialOffset2;
    data.potentialOffset2units = request_.potentialOffset2units;
    data.setRestrictedEnergyIntegration(request_.energyRestrictStatus, request_.energyRestrictType,
                                        request_.energyRestrictScpType, request_.energyRestrictLow,
                                        request_.energyRestrictHigh);
    data.setRestrictedPolarIntegration(request_.polarRestrictStatus, request_.polarRestrictLow,
                                       request_.polarRestrictHigh);
    // The per-sector combination makes one pass, and one record, per sector of the sensor with
    // more sectors. For example, 16 LEEA and 32 HEEA sectors give 32 passes.
    const int passes = in_->sensorCombination == kCombOverlap2Sec ? std::max(L.numA, H.numA) : 1;
    integrateAndWrite(&data, frame, spinFlags, spos, passes, dataOk);
}

// Whether a sector of a sensor in use has no potential to correct by.
bool SpinLoop::lacksPotential(const ToranData& data) {
    const auto anyFill = [](const std::vector<float>& sectors) {
        return std::any_of(sectors.begin(), sectors.end(),
                           [](float value) { return isFillValue(value); });
    };
    // Only the sensors this integration uses are checked, and a single fill sector is enough.
    return (data.usingLEEA && anyFill(data.potentialLEEA)) ||
           (data.usingHEEA && anyFill(data.potentialHEEA));
}

// Why moments that integrated became fills on their way into the asked frame.
FillReason SpinLoop::rotationFillReason(const ToranData& data) const {
    // Called only when moments that integrated still came out as fill. When no rotation was
    // needed, or the density itself is fill or zero, the integration is blamed. Otherwise a
    // missing attitude is checked first, then a missing field for the field-aligned frame.
    const int frame = request_.coordinateSystem;
    const bool fieldAlignedAlready = frame == kCoordBFA && data.pitchAngleProduct;
    if (frame == kCoordSensor || frame == kCoordSpacecraft || fieldAlignedAlready ||
        isFillValue(data.n) || data.n == 0.0)
        return FillReason::FailedIntegration;
    if (isFillValue(data.spos) || isFillValue(data.spinAxisLatitudeGSE) ||
        isFillValue(data.spinAxisLongitudeGSE))
        return FillReason::NoAttitude;
    if (frame == kCoordBFA &&
        (isFillValue(data.fgmB[0]) || isFillValue(data.fgmB[1]) || isFillValue(data.fgmB[2])))
        return FillReason::NoField;
    return FillReason::FailedIntegration;
}

bool SpinLoop::filtered(const int* flags) const {
    const RunRequest& r = request_;
    // A flag filters only when it is raised (above 0) and its filter is on. The eclipse flag never
    // filters.
    return (flags[kFlagQuality] > 0 && r.filterQuality) ||
           (flags[kFlagCountStats] > 0 && r.filterStats) || (flags[kFlagEFW] > 0 && r.filterEFW) ||
           (flags[kFlagWHI] > 0 && r.filterWHI) ||
           (flags[kFlagDatastream] > 0 && r.filterDataStream);
}

void SpinLoop::integrateAndWrite(ToranData* data, const RecordFrame& spinFrame,
                                 const int* spinFlags, double spos, int passes, bool dataOk) {
    const int combination = in_->sensorCombination;
    const bool perSector = combination == kCombOverlap2Sec;
    const int correction = in_->potential.given ? 1 : 0;
    RecordFrame frame = spinFrame;
    for (int pass = 0; pass < passes; ++pass) {
        // Reset on every pass because applyRotation changes the frame of the stored moments.
        data->currentCoordinateSystem = kCoordSensor;
        // Data that failed to load is not integrated and counts as a failed integration.
        const int status = dataOk ? data->integrate(combination, correction, pass) : kStatusFail;
        bool allFill = false;
        FillReason reason = FillReason::FailedIntegration;
        if (status == kStatusOk) {
            data->convertToRelativeMoments();
            data->applyRotation(request_.coordinateSystem);
            data->calculateCurrents();
            data->adjustUnits();
        } else {
            data->setAllMomentsToFills();
            // A sector whose two sensors disagree ends the spin's sectors.
            if (perSector)
                return;
            allFill = true;
            // A missing potential is named only when the data loaded and a correction was asked
            // for.
            if (dataOk && correction == 1 && lacksPotential(*data))
                reason = FillReason::NoPotential;
        }
        // Precedence of reasons: a failed integration keeps its reason, then filtering, then fill
        // moments found after conversion.
        if (filtered(spinFlags)) {
            data->setAllMomentsToFills();
            if (!allFill)
                reason = FillReason::Filtered;
            allFill = true;
        }
        // A zero density, or any fill velocity component or temperature, makes the whole record
        // fill.
        if (data->n == 0.0 || isFillValue(data->v[0]) || isFillValue(data->v[1]) ||
            isFillValue(data->v[2]) || isFillValue(data->T)) {
            if (!allFill)
                reason = rotationFillReason(*data);
            data->setAllMomentsToFills();
            allFill = true;
        }
        // Each fill record is counted once, under the first reason that applied.
        if (allFill)
            fills_.add(reason);
        // 2 means both sensors or a pitch-angle product, 1 means HEEA alone and 0 means LEEA
        // alone.
        if (data->pitchAngleProduct || (data->usingLEEA && data->usingHEEA))
            frame.sensorType = 2;
        else
            frame.sensorType = data->usingHEEA ? 1 : 0;
        if (perSector)
            frame.timeTag = sectorTimeTag(spinFrame, spos, pass, data->padTimingMaster,
                                          &frame.lowerHalfWidth, &frame.upperHalfWidth);
        out_->writeRecord(request_.WML, *data, frame);
        ++records_;
    }
}

// Time tag of one azimuth sector: the sweep azimuth of the sector (centre and deltas, degrees)
// turned into the time the timing sensor looked there; the sector number stands in for it when
// the file has no sweep azimuths.
QString SpinLoop::sectorTimeTag(const RecordFrame& spinFrame, double spos, int pass,
                                int padTimingMaster, float* lower, float* upper) {
    // The three sweep slots follow each other as centre, lower delta and upper delta. Two-sensor
    // files use the timing master's overlap azimuths.
    RunInput& file = in_->spinFile();
    int sweepSlots[3] = {kSlotSweepAzimuth, kSlotSweepAzimuth + 1, kSlotSweepAzimuth + 2};
    if (isTwoSensor(file)) {
        const int base =
            padTimingMaster == 1 ? kSlotSweepAzimuthOverlapHEEA : kSlotSweepAzimuthOverlapLEEA;
        sweepSlots[0] = base;
        sweepSlots[1] = base + 1;
        sweepSlots[2] = base + 2;
    }
    float azimuth[3] = {float(pass), float(pass), float(pass)};
    float sectorValues[kMaxAzimuths];
    bool haveAll = true;
    float found[3];
    for (int k = 0; k < 3 && haveAll; ++k) {
        // pass + 1 values are read so that this sector's value exists. A value is taken only if it
        // is finite and within ±720 degrees. Any failure among the three puts all three back to
        // the sector number.
        haveAll = values_.floats(&file.reader, file.slot(sweepSlots[k]), sectorValues, pass + 1) &&
                  std::isfinite(sectorValues[pass]) && std::fabs(sectorValues[pass]) <= 720.0F;
        found[k] = sectorValues[pass];
    }
    if (haveAll)
        std::copy_n(found, 3, azimuth);
    // A fill or out-of-range sun phase gives a sun count of 0.
    const int sunCount =
        isFillValue(spos) || std::fabs(spos) > 1e9 ? 0 : static_cast<int>(std::trunc(spos));
    QString tag;
    generateDateTime(spinFrame.timeTag, spinFrame.lowerHalfWidth, spinFrame.upperHalfWidth,
                     sunCount, azimuth[0], azimuth[1], azimuth[2], tag, *lower, *upper,
                     padTimingMaster);
    return tag;
}

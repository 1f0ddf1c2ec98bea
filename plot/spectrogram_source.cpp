/*
 * Turns up to two electron distribution files and an optional potential file into spectrogram
 * slices. open checks every file and builds the title. It then takes the time interval that all
 * used files share and reads the potential samples as times and energies from the start of the
 * first day. readSlices streams every record of each used file: each spin is split into its
 * azimuth sectors, and each energy bin is averaged over the polar bins and converted to the chosen
 * units. The bin edges are optionally corrected or hidden by the potential, and each slice goes to
 * a sink. open must succeed first, and each file is closed once read.
 */
#include "plot/spectrogram_source.h"

#include "input/dataset_id.h"
#include "plot/plot_time.h"
#include "timeutil/time_utils.h"
#include "vocabulary/vocabulary.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Potential samples further than this from a sector are not used for it.
constexpr double kPotentialReach = 6.0;

// The variables of one sensor's bins inside a distribution file.
struct SensorSlots {
    // Each member is an index into a file's locations table, where a negative value marks a
    // missing variable.
    int energy, energyLower, energyUpper, data, azimuth;
};

constexpr SensorSlots kOneSensorSlots = {kSlotEnergy, kSlotEnergyDeltaLower, kSlotEnergyDeltaUpper,
                                         kSlotData, kSlotSweepAzimuth};
constexpr SensorSlots kPitchLEEASlots = {kSlotEnergyOverlapLEEA, kSlotEnergyOverlapLEEADeltaLower,
                                         kSlotEnergyOverlapLEEADeltaUpper, kSlotDataOverlapLEEA,
                                         kSlotSweepAzimuthOverlapLEEA};
constexpr SensorSlots kPitchHEEASlots = {kSlotEnergyOverlapHEEA, kSlotEnergyOverlapHEEADeltaLower,
                                         kSlotEnergyOverlapHEEADeltaUpper, kSlotDataOverlapHEEA,
                                         kSlotSweepAzimuthOverlapHEEA};

// The first parts of a dataset identifier, for the page title.
QString titlePart(const QString& datasetId) {
    // For example, "A_B_C_D_E_F" gives "A_B_C_D"; identifiers containing PITCH keep five parts
    // plus a note.
    const QStringList parts = datasetId.split(QLatin1Char('_'));
    if (datasetId.contains(QLatin1String("PITCH")))
        return parts.mid(0, 5).join(QLatin1Char('_')) +
               QStringLiteral(" (energy overlap region only shown)");
    return parts.mid(0, 4).join(QLatin1Char('_'));
}

// All values of a variable of the current record; empty when it is missing or unreadable.
std::vector<float> readFloats(ReadFile& file, int index) {
    if (index < 0)
        return {};
    const int count = file.getValueCount(index);
    if (count <= 0)
        return {};
    std::vector<float> values(static_cast<size_t>(count));
    if (file.getDataValue(index, values.data()) != kStatusOk)
        return {};
    return values;
}

float firstFloat(ReadFile& file, int index) {
    const std::vector<float> values = readFloats(file, index);
    // A missing value reads as 0, so missing time deltas give a spin of zero length.
    return values.empty() ? 0.0f : values.front();
}

double fillOf(const ReadFile& file, int index) {
    bool ok = false;
    // The variable's FILLVAL attribute is used when it is numeric; otherwise kFillValue is used.
    const double fill = file.getVariableAttr(index, QStringLiteral("FILLVAL")).toDouble(&ok);
    return ok ? fill : kFillValue;
}

// Collects every slice, for loadSpectrogram.
class SliceList : public SpectrogramSink {
public:
    // The list does not own the vector, which must outlive it.
    explicit SliceList(std::vector<SpectroSlice>* slices) : slices_(slices) {}
    void slice(const SpectroSlice& slice) override { slices_->push_back(slice); }

private:
    std::vector<SpectroSlice>* slices_;
};

} // namespace

// Edges start at the centre minus and plus the deltas, and a potential of fill magnitude counts as
// absent. With centre 10, deltas 1 and potential 3, correction gives 6..8. Potential 10 gives
// -1..1, and the lower edge is raised to 0; potential 12 makes the upper edge negative, so the bin
// vanishes and false is returned. Hiding keeps the edges unless the lower edge is at or below the
// potential. A negative centre also returns false.
bool spectroBinEdges(double centre, double lowerDelta, double upperDelta, double potential,
                     int spectroEnergy, double* lower, double* upper) {
    *lower = centre - lowerDelta;
    *upper = centre + upperDelta;
    const bool validPotential = std::fabs(potential) < kFillThreshold;
    if (spectroEnergy == kSpectroCorrected && validPotential) {
        *lower -= potential;
        *upper -= potential;
        if (*upper < 0.0)
            *lower = *upper = kVanishedEdge;
        else if (*lower < 0.0)
            *lower = 0.0;
    } else if (spectroEnergy == kSpectroHideBelowPotential && validPotential) {
        if (*lower <= potential)
            *lower = *upper = kVanishedEdge;
    }
    return centre >= 0.0 && *upper != kVanishedEdge;
}

// Stored values are multiplied by energy squared times cPtoD for energy flux, by energy times
// cPtoN for number flux, and by 1 otherwise.
double spectroUnitsFactor(int units, double energy) {
    switch (units) {
    case kSpectroEnergyFlux:
        return energy * energy * cPtoD;
    case kSpectroNumberFlux:
        return energy * cPtoN;
    default:
        return 1.0;
    }
}

QString spectroUnitsLabel(int units) {
    switch (units) {
    case kSpectroPhaseSpaceDensity:
        return QStringLiteral("Phase space density (s^3/km^6)");
    case kSpectroNumberFlux:
        return QStringLiteral("Differential number flux (1/cm^2-s-str-eV)");
    default:
        return QStringLiteral("Differential energy flux (ergs/cm^2-s-str-eV)");
    }
}

// pX must be ascending. The first sample inside [azBegin, azEnd) wins. Otherwise the value is
// interpolated at the interval's midpoint from the last sample before it and the first at or after
// its end, both within kPotentialReach. On failure, potential is left at 0.
int spacecraftPotentialAt(double azBegin, double azEnd, int* cursor, int iMax, const double* pX,
                          const double* pA, double* potential) {
    *potential = 0.0;
    if (iMax <= 0)
        return kStatusFail;
    // Back to the last sample before the interval: the walk always sees the earlier point.
    int i = std::clamp(*cursor, 0, iMax - 1);
    // Stepping back lets a cursor left past this interval by the previous call still find the
    // earlier samples.
    while (i > 0 && pX[i] >= azBegin)
        --i;
    int before = -1, after = -1;
    for (; i < iMax; ++i) {
        const double t = pX[i];
        if (t >= azBegin && t < azEnd) {
            *potential = pA[i];
            *cursor = i;
            return kStatusOk;
        }
        if (t >= azEnd) {
            after = i;
            break; // later samples lie only further beyond the interval
        }
        before = i;
    }
    *cursor = std::max(0, before);
    // For example, with samples at 10 and 20, the interval [12,14) fails because 20 - 14 is not
    // below 6, while [15,17) passes with 5 and 3.
    if (before >= 0 && after >= 0 && azBegin - pX[before] < kPotentialReach &&
        pX[after] - azEnd < kPotentialReach) {
        *potential = interpolateLinear(pX[before], pX[after], pA[before], pA[after],
                                       (azBegin + azEnd) / 2.0);
        return kStatusOk;
    }
    return kStatusFail;
}

int SpectrogramSource::open(const SpectrogramInputs& inputs) {
    inputs_ = inputs;
    frame_ = SpectrogramFrame();
    files_[0].used = !inputs.fileToran1.isEmpty();
    files_[1].used = !inputs.fileToran2.isEmpty();
    const QString names[2] = {inputs.fileToran1, inputs.fileToran2};
    for (int k = 0; k < 2; ++k) {
        if (!files_[k].used)
            continue;
        // A used file that cannot be opened ends open with this status.
        if (files_[k].file.open(names[k]) != kStatusOk)
            return kStatusCannotOpen;
        files_[k].file.readHeader();
    }
    ReadFile potentialFile;
    const bool usePotential = !inputs.filePotential.isEmpty();
    if (usePotential) {
        if (potentialFile.open(inputs.filePotential) != kStatusOk)
            return kStatusCannotOpen;
        potentialFile.readHeader();
        const int code = checkForFileType(potentialFile.getDATASET_ID());
        if (!isPotentialProduct(code))
            return kStatusNotPotentialFile;
    }
    QStringList titles;
    for (Distribution& in : files_) {
        if (!in.used)
            continue;
        const QString id = in.file.getDATASET_ID();
        in.title = titlePart(id);
        in.type = checkForFileType(id);
        if (in.type != kProductLEEA && in.type != kProductHEEA && in.type != kProductTwoSensor)
            return kStatusNotToranFile;
        // Slots that getToranLocations does not fill stay at -1, which readFloats reads as
        // missing.
        std::fill(std::begin(in.locations), std::end(in.locations), -1);
        getToranLocations(in.file, in.locations);
        titles << in.title;
    }
    // This is reached when neither distribution file is named.
    if (titles.isEmpty())
        return kStatusNoToranFiles;
    frame_.title = titles.join(QStringLiteral(" + "));

    // The interval every used file covers.
    QString beginText, endText;
    double beginDay = 0.0, endDay = 0.0;
    bool first = true;
    for (Distribution& in : files_) {
        if (!in.used)
            continue;
        const QString b = in.file.getTimeBegin(), e = in.file.getTimeEnd();
        const double bDay = qTimeToDec(b), eDay = qTimeToDec(e);
        // Taking the latest begin and the earliest end gives the shared interval; for example,
        // 10:00-12:00 and 11:00-13:00 give 11:00-12:00.
        if (first || bDay > beginDay) {
            beginDay = bDay;
            beginText = b;
        }
        if (first || eDay < endDay) {
            endDay = eDay;
            endText = e;
        }
        first = false;
    }
    frame_.initialDate = toQDate(beginText);
    frame_.beginSeconds = secondsFromDayStart(beginText, frame_.initialDate);
    frame_.endSeconds = secondsFromDayStart(endText, frame_.initialDate);
    // The potential is read only after initialDate is known, because its times are counted from
    // that day.
    if (usePotential)
        readPotential(potentialFile);
    // On an axis of corrected energies the potential has already been taken off every bin.
    frame_.showPotential =
        !frame_.potentialTimes.empty() && inputs.spectroEnergy != kSpectroCorrected;
    return kStatusOk;
}

void SpectrogramSource::readPotential(ReadFile& potentialFile) {
    // The potential as an energy: the offset minus the probe-to-spacecraft value.
    int locations[kLocationSlots];
    std::fill(std::begin(locations), std::end(locations), -1);
    getPotentialLocations(potentialFile, locations);
    const int valueSlot = locations[kSlotPotential];
    // A missing time slot falls back to slot 0.
    const int timeSlot = std::max(0, locations[kSlotTimeTags]);
    if (valueSlot < 0)
        return;
    const float fill = static_cast<float>(fillOf(potentialFile, valueSlot));
    while (potentialFile.readRecord(true) == kStatusOk) {
        const std::vector<float> values = readFloats(potentialFile, valueSlot);
        // Skipped records add neither a time nor a value, so the two vectors stay paired.
        if (values.empty() || values.front() == fill || !std::isfinite(values.front()))
            continue;
        QString epoch;
        potentialFile.getDataEpoch(timeSlot, &epoch);
        frame_.potentialTimes.push_back(secondsFromDayStart(epoch, frame_.initialDate));
        frame_.potentialValues.push_back(inputs_.scpOff1 - values.front());
    }
}

void SpectrogramSource::readSlices(SpectrogramSink& sink) {
    // Files are read in order, so slices of the second file are drawn over those of the first.
    for (Distribution& in : files_) {
        if (in.used)
            readFile(in, sink);
    }
}

void SpectrogramSource::readFile(Distribution& in, SpectrogramSink& sink) {
    // A two-sensor file draws each sensor at its own energies, LEEA first and HEEA over it.
    const int sensors = inputs_.spectroSensors;
    std::vector<SensorSlots> sets;
    // spectroSensors 1 keeps only LEEA and 2 only HEEA. A single-sensor file of the unselected
    // sensor yields no sets and is closed unread.
    if (in.type == kProductTwoSensor) {
        if (sensors != 2)
            sets.push_back(kPitchLEEASlots);
        if (sensors != 1)
            sets.push_back(kPitchHEEASlots);
    } else if ((in.type == kProductLEEA && sensors != 2) ||
               (in.type == kProductHEEA && sensors != 1)) {
        sets.push_back(kOneSensorSlots);
    }
    if (sets.empty()) {
        in.file.close();
        return;
    }
    std::vector<float> dataFill;
    for (const SensorSlots& set : sets)
        dataFill.push_back(static_cast<float>(fillOf(in.file, in.locations[set.data])));
    // Each sensor walks its own sectors forward in time, so each keeps its own cursor into the
    // potential samples.
    std::vector<int> cursors(sets.size(), 0);
    const int numPotential = static_cast<int>(frame_.potentialTimes.size());
    // Measured energies never need the potential, so the lookup is skipped for them.
    const bool usePotential = inputs_.spectroEnergy != kSpectroMeasured && numPotential > 0;
    const int timeSlot = std::max(0, in.locations[kSlotTimeTags]);
    while (in.file.readRecord(true) == kStatusOk) {
        QString epoch;
        in.file.getDataEpoch(timeSlot, &epoch);
        const double centreTime = secondsFromDayStart(epoch, frame_.initialDate);
        const double lowerDelta = firstFloat(in.file, in.locations[kSlotTimeDeltaLower]);
        const double upperDelta = firstFloat(in.file, in.locations[kSlotTimeDeltaUpper]);
        const double spinStart = centreTime - lowerDelta;
        const double spinDuration = lowerDelta + upperDelta;
        for (size_t s = 0; s < sets.size(); ++s) {
            const SensorSlots& set = sets[s];
            const std::vector<float> energy = readFloats(in.file, in.locations[set.energy]);
            const std::vector<float> lower = readFloats(in.file, in.locations[set.energyLower]);
            const std::vector<float> upper = readFloats(in.file, in.locations[set.energyUpper]);
            const std::vector<float> data = readFloats(in.file, in.locations[set.data]);
            const int numA = in.locations[set.azimuth] >= 0
                                 ? in.file.getValueCount(in.locations[set.azimuth])
                                 : 0;
            const int numE = static_cast<int>(energy.size());
            if (numA <= 0 || numE <= 0 || data.empty())
                continue;
            // Data is laid out as [azimuth][polar][energy]; for example, 1600 values with 16
            // azimuths and 20 energies give 5 polar bins, and values past the last full block are
            // ignored.
            const int numP = static_cast<int>(data.size()) / (numA * numE);
            if (numP <= 0)
                continue;
            for (int a = 0; a < numA; ++a) {
                SpectroSlice slice{};
                // Sector a covers the a-th equal share of the spin; a 4 s spin with 16 sectors
                // gives 0.25 s per sector.
                slice.start = spinStart + a * spinDuration / numA;
                slice.end = spinStart + (a + 1) * spinDuration / numA;
                double potential = 0.0;
                // A failed lookup leaves the potential at 0, so corrected edges stay as measured
                // and hiding removes only bins whose lower edge is at or below 0.
                if (usePotential)
                    spacecraftPotentialAt(slice.start, slice.end, &cursors[s], numPotential,
                                          frame_.potentialTimes.data(),
                                          frame_.potentialValues.data(), &potential);
                for (int e = 0; e < numE; ++e) {
                    const double centre = energy[e];
                    // Missing delta arrays are read as zero deltas.
                    if (!spectroBinEdges(
                            centre, e < static_cast<int>(lower.size()) ? lower[e] : 0.0,
                            e < static_cast<int>(upper.size()) ? upper[e] : 0.0, potential,
                            inputs_.spectroEnergy, &slice.lower, &slice.upper))
                        continue;
                    const double factor = spectroUnitsFactor(inputs_.units, centre);
                    double sum = 0.0;
                    for (int p = 0; p < numP; ++p) {
                        const float v = data[(static_cast<size_t>(a) * numP + p) * numE + e];
                        // Non-positive and fill values add nothing but still count in the divisor,
                        // so the mean is taken over every polar bin.
                        if (v > 0.0f && v != dataFill[s])
                            sum += v * factor;
                    }
                    // For example, with 5 polar bins and valid values 10 and 20 at factor 1, the
                    // value is 6.
                    slice.value = sum / numP;
                    sink.slice(slice);
                }
            }
        }
    }
    in.file.close();
}

int loadSpectrogram(const SpectrogramInputs& inputs, SpectrogramData* data) {
    *data = SpectrogramData();
    SpectrogramSource source;
    const int status = source.open(inputs);
    if (status != kStatusOk)
        return status;
    // The frame is complete once open returns, and reading slices does not change it.
    data->frame = source.frame();
    SliceList list(&data->slices);
    source.readSlices(list);
    return kStatusOk;
}

#include "plot/spectro_maker.h"

#include "input/dataset_id.h"
#include "input/read_file.h"
#include "input/variable_location.h"
#include "plot/plot_time.h"
#include "plot/qsi_plot.h"
#include "plot/rich_text_available.h"
#include "timeutil/time_utils.h"
#include "vocabulary/vocabulary.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kStatusCannotOpen = -30;
constexpr int kStatusNotPotential = -3;
constexpr int kStatusNotToran = -1;
constexpr int kStatusNoToranFiles = -27;

constexpr int kProductLEEA = 0;
constexpr int kProductHEEA = 1;
constexpr int kProductPitch = 20;
constexpr int kProductPotentialFirst = 100;
constexpr int kProductPotentialLast = 101;

// Potential samples further than this from a sector are not used for it.
constexpr double kPotentialReach = 6.0;
// The cursor steps back this many samples after a hit: the next sector starts just before.
constexpr int kCursorStepBack = 8;

// The variables of one sensor's bins inside a distribution file.
struct SensorSlots {
    int energy, energyLower, energyUpper, data, azimuth;
    int sensor;
};

constexpr SensorSlots kOneSensorSlots = {kSlotEnergy, kSlotEnergyDeltaLower, kSlotEnergyDeltaUpper,
                                         kSlotData,   kSlotSweepAzimuth,     -1};
constexpr SensorSlots kPitchLEEASlots = {
    kSlotEnergyOverlapLEEA, kSlotEnergyOverlapLEEADeltaLower, kSlotEnergyOverlapLEEADeltaUpper,
    kSlotDataOverlapLEEA,   kSlotSweepAzimuthOverlapLEEA,     kSensorLEEA};
constexpr SensorSlots kPitchHEEASlots = {
    kSlotEnergyOverlapHEEA, kSlotEnergyOverlapHEEADeltaLower, kSlotEnergyOverlapHEEADeltaUpper,
    kSlotDataOverlapHEEA,   kSlotSweepAzimuthOverlapHEEA,     kSensorHEEA};

struct DistributionInput {
    bool used = false;
    ReadFile file;
    int type = -1;
    int locations[kLocationSlots];
    QString title;
};

// The first parts of a dataset identifier, for the page title.
QString titlePart(const QString& datasetId) {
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
    if (file.getDataValue(index, values.data()) != 100)
        return {};
    return values;
}

float firstFloat(ReadFile& file, int index) {
    const std::vector<float> values = readFloats(file, index);
    return values.empty() ? 0.0f : values.front();
}

double fillOf(const ReadFile& file, int index) {
    bool ok = false;
    const double fill = file.getVariableAttr(index, QStringLiteral("FILLVAL")).toDouble(&ok);
    return ok ? fill : kFillValue;
}

QString colourBarLabel(int units) {
    switch (units) {
    case kSpectroPhaseSpaceDensity:
        return QStringLiteral("Phase space density (s^3/km^6)");
    case kSpectroNumberFlux:
        return QStringLiteral("Differential number flux");
    default:
        return QStringLiteral("Differential energy flux (ergs/cm^2-s-str-eV)");
    }
}

} // namespace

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

int SpectroMaker::getSpacecraftPotential(double azBegin, double azEnd, int* iScpCount, int iMax,
                                         const double* pX, const double* pA,
                                         double* potential) const {
    *potential = 0.0;
    const double centre = (azBegin + azEnd) / 2.0;
    int before = -1, after = -1;
    for (int i = std::max(0, *iScpCount); i < iMax; ++i) {
        const double t = pX[i];
        if (t >= azBegin && t < azEnd) {
            *potential = pA[i];
            *iScpCount = std::max(0, i - kCursorStepBack);
            return 100;
        }
        if (t < azBegin)
            before = i;
        else if (after < 0)
            after = i;
        if (before >= 0 && after >= 0) {
            if (azBegin - pX[before] < kPotentialReach && pX[after] - azEnd < kPotentialReach) {
                *potential =
                    interpolateLinear(pX[before], pX[after], pA[before], pA[after], centre);
                *iScpCount = std::max(0, i - kCursorStepBack);
                return 100;
            }
            // Later samples only lie further beyond the interval.
            break;
        }
    }
    return -100;
}

int SpectroMaker::makePlot() {
    std::array<DistributionInput, 2> inputs;
    inputs[0].used = !fileToran1.isEmpty();
    inputs[1].used = !fileToran2.isEmpty();
    const QString names[2] = {fileToran1, fileToran2};
    for (int k = 0; k < 2; ++k) {
        if (!inputs[k].used)
            continue;
        if (inputs[k].file.open(names[k]) != 100)
            return kStatusCannotOpen;
        inputs[k].file.readHeader();
    }
    ReadFile potentialFile;
    const bool usePotential = !filePotential.isEmpty();
    if (usePotential) {
        if (potentialFile.open(filePotential) != 100)
            return kStatusCannotOpen;
        potentialFile.readHeader();
        const int code = checkForFileType(potentialFile.getDATASET_ID());
        if (code < kProductPotentialFirst || code > kProductPotentialLast)
            return kStatusNotPotential;
    }
    for (DistributionInput& in : inputs) {
        if (!in.used)
            continue;
        const QString id = in.file.getDATASET_ID();
        in.title = titlePart(id);
        in.type = checkForFileType(id);
        if (in.type != kProductLEEA && in.type != kProductHEEA && in.type != kProductPitch)
            return kStatusNotToran;
        std::fill(std::begin(in.locations), std::end(in.locations), -1);
        getToranLocations(in.file, in.locations);
    }
    if (!inputs[0].used && !inputs[1].used)
        return kStatusNoToranFiles;
    const QString title = inputs[0].title + QStringLiteral(" + ") + inputs[1].title;

    // The interval every used file covers.
    QString beginText, endText;
    double beginDay = 0.0, endDay = 0.0;
    bool first = true;
    for (DistributionInput& in : inputs) {
        if (!in.used)
            continue;
        const QString b = in.file.getTimeBegin(), e = in.file.getTimeEnd();
        const double bDay = qTimeToDec(b), eDay = qTimeToDec(e);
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
    const QDate initialDate = toQDate(beginText);
    const double beginSeconds = secondsFromDayStart(beginText, initialDate);
    const double endSeconds = secondsFromDayStart(endText, initialDate);

    QsiPlot engine(plotWidth, plotHeight, QString(), -1, useRichText);
    engine.setPlotLineWidth(1);
    engine.setCurveLineWidth(1);
    engine.setBackgroundColor(Qt::white);
    engine.setLayout(1, 1, title, QString());
    engine.setLegendLocation(2);
    engine.showValuesX(0, 0, 1);
    engine.setPlotType(0, 0, 2);
    engine.setScaleTypeY(0, 0, 1);
    engine.setScaleTypeX(0, 0, 0);
    engine.initialDate = initialDate;
    engine.initialYear = initialDate.year();
    engine.initialDoy = initialDate.dayOfYear();

    // The potential as an energy: the offset minus the probe-to-spacecraft value.
    std::vector<double> potentialTimes, potentialValues;
    if (usePotential) {
        int locations[kLocationSlots];
        std::fill(std::begin(locations), std::end(locations), -1);
        getPotentialLocations(potentialFile, locations);
        const int valueSlot = locations[kSlotPotential];
        const int timeSlot = std::max(0, locations[kSlotTimeTags]);
        if (valueSlot >= 0) {
            const float fill = static_cast<float>(fillOf(potentialFile, valueSlot));
            while (potentialFile.readRecord(true) == 100) {
                const std::vector<float> values = readFloats(potentialFile, valueSlot);
                if (values.empty() || values.front() == fill || !std::isfinite(values.front()))
                    continue;
                QString epoch;
                potentialFile.getDataEpoch(timeSlot, &epoch);
                potentialTimes.push_back(secondsFromDayStart(epoch, initialDate));
                potentialValues.push_back(scpOff1 - values.front());
            }
        }
    }

    double majorStep = 0.0, timeLow = 0.0, timeHigh = 0.0;
    int timeMinors = 0;
    engine.getAutoScaleX(potentialTimes.data(), -1, beginSeconds, endSeconds, &majorStep,
                         &timeMinors, &timeLow, &timeHigh);
    int majors = 0, minors = 0;
    double energyLow = 0.0, energyHigh = 0.0;
    engine.getAutoScaleY(yMin, yMax, &majors, &minors, &energyLow, &energyHigh, 1);
    engine.setPlotAxisLimits(0, 0, timeLow, timeHigh, energyLow, energyHigh);
    engine.drawFrame(0, 0, false);
    engine.setLabelY(0, 0, QStringLiteral("energy (eV)"));
    engine.drawColourBox(0, 0, cMin, cMax, colourBarLabel(unitsSpectro), -1);

    const int numPotential = static_cast<int>(potentialTimes.size());
    for (DistributionInput& in : inputs) {
        if (!in.used)
            continue;
        // A two-sensor file draws each sensor at its own energies, LEEA first and HEEA over it.
        std::vector<SensorSlots> sets;
        if (in.type == kProductPitch) {
            if (spectroSensors != 2)
                sets.push_back(kPitchLEEASlots);
            if (spectroSensors != 1)
                sets.push_back(kPitchHEEASlots);
        } else if ((in.type == kProductLEEA && spectroSensors != 2) ||
                   (in.type == kProductHEEA && spectroSensors != 1)) {
            sets.push_back(kOneSensorSlots);
        }
        if (sets.empty())
            continue;
        std::vector<float> dataFill;
        for (const SensorSlots& set : sets)
            dataFill.push_back(static_cast<float>(fillOf(in.file, in.locations[set.data])));
        const int timeSlot = std::max(0, in.locations[kSlotTimeTags]);
        int cursor = 0;
        while (in.file.readRecord(true) == 100) {
            QString epoch;
            in.file.getDataEpoch(timeSlot, &epoch);
            const double centreTime = secondsFromDayStart(epoch, initialDate);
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
                const int numP = static_cast<int>(data.size()) / (numA * numE);
                if (numP <= 0)
                    continue;
                for (int a = 0; a < numA; ++a) {
                    const double sliceStart = spinStart + a * spinDuration / numA;
                    const double sliceEnd = spinStart + (a + 1) * spinDuration / numA;
                    double potential = 0.0;
                    if (spectroEnergy > 0 && numPotential > 0)
                        getSpacecraftPotential(sliceStart, sliceEnd, &cursor, numPotential,
                                               potentialTimes.data(), potentialValues.data(),
                                               &potential);
                    for (int e = 0; e < numE; ++e) {
                        const double centre = energy[e];
                        double low = 0.0, high = 0.0;
                        if (!spectroBinEdges(centre,
                                             e < static_cast<int>(lower.size()) ? lower[e] : 0.0,
                                             e < static_cast<int>(upper.size()) ? upper[e] : 0.0,
                                             potential, spectroEnergy, &low, &high))
                            continue;
                        double factor = 1.0;
                        if (unitsSpectro == kSpectroEnergyFlux)
                            factor = centre * centre * cPtoD;
                        else if (unitsSpectro == kSpectroNumberFlux)
                            factor = centre * centre * cPtoN;
                        double sum = 0.0;
                        for (int p = 0; p < numP; ++p) {
                            const float v = data[(static_cast<size_t>(a) * numP + p) * numE + e];
                            if (v > 0.0f && v != dataFill[s])
                                sum += v * factor;
                        }
                        engine.drawSpectrogramSlice(0, 0, sum / numP, sliceStart, sliceEnd, low,
                                                    high, cMin, cMax);
                    }
                }
            }
        }
        in.file.close();
    }

    engine.drawCurve(0, 0, Qt::black, numPotential, potentialTimes.data(), potentialValues.data(),
                     QString(), 0);
    engine.setNumTicksY(0, 0, majors, minors);
    engine.setNumTicksX(0, 0, majorStep, timeMinors);
    engine.drawFrame(0, 0, true);
    qPlot = engine.image();
    if (!fileSave.isEmpty())
        engine.saveToFile(fileSave);
    return 100;
}

int spectroUnitsFromText(const QString& units) {
    if (units.contains(QLatin1String("Phase space density")))
        return kSpectroPhaseSpaceDensity;
    if (units.contains(QLatin1String("Differential number flux")))
        return kSpectroNumberFlux;
    return kSpectroEnergyFlux;
}

int renderSpectrogram(SpectroMaker& maker, const QString& pngPath, QString* error) {
    maker.fileSave.clear();
    maker.useRichText = richTextAvailable();
    const int status = maker.makePlot();
    if (status != 100) {
        if (error != nullptr)
            *error = statusMessage(status);
        return status;
    }
    if (!maker.qPlot.save(pngPath, "PNG")) {
        if (error != nullptr)
            *error = QStringLiteral("Unable to write the plot file ") + pngPath;
        return kStatusFail;
    }
    return 100;
}

/*
 * Opens and checks every input of a run and fills RunInputs. openRunInputs opens distribution
 * files 1 and 2 and resolves the sensor combination. It then opens the optional potential, field
 * and AUX files and cross-checks time spans and spacecraft. Next it fixes the run span and the
 * requested interval, reads each given file's first record and notes the fill markers. It stops at
 * the first failure and returns that failure's status, with a message in in->problem where one is
 * set. checkInputsAfterRun reports readers that failed later on, and closeRunInputs closes all of
 * them.
 */
#include "engine/run_inputs.h"

#include "input/dataset_id.h"
#include "input/variable_location.h"
#include "timeutil/time_utils.h"

namespace {

// The data variable's units must match this text exactly.
const QString kDistributionUnits = QStringLiteral("s^3/km^6");

bool isDistributionType(int type) {
    return type == kProductLEEA || type == kProductHEEA || type == kProductTwoSensor;
}
bool isOneSensorType(int type) {
    return type == kProductLEEA || type == kProductHEEA;
}

// The file named, with the reader's reason when it has one.
QString fileProblem(const RunInput& input, const QString& fallback) {
    // Example: for path "a.cdf" with no reader reason, the result is "a.cdf: cannot be opened".
    const QString reason = input.reader.readProblem();
    return QStringLiteral("%1: %2").arg(input.path, reason.isEmpty() ? fallback : reason);
}

// Opens one input and reads its header and file-level texts. A file that opens but whose header
// cannot be read is not a file of its kind.
int openInput(RunInput* input, const QString& path, int openFailure, int invalidFile,
              QString* problem) {
    // given and path are set before opening, so a failure message still names the file.
    input->given = true;
    input->path = path;
    if (input->reader.open(path) != kStatusOk) {
        *problem = fileProblem(*input, QStringLiteral("cannot be opened"));
        return openFailure;
    }
    if (input->reader.readHeader() != kStatusOk) {
        *problem = fileProblem(*input, QStringLiteral("the header cannot be read"));
        return invalidFile;
    }
    // Span and dataset id come from the header and are used for typing and the overlap checks.
    input->begin = input->reader.getTimeBegin();
    input->end = input->reader.getTimeEnd();
    input->datasetId = input->reader.getDATASET_ID();
    return kStatusOk;
}

void classify(RunInput* input, const QString& typingId) {
    input->fileType = checkForFileType(typingId);
    input->spacecraft = returnSpacecraftNumber(typingId);
}

// A distribution file: product code 0, 1 or 20, data in phase space density.
int openDistribution(RunInput* input, const QString& path, int openFailure, bool second,
                     QString* problem) {
    const int status = openInput(input, path, openFailure, kStatusNotToranFile, problem);
    if (status != kStatusOk)
        return status;
    classify(input, input->datasetId);
    if (!isDistributionType(input->fileType)) {
        *problem = QStringLiteral("%1: the dataset \"%2\" is not a TORAN distribution product")
                       .arg(input->path, input->datasetId);
        return kStatusNotToranFile;
    }
    // Only the second file is tested for the two-sensor product; a first file of that type with a
    // one-sensor second file passes here.
    if (second && input->fileType == kProductTwoSensor)
        return kStatusSecondToranNotNeeded;
    // where holds the variable index of each slot; has and slot look them up.
    getToranLocations(input->reader, input->where.data());
    // The two-sensor product's data check uses its overlap LEEA variable.
    const int dataSlot = input->fileType == kProductTwoSensor ? kSlotDataOverlapLEEA : kSlotData;
    // These returns, like the product-type and field checks further on, leave the problem text
    // unset.
    if (!input->has(dataSlot) ||
        input->reader.getVariableUnits(input->slot(dataSlot)) != kDistributionUnits)
        return kStatusNotToranUnits;
    // Without a time variable no record can be placed in time.
    if (!input->has(kSlotTimeTags))
        return kStatusNotToranFile;
    return kStatusOk;
}

// The potential, magnetic-field and AUX files share their opening; an empty dataset identifier
// falls back to the logical source for typing.
int openAuxiliary(RunInput* input, const QString& path, int openFailure, int invalidFile,
                  QString* problem) {
    const int status = openInput(input, path, openFailure, invalidFile, problem);
    if (status != kStatusOk)
        return status;
    classify(input,
             input->datasetId.isEmpty() ? input->reader.getLOGICAL_SOURCE() : input->datasetId);
    return kStatusOk;
}

bool hasFileOfType(const RunInputs& in, int type) {
    return (in.toran1.given && in.toran1.fileType == type) ||
           (in.toran2.given && in.toran2.fileType == type);
}

bool hasOneSensorFile(const RunInputs& in) {
    return (in.toran1.given && isOneSensorType(in.toran1.fileType)) ||
           (in.toran2.given && isOneSensorType(in.toran2.fileType));
}

bool isKnownCombination(int code) {
    // This range test relies on the combination codes being contiguous from kCombLEEA to
    // kCombOverlap2Sec.
    return code >= kCombLEEA && code <= kCombOverlap2Sec;
}

// A combination left open is taken from the files: a one-sensor file gives its sensor, the
// pitch-angle product its own two-sensor integration, two one-sensor files both sensors.
int resolveCombination(int requested, const RunInputs& in) {
    // A known request is kept as is; the LEEA and HEEA requests are checked against the files
    // before this point.
    if (isKnownCombination(requested))
        return requested;
    if (in.toran1.given && in.toran2.given)
        return kDefaultTwoFileCombination;
    // With a single file, a one-sensor file's product code itself becomes the combination.
    const int type = in.toran1.given ? in.toran1.fileType : in.toran2.fileType;
    return type == kProductTwoSensor ? kCombOverlap2Sec : type;
}

// These frames need the attitude, which only the AUX file provides.
bool needsAttitude(int coordinateSystem) {
    return coordinateSystem == kCoordGSE || coordinateSystem == kCoordSR2 ||
           coordinateSystem == kCoordISR2 || coordinateSystem == kCoordGSM;
}

int readFirstRecord(RunInput* input, int failure, QString* problem) {
    if (!input->given)
        return kStatusOk;
    if (input->reader.readRecord(true) != kStatusOk) {
        *problem = fileProblem(*input, QStringLiteral("no data record could be read"));
        return failure;
    }
    // The message tells an empty time tag apart from one that does not parse.
    if (readEpoch(input) != kStatusOk) {
        *problem = input->currentTime.isEmpty()
                       ? QStringLiteral("%1: record 1 has no time tag").arg(input->path)
                       : QStringLiteral("%1: record 1 has the invalid time tag \"%2\"")
                             .arg(input->path, input->currentTime);
        return failure;
    }
    return kStatusOk;
}

bool spansOverlap(const RunInput& a, const RunInput& b) {
    return timeDateOverlapCheck(a.begin, a.end, b.begin, b.end);
}

// Only file 1 is compared, so when only file 2 is given, the auxiliary files get no span or
// spacecraft check here.
int checkAgainstFile1(const RunInputs& in) {
    const RunInput& t1 = in.toran1;
    if (!t1.given)
        return kStatusOk;
    if (in.potential.given && !spansOverlap(in.potential, t1))
        return kStatusPotentialOutsideSpan;
    if (in.aux.given) {
        if (!spansOverlap(in.aux, t1))
            return kStatusAuxOutsideSpan;
        if (in.aux.spacecraft != t1.spacecraft)
            return kStatusAuxSpacecraftWrong;
    }
    if (in.magField.given) {
        if (!spansOverlap(in.magField, t1))
            return kStatusMagFieldOutsideSpan;
        if (in.magField.spacecraft != t1.spacecraft)
            return kStatusMagFieldSpacecraftWrong;
    }
    return kStatusOk;
}

// The run span is the union of both files. Example: 10:00–11:00 and 10:30–11:30 give 10:00–11:30.
void setRunSpan(RunInputs* in) {
    const RunInput& first = in->toran1.given ? in->toran1 : in->toran2;
    in->runBegin = first.begin;
    in->runEnd = first.end;
    if (in->toran1.given && in->toran2.given) {
        if (qTimeToDec(in->toran2.begin) < qTimeToDec(in->runBegin))
            in->runBegin = in->toran2.begin;
        if (qTimeToDec(in->toran2.end) > qTimeToDec(in->runEnd))
            in->runEnd = in->toran2.end;
    }
    in->runBeginDay = qTimeToDec(in->runBegin);
    in->runEndDay = qTimeToDec(in->runEnd);
}

// Narrows the run to the interval the request asks for: its spins and the span the moments file
// states. An interval that misses the files' span entirely is an error, not an empty file.
int selectInterval(const RunRequest& r, RunInputs* in) {
    // Without an interval, the span stays as setRunSpan set it, and selectBeginDay/selectEndDay
    // are left untouched.
    if (r.timeFrom.isEmpty() && r.timeTo.isEmpty())
        return kStatusOk;
    const double from = r.timeFrom.isEmpty() ? in->runBeginDay : qTimeToDec(r.timeFrom);
    const double to = r.timeTo.isEmpty() ? in->runEndDay : qTimeToDec(r.timeTo);
    const bool bothGiven = !r.timeFrom.isEmpty() && !r.timeTo.isEmpty();
    // Only a two-sided request must have from < to. A single bound beyond the files' span is
    // caught by the next test.
    if (from == kBadDayNumber || to == kBadDayNumber || (bothGiven && !(from < to))) {
        in->problem = QStringLiteral("from %1 to %2 is no time interval")
                          .arg(r.timeFrom.isEmpty() ? in->runBegin : r.timeFrom,
                               r.timeTo.isEmpty() ? in->runEnd : r.timeTo);
        return kStatusIntervalOutside;
    }
    // A bound left open is the files' own: only the bound given is told, since the other one
    // would read as if it had been asked for.
    if (to <= in->runBeginDay || from >= in->runEndDay) {
        const QString asked =
            bothGiven ? QStringLiteral("%1 to %2").arg(decToIsoTime(from), decToIsoTime(to))
            : r.timeTo.isEmpty() ? QStringLiteral("from %1").arg(decToIsoTime(from))
                                 : QStringLiteral("until %1").arg(decToIsoTime(to));
        in->problem = QStringLiteral("asked %1, the files hold %2 to %3")
                          .arg(asked, in->runBegin, in->runEnd);
        return kStatusIntervalOutside;
    }
    // The interval is not clipped to the files: asking 10:30–12:00 of files spanning 10:00–11:00
    // makes the run span 10:30–12:00.
    in->selectBeginDay = from;
    in->selectEndDay = to;
    in->runBegin = decToIsoTime(from);
    in->runEnd = decToIsoTime(to);
    in->runBeginDay = from;
    in->runEndDay = to;
    return kStatusOk;
}

double fillOf(const RunInput& input, int slot) {
    // An absent input or variable gives kFillValue.
    if (!input.given || !input.has(slot))
        return kFillValue;
    // Values are read as floats, so the marker is compared in single precision too.
    return static_cast<float>(input.reader.getVariableFill(input.slot(slot)));
}

int openOptionalInputs(const RunRequest& r, RunInputs* in) {
    int status = kStatusOk;
    // Each optional file follows the same steps: open it, check its product type, locate its
    // variables, then require a time variable and, for potential and field, the value variable.
    if (r.usePotential) {
        status = openAuxiliary(&in->potential, r.filePotential, kStatusOpenPotential,
                               kStatusNotPotentialFile, &in->problem);
        if (status != kStatusOk)
            return status;
        if (!isPotentialProduct(in->potential.fileType))
            return kStatusNotPotentialFile;
        getPotentialLocations(in->potential.reader, in->potential.where.data());
        if (!in->potential.has(kSlotTimeTags) || !in->potential.has(kSlotPotential))
            return kStatusNotPotentialFile;
    }
    if (r.useMagField) {
        status = openAuxiliary(&in->magField, r.fileMagField, kStatusOpenMagField,
                               kStatusNotMagFieldFile, &in->problem);
        if (status != kStatusOk)
            return status;
        if (!isMagFieldProduct(in->magField.fileType))
            return kStatusNotMagFieldFile;
        getMagFieldLocations(in->magField.reader, in->magField.where.data());
        if (!in->magField.has(kSlotTimeTags) || !in->magField.has(kSlotMagField))
            return kStatusNotMagFieldFile;
    }
    if (r.useAuxGSE) {
        status =
            openAuxiliary(&in->aux, r.fileAuxGSE, kStatusOpenAux, kStatusNotAuxFile, &in->problem);
        if (status != kStatusOk)
            return status;
        // The AUX product for all spacecraft names none; it serves distribution file 1's.
        if (in->aux.spacecraft == kSpacecraftUnknown &&
            in->aux.datasetId == QLatin1String("CL_SP_AUX"))
            in->aux.spacecraft = in->toran1.given ? in->toran1.spacecraft : kSpacecraftUnknown;
        // The type check comes after the spacecraft fix, which only touches the spacecraft.
        if (in->aux.fileType != kProductAux)
            return kStatusNotAuxFile;
        getAuxGSELocations(in->aux.reader, in->aux.where.data());
        if (!in->aux.has(kSlotTimeTags))
            return kStatusNotAuxFile;
    }
    return kStatusOk;
}

} // namespace

int readEpoch(RunInput* input) {
    // On every failure path currentDay holds kBadDayNumber, so callers can test either the status
    // or the day.
    if (!input->has(kSlotTimeTags) ||
        input->reader.getDataEpoch(input->slot(kSlotTimeTags), &input->currentTime) != kStatusOk) {
        input->currentDay = kBadDayNumber;
        return kStatusFail;
    }
    input->currentDay = qTimeToDec(input->currentTime);
    return input->currentDay == kBadDayNumber ? kStatusFail : kStatusOk;
}

void readAuxInterval(RunInputs* in) {
    RunInput& aux = in->aux;
    // The half width may be stored as float or double. A failed read or a non-finite value leaves
    // 0, and the same width is passed for both sides.
    float halfWidth = 0.0F;
    if (aux.has(kSlotHalfInterval)) {
        const int index = aux.slot(kSlotHalfInterval);
        if (aux.reader.getVariableType(index) == kTypeFloat) {
            if (aux.reader.getDataValue(index, &halfWidth) != kStatusOk)
                halfWidth = 0.0F;
        } else {
            double wide = 0.0;
            if (aux.reader.getDataValue(index, &wide) == kStatusOk)
                halfWidth = static_cast<float>(wide);
        }
    }
    if (!std::isfinite(halfWidth))
        halfWidth = 0.0F;
    getSpinStartEnd(aux.currentTime, halfWidth, halfWidth, in->auxBegin, in->auxEnd);
}

int openRunInputs(const RunRequest& r, RunInputs* in) {
    // Checks that need only the request run before any file is opened.
    if (!r.useToran1 && !r.useToran2)
        return kStatusNoToranFiles;
    if (needsAttitude(r.coordinateSystem) && !r.useAuxGSE)
        return kStatusAuxRequired;
    int status = kStatusOk;
    // The reader keeps the blank after each token of a header entry; the moments file names the
    // observatory without it.
    if (r.useToran1) {
        status =
            openDistribution(&in->toran1, r.fileToran1, kStatusOpenToran1, false, &in->problem);
        if (status != kStatusOk)
            return status;
        in->observatory = in->toran1.reader.getGlobalAttr(QStringLiteral("OBSERVATORY")).trimmed();
    }
    if (r.useToran2) {
        status = openDistribution(&in->toran2, r.fileToran2, kStatusOpenToran2, true, &in->problem);
        if (status != kStatusOk)
            return status;
        // With both files given, file 2's observatory overrides file 1's.
        in->observatory = in->toran2.reader.getGlobalAttr(QStringLiteral("OBSERVATORY")).trimmed();
    }
    // The field-aligned frame of 3-D data is reached through GSE, so it needs both the attitude
    // and the field; the pitch-angle product is field-aligned already.
    if (r.coordinateSystem == kCoordBFA && hasOneSensorFile(*in)) {
        if (!r.useAuxGSE)
            return kStatusAuxRequired;
        if (!r.useMagField)
            return kStatusMagFieldRequired;
    }
    // An explicit single-sensor request needs a file of that sensor among the two.
    if (r.sensorCombination == kCombLEEA && !hasFileOfType(*in, kProductLEEA))
        return kStatusLeeaRequired;
    if (r.sensorCombination == kCombHEEA && !hasFileOfType(*in, kProductHEEA))
        return kStatusHeeaRequired;
    in->sensorCombination = resolveCombination(r.sensorCombination, *in);
    // The spacecraft is set before the optional inputs open and is used again for the AUX fill
    // slot at the end.
    in->spacecraft = in->spinFile().spacecraft;

    status = openOptionalInputs(r, in);
    if (status != kStatusOk)
        return status;

    // A pair must hold different product types, overlap in time and share a spacecraft.
    if (in->toran1.given && in->toran2.given) {
        if (in->toran1.fileType == in->toran2.fileType)
            return kStatusToranPairInvalid;
        if (!spansOverlap(in->toran1, in->toran2))
            return kStatusToran2OutsideSpan;
        if (in->toran1.spacecraft != in->toran2.spacecraft)
            return kStatusToranSpacecraftDiffer;
    }
    status = checkAgainstFile1(*in);
    if (status != kStatusOk)
        return status;
    // The run span must exist before selectInterval, which tests the request against it and then
    // narrows it.
    setRunSpan(in);
    status = selectInterval(r, in);
    if (status != kStatusOk)
        return status;

    // First records are read in this fixed order; readFirstRecord skips inputs that were not
    // given.
    const std::pair<RunInput*, int> firstReads[] = {{&in->toran1, kStatusReadToran1},
                                                    {&in->toran2, kStatusReadToran2},
                                                    {&in->potential, kStatusReadPotential},
                                                    {&in->magField, kStatusReadMagField},
                                                    {&in->aux, kStatusReadAux}};
    for (const auto& [input, failure] : firstReads) {
        status = readFirstRecord(input, failure, &in->problem);
        if (status != kStatusOk)
            return status;
    }
    if (in->aux.given)
        readAuxInterval(in);

    in->potentialFill = fillOf(in->potential, kSlotPotential);
    in->magFieldFill = fillOf(in->magField, kSlotMagField);
    // The AUX latitude variable depends on the spacecraft number; outside 1–4 auxFill keeps its
    // previous value.
    if (in->spacecraft >= 1 && in->spacecraft <= 4)
        in->auxFill = fillOf(in->aux, auxLatitudeSlot(in->spacecraft));
    return kStatusOk;
}

int checkInputsAfterRun(RunInputs* in) {
    const std::pair<RunInput*, int> roles[] = {{&in->toran1, kStatusReadToran1},
                                               {&in->toran2, kStatusReadToran2},
                                               {&in->potential, kStatusReadPotential},
                                               {&in->magField, kStatusReadMagField},
                                               {&in->aux, kStatusReadAux}};
    for (const auto& [input, failure] : roles) {
        // The first failing reader in role order wins. With an empty fallback, the message is the
        // path plus the reader's own reason.
        if (input->given && !input->reader.readProblem().isEmpty()) {
            in->problem = fileProblem(*input, {});
            return failure;
        }
    }
    return kStatusOk;
}

void closeRunInputs(RunInputs* in) {
    // All five readers are closed, whether they were given or not.
    for (RunInput* input : {&in->toran1, &in->toran2, &in->potential, &in->magField, &in->aux})
        input->reader.close();
}

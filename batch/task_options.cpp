/*
 * Turns the run options shared by a plan's tasks into three things: the inputs a task needs, the
 * moments-program arguments, and the output file ending. inputNeeds fills a scratch RunRequest
 * through readOptions and then derives the needs from it. readOptions either applies a named
 * settings file or parses the sensor, coordinate and offset text. optionArguments and outputEnding
 * work from the raw strings alone and check nothing.
 */
#include "batch/task_options.h"

#include "app/cli/settings_request.h"
#include "app/cli/toranmoments_parser.h"
#include "engine/run_request.h"
#include "vocabulary/vocabulary.h"

#include <QFile>

namespace {

// Any one of these flags is enough for inputNeeds to ask for the magnetic field when the frame
// does not already require it.
bool anyFieldAlignedMoment(const sWML& w) {
    return w.vpara || w.vperp || w.tpara || w.tperp || w.qpara || w.qperp || w.hpara || w.hperp ||
           w.jpara || w.jperp || w.b;
}

// The moments a command line without a settings file writes.
sWML commandLineMoments() {
    // Setting vpara and vperp means a run with no settings file always makes anyFieldAlignedMoment
    // true, so it always needs the magnetic field.
    sWML w;
    w.n = w.v = w.t = true;
    w.vpara = w.vperp = true;
    return w;
}

// applySettingsToRequest is called only after both the open and the parse succeed, so a file that
// cannot be read or parsed changes nothing beyond the moments readOptions has already set.
bool readSettings(const QString& path, RunRequest* request, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("cannot read the settings file %1: %2").arg(path, file.errorString());
        return false;
    }
    ToranmomentsParser settings;
    if (!settings.parse(&file)) {
        *error = QStringLiteral("the settings file %1 is not well formed: %2")
                     .arg(path, settings.errorString());
        return false;
    }
    applySettingsToRequest(settings, *request);
    return true;
}

// The moments are reset before the settings file is read so that the file can replace them.
// Returning straight after the file means the sensor, coordinate and offset text is ignored
// whenever a settings file is named.
bool readOptions(const TaskOptions& options, RunRequest* request, QString* error) {
    request->WML = commandLineMoments();
    if (!options.settingsFile.isEmpty())
        return readSettings(options.settingsFile, request, error);
    if (!options.sensors.isEmpty()) {
        // Empty text leaves the request's own default in place. Unknown text gives kStatusFail.
        // The temporary UTF-8 buffer lives until the end of the call.
        request->sensorCombination = getSensorCombination(options.sensors.toUtf8().constData());
        if (request->sensorCombination == kStatusFail) {
            *error = QStringLiteral("invalid sensor combination: %1").arg(options.sensors);
            return false;
        }
    }
    if (!options.coordinates.isEmpty()) {
        request->coordinateSystem = getCoordinateSystem(options.coordinates.toUtf8().constData());
        if (request->coordinateSystem == kStatusFail) {
            *error = QStringLiteral("invalid coordinate system: %1").arg(options.coordinates);
            return false;
        }
    }
    bool ok = true;
    if (!options.offset1.isEmpty())
        request->potentialOffset1 = options.offset1.toDouble(&ok);
    if (ok && !options.offset2.isEmpty())
        request->potentialOffset2 = options.offset2.toDouble(&ok);
    if (!ok) {
        *error = QStringLiteral("a potential offset is not a number");
        return false;
    }
    return true;
}

} // namespace

// *needs is reset only after the options have been read, so a failure leaves the caller's value
// untouched.
bool inputNeeds(const TaskOptions& options, InputNeeds* needs, QString* error) {
    RunRequest request;
    if (!readOptions(options, &request, error))
        return false;
    *needs = InputNeeds();
    // Any combination other than these two exact values, such as both sensors, leaves both flags
    // false.
    needs->leea = request.sensorCombination == kCombLEEA;
    needs->heea = request.sensorCombination == kCombHEEA;

    const int c = request.coordinateSystem;
    if (c == kCoordGSE || c == kCoordSR2 || c == kCoordISR2 || c == kCoordGSM || c == kCoordBFA) {
        needs->attitude = true;
        needs->attitudeWhy = QStringLiteral("the coordinate system needs the spin-axis attitude");
    }
    // BFA is checked first, so its reason is the one recorded even when field-aligned moments are
    // also requested.
    if (c == kCoordBFA) {
        needs->field = true;
        needs->fieldWhy = QStringLiteral("the field-aligned frame needs the magnetic field");
    } else if (anyFieldAlignedMoment(request.WML)) {
        needs->field = true;
        needs->fieldWhy =
            QStringLiteral("the parallel and perpendicular moments need the magnetic field");
    }
    // The comparison is exact, so "-off1 0" needs no potential. In that case only the scp moment
    // can still ask for it.
    if (request.potentialOffset1 != 0.0 || request.potentialOffset2 != 0.0) {
        needs->potential = true;
        needs->potentialWhy = QStringLiteral("the potential offsets need the spacecraft potential");
    } else if (request.WML.scp) {
        needs->potential = true;
        needs->potentialWhy = QStringLiteral("the output asks for the spacecraft potential");
    }
    return true;
}

// The units are written only straight after an -off2 value, for example "-off2 3 eV". Units given
// without offset2 are dropped.
QStringList optionArguments(const TaskOptions& options) {
    QStringList arguments;
    if (!options.sensors.isEmpty())
        arguments << QStringLiteral("-s") << options.sensors;
    if (!options.coordinates.isEmpty())
        arguments << QStringLiteral("-c") << options.coordinates;
    if (!options.offset1.isEmpty())
        arguments << QStringLiteral("-off1") << options.offset1;
    if (!options.offset2.isEmpty()) {
        arguments << QStringLiteral("-off2") << options.offset2;
        if (!options.offset2Units.isEmpty())
            arguments << options.offset2Units;
    }
    if (!options.format.isEmpty())
        arguments << QStringLiteral("--format") << options.format;
    return arguments;
}

// "CDF" and "cdf" both give "cdf". Any other text, including empty text, gives "cef".
QString outputEnding(const TaskOptions& options) {
    return options.format.compare(QLatin1String("cdf"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("cdf")
               : QStringLiteral("cef");
}

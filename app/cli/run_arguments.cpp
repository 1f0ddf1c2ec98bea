/*
 * Reads the run's own arguments into RunArguments, then carries them into a RunRequest.
 * parseRunArguments walks argv once. Arguments named by takesValue go to takeOption together with
 * the next argument, two flags set booleans, and everything else is classified by the caller's
 * typeOf and placed by takeFile. The first error ends the walk with its message. Options are held
 * as optionals so that applyRunOptions overwrites only the request fields the line actually set.
 * isoTimeOf normalises the --from and --to times before they are stored.
 */
#include "app/cli/run_arguments.h"

#include "app/cli/moment_catalogue.h"
#include "timeutil/time_utils.h"
#include "vocabulary/vocabulary.h"

#include <QFileInfo>
#include <cmath>
#include <cstring>

namespace {

bool same(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

QString text(const char* argument) {
    return QString::fromLocal8Bit(argument);
}

QString quoted(const QString& value) {
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString invalidValue(const char* option, const QString& value, const QString& expected) {
    return QStringLiteral("invalid value %1 for %2 (%3)")
        .arg(quoted(value), QLatin1String(option), expected);
}

// A whole text that is one finite decimal number, with a point whatever the locale.
bool wholeNumber(const QString& value, double* number) {
    bool ok = false;
    // *number is left unchanged on failure.
    const double parsed = value.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *number = parsed;
    return true;
}

// "LOW,HIGH" with LOW below HIGH, neither negative.
bool limitPair(const QString& value, std::pair<double, double>* limits) {
    // "10,100" gives {10, 100}, while "100,10", "5,5", "-1,10" and "10" are refused; zero is
    // allowed as the low end.
    const QStringList parts = value.split(QLatin1Char(','));
    double low = 0.0, high = 0.0;
    if (parts.size() != 2 || !wholeNumber(parts[0], &low) || !wholeNumber(parts[1], &high) ||
        low < 0.0 || !(low < high))
        return false;
    *limits = {low, high};
    return true;
}

bool wholeBin(double value) {
    // True only for whole values, so --polar "2.5,8" is refused and "2,8" passes.
    return value == std::trunc(value);
}

QString momentNames() {
    // Lists every catalogue entry, drawn or not, since --moments accepts any of them.
    QStringList names;
    for (const MomentEntry& moment : kMomentCatalogue)
        names << QLatin1String(moment.name);
    return names.join(QStringLiteral(", "));
}

bool momentList(const QString& value, sWML* chosen) {
    *chosen = sWML();
    if (value == QLatin1String("all")) {
        for (const MomentEntry& moment : kMomentCatalogue)
            chosen->*(moment.write) = true;
        return true;
    }
    const QStringList names = value.split(QLatin1Char(','));
    for (const QString& name : names) {
        const MomentEntry* moment = findMoment(name.trimmed());
        if (moment == nullptr)
            return false;
        chosen->*(moment->write) = true;
    }
    return true;
}

QString combinationTexts() {
    QStringList texts;
    // Codes from kCombLEEA up to, but not including, kCombOverlap2Sec are named by
    // sensorCombinationToStr; the last choice is appended by hand in quotes.
    for (int code = kCombLEEA; code < kCombOverlap2Sec; ++code)
        texts << sensorCombinationToStr(code);
    texts << quoted(QStringLiteral("Overlap 2-sec"));
    return texts.join(QStringLiteral(", "));
}

// Why an argument that is no option was not taken as a data file.
QString notADataFile(const char* argument) {
    // Tests run from the plainest cause down: missing, folder, special file, unreadable. Only a
    // readable regular file reaches the message that its content went unrecognised.
    const QString name = text(argument);
    const QFileInfo info(name);
    if (!info.exists())
        return QStringLiteral("%1: no such file").arg(quoted(name));
    if (info.isDir())
        return QStringLiteral("%1: a folder, not a data file").arg(quoted(name));
    if (!info.isFile())
        return QStringLiteral("%1: not a regular file").arg(quoted(name));
    if (!info.isReadable())
        return QStringLiteral("%1: cannot be read").arg(quoted(name));
    return QStringLiteral("%1: not a TORAN, potential, magnetic-field or attitude file of the "
                          "archive (no dataset identifier the program knows)")
        .arg(quoted(name));
}

// Puts a recognised data file into its role. False, with the reason, when the role is taken.
bool takeFile(int type, const char* argument, RunArguments* a, QString* error) {
    const QString name = text(argument);
    // Fills a single-file role once; a second file for the same role fails and the message names
    // both, e.g. two potential files.
    const auto once = [&](QString* slot, const char* role) {
        if (!slot->isEmpty()) {
            *error = QStringLiteral("two %1 files given: %2 and %3")
                         .arg(QLatin1String(role), quoted(*slot), quoted(name));
            return false;
        }
        *slot = name;
        return true;
    };
    switch (type) {
    case kProductLEEA:
    case kProductHEEA:
    case kProductTwoSensor:
        // Only the first two distribution names are kept, while distributionFiles counts every
        // file: three files leave two names and a count of 3.
        if (a->distribution.size() < 2)
            a->distribution << name;
        ++a->distributionFiles;
        // Once any two-sensor file is seen, the flag stays set.
        a->twoSensorData = a->twoSensorData || type == kProductTwoSensor;
        return true;
    case kProductPotentialL3:
    case kProductPotentialL2:
        return once(&a->potential, "spacecraft-potential");
    case kProductFieldSpin:
        return once(&a->magField, "magnetic-field");
    case kProductAux:
        return once(&a->aux, "AUX attitude");
    // Recognised but refused, with a message naming the product the run takes instead of the
    // generic one.
    case kProductFieldFull:
        *error = QStringLiteral("%1: a full-resolution magnetic-field file; the run takes the "
                                "spin-resolution product (FGM_SPIN)")
                     .arg(quoted(name));
        return false;
    // Covers -1, typeOf's answer for an unrecognised file.
    default:
        *error = notADataFile(argument);
        return false;
    }
}

// Options that take one value, and what they do with it.
int takeOption(const char* option, const char* value, RunArguments* a, QString* error) {
    // Returns kStatusOk, or kStatusFail with *error set. Each branch checks before it stores, so a
    // refused value never reaches *a. The names here must match takesValue, since a name listed
    // there but not here falls through to the final branch.
    const QString v = text(value);
    double number = 0.0;
    std::pair<double, double> limits;
    if (same(option, "-s")) {
        const int code = getSensorCombination(value);
        // getSensorCombination and getCoordinateSystem signal an unknown text with kStatusFail
        // itself.
        if (code == kStatusFail) {
            *error = invalidCombinationMessage(v);
            return kStatusFail;
        }
        a->sensorCombination = code;
    } else if (same(option, "-c")) {
        const int code = getCoordinateSystem(value);
        if (code == kStatusFail) {
            *error = invalidCoordinateMessage(v);
            return kStatusFail;
        }
        a->coordinateSystem = code;
    } else if (same(option, "-off1")) {
        if (!wholeNumber(v, &number)) {
            *error = invalidValue(option, v, QStringLiteral("a number of volts"));
            return kStatusFail;
        }
        a->offset1 = number;
    } else if (same(option, "-off2")) {
        if (!wholeNumber(v, &number)) {
            *error = invalidValue(option, v, QStringLiteral("a number, then bins or eV"));
            return kStatusFail;
        }
        // The units default to 1 (eV); parseRunArguments switches them to 0 when "bins" follows
        // the value.
        a->offset2 = std::make_pair(number, 1);
    } else if (same(option, "-o")) {
        a->output = v;
    } else if (same(option, "-F") || same(option, "--format")) {
        // Only cef or cdf, in any letter case, reach momentsFormatFromText.
        if (v.compare(QLatin1String("cef"), Qt::CaseInsensitive) != 0 &&
            v.compare(QLatin1String("cdf"), Qt::CaseInsensitive) != 0) {
            *error = invalidValue(option, v, QStringLiteral("cef or cdf"));
            return kStatusFail;
        }
        a->format = momentsFormatFromText(v);
    } else if (same(option, "-run")) {
        // Only whether ".xml" appears somewhere in the name is tested.
        if (!v.contains(QLatin1String(".xml"))) {
            *error = invalidValue(option, v, QStringLiteral("a settings file named *.xml"));
            return kStatusFail;
        }
        a->settingsFile = v;
    } else if (same(option, "--from") || same(option, "--to")) {
        // The time is stored already normalised, e.g. "2001-02-01" becomes midnight of that day.
        const QString iso = isoTimeOf(v);
        if (iso.isEmpty()) {
            *error = invalidValue(option, v,
                                  QStringLiteral("an ISO time such as 2001-02-01T12:00:00Z, "
                                                 "or a date"));
            return kStatusFail;
        }
        (same(option, "--from") ? a->from : a->to) = iso;
    } else if (same(option, "--energy")) {
        if (!limitPair(v, &limits)) {
            *error = invalidValue(option, v, QStringLiteral("LOW,HIGH in eV, LOW below HIGH"));
            return kStatusFail;
        }
        a->energy = limits;
    } else if (same(option, "--polar")) {
        // Polar limits must also be whole bin numbers, checked after limitPair succeeds.
        if (!limitPair(v, &limits) || !wholeBin(limits.first) || !wholeBin(limits.second)) {
            *error = invalidValue(option, v,
                                  QStringLiteral("LOW,HIGH polar bin numbers, LOW below HIGH"));
            return kStatusFail;
        }
        a->polar = limits;
    } else if (same(option, "--moments")) {
        sWML chosen;
        if (!momentList(v, &chosen)) {
            *error = invalidValue(
                option, v,
                QStringLiteral("comma-separated names among %1, or all").arg(momentNames()));
            return kStatusFail;
        }
        a->moments = chosen;
    } else {
        // Reached only when takesValue and this chain disagree.
        return kStatusFail;
    }
    return kStatusOk;
}

bool takesValue(const char* argument) {
    // These options consume the next argument; the flags --energy-exact and --energy-scp-corrected
    // are handled in parseRunArguments itself.
    for (const char* option : {"-s", "-c", "-off1", "-off2", "-o", "-F", "--format", "-run",
                               "--from", "--to", "--energy", "--polar", "--moments"})
        if (same(argument, option))
            return true;
    return false;
}

} // namespace

QString isoTimeOf(const QString& value) {
    // Short forms are completed before parsing. A 10-character date such as "2001-02-01" gains
    // "T00:00:00Z"; "2001-02-01T12:00" (16 characters) or "2001-02-01T12:00Z" (17) gains ":00Z"
    // after its first 16 characters. Text of any other length is parsed as given.
    QString full = value.trimmed();
    if (full.size() == 10)
        full += QStringLiteral("T00:00:00Z");
    else if (full.size() == 16 || (full.size() == 17 && full.endsWith(QLatin1Char('Z'))))
        full = full.left(16) + QStringLiteral(":00Z");
    const double day = qTimeToDec(full);
    // kBadDayNumber marks text that qTimeToDec cannot read, and it turns into the empty result
    // that callers test for.
    return day == kBadDayNumber ? QString() : decToIsoTime(day);
}

int parseRunArguments(int argc, const char* const* argv, const FileTypeFunction& typeOf,
                      RunArguments* a, QString* error) {
    // Starts at 1 because argv[0] is the program. Fields of *a that the line does not set keep
    // their earlier values.
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty argument and so goes on to typeOf and takeFile.
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        if (takesValue(argument)) {
            // Any next argument is taken as the value, even one that starts with a dash: "-o -s"
            // names the output "-s".
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                *error = QStringLiteral("%1 needs a value (see --help)").arg(text(argument));
                return kStatusFail;
            }
            if (takeOption(argument, argv[++i], a, error) != kStatusOk)
                return kStatusFail;
            // -off2's units, when the next argument names them.
            if (same(argument, "-off2") && i + 1 < argc && argv[i + 1] != nullptr &&
                (same(argv[i + 1], "bins") || same(argv[i + 1], "eV"))) {
                a->offset2->second = same(argv[++i], "bins") ? 0 : 1;
            }
            continue;
        }
        if (same(argument, "--energy-exact")) {
            a->energyExact = true;
            continue;
        }
        if (same(argument, "--energy-scp-corrected")) {
            a->energyScpCorrected = true;
            continue;
        }
        const int type = typeOf(argument);
        // A dash-led argument counts as an unknown option only when typeOf rejects it and no file
        // of that name exists. An existing file such as "-x" goes to takeFile, which gives a more
        // precise reason.
        if (type < 0 && argument[0] == '-' && !QFileInfo::exists(text(argument))) {
            *error = QStringLiteral("unknown option %1 (see --help)").arg(quoted(text(argument)));
            return kStatusFail;
        }
        if (!takeFile(type, argument, a, error))
            return kStatusFail;
    }
    return kStatusOk;
}

void applyRunOptions(const RunArguments& a, RunRequest* r) {
    // Each field is copied only when its optional is set, so the request keeps its earlier values
    // for everything else.
    if (a.sensorCombination)
        r->sensorCombination = *a.sensorCombination;
    if (a.coordinateSystem)
        r->coordinateSystem = *a.coordinateSystem;
    if (a.offset1)
        r->potentialOffset1 = *a.offset1;
    if (a.offset2) {
        r->potentialOffset2 = a.offset2->first;
        r->potentialOffset2units = a.offset2->second;
    }
    // Without -F an output named .cdf is a CDF; the default name (moments.cef or moments.cdf,
    // also of a settings file that names no output) follows the format.
    if (a.format)
        r->format = *a.format;
    else if (a.output && a.output->endsWith(QLatin1String(".cdf"), Qt::CaseInsensitive))
        r->format = MomentsFormat::Cdf;
    // A current name that is neither default, for instance one from a settings file, is kept. Only
    // a default name follows the chosen format: moments.cef becomes moments.cdf under -F cdf.
    if (a.output)
        r->fileName = *a.output;
    else if (r->fileName == defaultMomentsFileName(MomentsFormat::Cef) ||
             r->fileName == defaultMomentsFileName(MomentsFormat::Cdf))
        r->fileName = defaultMomentsFileName(r->format);
    if (a.from)
        r->timeFrom = *a.from;
    if (a.to)
        r->timeTo = *a.to;
    if (a.moments)
        r->WML = *a.moments;
    if (a.energy) {
        // The status and both bounds are set together. The two flags below only raise their types
        // to 1 and never reset them to 0.
        r->energyRestrictStatus = 1;
        r->energyRestrictLow = a.energy->first;
        r->energyRestrictHigh = a.energy->second;
    }
    if (a.energyExact)
        r->energyRestrictType = 1;
    if (a.energyScpCorrected)
        r->energyRestrictScpType = 1;
    if (a.polar) {
        // As with energy, the status and both polar bounds are set together.
        r->polarRestrictStatus = 1;
        r->polarRestrictLow = a.polar->first;
        r->polarRestrictHigh = a.polar->second;
    }
}

QString invalidCombinationMessage(const QString& value) {
    // The accepted texts come from combinationTexts, so they track sensorCombinationToStr.
    return QStringLiteral("invalid sensor combination %1: one of %2")
        .arg(quoted(value), combinationTexts());
}

QString invalidCoordinateMessage(const QString& value) {
    // The coordinate texts are written out here rather than derived from getCoordinateSystem, so
    // the two must be kept in agreement.
    return QStringLiteral("invalid coordinate system %1: one of SENSOR, Sensor, SPACECRAFT, "
                          "Spacecraft, GSE, GSM, BFA, \"B-field aligned\", SR2, ISR2")
        .arg(quoted(value));
}

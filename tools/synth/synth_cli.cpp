/*
 * Turns the command line of the synthetic-data generator into a SynthConfig and runs it.
 * parseSynthArguments walks the arguments as option and value pairs and converts each value with
 * the strict parsers here: the whole text must parse, and doubles must be finite. It writes
 * straight into the caller's config, so later options override earlier ones, and then hands the
 * finished config to validateConfig. synthMain builds the argument list from argv, acts on the
 * returned CliAction and, on Write, calls writeProducts and prints the written paths. The usage
 * text doubles as the list of known options for isSynthOption, so the two must stay in step.
 */
#include "tools/synth/synth_cli.h"

#include "app/cli/application_identity.h"
#include "tools/synth/synth_run.h"
#include "tools/synth/synth_time.h"
#include "vocabulary/status_codes.h"

#include <QRegularExpression>
#include <charconv>
#include <cstdio>
#include <string>

namespace synth {

namespace {

// Parses a whole, finite double. from_chars accepts no leading whitespace or '+', so the text is
// trimmed and one '+' is skipped first. Trailing text ("5x"), "inf" and "nan" all fail, and *value
// may already hold a parsed number even when false is returned.
bool toDouble(const QString& text, double* value) {
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return false;
    const char* first = s.data();
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), *value);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(*value);
}

bool toInt(const QString& text, long long* value) {
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
    return ec == std::errc() && end == s.data() + s.size();
}

// Narrows to int and accepts only -2147483647..2147483647. Anything outside that range, or any
// text the long long overload rejects, returns false and leaves *value untouched.
bool toInt(const QString& text, int* value) {
    long long v = 0;
    if (!toInt(text, &v) || v < -2147483647LL || v > 2147483647LL)
        return false;
    *value = int(v);
    return true;
}

bool toDoubles(const QString& text, int count, double* values) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return false;
    for (int i = 0; i < count; ++i)
        if (!toDouble(parts[i], &values[i]))
            return false;
    return true;
}

// Fills the three components of the Vec3 in place, through data(), from "X,Y,Z".
bool toVec(const QString& text, Vec3* v) {
    return toDoubles(text, 3, v->data());
}

// FIRST[-LAST]; a missing LAST runs to the end.
bool toSpinRange(const QString& text, SpinRange* r) {
    // The first '-' splits the range, so a negative FIRST cannot be written: "-3" leaves an empty
    // FIRST, which fails.
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return toInt(text, &r->first) && r->first >= 0 && (r->last = r->first, true);
    if (!toInt(text.left(dash), &r->first) || r->first < 0)
        return false;
    const QString rest = text.mid(dash + 1);
    // "3-" gives 3..-1, which SpinRange::contains reads as spin 3 to the end of the run.
    if (rest.isEmpty()) {
        r->last = -1;
        return true;
    }
    // "3-7" gives 3..7, while a LAST below FIRST, such as "7-3", fails.
    return toInt(rest, &r->last) && r->last >= r->first;
}

// Strips a leading "leea:" or "heea:" and returns the sensor, or -1.
int takeSensor(QString* text) {
    for (const auto& [word, sensor] :
         {std::pair{"leea:", kSensorLeea}, std::pair{"heea:", kSensorHeea}}) {
        if (text->startsWith(QLatin1String(word), Qt::CaseInsensitive)) {
            // Both prefixes are five characters long, which the fixed remove(0, 5) relies on. The
            // match ignores case, so "HEEA:" works too.
            text->remove(0, 5);
            return sensor;
        }
    }
    return -1;
}

bool toGrid(const QString& text, SensorGrid* g) {
    // Each comma-separated K=V item overwrites one field, and keys not given keep their previous
    // value, so "top=64" changes only topLevel. Empty items are skipped, so an empty text changes
    // nothing. Value ranges are left to checkGrid inside validateConfig.
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            return false;
        // Keys are trimmed and lowered, so " AZ =32" names azimuths, and values get toInt's own
        // trimming.
        const QString key = item.left(eq).trimmed().toLower();
        int value = 0;
        if (!toInt(item.mid(eq + 1), &value))
            return false;
        if (key == QLatin1String("az") || key == QLatin1String("azimuths"))
            g->azimuths = value;
        else if (key == QLatin1String("polar") || key == QLatin1String("polars"))
            g->polars = value;
        else if (key == QLatin1String("mode"))
            g->sweepMode = value;
        else if (key == QLatin1String("top"))
            g->topLevel = value;
        else if (key == QLatin1String("bins"))
            g->bins = value;
        else if (key == QLatin1String("origin"))
            g->dataOrigin = value;
        else
            return false;
    }
    return true;
}

// Returns the StatusFlag index of a flag name, ignoring case. The names follow the enum's order,
// so position i equals the flag value: "efw" gives 2, kFlagInterferenceEfw.
int flagIndex(const QString& name) {
    static const char* const names[kFlagCount] = {"quality", "countstats", "efw",
                                                  "whi",     "datastream", "eclipse"};
    for (int i = 0; i < kFlagCount; ++i)
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// isSynthOption also reads the options column of this text. An option added to the parser
// therefore needs a line here that starts with two blanks and its name, with at least three blanks
// before its description.
QString synthUsage() {
    return QStringLiteral(
        "Usage: toranmoments-synth [options]\n"
        "Writes archive-shaped TORAN, EFW, FGM and AUX files of a known plasma, and its truth "
        "(JSON).\n"
        "  --out DIR                 output folder (default: the current folder)\n"
        "  --spacecraft N            1..4 (default 1)\n"
        "  --start TIME              start of the first spin, e.g. 2001-02-01T12:00:00.000Z\n"
        "  --spins N                 number of 4-s spins (default 900; one day is 21600)\n"
        "  --spin-period S           spin period in seconds (default 4)\n"
        "  --products LIST           of 3DXPH,3DXPL,3DRH,3DRL,PITCH,EFW,FGM,AUX\n"
        "                            (default 3DXPH,3DXPL,EFW,FGM,AUX)\n"
        "  --format cef|cdf          output format (default cef; cdf is built in memory, for "
        "test-sized runs)\n"
        "  --seed N                  seed of the slow variations and the noise (default 1)\n"
        "  --density N               core density, cm^-3 (default 1)\n"
        "  --velocity VX,VY,VZ       core bulk velocity in GSE, km/s (default 300,-200,100)\n"
        "  --temperature T           core temperature, eV (sets both of the next two)\n"
        "  --tpara T, --tperp T      core temperatures along and across B, eV (1000, 800)\n"
        "  --beam N,SPEED,T          field-aligned beam: cm^-3, km/s along B relative to the "
        "core, eV\n"
        "  --field BX,BY,BZ          magnetic field in GSE, nT (default 5,-3,8)\n"
        "  --potential V             spacecraft potential, V (default 5)\n"
        "  --potential-offset V      the potential file holds OFFSET - V (default 0)\n"
        "  --potential-cadence S     seconds between potential samples (default 4)\n"
        "  --potential-gap FROM-TO   no potential samples in these seconds after the start\n"
        "  --photo N,T               photoelectrons below the potential: cm^-3, eV (20,2)\n"
        "  --spin-axis LAT,LONG      spin axis in GSE, degrees (default -86,110)\n"
        "  --attitude-drift DEG      latitude change per hour (default 0)\n"
        "  --sun-phase DEG           sun azimuth of the first spin (default 40)\n"
        "  --sun-drift DEG           sun azimuth change per spin (default 0.7)\n"
        "  --sun-variable NAME       sr2phi (Angle_SR2phi, default) or rephase\n"
        "                            (Mode_SunpulseRephaseOffset)\n"
        "  --vary A[,PERIOD]         relative amplitude and period (s) of the slow changes "
        "(0.2,1800)\n"
        "  --noise F                 relative per-value jitter (default 0)\n"
        "  --heea-grid K=V,...       az, polar, mode, top, bins, origin (default "
        "az=32,polar=12,mode=3,top=94,bins=30,origin=0)\n"
        "  --leea-grid K=V,...       the same for LEEA (default top=64)\n"
        "  --pitch-bins N            pitch-angle bins of the PITCH product (default 13)\n"
        "  --fill-sector [S:]A[@R]   write sector A (of sensor S: leea or heea) as fill on "
        "spins R (FIRST[-LAST])\n"
        "  --flag [S:]NAME@R[=V]     raise status flag NAME (quality, countstats, efw, whi, "
        "datastream, eclipse) on spins R\n"
        "  --data-fill X             FILLVAL of the distribution data (default -1e31)\n"
        "  --digits N                significant digits of the distribution values (default "
        "5)\n"
        "  --offset-heea S, --offset-leea S   shift the time tags of one sensor's files\n"
        "  --truth FILE              truth file (default: beside the data)\n"
        "  --truth-stride N          write the truth of every N-th spin (default 1)\n"
        "  -h, --help                this text\n"
        "  --version                 the program's version\n");
}

// An option the usage text lists in its options column (every option takes a value).
bool isSynthOption(const QString& option) {
    // Built once and reused on every call.
    static const QRegularExpression name(QStringLiteral("--[a-z0-9-]+"));
    // Only lines starting with "  --" are read. This skips the heading, the continuation lines and
    // the "-h, --help" line; the parser handles --help before any lookup.
    for (const QString& line : synthUsage().split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("  --")))
            continue;
        // The options column ends where the description starts, after a run of blanks.
        const qsizetype description = line.indexOf(QLatin1String("   "), 4);
        // Everything before the first run of three blanks is searched, so a line naming two
        // options, such as "--tpara T, --tperp T", yields both. A line without a description is
        // searched whole.
        auto matches = name.globalMatch(description < 0 ? line : line.left(description));
        while (matches.hasNext())
            if (matches.next().captured() == option)
                return true;
    }
    return false;
}

// Options are read in order into the caller's config, which keeps whatever it held before, so
// later options override earlier ones: "--temperature 500 --tpara 900" gives tPara 900 and tPerp
// 500. --help and --version return at once and skip validation, but an error in an earlier
// argument returns first.
CliAction parseSynthArguments(const QStringList& args, SynthConfig* c, QString* outDir,
                              QString* error) {
    *outDir = QStringLiteral(".");
    const auto fail = [error](const QString& text) {
        *error = text;
        return CliAction::Error;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString opt = args[i];
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h"))
            return CliAction::Help;
        if (opt == QLatin1String("--version"))
            return CliAction::Version;
        if (!opt.startsWith(QLatin1String("--")))
            return fail(QStringLiteral("unexpected argument '%1'").arg(opt));
        // The last option has no value. The message depends on whether the usage text lists the
        // option, so a misspelt last option reads as unknown rather than as missing its value.
        if (i + 1 >= args.size())
            return fail(isSynthOption(opt)
                            ? QStringLiteral("option %1 needs a value").arg(opt)
                            : QStringLiteral("unknown option '%1' (see --help)").arg(opt));
        // The next argument is always taken as the value, even when it starts with "--": "--out
        // --spins" sets the folder to "--spins".
        const QString val = args[++i];
        // Built before the option is known and shared by most of the branches below.
        const QString bad = QStringLiteral("bad value '%1' for %2").arg(val, opt);
        // Scratch space for options of two or three numbers; --photo and --spin-axis use only its
        // first two entries.
        double d3[3];
        if (opt == QLatin1String("--out")) {
            *outDir = val;
        } else if (opt == QLatin1String("--spacecraft")) {
            if (!toInt(val, &c->spacecraft) || c->spacecraft < 1 || c->spacecraft > 4)
                return fail(QStringLiteral("spacecraft must be 1..4, not '%1'").arg(val));
        } else if (opt == QLatin1String("--start")) {
            if (!parseIsoTime(val.toStdString(), &c->startMillis))
                return fail(QStringLiteral("bad start time '%1' (expected e.g. "
                                           "2001-02-01T12:00:00.000Z)")
                                .arg(val));
        } else if (opt == QLatin1String("--spins")) {
            if (!toInt(val, &c->spins) || c->spins < 1)
                return fail(bad);
        } else if (opt == QLatin1String("--spin-period")) {
            if (!toDouble(val, &c->spinPeriod))
                return fail(bad);
        } else if (opt == QLatin1String("--products")) {
            // The list replaces the defaults rather than adding to them. Names match ignoring case
            // and duplicates are kept. An empty list such as "," passes here but then fails
            // validation.
            c->products.clear();
            for (const QString& name : val.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                Product p;
                if (!productFromName(name.trimmed(), &p))
                    return fail(QStringLiteral("unknown product '%1'").arg(name));
                c->products.push_back(p);
            }
        } else if (opt == QLatin1String("--format")) {
            if (val == QLatin1String("cef"))
                c->format = OutputFormat::Cef;
            else if (val == QLatin1String("cdf"))
                c->format = OutputFormat::Cdf;
            else
                return fail(QStringLiteral("unknown format '%1' (cef or cdf)").arg(val));
        } else if (opt == QLatin1String("--seed")) {
            long long s = 0;
            // Negative seeds are rejected before the cast, so the seed ranges from 0 to the long
            // long maximum.
            if (!toInt(val, &s) || s < 0)
                return fail(bad);
            c->seed = uint64_t(s);
        } else if (opt == QLatin1String("--density")) {
            if (!toDouble(val, &c->plasma.core.density))
                return fail(bad);
        } else if (opt == QLatin1String("--velocity")) {
            if (!toVec(val, &c->plasma.core.velocity))
                return fail(bad);
        } else if (opt == QLatin1String("--temperature")) {
            // Sets both temperatures; a later --tpara or --tperp overrides one of them.
            if (!toDouble(val, &c->plasma.core.tPara))
                return fail(bad);
            c->plasma.core.tPerp = c->plasma.core.tPara;
        } else if (opt == QLatin1String("--tpara")) {
            if (!toDouble(val, &c->plasma.core.tPara))
                return fail(bad);
        } else if (opt == QLatin1String("--tperp")) {
            if (!toDouble(val, &c->plasma.core.tPerp))
                return fail(bad);
        } else if (opt == QLatin1String("--beam")) {
            if (!toDoubles(val, 3, d3))
                return fail(bad);
            c->plasma.beam.density = d3[0];
            // Only the speed along B is kept, in the first component, and the other two are
            // zeroed. Both beam temperatures get the one value.
            c->plasma.beam.velocity = Vec3{d3[1], 0, 0};
            c->plasma.beam.tPara = c->plasma.beam.tPerp = d3[2];
        } else if (opt == QLatin1String("--field")) {
            if (!toVec(val, &c->plasma.field))
                return fail(bad);
        } else if (opt == QLatin1String("--potential")) {
            if (!toDouble(val, &c->plasma.potential))
                return fail(bad);
        } else if (opt == QLatin1String("--potential-offset")) {
            if (!toDouble(val, &c->potentialOffset))
                return fail(bad);
        } else if (opt == QLatin1String("--potential-cadence")) {
            if (!toDouble(val, &c->potentialCadence))
                return fail(bad);
        } else if (opt == QLatin1String("--potential-gap")) {
            // The search starts at index 1 so that a leading minus belongs to FROM: "-10-20" gives
            // -10..20, and "30-60" gives 30..60. Each gap is appended, and validateConfig requires
            // TO to come after FROM.
            const qsizetype dash = val.indexOf(QLatin1Char('-'), 1);
            TimeRange g;
            if (dash < 0 || !toDouble(val.left(dash), &g.from) ||
                !toDouble(val.mid(dash + 1), &g.to))
                return fail(bad);
            c->potentialGaps.push_back(g);
        } else if (opt == QLatin1String("--photo")) {
            if (!toDoubles(val, 2, d3))
                return fail(bad);
            c->plasma.photoDensity = d3[0];
            c->plasma.photoTemperature = d3[1];
        } else if (opt == QLatin1String("--spin-axis")) {
            if (!toDoubles(val, 2, d3))
                return fail(bad);
            c->spinAxisLatitude = d3[0];
            c->spinAxisLongitude = d3[1];
        } else if (opt == QLatin1String("--attitude-drift")) {
            if (!toDouble(val, &c->attitudeDrift))
                return fail(bad);
        } else if (opt == QLatin1String("--sun-phase")) {
            if (!toDouble(val, &c->sunPhase))
                return fail(bad);
        } else if (opt == QLatin1String("--sun-drift")) {
            if (!toDouble(val, &c->sunDrift))
                return fail(bad);
        } else if (opt == QLatin1String("--sun-variable")) {
            if (val == QLatin1String("sr2phi"))
                c->rephaseVariable = false;
            else if (val == QLatin1String("rephase"))
                c->rephaseVariable = true;
            else
                return fail(bad);
        } else if (opt == QLatin1String("--vary")) {
            const QStringList parts = val.split(QLatin1Char(','));
            if (parts.size() > 2 || !toDouble(parts[0], &c->variation) ||
                (parts.size() == 2 && !toDouble(parts[1], &c->variationPeriod)))
                return fail(bad);
        } else if (opt == QLatin1String("--noise")) {
            if (!toDouble(val, &c->noise))
                return fail(bad);
        } else if (opt == QLatin1String("--heea-grid")) {
            if (!toGrid(val, &c->heea))
                return fail(bad);
        } else if (opt == QLatin1String("--leea-grid")) {
            if (!toGrid(val, &c->leea))
                return fail(bad);
        } else if (opt == QLatin1String("--pitch-bins")) {
            if (!toInt(val, &c->pitchPolars))
                return fail(bad);
        } else if (opt == QLatin1String("--fill-sector")) {
            // The form is [S:]A[@R]: "heea:5@10-20" fills sector 5 of HEEA on spins 10..20.
            // Without a sensor prefix the sensor stays -1, meaning both sensors, and without '@'
            // the fill covers every spin (0..-1). validateConfig checks the sector's 0..63 range.
            QString rest = val;
            SectorFill f;
            f.sensor = takeSensor(&rest);
            const qsizetype at = rest.indexOf(QLatin1Char('@'));
            if (!toInt(at < 0 ? rest : rest.left(at), &f.sector) ||
                (at >= 0 && !toSpinRange(rest.mid(at + 1), &f.spins)))
                return fail(bad);
            if (at < 0)
                f.spins = SpinRange{0, -1};
            c->sectorFills.push_back(f);
        } else if (opt == QLatin1String("--flag")) {
            QString rest = val;
            FlagRaise f;
            f.sensor = takeSensor(&rest);
            // The '=' value is split off first because it trails the spin range. "quality@0-9=2"
            // sets value 2 and leaves "quality@0-9", which then gives flag 0 on spins 0..9.
            // Without '=' the value stays 1.
            const qsizetype eq = rest.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                if (!toInt(rest.mid(eq + 1), &f.value))
                    return fail(bad);
                rest.truncate(eq);
            }
            const qsizetype at = rest.indexOf(QLatin1Char('@'));
            // Unlike --fill-sector, this option requires '@' and a range. An unknown flag name
            // fails through flagIndex's -1.
            if (at < 0 || (f.flag = flagIndex(rest.left(at))) < 0 ||
                !toSpinRange(rest.mid(at + 1), &f.spins))
                return fail(bad);
            c->flags.push_back(f);
        } else if (opt == QLatin1String("--data-fill")) {
            if (!toDouble(val, &c->dataFill))
                return fail(bad);
        } else if (opt == QLatin1String("--digits")) {
            if (!toInt(val, &c->digits))
                return fail(bad);
        } else if (opt == QLatin1String("--offset-heea")) {
            if (!toDouble(val, &c->heeaOffset))
                return fail(bad);
        } else if (opt == QLatin1String("--offset-leea")) {
            if (!toDouble(val, &c->leeaOffset))
                return fail(bad);
        } else if (opt == QLatin1String("--truth")) {
            c->truthFile = val;
        } else if (opt == QLatin1String("--truth-stride")) {
            if (!toInt(val, &c->truthStride))
                return fail(bad);
        } else {
            return fail(QStringLiteral("unknown option '%1' (see --help)").arg(opt));
        }
    }
    // Checks the whole config, including fields the command line cannot set and values the caller
    // filled in beforehand, and turns any complaint into an Error.
    const QString problem = validateConfig(*c);
    if (!problem.isEmpty())
        return fail(problem);
    return CliAction::Write;
}

// Returns 0 after help, version or a successful write. It returns 1 after a parse or validation
// error or a failed write, with the message on standard error.
int synthMain(int argc, char** argv) {
    QStringList args;
    // argv[0], the program name, is skipped, and the rest is decoded with the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    SynthConfig config;
    QString outDir, error;
    switch (parseSynthArguments(args, &config, &outDir, &error)) {
    case CliAction::Help:
        std::fputs(synthUsage().toLocal8Bit().constData(), stdout);
        return 0;
    case CliAction::Version:
        std::printf("toranmoments-synth %s\n", kApplicationVersion);
        return 0;
    case CliAction::Error:
        std::fprintf(stderr, "ERROR: %s\n", error.toLocal8Bit().constData());
        return 1;
    case CliAction::Write:
        break;
    }
    SynthOutputs outputs;
    if (writeProducts(config, outDir, &outputs, &error) != kStatusOk) {
        std::fprintf(stderr, "ERROR: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // Each written data file is printed on its own line, and the truth file comes last.
    for (const QString& f : outputs.all)
        std::printf("%s\n", f.toLocal8Bit().constData());
    std::printf("%s\n", outputs.truth.toLocal8Bit().constData());
    return 0;
}

} // namespace synth

/*
 * Reads the fetch tool's arguments into FetchOptions and holds its usage text and its UTC time
 * reader. parseFetchOptions scans the arguments left to right and returns at once on help or
 * version. Every other "--" word except --list takes the following argument as its value. After
 * the loop it requires a start, then fills in or checks the end. Both --start and --end go through
 * parseUtcTime, so dates and date-times alike become UTC QDateTime values.
 */
#include "tools/fetch/fetch_options.h"

#include "download/csa_query.h"

#include <QTimeZone>

// Only one trailing 'Z' is removed. Exactly 10 characters is read as a date only: "2001-02-01"
// becomes midnight UTC. Anything else is read as ISO date and time, and its clock reading is then
// marked as UTC.
QDateTime parseUtcTime(const QString& text) {
    QString t = text.trimmed();
    if (t.endsWith('Z'))
        t.chop(1);
    // Stays a default, invalid QDateTime when neither form reads, which is what callers test for.
    QDateTime time;
    if (t.size() == 10) {
        const QDate date = QDate::fromString(t, Qt::ISODate);
        if (date.isValid())
            time = QDateTime(date, QTime(0, 0), QTimeZone::utc());
    } else {
        time = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (time.isValid())
            time.setTimeZone(QTimeZone::utc());
    }
    return time;
}

QString fetchUsageText() {
    return QStringLiteral(
        "Usage: toranmoments-fetch --start TIME [--end TIME] [options]\n"
        "\n"
        "Fetches the input files of toranmoments from the Cluster Science Archive: one request\n"
        "per data set and UTC day, so that a long interval is a series of small steps. A day\n"
        "already fetched completely is not fetched again, and a failed run can simply be run\n"
        "again. Timeouts and server errors (5xx) are retried with growing waits.\n"
        "\n"
        "Options:\n"
        "  --spacecraft C1..C4   the spacecraft (default C1)\n"
        "  --products LIST       comma-separated product codes (default\n"
        "                        3DXPL,3DXPH,EFW_L3_P,FGM_SPIN,CL_SP_AUX): distributions 3DXPL,\n"
        "                        3DXPH, 3DXL, 3DXH, 3DRL, 3DRH, 3DXPLARL, 3DXPLARH, 3DXLARL,\n"
        "                        3DXLARH; potential EFW_L3_P, EFW_L2_P;\n"
        "                        field FGM_SPIN; attitude CL_SP_AUX; or a full data set\n"
        "                        identifier such as C1_CP_TRN_PITCH_FULL_PSD\n"
        "  --start TIME          first day, ISO 8601 (2001-02-01 or 2001-02-01T06:00:00Z)\n"
        "  --end TIME            end of the interval, exclusive (default: one day after the\n"
        "                        start); every UTC day the interval touches is fetched whole\n"
        "  --out DIR             where the files go, one folder per data set (default\n"
        "                        toran-data)\n"
        "  --format cdf|cef      file format (default cdf: about a quarter of the bytes, and\n"
        "                        the fastest input)\n"
        "  --archive URL         the archive's address (default https://csa.esac.esa.int)\n"
        "  --list                only list what the archive holds for the interval\n"
        "  --timeout SECONDS     give a transfer up after this long without data (default 120)\n"
        "  --retries N           retries of a step after a timeout or server error (default 3)\n"
        "  -h, --help            this text\n"
        "  --version             the program's version\n"
        "\n"
        "Exit code 0 when every data set and day arrived (or, with --list, has data), 1\n"
        "otherwise. At the end it prints where the files are and the toranmoments command that\n"
        "computes the moments of each day.\n");
}

namespace {

// Advances *i onto the value, so the caller's ++i then moves to the next option. On the last
// argument it reports the missing value and leaves *i unchanged.
bool takeValue(const QStringList& args, qsizetype* i, QString* value, QString* error) {
    if (*i + 1 >= args.size()) {
        *error = QStringLiteral("%1 needs a value").arg(args[*i]);
        return false;
    }
    *value = args[++*i];
    return true;
}

} // namespace

bool parseFetchOptions(const QStringList& args, FetchOptions* options, QString* error) {
    bool endGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString value;
        // Returns before the start check and ignores later arguments, so `--help` alone succeeds.
        if (arg == "-h" || arg == "--help") {
            options->help = true;
            return true;
        }
        if (arg == "--version") {
            options->version = true;
            return true;
        }
        if (arg == "--list") {
            options->listOnly = true;
            continue;
        }
        // Single-dash words other than -h are rejected here, as are stray positional words.
        if (!arg.startsWith("--")) {
            *error = QStringLiteral("Unexpected argument: %1").arg(arg);
            return false;
        }
        // The value is taken before the option name is checked, so an unknown option also consumes
        // the next argument.
        if (!takeValue(args, &i, &value, error))
            return false;
        bool ok = true;
        if (arg == "--spacecraft") {
            // "c3" becomes "C3" at index 2, giving spacecraft 3. An unknown name gives index -1,
            // so 0, which is rejected.
            static const QStringList names{"C1", "C2", "C3", "C4"};
            options->spacecraft = int(names.indexOf(value.toUpper())) + 1;
            ok = options->spacecraft > 0;
            if (!ok)
                *error = QStringLiteral("--spacecraft takes C1, C2, C3 or C4, not %1").arg(value);
        } else if (arg == "--products") {
            // SkipEmptyParts drops empty pieces such as the middle of "3DXPL,,FGM_SPIN", and
            // trimming lets " 3DXPL" through. Each code is checked with spacecraft 1, where an
            // empty data set id means the code is unknown.
            options->products = value.split(',', Qt::SkipEmptyParts);
            for (QString& p : options->products)
                p = p.trimmed();
            for (const QString& p : options->products) {
                if (csaDatasetId(p, 1).isEmpty()) {
                    *error = QStringLiteral("Unknown product: %1").arg(p);
                    return false;
                }
            }
            // A value such as "," leaves no products and is rejected.
            ok = !options->products.isEmpty();
            if (!ok)
                *error = QStringLiteral("--products needs at least one product");
        } else if (arg == "--start" || arg == "--end") {
            // A repeated --start or --end keeps the last one. endGiven records whether an end was
            // given, so the default end is applied only without one.
            const QDateTime time = parseUtcTime(value);
            ok = time.isValid();
            if (!ok)
                *error = QStringLiteral("%1 takes an ISO 8601 time, not %2").arg(arg, value);
            (arg == "--start" ? options->start : options->end) = time;
            endGiven = endGiven || arg == "--end";
        } else if (arg == "--out") {
            options->outDir = value;
        } else if (arg == "--format") {
            // The format is set before the check, but on a bad value the function returns false
            // anyway.
            ok = value == "cdf" || value == "cef";
            options->format = value == "cef" ? ArchiveFormat::Cef : ArchiveFormat::Cdf;
            if (!ok)
                *error = QStringLiteral("--format takes cdf or cef, not %1").arg(value);
        } else if (arg == "--archive") {
            // StrictMode is used, and only http or https addresses with a host are accepted.
            options->archive = QUrl(value, QUrl::StrictMode);
            ok = options->archive.isValid() &&
                 (options->archive.scheme() == "https" || options->archive.scheme() == "http") &&
                 !options->archive.host().isEmpty();
            if (!ok)
                *error = QStringLiteral("--archive takes an http(s) address, not %1").arg(value);
        } else if (arg == "--timeout" || arg == "--retries") {
            // --timeout needs at least 1 and --retries at least 0; the number is stored before the
            // check fails.
            const int number = value.toInt(&ok);
            ok = ok && number >= (arg == "--timeout" ? 1 : 0);
            (arg == "--timeout" ? options->timeoutSeconds : options->retries) = number;
            if (!ok)
                *error = QStringLiteral("%1 takes a whole number, not %2").arg(arg, value);
        } else {
            *error = QStringLiteral("Unknown option: %1").arg(arg);
            return false;
        }
        if (!ok)
            return false;
    }
    if (!options->start.isValid()) {
        *error = QStringLiteral("--start is required");
        return false;
    }
    // The default end is one day after the start. For example, a start of 2001-02-01T06:00 gives
    // an end of 2001-02-02T06:00, which planFetch turns into two UTC days.
    if (!endGiven)
        options->end = options->start.addDays(1);
    // An end equal to the start is rejected as well.
    if (options->end <= options->start) {
        *error = QStringLiteral("--end must be after --start");
        return false;
    }
    return true;
}

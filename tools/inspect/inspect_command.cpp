/*
 * Implements the inspect command. Arguments are parsed into InspectOptions, then the file is
 * opened and its header read through ReadFile. After that, one of three outputs follows: a record
 * count, a metadata listing, or one line of values per record. For CDF files, a separately read
 * CdfTraits says which variables hold times and which are record-invariant. Times are printed as
 * text, and record-invariant variables are left out of record lines. Records are read in sequence
 * with readRecord. --count takes precedence over --records and --all, and metadata is printed only
 * when no records are asked for.
 */
#include "inspect_command.h"

#include "cdf_traits.h"
#include "value_text.h"

#include "app/cli/application_identity.h"
#include "cdf/cdf_epoch.h"
#include "input/metadata.h"
#include "input/read_file.h"
#include "vocabulary/status_codes.h"

#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFail = 1;

// Joins the size of each dimension with commas, e.g. "3,4" for a 3 by 4 variable; a variable with
// no dimensions gives an empty text.
QString sizesText(const ReadFile& file, int index) {
    QStringList sizes;
    for (int d = 0; d < file.getVariableDimension(index); ++d)
        sizes << QString::number(file.getVariableSize(index, d));
    return sizes.join(QLatin1Char(','));
}

// A CDF time variable's fill is CDF_EPOCH milliseconds: shown as the time it stands for when that
// is a calendar time of years 0 to 9999 (fills such as -1e31 stay numbers).
QString fillText(const ReadFile& file, int index, const CdfTraits& cdfTraits) {
    const QString fill = file.getVariableAttr(index, QStringLiteral("FILLVAL"));
    if (!cdfTraits.isTime(index))
        return fill;
    // A text that is not a number is also returned as read.
    constexpr double kEpochOfYear10000 = 315569520000000.0;
    bool number = false;
    const double epoch = fill.toDouble(&number);
    return number && epoch >= 0.0 && epoch < kEpochOfYear10000 ? cdf::epochToIso(epoch) : fill;
}

// Writes one "KEY value" line per file-level item, then one line per variable. Units and fill go
// through listedText, so an empty or blank-holding value still takes one field and the columns
// stay under the "# index" heading.
void printMetadata(const ReadFile& file, const QString& fileName, const CdfTraits& cdfTraits,
                   QTextStream& out) {
    out << "FILE " << fileName << '\n';
    out << "DATASET_ID " << file.getDATASET_ID() << '\n';
    out << "DATASET_TITLE " << file.getDATASET_TITLE().trimmed() << '\n';
    out << "LOGICAL_SOURCE " << file.getLOGICAL_SOURCE() << '\n';
    out << "OBSERVATORY " << file.getGlobalAttr(QStringLiteral("OBSERVATORY")).trimmed() << '\n';
    out << "EXPERIMENT " << file.getGlobalAttr(QStringLiteral("EXPERIMENT")).trimmed() << '\n';
    // Begin and end are joined with '/' into one field.
    out << "FILE_TIME_SPAN " << file.getTimeBegin() << '/' << file.getTimeEnd() << '\n';
    out << "VARIABLES " << file.getNumVariables() << '\n';
    out << "# index name type sizes units FILLVAL\n";
    for (int i = 0; i < file.getNumVariables(); ++i) {
        out << i << ' ' << file.getVariableName(i) << ' ' << file.getVariableType(i) << ' '
            << sizesText(file, i) << ' ' << listedText(file.getVariableUnits(i)) << ' '
            << listedText(fillText(file, i, cdfTraits)) << '\n';
    }
}

// The values of one variable in the current record, appended to `line`.
void appendValues(ReadFile& file, int index, const CdfTraits& cdfTraits, QStringList& line) {
    const int count = file.getValueCount(index);
    // Time variables are always read as text through getDataEpoch, whatever their type code. On
    // failure nothing is appended, so that record's line has one field fewer.
    if (cdfTraits.isTime(index)) {
        QString text;
        if (file.getDataEpoch(index, &text) == kStatusOk)
            line << listedText(text);
        return;
    }
    switch (file.getVariableType(index)) {
    case kTypeInt:
    case kTypeInt16:
    case kTypeUByte: {
        // With a count of 0 the vector is empty and getDataValue is never called, so the variable
        // adds no field.
        std::vector<int> v(static_cast<std::size_t>(count));
        if (count > 0 && file.getDataValue(index, v.data()) == kStatusOk)
            for (int x : v)
                line << QString::number(x);
        return;
    }
    // shortestText keeps the listed text readable back to the same float.
    case kTypeFloat: {
        std::vector<float> v(static_cast<std::size_t>(count));
        if (count > 0 && file.getDataValue(index, v.data()) == kStatusOk)
            for (float x : v)
                line << shortestText(x);
        return;
    }
    case kTypeDouble: {
        std::vector<double> v(static_cast<std::size_t>(count));
        if (count > 0 && file.getDataValue(index, v.data()) == kStatusOk)
            for (double x : v)
                line << shortestText(x);
        return;
    }
    // Any other type is tried first as a time text and then as a plain text. The || stops at the
    // first call that succeeds, and if both fail no field is added.
    default: {
        QString text;
        if (file.getDataEpoch(index, &text) == kStatusOk ||
            file.getDataValue(index, &text) == kStatusOk)
            line << listedText(text);
        return;
    }
    }
}

// A variable whose values the file gives once (in the CEF header) answers before any record; in a
// CDF file it is one without record variance.
bool valuesGivenOnce(ReadFile& file, int index, const CdfTraits& cdfTraits) {
    // For CDF, a variable outside the traits' range falls through to the probe. The probe only
    // gives the right answer before the first readRecord; runInspect builds its list before the
    // record loop.
    if (cdfTraits.isOnce(index))
        return true;
    // The buffer holds at least one double even when the count is 0.
    std::vector<double> probe(static_cast<std::size_t>(std::max(file.getValueCount(index), 1)));
    return file.getDataValue(index, probe.data()) == kStatusOk;
}

// An exact name wins. Otherwise the first variable, in index order, whose name up to the first
// "__" equals NAME is chosen. A name without "__" compares whole and matches only what
// getVariableNumber already rejected.
int findVariable(const ReadFile& file, const QString& name) {
    const int exact = file.getVariableNumber(name);
    if (exact >= 0)
        return exact;
    // The quantity name alone, without "__<DATASET_ID>", is enough.
    for (int i = 0; i < file.getNumVariables(); ++i)
        if (file.getVariableName(i).section(QStringLiteral("__"), 0, 0) == name)
            return i;
    return -1;
}

} // namespace

QString inspectUsage() {
    return QStringLiteral("usage: toranmoments-inspect FILE [--count | --records N | --all] "
                          "[--var NAME]");
}

QString inspectHelp() {
    return QStringLiteral("Usage: toranmoments-inspect FILE [--count | --records N | --all] "
                          "[--var NAME]") +
           QStringLiteral("\n\n"
                          "Lists what toranmoments reads from an archive file (CEF or CDF): "
                          "the file-level\n"
                          "texts and time span, and every variable with its type, sizes, units "
                          "and fill\n"
                          "value; or, with --records or --all, the values of records instead, "
                          "one line each.\n"
                          "\n"
                          "  --count        only the number of records\n"
                          "  --records N    the values of the first N records (default 0)\n"
                          "  --all          the values of every record\n"
                          "  --var NAME     only the variable NAME\n"
                          "  -h, --help     this text\n"
                          "  --version      the program's version\n");
}

// Options are reset first. -h or --help returns at once, so later arguments are never checked,
// even ones that would be errors. --version continues, so a later bad argument still fails. A
// repeated --var or --records keeps the last value.
bool parseInspectArguments(const QStringList& arguments, InspectOptions& options, QString& error) {
    options = InspectOptions();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            options.help = true;
            return true;
        }
        if (a == QLatin1String("--version")) {
            options.version = true;
            continue;
        }
        if (a == QLatin1String("--count")) {
            options.countOnly = true;
        } else if (a == QLatin1String("--all")) {
            options.allRecords = true;
        } else if (a == QLatin1String("--records") || a == QLatin1String("--var")) {
            // The next argument is taken as the value whatever it is: "--var --all" names a
            // variable called "--all" and leaves --all unset.
            if (i + 1 >= arguments.size()) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            const QString value = arguments[++i];
            if (a == QLatin1String("--var")) {
                options.variable = value;
                continue;
            }
            bool ok = false;
            options.records = value.toLongLong(&ok);
            // "0" is accepted and, without --all, means the metadata listing.
            if (!ok || options.records < 0) {
                error = QStringLiteral("--records needs a number of records, not ") + value;
                return false;
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unknown option ") + a;
            return false;
        } else if (options.fileName.isEmpty()) {
            options.fileName = a;
        } else {
            error = QStringLiteral("only one file at a time: ") + a;
            return false;
        }
    }
    // Without a file, only --version is accepted, since help has already returned.
    if (options.fileName.isEmpty() && !options.version) {
        error = QStringLiteral("no file given");
        return false;
    }
    return true;
}

// Help and version are answered before the file is opened, so they need no readable file.
int runInspect(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    InspectOptions options;
    QString error;
    if (!parseInspectArguments(arguments, options, error)) {
        err << "toranmoments-inspect: " << error << '\n' << inspectUsage() << '\n';
        return kExitFail;
    }
    if (options.help) {
        out << inspectHelp();
        return kExitOk;
    }
    if (options.version) {
        out << "toranmoments-inspect " << kApplicationVersion << '\n';
        return kExitOk;
    }
    ReadFile file;
    if (file.open(options.fileName) != kStatusOk) {
        err << "toranmoments-inspect: cannot read " << options.fileName
            << " (it must exist and be a CEF or CDF file, named .cef or .cdf)\n";
        return kExitFail;
    }
    if (file.readHeader() != kStatusOk) {
        // A CDF header fails on more variables than a reader holds.
        err << "toranmoments-inspect: cannot read the header of " << options.fileName
            << (file.fileType() == kFileTypeCdf ? " (too many variables)\n" : "\n");
        return kExitFail;
    }
    // The CDF file is opened a second time for its traits. For CEF the traits are empty, so isTime
    // and isOnce are false for every index.
    const CdfTraits cdfTraits =
        file.fileType() == kFileTypeCdf ? readCdfTraits(options.fileName) : CdfTraits{};
    // Missing include files only warn; the command goes on with what was read.
    for (const QString& include : file.missingIncludes())
        err << "warning: include file " << include << " not found\n";

    // The variable is resolved before --count and the metadata listing. An unknown NAME therefore
    // fails with them too, though neither uses it.
    int onlyVariable = -1;
    if (!options.variable.isEmpty()) {
        onlyVariable = findVariable(file, options.variable);
        if (onlyVariable < 0) {
            err << "toranmoments-inspect: no variable " << options.variable << " in "
                << options.fileName << '\n';
            return kExitFail;
        }
    }

    if (options.countOnly) {
        long long count = 0;
        // The count stops at the first status other than OK, so a read error ends it like the end
        // of the file.
        while (file.readRecord(true) == kStatusOk)
            ++count;
        out << count << '\n';
        return kExitOk;
    }
    // Metadata is shown only when neither --all nor a positive --records was given.
    if (!options.allRecords && options.records == 0) {
        printMetadata(file, options.fileName, cdfTraits, out);
        return kExitOk;
    }

    // One line per record; values the header gives once are listed only when asked for.
    std::vector<int> listed;
    if (onlyVariable >= 0) {
        listed.push_back(onlyVariable);
    } else {
        // Each variable is probed here, before any readRecord, which is the order valuesGivenOnce
        // needs.
        for (int i = 0; i < file.getNumVariables(); ++i)
            if (!valuesGivenOnce(file, i, cdfTraits))
                listed.push_back(i);
    }
    // --all ignores N. The loop ends at the first failed read, so --records 5 on a file of 3
    // records prints 3 lines.
    for (long long r = 0; options.allRecords || r < options.records; ++r) {
        if (file.readRecord(true) != kStatusOk)
            break;
        QStringList line;
        for (int index : listed)
            appendValues(file, index, cdfTraits, line);
        // A record for which every listed variable added nothing still prints an empty line.
        out << line.join(QLatin1Char(' ')) << '\n';
    }
    return kExitOk;
}

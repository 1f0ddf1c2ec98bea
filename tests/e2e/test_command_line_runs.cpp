// The program run from the shell on generated files whose plasma is known: a table of command
// lines with their exit code, what the moments file holds and what the program says; then the
// restriction options checked against the linearity of the moment integrals.

#include "e2e_support.h"
#include "support/program_run.h"
#include "support/test_paths.h"

#include "tools/synth/synth_timeline.h"
#include "vocabulary/vocabulary.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using synth::Product;

namespace {

using toran::test::ProgramRun;

// TORAN_PROGRAM is a compile-time path to the program under test; every run here goes through this
// wrapper with the given working folder.
ProgramRun runProgram(const QStringList& args, const QString& workDir) {
    return toran::test::runProgram(QStringLiteral(TORAN_PROGRAM), args, workDir);
}

// The table's record counts and the span of the files, 80 s, both follow from these 20 spins of 4
// s.
constexpr int kSpins = 20;

// A function-local static, so the files are generated once per test binary and shared by every
// test below; later calls reuse the same folder.
const e2e::Generated& inputs() {
    static const e2e::Generated generated =
        e2e::generate(QStringLiteral("cli_table"),
                      e2e::baseConfig(kSpins, {Product::Heea3d, Product::Leea3d, Product::Potential,
                                               Product::Field, Product::Aux}));
    return generated;
}

// The archive time of a moment `seconds` after the generated run's start.
QString timeAt(double seconds) {
    // Seconds are turned into epoch milliseconds by the same Timeline that generated the files, so
    // the text lands exactly on the intended instant.
    const synth::Timeline timeline(inputs().config);
    return QDateTime::fromMSecsSinceEpoch(timeline.millisAt(seconds), Qt::UTC)
        .toString(Qt::ISODateWithMs);
}

// Returns an empty string when the file cannot be opened, so a contains() check on it simply
// fails.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each case's first row is checked against every name here, both for presence and for absence.
const char* const kAllVariables[] = {"Data_Density",
                                     "Data_Velocity",
                                     "Data_Velocity_ComponentParallelToMagField",
                                     "Data_Velocity_ComponentPerpendicularToMagField",
                                     "Data_EnergyFlux",
                                     "Data_HeatFlux",
                                     "Data_Pressure",
                                     "Data_Temperature",
                                     "Data_Temperature_ComponentParallelToMagField",
                                     "Data_Current",
                                     "Data_MagField",
                                     "Data_Potential"};

// args receives the generated paths at run time, so lambdas can combine file names with interval
// texts captured from the test.
struct TableCase {
    const char* what;
    std::function<QStringList(const synth::SynthOutputs&)> args; // "-o" is added
    int exitCode;
    QStringList variables;   // the moments the file holds, among kAllVariables
    QRegularExpression says; // on standard output and error together
    int records;             // -1: no file at all
};

} // namespace

TEST(CommandLineRuns, TableOfCommandLines) {
    const synth::SynthOutputs& f = inputs().files;
    // Spin k is centred at (k + 0.5) * 4 s: [20 s, 40 s) holds the centres of spins 5 to 9.
    const QString from = timeAt(20.0), to = timeAt(40.0);
    // Inside the files' span, after the last spin's centre (78 s).
    const QString afterLastCentre = timeAt(78.5);
    // Each message regex is anchored with ^ and ends in \n$ where the whole text is pinned, so
    // extra lines fail those cases; the shorter patterns check only the opening.
    const TableCase cases[] = {
        {"two sensors, the default selection",
         [](const synth::SynthOutputs& s) {
             return QStringList{s.heea3d, s.leea3d};
         },
         0,
         {"Data_Density", "Data_Velocity", "Data_Velocity_ComponentParallelToMagField",
          "Data_Velocity_ComponentPerpendicularToMagField", "Data_Temperature"},
         QRegularExpression(QStringLiteral("^Done, written 20 records to the output file.\n$")),
         kSpins},
        {"an interval: the spins centred inside",
         [&](const synth::SynthOutputs& s) {
             return QStringList{s.heea3d, "--from", from, "--to", to, "--moments", "n"};
         },
         0,
         {"Data_Density"},
         QRegularExpression(QStringLiteral("^Done, written 5 records")),
         5},
        {"an interval open at its start",
         [&](const synth::SynthOutputs& s) {
             // With no start, spins 0 to 9 (centres 2 s to 38 s) fall before 40 s, giving 10
             // records.
             return QStringList{s.heea3d, "--to", to, "--moments", "n"};
         },
         0,
         {"Data_Density"},
         QRegularExpression(QStringLiteral("^Done, written 10 records")),
         10},
        {"an interval after the files",
         [](const synth::SynthOutputs& s) {
             // The span in the expected message, 12:00:00 to 12:01:20, is the 80 s of the 20
             // generated spins.
             return QStringList{s.heea3d, "--from", "2001-02-02", "--to", "2001-02-03"};
         },
         1,
         {},
         QRegularExpression(QStringLiteral(
             "^ERROR: The requested time interval lies outside the time span of the data files: "
             "asked 2001-02-02T00:00:00.000Z to 2001-02-03T00:00:00.000Z, the files hold "
             "2001-02-01T12:00:00.000Z to 2001-02-01T12:01:20.000Z\n$")),
         -1},
        {"an interval open at its end, starting after the files",
         [](const synth::SynthOutputs& s) {
             return QStringList{s.heea3d, "--from", "2001-02-02"};
         },
         1,
         {},
         QRegularExpression(QStringLiteral(
             "^ERROR: The requested time interval lies outside the time span of the data files: "
             "asked from 2001-02-02T00:00:00.000Z, the files hold "
             "2001-02-01T12:00:00.000Z to 2001-02-01T12:01:20.000Z\n$")),
         -1},
        {"an interval open at its start, ending before the files",
         [](const synth::SynthOutputs& s) {
             return QStringList{s.heea3d, "--to", "2001-02-01T11:00:00Z"};
         },
         1,
         {},
         QRegularExpression(QStringLiteral(
             "^ERROR: The requested time interval lies outside the time span of the data files: "
             "asked until 2001-02-01T11:00:00.000Z, the files hold "
             "2001-02-01T12:00:00.000Z to 2001-02-01T12:01:20.000Z\n$")),
         -1},
        {"an interval inside the files that holds no spin centre",
         [&](const synth::SynthOutputs& s) {
             return QStringList{s.heea3d, "--from", afterLastCentre};
         },
         1,
         {},
         QRegularExpression(QStringLiteral("^ERROR: Unable to calculate any moments: no spin of "
                                           "the data files is centred in the requested "
                                           "interval\n$")),
         -1},
        {"every moment in GSE with potential, field and attitude",
         [](const synth::SynthOutputs& s) {
             return QStringList{s.heea3d, s.leea3d, s.potential, s.field,     s.aux, "-c",
                                "GSE",    "-off1",  "0",         "--moments", "all"};
         },
         0, QStringList(std::begin(kAllVariables), std::end(kAllVariables)),
         QRegularExpression(QStringLiteral("^Done, written 20 records to the output file.\n$")),
         kSpins},
        {"the pressure tensor and potential alone",
         [](const synth::SynthOutputs& s) {
             return QStringList{s.heea3d, s.potential, "--moments", "p,scp"};
         },
         0,
         {"Data_Pressure", "Data_Potential"},
         QRegularExpression(QStringLiteral("^Done, written 20 records")),
         kSpins},
        {"an offset without a potential file is told",
         [](const synth::SynthOutputs& s) {
             // The run still succeeds with exit code 0, and the warning follows the count line in
             // the combined text.
             return QStringList{s.heea3d, "-off1", "2", "--moments", "n"};
         },
         0,
         {"Data_Density"},
         QRegularExpression(QStringLiteral(
             "^Done, written 20 records to the output file.\nWARNING: -off1/-off2 given without "
             "a spacecraft-potential file: no potential correction is applied\n$")),
         kSpins},
        {"field-aligned frame with the field's file missing",
         [](const synth::SynthOutputs& s) {
             return QStringList{s.heea3d, s.aux, "-c", "BFA"};
         },
         1,
         {},
         QRegularExpression(QStringLiteral(
             "^ERROR: Magnetic field data is required for the selected coordinate system\n$")),
         -1},
        {"a mistyped potential file name",
         [](const synth::SynthOutputs& s) {
             return QStringList{s.heea3d, s.potential + QStringLiteral(".bak")};
         },
         1,
         {},
         QRegularExpression(QStringLiteral("^ERROR: \".*\\.bak\": no such file\n$")),
         -1},
    };
    int index = 0;
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        // ++index numbers the files from 1, and removing any old file makes sure an expected
        // absence is not masked by an earlier run.
        const QString output = inputs().dir + QStringLiteral("/table_%1.cef").arg(++index);
        QFile::remove(output);
        const ProgramRun run =
            runProgram(c.args(f) << QStringLiteral("-o") << output, inputs().dir);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Output and error are joined with output first, so a warning on standard error is matched
        // after the count line.
        const QString said = run.out + run.err;
        EXPECT_TRUE(c.says.match(said).hasMatch()) << said.toStdString();
        // A negative count means the run must not leave an output file at all.
        if (c.records < 0) {
            EXPECT_FALSE(QFile::exists(output));
            continue;
        }
        const std::vector<e2e::Row> rows = e2e::readMoments(output);
        ASSERT_EQ(static_cast<int>(rows.size()), c.records);
        // Only the first row is checked, on the assumption that every row holds the same
        // variables.
        for (const char* variable : kAllVariables)
            EXPECT_EQ(!rows.front()[QLatin1String(variable)].empty(),
                      c.variables.contains(QLatin1String(variable)))
                << variable;
        // The first listed variable must carry a real value in every row, not only be present.
        for (const e2e::Row& row : rows)
            EXPECT_FALSE(isFillValue(row[c.variables.front()].front())) << row.time.toStdString();
    }
}

// The interval's spins are exactly those centred inside it, and the file states the interval.
TEST(CommandLineRuns, IntervalSelectsBySpinCentre) {
    const e2e::Generated& g = inputs();
    // Bounds inside spins 3 and 7: spin 3 (centre 14 s) is out, spin 7 (centre 30 s) too.
    const QString from = timeAt(14.5), to = timeAt(29.0);
    const QString output = g.dir + QStringLiteral("/interval.cef");
    const ProgramRun run = runProgram(
        {g.files.heea3d, g.files.leea3d, "--from", from, "--to", to, "-o", output}, g.dir);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<e2e::Row> rows = e2e::readMoments(output);
    ASSERT_EQ(rows.size(), 3u); // spins 4, 5, 6
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(e2e::spinOf(g.config, rows[i].time), static_cast<int>(i) + 4);
    // The file must record the requested bounds as given, joined by a slash in an ENTRY line.
    EXPECT_TRUE(readAll(output).contains(QStringLiteral("ENTRY = %1/%2").arg(from, to)));
}

namespace {

// Density of every spin of a one-sensor run in the sensor frame with the given extra options.
std::vector<double> densities(const QStringList& options, const QString& name) {
    const e2e::Generated& g = inputs();
    // Each call writes its own named file in the shared folder, so the runs don't overwrite each
    // other.
    const QString output = g.dir + QLatin1Char('/') + name + QStringLiteral(".cef");
    const ProgramRun run =
        runProgram(QStringList{g.files.heea3d, "--moments", "n", "-o", output} + options, g.dir);
    // EXPECT rather than ASSERT lets the function return what it read; the size check below then
    // reports a short result.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    std::vector<double> n;
    for (const e2e::Row& row : e2e::readMoments(output))
        n.push_back(row.one(QStringLiteral("Data_Density")));
    EXPECT_EQ(n.size(), static_cast<size_t>(kSpins));
    return n;
}

} // namespace

// The density is a sum over energy and polar bins: two restrictions that split the bins between
// them add up to the whole, and each is a real part of it. Exact energy limits split the bin they
// cut by its width, so the split may fall inside a bin. Tolerance: two values of six significant
// digits.
TEST(CommandLineRuns, RestrictionsSplitTheDensity) {
    const std::vector<double> whole = densities({}, QStringLiteral("whole"));
    const std::vector<double> low =
        densities({"--energy", "0,137.3", "--energy-exact"}, QStringLiteral("low"));
    const std::vector<double> high =
        densities({"--energy", "137.3,1e7", "--energy-exact"}, QStringLiteral("high"));
    const std::vector<double> north = densities({"--polar", "0,5"}, QStringLiteral("north"));
    const std::vector<double> south = densities({"--polar", "5,12"}, QStringLiteral("south"));
    // Whole bins only: the bin holding 137.3 eV belongs to neither part.
    const std::vector<double> lowBins = densities({"--energy", "0,137.3"}, QStringLiteral("lowb"));
    ASSERT_EQ(whole.size(), static_cast<size_t>(kSpins));
    // The loop stops at the shortest vector, so a failed run reported above cannot make it read
    // past the end of another.
    for (size_t k = 0; k < whole.size() && k < low.size() && k < high.size() && k < north.size() &&
                       k < south.size() && k < lowBins.size();
         ++k) {
        SCOPED_TRACE(k);
        // Tolerance 2e-5 of the whole covers rounding in two six-digit values, e.g. a whole of
        // 1.23456 allows about 2.5e-5.
        EXPECT_NEAR(low[k] + high[k], whole[k], 2e-5 * whole[k]);
        EXPECT_NEAR(north[k] + south[k], whole[k], 2e-5 * whole[k]);
        for (double part : {low[k], high[k], north[k], south[k]}) {
            // Each part must hold between 1% and 99% of the whole, so a split that leaves one side
            // empty fails.
            EXPECT_GT(part, 0.01 * whole[k]);
            EXPECT_LT(part, 0.99 * whole[k]);
        }
        // Whole-bin mode drops the bin holding 137.3 eV instead of splitting it, so it must fall
        // strictly below the exact low part.
        EXPECT_LT(lowBins[k], low[k]);
    }
}

// Records written as fill in every moment are counted at the end of the run, with the reason.
TEST(CommandLineRuns, AllFillRecordsAreToldWithTheirReason) {
    synth::SynthConfig gap = e2e::baseConfig(6, {Product::Heea3d, Product::Potential});
    // The gap opens partway through the run, so some spins keep their potential samples and others
    // lose them; the checks below need both kinds.
    gap.potentialGaps = {synth::TimeRange{13.0, 100.0}};
    const e2e::Generated withGap = e2e::generate(QStringLiteral("cli_fill_potential"), gap);

    synth::SynthConfig flagged = e2e::baseConfig(6, {Product::Heea3d});
    synth::FlagRaise raise;
    raise.flag = synth::kFlagQuality;
    // Spins 2 and 4 get the quality flag raised to 3, and the settings file's quality filter is
    // expected to remove them.
    raise.spins = {2, 4};
    raise.value = 3;
    flagged.flags = {raise};
    const e2e::Generated withFlags = e2e::generate(QStringLiteral("cli_fill_flags"), flagged);
    const QString settings = withFlags.dir + QStringLiteral("/filter.xml");
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The settings file runs the flagged sensor file in the sensor frame with density only, so
        // the run needs no other input.
        file.write("<!DOCTYPE TORANmomentsCaaML>\n<toranmoments>\n <files toran1=\"" +
                   withFlags.files.heea3d.toUtf8() +
                   "\"/>\n <setup sensor=\"HEEA\" coord=\"Sensor\"/>\n <filters quality=\"1\"/>\n "
                   "<includes n=\"1\"/>\n</toranmoments>\n");
    }

    // Field and attitude files that end early: 3 spins' worth against 20 spins of data (the
    // attitude file's one record covers the first minute).
    const e2e::Generated longRun = e2e::generate(
        QStringLiteral("cli_fill_long"), e2e::baseConfig(20, {Product::Heea3d, Product::Aux}));
    const e2e::Generated shortSupport = e2e::generate(
        QStringLiteral("cli_fill_short"), e2e::baseConfig(3, {Product::Field, Product::Aux}));

    // Each case lists its expected record count and the reason text the end-of-run warning must
    // give.
    const struct {
        const char* what;
        const e2e::Generated* inputs;
        QStringList args;
        int records;
        const char* reason;
    } cases[] = {
        {"potential samples end",
         &withGap,
         {withGap.files.heea3d, withGap.files.potential},
         6,
         "no spacecraft-potential samples around the spin"},
        {"a status filter",
         &withFlags,
         {"-run", settings},
         6,
         "removed by the status-flag filters"},
        {"the attitude ends",
         &longRun,
         {longRun.files.heea3d, shortSupport.files.aux, "-c", "GSE"},
         20,
         "no spin-axis attitude for the spin"},
        {"the field ends",
         &longRun,
         {longRun.files.heea3d, longRun.files.aux, shortSupport.files.field, "-c", "BFA"},
         20,
         "no magnetic field for the spin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixed name is overwritten by each case using the same inputs, which is harmless
        // since each case reads its file right after the run.
        const QString output = c.inputs->dir + QStringLiteral("/fills.cef");
        const ProgramRun run = runProgram(c.args + QStringList{"-o", output}, c.inputs->dir);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const std::vector<e2e::Row> rows = e2e::readMoments(output);
        ASSERT_EQ(static_cast<int>(rows.size()), c.records);
        int fills = 0;
        for (const e2e::Row& row : rows)
            fills += isFillValue(row.one(QStringLiteral("Data_Density"))) ? 1 : 0;
        // At least one but not every record may be fill, so the warning cannot be produced by a
        // run that failed entirely.
        EXPECT_GT(fills, 0);
        EXPECT_LT(fills, c.records);
        EXPECT_EQ(run.out,
                  QStringLiteral("Done, written %1 records to the output file.\n").arg(c.records));
        // %1 appears twice, so the count of fill records is stated both in the ratio and again
        // before the reason.
        EXPECT_EQ(run.err, QStringLiteral("WARNING: %1 of %2 records are all fill: %1 %3\n")
                               .arg(fills)
                               .arg(c.records)
                               .arg(QLatin1String(c.reason)));
    }
}

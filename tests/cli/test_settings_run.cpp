/*
 * Runs settings files through the command-line entry with runCli and checks the RunRequest handed
 * to the driver, along with the exit code and both output streams. A document is written into a
 * scratch directory and passed with -run; it is read, merged with any command-line options, and
 * turned into a request, and runCli reports whether the driver was called and with which request.
 * Cases cover a complete file, partial files and their defaults, options that override the file,
 * and files refused before the driver runs because they are malformed, name an unknown setup text
 * or cannot be opened.
 */
#include "cli_harness.h"
#include "settings_documents.h"
#include "support/test_paths.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace toran::test;

namespace {

// Each call writes its document to a new numbered file; counter is static, so the numbers keep
// rising across all tests in the process and no file is reused. driverStatus is passed to runCli
// as the driver's result: the default 100 lets the run end with exit code 0, while
// FailuresAreReported passes -17 to see a rejection.
CliOutcome runSettings(const QByteArray& document, int driverStatus = 100) {
    static int counter = 0;
    const QString dir = scratchDir(QStringLiteral("cli-settings"));
    const QString path =
        writeTextFile(dir, QStringLiteral("settings%1.xml").arg(++counter), document);
    return runCli({QStringLiteral("-run"), path}, driverStatus);
}

} // namespace

TEST(SettingsRun, CompleteFileFillsTheRun) {
    const CliOutcome outcome = runSettings(settingsDocument(completeSettingsChildren()));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
    // This is an assertion, as the request below is only meaningful once the driver has been
    // called.
    ASSERT_TRUE(outcome.driverCalled);
    const RunRequest& r = outcome.request;
    EXPECT_EQ(r.fileToran1, QStringLiteral("/d/leea.cef"));
    EXPECT_EQ(r.fileToran2, QStringLiteral("/d/heea.cef"));
    EXPECT_EQ(r.filePotential, QStringLiteral("/d/efw.cef"));
    EXPECT_EQ(r.fileAuxGSE, QStringLiteral("/d/aux.cef"));
    EXPECT_EQ(r.fileMagField, QStringLiteral("/d/fgm.cef"));
    EXPECT_TRUE(r.useToran1 && r.useToran2 && r.usePotential && r.useAuxGSE && r.useMagField);
    // The file's setup texts "H1H2B" and "B-field aligned" are mapped to the constants kCombH1H2B
    // and kCoordBFA.
    EXPECT_EQ(r.sensorCombination, kCombH1H2B);
    EXPECT_EQ(r.coordinateSystem, kCoordBFA);
    EXPECT_DOUBLE_EQ(r.potentialOffset1, 1.5);
    EXPECT_DOUBLE_EQ(r.potentialOffset2, 2.0);
    EXPECT_EQ(r.potentialOffset2units, 0);
    EXPECT_TRUE(r.filterQuality);
    EXPECT_FALSE(r.filterWHI);
    EXPECT_TRUE(r.filterEFW);
    EXPECT_FALSE(r.filterStats);
    EXPECT_TRUE(r.filterDataStream);
    EXPECT_EQ(r.energyRestrictStatus, 1);
    EXPECT_EQ(r.energyRestrictScpType, 1);
    EXPECT_EQ(r.energyRestrictType, 1);
    EXPECT_DOUBLE_EQ(r.energyRestrictLow, 10.5);
    EXPECT_DOUBLE_EQ(r.energyRestrictHigh, 200.0);
    EXPECT_EQ(r.polarRestrictStatus, 1);
    EXPECT_DOUBLE_EQ(r.polarRestrictLow, 2.0);
    EXPECT_DOUBLE_EQ(r.polarRestrictHigh, 14.0);
    // Includes: 1 for n q vpara qpara hpara p tpara j jperp scp, 0 for the rest.
    const sWML& w = r.WML;
    EXPECT_TRUE(w.n && w.q && w.vpara && w.qpara && w.hpara && w.p && w.tpara && w.j && w.jperp &&
                w.scp);
    EXPECT_FALSE(w.v || w.h || w.vperp || w.qperp || w.hperp || w.t || w.tperp || w.jpara || w.b);
    // The _mag flags have no attribute in the file and all stay off.
    EXPECT_FALSE(w.v_mag || w.q_mag || w.h_mag || w.vpara_mag || w.vperp_mag || w.qpara_mag ||
                 w.qperp_mag || w.hpara_mag || w.hperp_mag || w.j_mag || w.jpara_mag ||
                 w.jperp_mag);
    // The output name joins out_dir and mom_filename with a slash: "/tmp/out" and "m.cef" give
    // "/tmp/out/m.cef".
    EXPECT_EQ(r.fileName, QStringLiteral("/tmp/out/m.cef"));
    EXPECT_FALSE(r.guiOnOff);
    EXPECT_FALSE(r.PML.on);
}

// Options on the command line override the settings file's values; the rest stays as read.
TEST(SettingsRun, CommandLineOptionsOverrideTheFile) {
    const QString dir = scratchDir(QStringLiteral("cli-settings-override"));
    const QString path = writeTextFile(dir, QStringLiteral("override.xml"),
                                       settingsDocument(completeSettingsChildren()));
    const CliOutcome outcome =
        runCli({"-run", path, "-o", "here.cef", "--from", "2001-02-01T12:10:00Z", "--moments",
                "n,t", "--energy", "5,50", "--polar", "0,4", "-c", "GSE", "-off1", "3"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
    ASSERT_TRUE(outcome.driverCalled);
    const RunRequest& r = outcome.request;
    EXPECT_EQ(r.fileName, QStringLiteral("here.cef"));
    // The --from time comes back with milliseconds added, and timeTo stays empty because no --to
    // is given.
    EXPECT_EQ(r.timeFrom, QStringLiteral("2001-02-01T12:10:00.000Z"));
    EXPECT_TRUE(r.timeTo.isEmpty());
    EXPECT_TRUE(r.WML.n && r.WML.t);
    // --moments replaces the whole selection: q, p, scp and vpara, all on in the file, are cleared
    // rather than merged with n and t.
    EXPECT_FALSE(r.WML.q || r.WML.p || r.WML.scp || r.WML.vpara);
    EXPECT_DOUBLE_EQ(r.energyRestrictLow, 5.0);
    EXPECT_DOUBLE_EQ(r.energyRestrictHigh, 50.0);
    EXPECT_EQ(r.energyRestrictType, 1); // the file's, as no option says otherwise
    EXPECT_DOUBLE_EQ(r.polarRestrictHigh, 4.0);
    EXPECT_EQ(r.coordinateSystem, kCoordGSE);
    EXPECT_DOUBLE_EQ(r.potentialOffset1, 3.0);
    // Only -off1 was given, so the second offset keeps the file's 2.
    EXPECT_DOUBLE_EQ(r.potentialOffset2, 2.0);
    EXPECT_EQ(r.sensorCombination, kCombH1H2B);
    EXPECT_EQ(r.fileToran1, QStringLiteral("/d/leea.cef"));
}

// -F over a settings file: the format changes, and with it the default name when the file names
// no output; a named output stays.
TEST(SettingsRun, FormatOptionOverridesTheFile) {
    const QString dir = scratchDir(QStringLiteral("cli-settings-format"));
    const QString unnamed = writeTextFile(dir, QStringLiteral("unnamed.xml"),
                                          settingsDocument(" <files toran1=\"/d/heea.cef\"/>\n"));
    const CliOutcome toCdf = runCli({"-run", unnamed, "-F", "cdf"});
    ASSERT_TRUE(toCdf.driverCalled) << toCdf.err.toStdString();
    EXPECT_EQ(toCdf.request.format, MomentsFormat::Cdf);
    // With no output named in the file, -F cdf changes the default name as well, from moments.cef
    // to moments.cdf.
    EXPECT_EQ(toCdf.request.fileName, QStringLiteral("moments.cdf"));
    const QString named = writeTextFile(
        dir, QStringLiteral("named.xml"),
        settingsDocument(" <files toran1=\"/d/heea.cef\"/>\n <output mom_filename=\"day.cdf\" "
                         "format=\"cdf\"/>\n"));
    const CliOutcome toCef = runCli({"-run", named, "--format", "cef"});
    ASSERT_TRUE(toCef.driverCalled) << toCef.err.toStdString();
    EXPECT_EQ(toCef.request.format, MomentsFormat::Cef);
    // A name given in the file stays as it is, even though --format cef now selects CEF and the
    // name ends in .cdf.
    EXPECT_EQ(toCef.request.fileName, QStringLiteral("day.cdf"));
}

TEST(SettingsRun, PartialFilesUseWhatTheyGive) {
    struct Case {
        const char* what;
        QByteArray children;
        // Each case holds only the children of the document, which settingsDocument wraps, and a
        // check run on the resulting request; every case must end with exit code 0 and reach the
        // driver.
        std::function<void(const RunRequest&)> check;
    } cases[] = {
        {"no offsets and no restricted integration: offsets 0, restriction off",
         " <files toran1=\"/d/heea.cef\"/>\n <setup sensor=\"HEEA\" coord=\"Sensor\"/>\n",
         [](const RunRequest& r) {
             // Absent offsets become 0.0, not the parser's absent marker.
             EXPECT_EQ(r.potentialOffset1, 0.0);
             EXPECT_EQ(r.potentialOffset2, 0.0);
             EXPECT_EQ(r.energyRestrictStatus, 0);
             EXPECT_EQ(r.energyRestrictType, 0);
             EXPECT_EQ(r.energyRestrictLow, 0.0);
             EXPECT_EQ(r.energyRestrictHigh, 0.0);
             EXPECT_EQ(r.polarRestrictStatus, 0);
             EXPECT_EQ(r.polarRestrictLow, 0.0);
             EXPECT_EQ(r.polarRestrictHigh, 0.0);
             EXPECT_EQ(r.sensorCombination, kCombHEEA);
             EXPECT_EQ(r.coordinateSystem, kCoordSensor);
         }},
        {"a restriction switched on without both limits stays off",
         " <files toran1=\"/d/heea.cef\"/>\n <res_int_en state=\"1\" type=\"1\" high=\"300\"/>\n"
         " <res_int_pl state=\"1\" low=\"3\"/>\n",
         [](const RunRequest& r) {
             // State 1 with no low limit reports the energy restriction as off with low 0, yet the
             // given high of 300 is still passed on; the polar restriction, lacking high, is off
             // too.
             EXPECT_EQ(r.energyRestrictStatus, 0);
             EXPECT_EQ(r.energyRestrictLow, 0.0);
             EXPECT_DOUBLE_EQ(r.energyRestrictHigh, 300.0);
             EXPECT_EQ(r.polarRestrictStatus, 0);
         }},
        {"limits without a state: restriction off, limits passed on",
         " <files toran1=\"/d/heea.cef\"/>\n <res_int_en low=\"5\" high=\"50\"/>\n",
         [](const RunRequest& r) {
             EXPECT_EQ(r.energyRestrictStatus, 0);
             EXPECT_DOUBLE_EQ(r.energyRestrictLow, 5.0);
             EXPECT_DOUBLE_EQ(r.energyRestrictHigh, 50.0);
         }},
        {"only one offset given",
         " <files toran1=\"/d/heea.cef\"/>\n <pot_corr offset2=\"3.25\" units=\"1\"/>\n",
         [](const RunRequest& r) {
             EXPECT_EQ(r.potentialOffset1, 0.0);
             EXPECT_DOUBLE_EQ(r.potentialOffset2, 3.25);
             EXPECT_EQ(r.potentialOffset2units, 1);
         }},
        {"offsets are read with a point whatever the locale",
         " <files toran1=\"/d/heea.cef\"/>\n <pot_corr offset1=\"1,75\" offset2=\"x\"/>\n",
         [](const RunRequest& r) {
             // "1,75" gives 1.0, not 1.75, so a comma is never taken as the decimal separator;
             // "x", which is no number, gives 0.
             EXPECT_DOUBLE_EQ(r.potentialOffset1, 1.0);
             EXPECT_DOUBLE_EQ(r.potentialOffset2, 0.0);
         }},
        {"empty output directory and file name: moments.cef",
         " <files toran1=\"/d/heea.cef\"/>\n <output out_dir=\"\" mom_filename=\"\"/>\n",
         [](const RunRequest& r) { EXPECT_EQ(r.fileName, QStringLiteral("moments.cef")); }},
        {"empty output directory and a file name: the file name alone",
         " <files toran1=\"/d/heea.cef\"/>\n <output out_dir=\"\" mom_filename=\"run7.cef\"/>\n",
         [](const RunRequest& r) { EXPECT_EQ(r.fileName, QStringLiteral("run7.cef")); }},
        {"no output element", " <files toran1=\"/d/heea.cef\"/>\n",
         [](const RunRequest& r) {
             EXPECT_EQ(r.fileName, QStringLiteral("moments.cef"));
             EXPECT_EQ(r.format, MomentsFormat::Cef);
         }},
        {"format cdf without a file name: moments.cdf",
         " <files toran1=\"/d/heea.cef\"/>\n <output out_dir=\"\" format=\"cdf\"/>\n",
         [](const RunRequest& r) {
             EXPECT_EQ(r.format, MomentsFormat::Cdf);
             EXPECT_EQ(r.fileName, QStringLiteral("moments.cdf"));
         }},
        {"format cdf with a file name keeps the name; another format text is CEF",
         " <files toran1=\"/d/heea.cef\"/>\n <output mom_filename=\"day.cdf\" format=\"CDF\"/>\n"
         " <output format=\"netcdf\"/>\n",
         [](const RunRequest& r) {
             // The later output element sets format to "netcdf", and any format text other than
             // cdf gives CEF; having no mom_filename of its own, it leaves day.cdf from the first
             // element.
             EXPECT_EQ(r.format, MomentsFormat::Cef);
             EXPECT_EQ(r.fileName, QStringLiteral("day.cdf"));
         }},
        {"no setup: the distribution file's combination, the sensor frame",
         " <files toran1=\"/d/heea.cef\"/>\n",
         [](const RunRequest& r) {
             // With no setup, the combination is -1, to be taken from the distribution file, and
             // the frame is the sensor frame.
             EXPECT_EQ(r.sensorCombination, -1);
             EXPECT_EQ(r.coordinateSystem, kCoordSensor);
         }},
        {"a setup with one text keeps the default of the other",
         " <files toran1=\"/d/heea.cef\"/>\n <setup coord=\"GSE\"/>\n",
         [](const RunRequest& r) {
             EXPECT_EQ(r.sensorCombination, -1);
             EXPECT_EQ(r.coordinateSystem, kCoordGSE);
         }},
        {"an input is used exactly when named, whatever the potential switch says",
         " <files toran1=\"\" toran2=\"/d/heea.cef\" potential=\"/d/efw.cef\"/>\n"
         " <pot_corr onoff=\"0\"/>\n",
         [](const RunRequest& r) {
             // Each use flag follows whether its file name is non-empty: the empty toran1 gives
             // false, and onoff="0" does not turn the named potential file off.
             EXPECT_FALSE(r.useToran1);
             EXPECT_TRUE(r.useToran2);
             EXPECT_TRUE(r.usePotential);
             EXPECT_FALSE(r.useAuxGSE);
             EXPECT_FALSE(r.useMagField);
         }},
        {"GSE without AUX file is left to the driver",
         " <files toran1=\"/d/heea.cef\"/>\n <setup sensor=\"HEEA\" coord=\"GSE\"/>\n",
         [](const RunRequest& r) {
             // The command line does not refuse GSE without an AUX file; the request reaches the
             // driver with useAuxGSE off.
             EXPECT_EQ(r.coordinateSystem, kCoordGSE);
             EXPECT_FALSE(r.useAuxGSE);
         }},
        {"no includes: nothing selected", " <files toran1=\"/d/heea.cef\"/>\n",
         [](const RunRequest& r) { EXPECT_FALSE(r.WML.n || r.WML.v || r.WML.t || r.WML.vpara); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliOutcome outcome = runSettings(settingsDocument(c.children));
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
        ASSERT_TRUE(outcome.driverCalled);
        c.check(outcome.request);
    }
}

TEST(SettingsRun, AFileThatDoesNotReadToItsEndIsRefused) {
    // Each would otherwise run with defaults for what the file did not give: the output name
    // among them, so an older ./moments.cef would be replaced.
    struct Case {
        const char* what;
        QByteArray document;
        int line;
        // ".+" accepts any wording, so for those cases only the position is fixed.
        const char* reason; // a regular expression for the parser's words
    } cases[] = {
        {"an element left open at the end",
         "<!DOCTYPE TORANmomentsCaaML>\n<toranmoments>\n <files toran1=\"/d/heea.cef\"/>\n"
         " <setup sensor=\"HEEA\" coord=\"GSM\"/>\n <output out_dir=\"/x\" mom_filename",
         5, ".+"},
        {"an element closed by another name",
         "<!DOCTYPE TORANmomentsCaaML>\n<toranmoments>\n <files toran1=\"/d/heea.cef\">\n"
         "</output>\n</toranmoments>\n",
         4, ".+"},
        {"entities that expand a thousandfold",
         "<!DOCTYPE toranmoments [\n <!ENTITY a \"aaaaaaaaaa\">\n"
         " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
         " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
         "<toranmoments>\n <files toran1=\"&c;\"/>\n</toranmoments>\n",
         5, "entity declarations are not allowed"},
        {"an entity from outside the file",
         "<!DOCTYPE toranmoments SYSTEM \"outside.dtd\">\n<toranmoments>\n"
         " <files toran1=\"/d/heea.cef\"/>\n <output out_dir=\"/x\">&outside;</output>\n"
         "</toranmoments>\n",
         4, "entity \"outside\" is not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliOutcome outcome = runSettings(c.document);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_FALSE(outcome.driverCalled);
        // The pattern must match the whole of standard error as one line ending in a newline: the
        // file's path, then line, column and the parser's reason.
        const QRegularExpression expected(
            QStringLiteral("^ERROR: the settings file .*settings\\d+\\.xml is not well formed: "
                           "line %1, column \\d+: %2\n$")
                .arg(c.line)
                .arg(QLatin1String(c.reason)));
        EXPECT_TRUE(expected.match(outcome.err).hasMatch()) << outcome.err.toStdString();
        // A refused file writes nothing to standard output.
        EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    }
}

// A setup text the program does not know would run every spin as fill: refused, naming the
// text and the accepted ones, unless -s or -c replaces it.
TEST(SettingsRun, UnknownSetupTextsAreRefused) {
    struct Case {
        const char* what;
        const char* setup;
        QStringList options;
        const char* err; // a regular expression; empty: the run goes on
    } cases[] = {
        {"unknown combination",
         "sensor=\"Both\" coord=\"GSE\"",
         {},
         "invalid sensor combination \"Both\": one of .*HEEA"},
        {"unknown frame",
         "sensor=\"HEEA\" coord=\"gse\"",
         {},
         "invalid coordinate system \"gse\": one of SENSOR"},
        {"unknown frame replaced by -c", "sensor=\"HEEA\" coord=\"gse\"", {"-c", "Sensor"}, ""},
        {"unknown combination replaced by -s",
         "sensor=\"Both\" coord=\"Sensor\"",
         {"-s", "HEEA"},
         ""},
    };
    const QString dir = scratchDir(QStringLiteral("cli-settings-setup"));
    int counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeTextFile(
            dir, QStringLiteral("setup%1.xml").arg(++counter),
            settingsDocument(QByteArray(" <files toran1=\"/d/heea.cef\"/>\n <setup ") + c.setup +
                             "/>\n"));
        const CliOutcome outcome = runCli(QStringList{QStringLiteral("-run"), path} + c.options);
        // An empty err marks a case where -s or -c replaces the unknown text, so the run must
        // reach the driver.
        if (*c.err == '\0') {
            EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
            EXPECT_TRUE(outcome.driverCalled);
            continue;
        }
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_FALSE(outcome.driverCalled);
        const QRegularExpression expected(
            QStringLiteral("^ERROR: the settings file .*setup\\d+\\.xml: ") + QLatin1String(c.err));
        EXPECT_TRUE(expected.match(outcome.err).hasMatch()) << outcome.err.toStdString();
    }
}

TEST(SettingsRun, FailuresAreReported) {
    const QString dir = scratchDir(QStringLiteral("cli-settings-fail"));
    // A directory named folder.xml passes the name check but cannot be read as a file, so it must
    // get the same report as a missing file.
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("folder.xml")));
    // The file is named, with the reason it cannot be read.
    for (const QString& path :
         QStringList{dir + QStringLiteral("/missing.xml"), dir + QStringLiteral("/folder.xml")}) {
        const CliOutcome outcome = runCli({QStringLiteral("-run"), path});
        EXPECT_EQ(outcome.exitCode, 1) << path.toStdString();
        const QRegularExpression unableToOpen(
            QStringLiteral("^ERROR: Unable to open file: %1: [^\n]+\n$")
                .arg(QRegularExpression::escape(path)));
        EXPECT_TRUE(unableToOpen.match(outcome.err).hasMatch()) << outcome.err.toStdString();
        EXPECT_FALSE(outcome.driverCalled);
    }

    // A settings file whose name lacks ".xml" is not taken as one.
    const QString plain = writeTextFile(dir, QStringLiteral("settings.txt"),
                                        settingsDocument(completeSettingsChildren()));
    // The name is checked before the file is read: the content here is a complete settings
    // document, yet the run is refused with the exact message below.
    const CliOutcome notSettings = runCli({QStringLiteral("-run"), plain});
    EXPECT_EQ(notSettings.exitCode, 1);
    EXPECT_EQ(notSettings.err,
              QStringLiteral("ERROR: invalid value \"%1\" for -run (a settings file named "
                             "*.xml)\n")
                  .arg(plain));

    // The driver's verdict on a settings run.
    const CliOutcome rejected =
        runSettings(settingsDocument(" <files toran1=\"/d/heea.cef\"/>\n"), -17);
    // A negative driver result turns into exit code 1 and this single line on standard error.
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_EQ(rejected.err, QStringLiteral("ERROR: Failed to open TORAN data file\n"));
}

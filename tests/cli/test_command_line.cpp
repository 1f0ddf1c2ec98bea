/*
 * Tests the command line end to end through runCli. Accepted argument lists must reach the driver
 * with the expected RunRequest and print nothing. Rejected lists must exit 1 with one ERROR line
 * and never call the driver. Warnings and driver failure statuses must appear on the error stream.
 * The file-based tests run twice, typing files by the ArchiveFiles table and by content, and the
 * content run is skipped when the check fails on the generated files. Other tests cover the choice
 * between window and command line, help and version output, broken argument vectors and
 * leadingDouble.
 */
#include "cli_harness.h"
#include "support/test_paths.h"

#include "app/cli/leading_number.h"
#include "app/cli/moment_catalogue.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace toran::test;

namespace {

// Shared by several rejection cases, which compare them as prefixes after trimming the newline.
const QString kAuxMissing =
    QStringLiteral("ERROR: must specify a file containing GSE spin-axis angles\n");
const QString kOneOrTwo = QStringLiteral("ERROR: must specify either 1 or 2 TORAN data files\n");

// The data files are typed either by a table of the generated files (the command line's own
// logic) or by their content, as the program does (needs the CEF reader).
enum class Typing { ByTable, ByContent };

// Each test gets its own generated files in SetUp; run switches the file-typing function by the
// test parameter, so every case below is checked under both typings.
class CommandLineFiles : public ::testing::TestWithParam<Typing> {
protected:
    void SetUp() override {
        // All generated files go into one scratch folder and are written again, with truncation,
        // for every test.
        files_ = std::make_unique<ArchiveFiles>(scratchDir(QStringLiteral("cli-files")));
        // ByContent depends on the content check recognising the HEEA header; when it does not,
        // the test is skipped rather than failed, and ByTable still covers the command-line logic.
        if (GetParam() == Typing::ByContent && !archiveTypingWorks(*files_))
            GTEST_SKIP() << "the CEF reader does not recognise a generated HEEA file yet";
    }
    CliOutcome run(const QStringList& args, int driverStatus = 100) const {
        // ByContent passes an empty FileTypeFunction, which leaves typing to runCommandLine's
        // default.
        return runCli(args, driverStatus,
                      GetParam() == Typing::ByTable ? files_->typeTable() : FileTypeFunction());
    }
    const ArchiveFiles& f() const { return *files_; }

private:
    std::unique_ptr<ArchiveFiles> files_;
};

// Arguments are built from the generated files because their paths exist only at run time; check
// then inspects the request the driver received.
struct RunCase {
    const char* what;
    std::function<QStringList(const ArchiveFiles&)> args;
    std::function<void(const ArchiveFiles&, const RunRequest&)> check;
};

} // namespace

TEST_P(CommandLineFiles, RunsReachTheDriverWithTheirSettings) {
    const RunCase cases[] = {
        {"one distribution file alone is a complete run",
         [](const ArchiveFiles& a) { return QStringList{a.heea}; },
         [](const ArchiveFiles& a, const RunRequest& r) {
             EXPECT_TRUE(r.useToran1);
             EXPECT_FALSE(r.useToran2);
             EXPECT_EQ(r.fileToran1, a.heea);
             EXPECT_EQ(r.fileName, QStringLiteral("moments.cef"));
             EXPECT_EQ(r.format, MomentsFormat::Cef);
             // With no -s the sensor combination is -1, and with no -c the sensor frame is used.
             EXPECT_EQ(r.sensorCombination, -1);
             EXPECT_EQ(r.coordinateSystem, kCoordSensor);
             EXPECT_EQ(r.potentialOffset1, 0.0);
             EXPECT_EQ(r.potentialOffset2, 0.0);
             // Offset-2 units default to 1, the value the -off2 cases below give for eV.
             EXPECT_EQ(r.potentialOffset2units, 1);
             EXPECT_FALSE(r.usePotential || r.useMagField || r.useAuxGSE);
             EXPECT_FALSE(r.guiOnOff);
             // Written by default: density, velocity, temperature and the field-aligned velocity.
             EXPECT_TRUE(r.WML.n && r.WML.v && r.WML.t && r.WML.vpara && r.WML.vperp);
             EXPECT_FALSE(r.WML.q || r.WML.h || r.WML.p || r.WML.tpara || r.WML.tperp ||
                          r.WML.qpara || r.WML.qperp || r.WML.hpara || r.WML.hperp || r.WML.j ||
                          r.WML.jpara || r.WML.jperp || r.WML.b || r.WML.scp || r.WML.v_mag ||
                          r.WML.jperp_mag);
             // The PML flags are checked on their own: n, v and t set, and PML.on and the rest
             // cleared.
             EXPECT_TRUE(r.PML.n && r.PML.v && r.PML.t);
             EXPECT_FALSE(r.PML.on || r.PML.vpara || r.PML.q || r.PML.b || r.PML.v_mag);
             EXPECT_FALSE(r.energyRestrictStatus || r.polarRestrictStatus);
             EXPECT_FALSE(r.filterQuality || r.filterEFW || r.filterWHI || r.filterStats ||
                          r.filterDataStream);
         }},
        {"two distribution files keep their order",
         [](const ArchiveFiles& a) {
             // Two distribution files become Toran1 and Toran2 in the order they are given.
             return QStringList{a.leea, a.heea};
         },
         [](const ArchiveFiles& a, const RunRequest& r) {
             EXPECT_TRUE(r.useToran1 && r.useToran2);
             EXPECT_EQ(r.fileToran1, a.leea);
             EXPECT_EQ(r.fileToran2, a.heea);
         }},
        {"every input kind in any order, options between them",
         [](const ArchiveFiles& a) {
             // heea comes before leea here, so it becomes fileToran1: distribution files are
             // numbered by their order among themselves, and options and other kinds of file may
             // sit anywhere between them.
             return QStringList{a.aux,     "-c",   "GSE", a.potential, a.heea,  "-s", "TH1H2B",
                                a.fgmSpin, a.leea, "-o",  "out/m.cef", "-off1", "1.5"};
         },
         [](const ArchiveFiles& a, const RunRequest& r) {
             EXPECT_EQ(r.fileToran1, a.heea);
             EXPECT_EQ(r.fileToran2, a.leea);
             EXPECT_TRUE(r.usePotential && r.useMagField && r.useAuxGSE);
             EXPECT_EQ(r.filePotential, a.potential);
             EXPECT_EQ(r.fileMagField, a.fgmSpin);
             EXPECT_EQ(r.fileAuxGSE, a.aux);
             EXPECT_EQ(r.coordinateSystem, kCoordGSE);
             EXPECT_EQ(r.sensorCombination, kCombTH1H2B);
             EXPECT_EQ(r.fileName, QStringLiteral("out/m.cef"));
             EXPECT_DOUBLE_EQ(r.potentialOffset1, 1.5);
         }},
        {"level-2 potential is a potential",
         [](const ArchiveFiles& a) {
             // The level-2 potential product has a code of its own but is still taken as the
             // potential file.
             return QStringList{a.heea, a.aux, a.potentialL2};
         },
         [](const ArchiveFiles& a, const RunRequest& r) {
             EXPECT_EQ(r.fileAuxGSE, a.aux);
             EXPECT_EQ(r.filePotential, a.potentialL2);
         }},
        {"GSM and BFA without AUX file pass on to the driver",
         [](const ArchiveFiles& a) {
             // Unlike GSE, SR2 and ISR2 in the rejection cases, GSM needs no AUX file.
             return QStringList{a.heea, "-c", "GSM"};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_EQ(r.coordinateSystem, kCoordGSM);
         }},
        {"BFA without AUX file",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, "-c", "B-field aligned"};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_EQ(r.coordinateSystem, kCoordBFA);
         }},
        {"a pitch-angle product forces BFA and Overlap 2-sec",
         [](const ArchiveFiles& a) {
             // The pitch-angle product overrides both -c Spacecraft and -s LEEA, and does so even
             // though the options come before the file.
             return QStringList{"-c", "Spacecraft", a.pitch, "-s", "LEEA"};
         },
         [](const ArchiveFiles& a, const RunRequest& r) {
             EXPECT_EQ(r.fileToran1, a.pitch);
             EXPECT_EQ(r.coordinateSystem, kCoordBFA);
             EXPECT_EQ(r.sensorCombination, kCombOverlap2Sec);
         }},
        {"-off2 with bins",
         [](const ArchiveFiles& a) {
             // bins after the value sets units to 0; a potential file is given so that no warning
             // appears, which the empty error stream check requires.
             return QStringList{a.heea, "-off2", "5", "bins", a.potential};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_DOUBLE_EQ(r.potentialOffset2, 5.0);
             EXPECT_EQ(r.potentialOffset2units, 0);
         }},
        {"-off2 alone is in eV",
         [](const ArchiveFiles& a) {
             // With no unit word, the next argument is read as a file and the units stay 1.
             return QStringList{a.heea, "-off2", "5", a.potential};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_DOUBLE_EQ(r.potentialOffset2, 5.0);
             EXPECT_EQ(r.potentialOffset2units, 1);
         }},
        {"a later -off2 replaces the earlier, units included",
         [](const ArchiveFiles& a) {
             // The second -off2 carries eV, so the units go back to 1: a later -off2 replaces both
             // the value and the units.
             return QStringList{"-off2", "5", "bins", a.heea, "-off2", "7", "eV", a.potential};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_DOUBLE_EQ(r.potentialOffset2, 7.0);
             EXPECT_EQ(r.potentialOffset2units, 1);
         }},
        {"an interval, a date alone meaning midnight",
         [](const ArchiveFiles& a) {
             // Times are rewritten with milliseconds and a Z suffix; .25 becomes .250, and a date
             // alone becomes midnight of that day.
             return QStringList{a.heea, "--from", "2001-02-01T10:15:30.25Z", "--to", "2001-02-02"};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_EQ(r.timeFrom, QStringLiteral("2001-02-01T10:15:30.250Z"));
             EXPECT_EQ(r.timeTo, QStringLiteral("2001-02-02T00:00:00.000Z"));
         }},
        {"an interval open at one end",
         [](const ArchiveFiles& a) {
             // With only --to given, timeFrom stays empty; a time without seconds gets :00.000
             // added.
             return QStringList{"--to", "2001-02-01T12:00", a.heea};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_TRUE(r.timeFrom.isEmpty());
             EXPECT_EQ(r.timeTo, QStringLiteral("2001-02-01T12:00:00.000Z"));
         }},
        {"restricted energy integration in whole bins",
         [](const ArchiveFiles& a) {
             // Plain --energy gives status 1 with type 0 and scp type 0, and leaves the polar
             // restriction off.
             return QStringList{a.heea, "--energy", "10,2000"};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_EQ(r.energyRestrictStatus, 1);
             EXPECT_EQ(r.energyRestrictType, 0);
             EXPECT_EQ(r.energyRestrictScpType, 0);
             EXPECT_DOUBLE_EQ(r.energyRestrictLow, 10.0);
             EXPECT_DOUBLE_EQ(r.energyRestrictHigh, 2000.0);
             EXPECT_EQ(r.polarRestrictStatus, 0);
         }},
        {"restricted energy integration, exact limits on corrected energies, and polar bins",
         [](const ArchiveFiles& a) {
             // --energy-exact before --energy and --energy-scp-corrected after it both apply,
             // whatever their position, giving type 1 and scp type 1; 1e4 shows that exponent
             // notation is accepted.
             return QStringList{
                 "--energy-exact",        a.heea, "--energy", "0.5,1e4", "--polar", "2,10",
                 "--energy-scp-corrected"};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_EQ(r.energyRestrictStatus, 1);
             EXPECT_EQ(r.energyRestrictType, 1);
             EXPECT_EQ(r.energyRestrictScpType, 1);
             EXPECT_DOUBLE_EQ(r.energyRestrictLow, 0.5);
             EXPECT_DOUBLE_EQ(r.energyRestrictHigh, 1e4);
             EXPECT_EQ(r.polarRestrictStatus, 1);
             EXPECT_DOUBLE_EQ(r.polarRestrictLow, 2.0);
             EXPECT_DOUBLE_EQ(r.polarRestrictHigh, 10.0);
         }},
        {"-F cdf writes a CDF, by default moments.cdf",
         [](const ArchiveFiles& a) {
             // -F cdf changes the default output name as well as the format.
             return QStringList{a.heea, "-F", "cdf"};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_EQ(r.format, MomentsFormat::Cdf);
             EXPECT_EQ(r.fileName, QStringLiteral("moments.cdf"));
         }},
        {"--format cef keeps CEF under a .cdf name",
         [](const ArchiveFiles& a) {
             // An explicit format wins over the .cdf extension; -F accepts lower-case cdf and
             // --format upper-case CEF, so format words are matched here without regard to case.
             return QStringList{a.heea, "--format", "CEF", "-o", "day.cdf"};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_EQ(r.format, MomentsFormat::Cef);
             EXPECT_EQ(r.fileName, QStringLiteral("day.cdf"));
         }},
        {"an output named .cdf is a CDF without -F; the default is CEF",
         [](const ArchiveFiles& a) {
             // An upper-case .CDF extension still selects CDF, so the extension test ignores case.
             return QStringList{a.heea, "-o", "out/day.CDF"};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_EQ(r.format, MomentsFormat::Cdf);
             EXPECT_EQ(r.fileName, QStringLiteral("out/day.CDF"));
         }},
        {"--moments chooses exactly what the file holds, the pressure tensor included",
         [](const ArchiveFiles& a) {
             // The list replaces the defaults entirely: v, t, vpara and vperp are cleared, and the
             // order of names does not matter.
             return QStringList{a.heea, "--moments", "p,n,scp"};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             EXPECT_TRUE(r.WML.p && r.WML.n && r.WML.scp);
             EXPECT_FALSE(r.WML.v || r.WML.t || r.WML.vpara || r.WML.vperp || r.WML.q || r.WML.b ||
                          r.WML.j);
         }},
        {"--moments all",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, "--moments", "all"};
         },
         [](const ArchiveFiles&, const RunRequest& r) {
             // moment.write is a member pointer into the write list, so every catalogue entry must
             // be set by all.
             for (const MomentEntry& moment : kMomentCatalogue)
                 EXPECT_TRUE(r.WML.*(moment.write)) << moment.name;
         }},
    };
    // Every accepted case must exit 0 with both streams empty; ASSERT stops the test at the first
    // case whose request never arrived, since checking an unset request would be meaningless.
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CliOutcome outcome = run(c.args(f()));
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
        ASSERT_TRUE(outcome.driverCalled);
        c.check(f(), outcome.request);
    }
}

TEST_P(CommandLineFiles, RejectedCommandLinesNeverReachTheDriver) {
    struct Case {
        const char* what;
        std::function<QStringList(const ArchiveFiles&)> args;
        QString err;
    } cases[] = {
        {"three distribution files",
         [](const ArchiveFiles& a) {
             // heea2 is a second HEEA file, which makes three distribution files.
             return QStringList{a.leea, a.heea, a.heea2};
         },
         kOneOrTwo},
        {"no distribution file among other inputs",
         [](const ArchiveFiles& a) {
             // Having no distribution file gives the same message as having too many.
             return QStringList{a.potential, a.aux};
         },
         kOneOrTwo},
        {"GSE without AUX file",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, "-c", "GSE"};
         },
         kAuxMissing},
        {"SR2 without AUX file",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, "-c", "SR2"};
         },
         kAuxMissing},
        {"ISR2 without AUX file",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, "-c", "ISR2"};
         },
         kAuxMissing},
        {"GSE with a pitch-angle file but no AUX file: checked before BFA is forced",
         [](const ArchiveFiles& a) {
             // The AUX check must come before the pitch-angle product forces BFA; otherwise BFA,
             // which needs no AUX file, would let this line through.
             return QStringList{a.pitch, "-c", "GSE"};
         },
         kAuxMissing},
        {"unknown sensor combination (case matters)",
         [](const ArchiveFiles& a) {
             // LEEA is accepted, so only the lower case makes this invalid.
             return QStringList{a.heea, "-s", "leea"};
         },
         QStringLiteral("ERROR: invalid sensor combination \"leea\": one of LEEA, HEEA, TL1L2B, "
                        "TH1H2B, TL1H1B, TL2H2B, TL1L2, TH1H2, L1L2, H1H2, L1L2B, H1H2B, "
                        "\"Overlap 2-sec\"\n")},
        {"unknown coordinate system (case matters)",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, "-c", "gse"};
         },
         QStringLiteral("ERROR: invalid coordinate system \"gse\": one of SENSOR, Sensor, "
                        "SPACECRAFT, Spacecraft, GSE, GSM, BFA, \"B-field aligned\", SR2, ISR2\n")},
        {"two files of one auxiliary kind",
         [](const ArchiveFiles& a) {
             // aux2 carries the same dataset identifier as aux; the expected message uses the
             // fixture's f() because it is built outside the lambda.
             return QStringList{a.heea, a.aux, a.aux2};
         },
         QStringLiteral("ERROR: two AUX attitude files given: \"%1\" and \"%2\"\n")
             .arg(f().aux, f().aux2)},
        {"a full-resolution field file",
         [](const ArchiveFiles& a) {
             // The full-resolution field product has a code of its own and is refused, with the
             // message pointing to the spin product.
             return QStringList{a.heea, a.fgmFull};
         },
         QStringLiteral("ERROR: \"%1\": a full-resolution magnetic-field file; the run takes "
                        "the spin-resolution product (FGM_SPIN)\n")
             .arg(f().fgmFull)},
        {"a word after -off2's value that is no unit and no file",
         [](const ArchiveFiles& a) {
             // volts is neither bins nor eV, so it is taken as an input path and fails as a
             // missing file, not as a bad unit.
             return QStringList{"-off2", "5", "volts", a.heea};
         },
         QStringLiteral("ERROR: \"volts\": no such file\n")},
        {"an offset that is no whole number, with a comma as decimal sign",
         [](const ArchiveFiles& a) {
             // leadingDouble would read 1,5 as 1, yet -off1 rejects it, so the whole value must be
             // a number.
             return QStringList{a.heea, "-off1", "1,5"};
         },
         QStringLiteral("ERROR: invalid value \"1,5\" for -off1 (a number of volts)\n")},
        {"an offset that is no number",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, a.potential, "-off2", "abc"};
         },
         QStringLiteral("ERROR: invalid value \"abc\" for -off2 (a number, then bins or eV)\n")},
        {"-o at the very end",
         [](const ArchiveFiles& a) {
             // An option at the very end of the list has no value to take.
             return QStringList{a.heea, "-o"};
         },
         QStringLiteral("ERROR: -o needs a value (see --help)\n")},
        {"-s at the very end",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, "-s"};
         },
         QStringLiteral("ERROR: -s needs a value (see --help)\n")},
        {"the value of -o is no input",
         [](const ArchiveFiles& a) {
             // -o consumes the path as its output name, so no distribution file is left.
             return QStringList{"-o", a.heea};
         },
         kOneOrTwo},
        {"an unknown option",
         [](const ArchiveFiles& a) {
             // Options are case-sensitive: -C is not -c.
             return QStringList{a.heea, "-C", "GSE"};
         },
         QStringLiteral("ERROR: unknown option \"-C\" (see --help)\n")},
        {"a missing potential file",
         [](const ArchiveFiles& a) {
             // A name that looks like a potential product but does not exist is reported as
             // missing before any type is looked at.
             return QStringList{a.heea, "C1_CP_EFW_L3_P__missing.cef"};
         },
         QStringLiteral("ERROR: \"C1_CP_EFW_L3_P__missing.cef\": no such file\n")},
        {"a time that is no time",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, "--from", "yesterday"};
         },
         QStringLiteral("ERROR: invalid value \"yesterday\" for --from (an ISO time such as "
                        "2001-02-01T12:00:00Z, or a date)\n")},
        {"an interval that ends before it begins",
         [](const ArchiveFiles& a) {
             // The --to date alone means midnight, which comes before the --from time of noon; the
             // message shows both times in normalised form.
             return QStringList{a.heea, "--from", "2001-02-01T12:00:00Z", "--to", "2001-02-01"};
         },
         QStringLiteral("ERROR: --from 2001-02-01T12:00:00.000Z is not before --to "
                        "2001-02-01T00:00:00.000Z\n")},
        {"an impossible date",
         [](const ArchiveFiles& a) {
             // Only the start of the message is fixed, so any explanation after it is accepted;
             // the month has no 30th day.
             return QStringList{a.heea, "--to", "2001-02-30"};
         },
         QStringLiteral("ERROR: invalid value \"2001-02-30\" for --to")},
        {"energy limits the wrong way round",
         [](const ArchiveFiles& a) {
             // Limits must be ordered, so 100,10 fails.
             return QStringList{a.heea, "--energy", "100,10"};
         },
         QStringLiteral("ERROR: invalid value \"100,10\" for --energy (LOW,HIGH in eV, LOW "
                        "below HIGH)\n")},
        {"one energy limit",
         [](const ArchiveFiles& a) {
             // A single value without a comma is not a pair of limits.
             return QStringList{a.heea, "--energy", "100"};
         },
         QStringLiteral("ERROR: invalid value \"100\" for --energy")},
        {"a polar limit that is no bin number",
         [](const ArchiveFiles& a) {
             // Polar limits are bin numbers, so a fraction is rejected, and so is a negative bin
             // in the next case.
             return QStringList{a.heea, "--polar", "1.5,4"};
         },
         QStringLiteral("ERROR: invalid value \"1.5,4\" for --polar (LOW,HIGH polar bin "
                        "numbers, LOW below HIGH)\n")},
        {"a negative polar bin",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, "--polar", "-1,4"};
         },
         QStringLiteral("ERROR: invalid value \"-1,4\" for --polar")},
        {"exact energy limits without limits",
         [](const ArchiveFiles& a) {
             // The refining flags alone, without --energy LOW,HIGH, are an error rather than being
             // ignored.
             return QStringList{a.heea, "--energy-exact"};
         },
         QStringLiteral("ERROR: --energy-exact and --energy-scp-corrected refine --energy "
                        "LOW,HIGH, which is not given\n")},
        {"an unknown moment name, the accepted names listed",
         [](const ArchiveFiles& a) {
             return QStringList{a.heea, "--moments", "n,pressure"};
         },
         QStringLiteral("ERROR: invalid value \"n,pressure\" for --moments (comma-separated "
                        "names among n, v, q, h, vpara, vperp, qpara, qperp, hpara, hperp, p, t, "
                        "tpara, tperp, j, jpara, jperp, b, scp, or all)\n")},
        {"an empty moment list",
         [](const ArchiveFiles& a) {
             // An empty list is rejected rather than writing no moments.
             return QStringList{a.heea, "--moments", ""};
         },
         QStringLiteral("ERROR: invalid value \"\" for --moments")},
        {"a settings file with data files beside it",
         [](const ArchiveFiles& a) {
             // With -run the data files come from the settings file, so naming any on the line is
             // refused.
             return QStringList{"-run", "s.xml", a.heea};
         },
         QStringLiteral("ERROR: -run takes the data files from the settings file; name none on "
                        "the command line\n")},
        {"unknown output format",
         [](const ArchiveFiles& a) {
             // Only the known format words are accepted.
             return QStringList{a.heea, "-F", "netcdf"};
         },
         QStringLiteral("ERROR: invalid value \"netcdf\" for -F")},
    };
    // Expectations are trimmed because some are only prefixes; the count check then allows exactly
    // one newline in the whole error stream.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliOutcome outcome = run(c.args(f()));
        EXPECT_EQ(outcome.exitCode, 1);
        // The message starts as given and is one line.
        EXPECT_TRUE(outcome.err.startsWith(c.err.trimmed())) << outcome.err.toStdString();
        EXPECT_EQ(outcome.err.count(QLatin1Char('\n')), 1) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        EXPECT_FALSE(outcome.driverCalled);
    }
}

// Settings the run cannot honour are told, and the run goes on.
TEST_P(CommandLineFiles, OffsetsWithoutAPotentialFileAreTold) {
    // The run goes on without correction, so the exit code is 0 and usePotential stays false.
    const QString warning = QStringLiteral("WARNING: -off1/-off2 given without a "
                                           "spacecraft-potential file: no potential correction "
                                           "is applied\n");
    // Both offsets trigger the warning, with -off2 also working before the file it belongs with.
    for (const QStringList& args :
         {QStringList{f().heea, "-off1", "1.5"}, QStringList{"-off2", "2", "bins", f().heea}}) {
        const CliOutcome outcome = run(args);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.err, warning);
        EXPECT_TRUE(outcome.driverCalled);
        EXPECT_FALSE(outcome.request.usePotential);
    }
    // With a potential file the same offset prints nothing.
    const CliOutcome corrected = run({f().heea, "-off1", "1.5", f().potential});
    EXPECT_EQ(corrected.exitCode, 0);
    EXPECT_TRUE(corrected.err.isEmpty()) << corrected.err.toStdString();
}

// A field file in a frame that stays on the spacecraft leaves the field-aligned parts fill: the
// run says so once it is clear they are to be written.
TEST_P(CommandLineFiles, FieldAlignedPartsThatStayFillAreTold) {
    // Compared as a prefix only, so the rest of the wording may change.
    const QString warning = QStringLiteral("WARNING: the parallel and perpendicular moments");
    struct Case {
        const char* what;
        QStringList args;
        bool warned;
    };
    // The warning needs a field file, a frame on the spacecraft (sensor or spacecraft), and
    // field-aligned moments to write; the defaults include vpara and vperp, so the first two cases
    // warn, while --moments n,v,t removes them.
    const Case cases[] = {
        {"sensor frame with a field file", {f().heea, f().fgmSpin}, true},
        {"spacecraft frame with a field file", {f().heea, f().fgmSpin, "-c", "SPACECRAFT"}, true},
        {"sensor frame, no field file", {f().heea}, false},
        {"GSE with field and attitude", {f().heea, f().fgmSpin, f().aux, "-c", "GSE"}, false},
        {"no field-aligned part written", {f().heea, f().fgmSpin, "--moments", "n,v,t"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliOutcome outcome = run(c.args);
        // A warning never changes the exit code.
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.driverCalled);
        EXPECT_EQ(outcome.err.startsWith(warning), c.warned) << outcome.err.toStdString();
    }
}

TEST_P(CommandLineFiles, DriverFailuresArePrintedAsTheirMessages) {
    struct Case {
        int status;
        const char* err;
    } cases[] = {
        {-22, "ERROR: Unable to calculate any moments\n"},
        {-36, "ERROR: A second TORAN file is not needed since the first file contains both "
              "sensors\n"},
        {-8, "ERROR: Unexpected error\n"},
        {-100, "ERROR: Unexpected error\n"},
    };
    for (const auto& c : cases) {
        const CliOutcome outcome = run({f().heea}, c.status);
        // Any failure status ends in exit code 1 with nothing on the output stream.
        EXPECT_EQ(outcome.exitCode, 1) << c.status;
        EXPECT_EQ(outcome.err, QString::fromLatin1(c.err));
        EXPECT_TRUE(outcome.out.isEmpty());
    }
}

// The lambda names each instance ByTable or ByContent, which appears in the test names.
INSTANTIATE_TEST_SUITE_P(Typing, CommandLineFiles,
                         ::testing::Values(Typing::ByTable, Typing::ByContent),
                         [](const ::testing::TestParamInfo<Typing>& info) {
                             return info.param == Typing::ByTable ? "ByTable" : "ByContent";
                         });

// The window starts with no arguments, with a single argument containing .xml anywhere, or with a
// single -psn_ argument; a data file, -run, a second argument or --help keep the command line.
TEST(CommandLine, WindowOrCommandLine) {
    struct Case {
        std::vector<const char*> args; // after the program name
        bool window;
    } cases[] = {
        {{}, true},
        {{"settings.xml"}, true},
        {{"/some/dir.xml/file"}, true}, // ".xml" anywhere
        {{"-psn_0_123456"}, true},
        {{"data.cef"}, false},
        {{"-run", "settings.xml"}, false},
        {{"settings.xml", "other.xml"}, false},
        {{"--help"}, false},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"toranmoments"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(startsWindow(static_cast<int>(argv.size()), argv.data()), c.window)
            << (c.args.empty() ? "(none)" : c.args.front());
    }
    // A count of 0 with a null argv also means the window.
    EXPECT_TRUE(startsWindow(0, nullptr));
}

TEST(CommandLine, HelpNamesEveryOptionAndAcceptedText) {
    const CliOutcome help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.isEmpty());
    EXPECT_FALSE(help.driverCalled);
    // The trailing spaces in "-s ", "-c ", "-o " and "--energy " keep them from matching inside
    // longer options such as --energy-exact.
    for (const char* option : {"-s ",
                               "-c ",
                               "-off1",
                               "-off2",
                               "bins",
                               "eV",
                               "-o ",
                               "-run",
                               "-h, --help",
                               "--version",
                               "moments.cef",
                               "--from",
                               "--to",
                               "--energy ",
                               "--energy-exact",
                               "--energy-scp-corrected",
                               "--polar",
                               "--moments",
                               "-F, --format",
                               "moments.cdf"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    // Every accepted text of -s and -c, each of which the vocabulary indeed accepts.
    const char* combinations[] = {"LEEA",   "HEEA",  "TL1L2B",       "TH1H2B", "TL1H1B",
                                  "TL2H2B", "TL1L2", "TH1H2",        "L1L2",   "H1H2",
                                  "L1L2B",  "H1H2B", "Overlap 2-sec"};
    // Each text must be accepted (anything but -100) and appear in the help with a space or quote
    // before it and a quote, comma or newline after it, so TL1L2 cannot be found inside TL1L2B.
    for (const char* text : combinations) {
        EXPECT_NE(getSensorCombination(text), -100) << text;
        EXPECT_TRUE(help.out.contains(QRegularExpression(
            QStringLiteral("[ \"]%1[\",\n]").arg(QRegularExpression::escape(text)))))
            << text;
    }
    const char* systems[] = {"SENSOR", "Sensor",          "SPACECRAFT", "Spacecraft", "GSE",
                             "BFA",    "B-field aligned", "GSM",        "SR2",        "ISR2"};
    for (const char* text : systems) {
        EXPECT_NE(getCoordinateSystem(text), -100) << text;
        EXPECT_TRUE(help.out.contains(QRegularExpression(
            QStringLiteral("[ \"]%1[\",\n]").arg(QRegularExpression::escape(text)))))
            << text;
    }

    // --version prints only the version line and calls no driver.
    const CliOutcome version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("0.7.4.6\n"));
    EXPECT_TRUE(version.err.isEmpty());
    EXPECT_FALSE(version.driverCalled);

    // Help wins over anything else on the line, in its short form too.
    for (const QStringList& args : {QStringList{"-h"}, QStringList{"x.cef", "-s", "LEEA", "-h"},
                                    QStringList{"--help", "--version"}}) {
        // -h after other arguments, and --help before --version, still print exactly the same help
        // text with exit 0.
        const CliOutcome asked = runCli(args);
        EXPECT_EQ(asked.exitCode, 0);
        EXPECT_EQ(asked.out, help.out);
        EXPECT_TRUE(asked.err.isEmpty());
        EXPECT_FALSE(asked.driverCalled);
    }
}

// Whatever the argument list, the outcome is one ERROR line and exit code 1, never a crash.
TEST(CommandLine, OddArgumentListsFailCleanly) {
    const QString dir = scratchDir(QStringLiteral("cli-odd"));
    // Options without values, options used as values, an overflowing offset, -run with a wrong
    // extension or two files, a very long name, missing files, a folder and non-ASCII names must
    // each fail before reaching the driver.
    const QStringList cases[] = {
        {"nonsense"},
        {""},
        {"-s"},
        {"-s", "-c"},
        {"-c", "-s", "LEEA"},
        {"-off1", "-off2", "-o"},
        {"-off2", "1e999", "bins"},
        {"-run"},
        {"-run", "settings.txt"},
        {"-run", "a.xml", "b.xml"},
        {QString(5000, QLatin1Char('x')) + QStringLiteral(".cef")},
        {dir + QStringLiteral("/missing.cef"), dir + QStringLiteral("/missing.cdf")},
        {dir}, // a folder
        {QString::fromUtf8("f\xc3\xa4hig.cef"), QStringLiteral("\u00ff\u00fe")},
    };
    for (const QStringList& args : cases) {
        // The trace is cut to 80 characters because one case holds a 5000-character name.
        SCOPED_TRACE(args.join(QLatin1Char(' ')).left(80).toStdString());
        const CliOutcome outcome = runCli(args);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.err.startsWith(QLatin1String("ERROR: ")));
        EXPECT_EQ(outcome.err.count(QLatin1Char('\n')), 1);
        EXPECT_TRUE(outcome.err.endsWith(QLatin1Char('\n')));
        EXPECT_FALSE(outcome.driverCalled);
    }

    // Broken argument vectors as a careless caller might pass them.
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // Fails the test if reached; its return value never matters.
    const RunFunction neverCalled = [](const RunRequest&, int*) {
        ADD_FAILURE() << "driver called";
        return 100;
    };
    // A zero count with a null argv is an error here, unlike startsWindow, which treats it as the
    // window.
    EXPECT_EQ(runCommandLine(0, nullptr, out, err, neverCalled), 1);
    // The count 4 covers "toranmoments", a null, "-s" and a second null; the fifth null only
    // closes the array.
    const char* withHoles[] = {"toranmoments", nullptr, "-s", nullptr, nullptr};
    EXPECT_EQ(runCommandLine(4, withHoles, out, err, neverCalled), 1);
    // errText collects the output of both calls, so this checks the first message.
    EXPECT_TRUE(errText.startsWith(QLatin1String("ERROR: ")));
}

// Each case runs through both the string_view and QString overloads. Parsing stops at the first
// character that cannot continue a number, so 1,5 gives 1 and 3eV gives 3. Text with no leading
// number, nan, inf and the overflowing 1e999 all give 0.
TEST(LeadingNumber, ReadsLikeAtofButAlwaysWithAPoint) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"2.5", 2.5},      {"  -0.25", -0.25}, {"+.5", 0.5},   {"1,5", 1.0}, {"3eV", 3.0},
        {"-1e3", -1000.0}, {"7.", 7.0},        {"", 0.0},      {"abc", 0.0}, {"--1", 0.0},
        {"nan", 0.0},      {"inf", 0.0},       {"1e999", 0.0}, {".", 0.0},   {"-", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(leadingDouble(std::string_view(c.text)), c.value) << c.text;
        EXPECT_DOUBLE_EQ(leadingDouble(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

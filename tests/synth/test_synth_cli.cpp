// The command line: a table of bad arguments, each refused with a reason and exit code 1.

#include "support/test_paths.h"
#include "tools/synth/synth_cli.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace synth;

// Each row must make the parser return Error, and the message need only contain the row's
// fragment, so the wording around it may change.
TEST(SynthCommandLine, BadArgumentsAreRefusedWithAReason) {
    struct Row {
        QStringList args;
        const char* inMessage;
    } rows[] = {
        {{"--spacecraft", "5"}, "spacecraft"},
        {{"--spacecraft", "x"}, "spacecraft"},
        {{"--spins", "0"}, "--spins"},
        {{"--spins"}, "needs a value"},
        {{"--start", "2001-02-30T00:00:00Z"}, "start time"},
        {{"--start", "yesterday"}, "start time"},
        {{"--products", "3DXPH,MOMENTS"}, "MOMENTS"},
        {{"--format", "hdf5"}, "format"},
        {{"--density", "-1"}, "density"},
        {{"--velocity", "1,2"}, "--velocity"},
        {{"--field", "5,0,0"}, "GSE x"},
        {{"--heea-grid", "az=32,colour=3"}, "--heea-grid"},
        {{"--leea-grid", "mode=4"}, "sweep mode"},
        {{"--flag", "heea:sparkle@3"}, "--flag"},
        {{"--fill-sector", "leea:x"}, "--fill-sector"},
        {{"--potential-gap", "10-5"}, "gap"},
        {{"--digits", "12"}, "digits"},
        {{"--noise", "1.5"}, "noise"},
        {{"--bogus", "1"}, "unknown option"},
        {{"--bogus"}, "unknown option"},
        {{"--tpara"}, "needs a value"},
        {{"--tperp"}, "needs a value"},
        {{"--offset-leea"}, "needs a value"},
        {{"stray"}, "unexpected argument"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args.join(QLatin1Char(' ')).toStdString());
        // A fresh configuration per row keeps one row's partial parse from leaking into the next.
        SynthConfig c;
        QString dir, error;
        EXPECT_EQ(parseSynthArguments(r.args, &c, &dir, &error), CliAction::Error);
        EXPECT_TRUE(error.contains(QLatin1String(r.inMessage))) << error.toStdString();
    }
}

// Drives the real entry point with argv-style arrays; the arguments are writable char arrays
// because synthMain takes char**.
TEST(SynthCommandLine, ExitCodesOfTheProgram) {
    const QString dir = toran::test::scratchDir(QStringLiteral("synth_cli"));
    const QByteArray out = dir.toLocal8Bit();
    char prog[] = "toranmoments-synth";
    char bad[] = "--spins", badValue[] = "-3";
    char* badArgs[] = {prog, bad, badValue};
    // A negative spin count must end with exit code 1 and leave the scratch folder empty.
    EXPECT_EQ(synthMain(3, badArgs), 1);
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());

    char o[] = "--out", spins[] = "--spins", two[] = "2", products[] = "--products",
         list[] = "EFW,FGM";
    // The output path points into the QByteArray out, which stays alive for the whole test;
    // const_cast is needed only because argv slots are char*.
    char* goodArgs[] = {prog, o, const_cast<char*>(out.constData()), spins, two, products, list};
    EXPECT_EQ(synthMain(7, goodArgs), 0);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 3); // two products and the truth
}

// Parses one full command line and checks that each option lands in its configuration field.
TEST(SynthCommandLine, OptionsReachTheConfiguration) {
    SynthConfig c;
    QString dir, error;
    const QStringList args = {"--spacecraft",  "3",           "--start",     "2004-12-31T23:59:00Z",
                              "--beam",        "0.2,4000,50", "--flag",      "leea:efw@4-6=2",
                              "--fill-sector", "heea:5@10-",  "--heea-grid", "az=16,bins=20",
                              "--out",         "/tmp/x"};
    ASSERT_EQ(parseSynthArguments(args, &c, &dir, &error), CliAction::Write) << error.toStdString();
    EXPECT_EQ(c.spacecraft, 3);
    // 2004-12-31T23:59:00Z is 12784 days after the epoch less 60 s: 12784 × 86400000 − 60000 =
    // 1104537540000 ms.
    EXPECT_EQ(c.startMillis, 1104537540000LL);
    // --beam 0.2,4000,50 gives density 0.2 and drift 4000 in component 0; the third value is not
    // checked here.
    EXPECT_EQ(c.plasma.beam.density, 0.2);
    EXPECT_EQ(c.plasma.beam.velocity[0], 4000.0);
    ASSERT_EQ(c.flags.size(), 1u);
    EXPECT_EQ(c.flags[0].sensor, kSensorLeea);
    EXPECT_EQ(c.flags[0].flag, kFlagInterferenceEfw);
    EXPECT_EQ(c.flags[0].value, 2);
    // The range 4-6 in leea:efw@4-6=2 includes its upper end 6 and stops there.
    EXPECT_TRUE(c.flags[0].spins.contains(6));
    EXPECT_FALSE(c.flags[0].spins.contains(7));
    ASSERT_EQ(c.sectorFills.size(), 1u);
    // heea:5@10- has no upper end, so even spin 100000 falls inside.
    EXPECT_TRUE(c.sectorFills[0].spins.contains(100000));
    EXPECT_EQ(c.heea.azimuths, 16);
    EXPECT_EQ(c.heea.bins, 20);
    EXPECT_EQ(dir, QStringLiteral("/tmp/x"));
}

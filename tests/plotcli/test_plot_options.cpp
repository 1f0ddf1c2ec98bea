// The plot options are taken out of the command line before its arguments are classified: their
// values are never data files, and the rest reads as it would without them.
#include "plot_cli_harness.h"

#include "app/cli/plot_options.h"

#include <gtest/gtest.h>

#include <QSize>
#include <vector>

using namespace plotcli;

namespace {

// The exact error line for a wrong number of data files; tests compare against it with the newline
// trimmed.
const QString kOneOrTwo = QStringLiteral("ERROR: must specify either 1 or 2 TORAN data files\n");

// Splits on single spaces and drops empty pieces, so no argument in these tests can hold a space.
QStringList words(const char* line) {
    return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Each case lists the data files the run should see and which images are asked for; an empty
// string means "none".
TEST(PlotOptionValues, AreNeverTakenAsDataFiles) {
    struct Case {
        const char* args;
        const char* toran1;
        const char* toran2;
        bool potential;
        int coordinateSystem; // a pitch-angle product taken as input would force BFA
        const char* momentsPng;
        const char* spectrogramPng;
    };
    // In the fourth case leea.png is the value of --plot, so heea.cef is the only data file and
    // becomes fileToran1 even though it comes last.
    const Case cases[] = {
        {"leea.cef --plot heea.png", "leea.cef", "", false, kCoordSensor, "heea.png", ""},
        {"leea.cef heea.cef --spectrogram pitch.svg", "leea.cef", "heea.cef", false, kCoordSensor,
         "", "pitch.svg"},
        {"heea.cef --plot efw.pdf --spectrogram leea.png", "heea.cef", "", false, kCoordSensor,
         "efw.pdf", "leea.png"},
        {"--plot-size 640x480 --plot leea.png heea.cef", "heea.cef", "", false, kCoordSensor,
         "leea.png", ""},
        {"leea.cef --plot m.png --plot-moments b heea.cef", "leea.cef", "heea.cef", false,
         kCoordSensor, "m.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RecordingPlotter plotter;
        const Outcome o = runCli(words(c.args), &plotter);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        ASSERT_TRUE(o.request.has_value());
        EXPECT_EQ(o.request->fileToran1, QLatin1String(c.toran1));
        // useToran2 must be true exactly when a second data file is expected.
        EXPECT_EQ(o.request->useToran2, *c.toran2 != '\0');
        EXPECT_EQ(o.request->fileToran2, QLatin1String(c.toran2));
        EXPECT_EQ(o.request->usePotential, c.potential);
        EXPECT_EQ(o.request->coordinateSystem, c.coordinateSystem);
        // The plotter is asked only for the images named, and with the name given after the
        // option.
        EXPECT_EQ(plotter.moments.has_value(), *c.momentsPng != '\0');
        if (plotter.moments) {
            EXPECT_EQ(plotter.moments->pngPath, QLatin1String(c.momentsPng));
        }
        EXPECT_EQ(plotter.spectrogram.has_value(), *c.spectrogramPng != '\0');
        if (plotter.spectrogram) {
            EXPECT_EQ(plotter.spectrogram->pngPath, QLatin1String(c.spectrogramPng));
        }
    }
}

// Every case must stop before the driver runs: exit code 1, nothing on standard output, no request
// and no drawing.
TEST(PlotOptionErrors, EndTheRunBeforeTheDriverWithOneLine) {
    struct Case {
        const char* args;
        QString err; // the whole standard error
    };
    // The third case shows that an option word is never taken as another option's value:
    // "--spectrogram" after "--plot" leaves --plot with no value.
    const Case cases[] = {
        {"leea.cef --plot", QStringLiteral("ERROR: option --plot needs a value\n")},
        {"leea.cef --spectrogram", QStringLiteral("ERROR: option --spectrogram needs a value\n")},
        {"leea.cef --plot --spectrogram s.png",
         QStringLiteral("ERROR: option --plot needs a value\n")},
        {"leea.cef --plot m.png --plot-moments",
         QStringLiteral("ERROR: option --plot-moments needs a value\n")},
        {"leea.cef --plot-moments b",
         QStringLiteral("ERROR: --plot-moments needs --plot FILE.png\n")},
        {"leea.cef --plot-panels b",
         QStringLiteral("ERROR: --plot-panels needs --plot FILE.png\n")},
        {"leea.cef --plot m.png --plot-panels density",
         QStringLiteral("ERROR: unknown moment \"density\" for --plot-panels (one of n, v, q, "
                        "h, vpara, vperp, qpara, qperp, hpara, hperp, t, tpara, tperp, j, jpara, "
                        "jperp, b, scp)\n")},
        {"leea.cef --plot m.png --spectrogram-size 640x480",
         QStringLiteral("ERROR: --spectrogram-size needs --spectrogram FILE.png\n")},
        // An image name of another ending is refused, never written as PNG under that name;
        // a data file's name there is refused as an image and never read as data.
        {"leea.cef --plot heea.cef",
         QStringLiteral("ERROR: invalid value \"heea.cef\" for --plot (a file name ending in "
                        ".png, .pdf or .svg)\n")},
        {"leea.cef --plot m.jpg",
         QStringLiteral("ERROR: invalid value \"m.jpg\" for --plot (a file name ending in .png, "
                        ".pdf or .svg)\n")},
        {"leea.cef --spectrogram spectrogram",
         QStringLiteral("ERROR: invalid value \"spectrogram\" for --spectrogram (a file name "
                        "ending in .png, .pdf or .svg)\n")},
        {"leea.cef --plot m.png --spectrogram-units psd",
         QStringLiteral("ERROR: --spectrogram-units needs --spectrogram FILE.png\n")},
        {"leea.cef --plot-size 640x480",
         QStringLiteral("ERROR: --plot-size needs --plot FILE.png or --spectrogram FILE.png\n")},
        {"leea.cef --plot m.png --plot-moments n,p",
         QStringLiteral("ERROR: unknown moment \"p\" for --plot-moments (one of n, v, q, h, vpara, "
                        "vperp, qpara, qperp, hpara, hperp, t, tpara, tperp, j, jpara, jperp, "
                        "b, scp)\n")},
        {"leea.cef --spectrogram s.png --spectrogram-units flux",
         QStringLiteral("ERROR: invalid value \"flux\" for --spectrogram-units (energy-flux, "
                        "number-flux, psd)\n")},
        {"leea.cef --spectrogram s.png --spectrogram-energy below",
         QStringLiteral("ERROR: invalid value \"below\" for --spectrogram-energy (all, "
                        "above-potential, corrected)\n")},
        {"leea.cef --spectrogram s.png --spectrogram-sensors both",
         QStringLiteral("ERROR: invalid value \"both\" for --spectrogram-sensors (all, leea, "
                        "heea)\n")},
        {"leea.cef --spectrogram s.png --spectrogram-emin 0",
         QStringLiteral("ERROR: invalid value \"0\" for --spectrogram-emin (a positive number)\n")},
        {"leea.cef --spectrogram s.png --spectrogram-cmax ten",
         QStringLiteral("ERROR: invalid value \"ten\" for --spectrogram-cmax (a positive "
                        "number)\n")},
        {"leea.cef --spectrogram s.png --spectrogram-emin 30000",
         QStringLiteral("ERROR: the spectrogram's energy limits must rise: 30000 to 26000 eV\n")},
        {"leea.cef --spectrogram s.png --spectrogram-cmin 1e-2 --spectrogram-cmax 1e-2",
         QStringLiteral("ERROR: the spectrogram's colour limits must rise: 0.01 to 0.01\n")},
        {"leea.cef --plot m.png --plot-size 640",
         QStringLiteral("ERROR: invalid value \"640\" for --plot-size (WIDTHxHEIGHT, each side 100 "
                        "to 8000 pixels)\n")},
        {"leea.cef --plot m.png --plot-size 99x480",
         QStringLiteral("ERROR: invalid value \"99x480\" for --plot-size (WIDTHxHEIGHT, each side "
                        "100 to 8000 pixels)\n")},
        {"leea.cef --spectrogram s.png --spectrogram-energy corrected",
         QStringLiteral("ERROR: --spectrogram-energy needs a spacecraft-potential file\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RecordingPlotter plotter;
        const Outcome o = runCli(words(c.args), &plotter);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.err, c.err);
        EXPECT_TRUE(o.out.isEmpty());
        EXPECT_FALSE(o.request.has_value());
        EXPECT_FALSE(plotter.moments || plotter.spectrogram);
    }
}

// The checks of the arguments themselves read as they do without plot options.
TEST(PlotOptionErrors, LeaveTheArgumentChecksAsTheyAre) {
    struct Case {
        const char* args;
        QString err;
    };
    // The plot options and their values are removed first, so these lines produce the same
    // messages as the same command without them.
    const Case cases[] = {
        {"--plot m.png", kOneOrTwo},
        {"--spectrogram s.png --plot m.png", kOneOrTwo},
        {"leea.cef heea.cef leea.cef --plot m.png", kOneOrTwo},
        {"leea.cef -c GSE --spectrogram s.png",
         QStringLiteral("ERROR: must specify a file containing GSE spin-axis angles\n")},
        {"leea.cef -s NOPE --plot m.png",
         QStringLiteral("ERROR: invalid sensor combination \"NOPE\": one of ")},
        {"--plot m.png -c NOPE leea.cef",
         QStringLiteral("ERROR: invalid coordinate system \"NOPE\": one of ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RecordingPlotter plotter;
        const Outcome o = runCli(words(c.args), &plotter);
        EXPECT_EQ(o.exitCode, 1);
        // The message starts as given and is one line.
        EXPECT_TRUE(o.err.startsWith(c.err.trimmed())) << o.err.toStdString();
        // Exactly one newline means the whole of standard error is a single line.
        EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1);
        EXPECT_FALSE(o.request.has_value());
        EXPECT_FALSE(plotter.moments || plotter.spectrogram);
    }
}

TEST(PlotMoments, AddsToTheDefaultPanelsAndToTheMomentsWritten) {
    RecordingPlotter plain;
    const Outcome defaults = runCli(words("leea.cef --plot m.png"), &plain);
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err.toStdString();
    ASSERT_TRUE(plain.moments.has_value());
    // The default panels are n, v and t; nothing else is set.
    const sPML& d = plain.moments->selection;
    EXPECT_TRUE(d.n && d.v && d.t);
    EXPECT_FALSE(d.b || d.scp || d.jpara || d.q || d.vpara || d.vperp || d.p);
    // A run with only the default panels adds neither b nor scp to the moments it writes.
    EXPECT_FALSE(defaults.request->WML.b || defaults.request->WML.scp);

    RecordingPlotter more;
    // The empty item between the commas is skipped rather than refused, and fgm.cef and efw.cef
    // give the run the inputs for b and scp.
    const Outcome added = runCli(words("leea.cef fgm.cef efw.cef --plot m.png --plot-moments "
                                       "b,scp,,jpara"),
                                 &more);
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    ASSERT_TRUE(more.moments.has_value());
    const sPML& s = more.moments->selection;
    EXPECT_TRUE(s.n && s.v && s.t && s.b && s.scp && s.jpara);
    EXPECT_FALSE(s.jperp || s.j || s.q || s.vpara);
    // Only what is in the moments file can be plotted: the run writes the added moments too,
    // beside its own selection.
    const sWML& w = added.request->WML;
    EXPECT_TRUE(w.b && w.scp && w.jpara);
    // vpara and vperp are written but not plotted: they come from the run's own default selection,
    // not from the plot.
    EXPECT_TRUE(w.n && w.v && w.t && w.vpara && w.vperp);
    EXPECT_FALSE(w.jperp || w.q);
}

// --moments chooses the file's moments apart from the plot; the plot's panels are written
// whatever it chose.
TEST(PlotMoments, MomentsFileHoldsThePanelsWhateverMomentsChose) {
    RecordingPlotter plotter;
    const Outcome o =
        runCli(words("leea.cef fgm.cef --moments p --plot m.png --plot-moments b"), &plotter);
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const sWML& w = o.request->WML;
    // With --moments p the run's selection is just p, so vpara and vperp go away; n, v and t come
    // back from the default panels and b from --plot-moments.
    EXPECT_TRUE(w.p && w.n && w.v && w.t && w.b);
    EXPECT_FALSE(w.vpara || w.vperp || w.scp || w.q);

    RecordingPlotter panels;
    const Outcome chosen =
        runCli(words("leea.cef --moments n,p --plot m.png --plot-panels t"), &panels);
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    // --plot-panels t replaces the default panels, so v is not added, while t joins the n and p
    // that --moments chose.
    EXPECT_TRUE(chosen.request->WML.n && chosen.request->WML.p && chosen.request->WML.t);
    EXPECT_FALSE(chosen.request->WML.v);
}

TEST(PlotPanels, ChooseThePanelsAndTheSizesFreely) {
    struct Case {
        const char* args;
        bool n, v, t, b, scp;
        // A zero size means the option was not given.
        QSize moments, spectrogram; // (0, 0): the drawing's default
    };
    // The second case shows that --plot-moments adds to the panels --plot-panels chose: t and scp
    // plus n.
    const Case cases[] = {
        {"leea.cef fgm.cef --plot m.png --plot-panels b",
         false,
         false,
         false,
         true,
         false,
         {0, 0},
         {0, 0}},
        {"leea.cef efw.cef --plot m.png --plot-panels t,scp --plot-moments n",
         true,
         false,
         true,
         false,
         true,
         {0, 0},
         {0, 0}},
        {"leea.cef --plot m.pdf --spectrogram s.svg --plot-size 800x1200 --spectrogram-size "
         "1000x500",
         true,
         true,
         true,
         false,
         false,
         {800, 1200},
         {1000, 500}},
        {"leea.cef --plot m.png --spectrogram s.PNG --plot-size 800x1200",
         true,
         true,
         true,
         false,
         false,
         {800, 1200},
         {800, 1200}},
        {"leea.cef --plot m.png --spectrogram s.png --spectrogram-size 640x480",
         true,
         true,
         true,
         false,
         false,
         {0, 0},
         {640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RecordingPlotter plotter;
        const Outcome o = runCli(words(c.args), &plotter);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        ASSERT_TRUE(plotter.moments.has_value());
        const sPML& p = plotter.moments->selection;
        EXPECT_EQ(p.n, c.n);
        EXPECT_EQ(p.v, c.v);
        EXPECT_EQ(p.t, c.t);
        EXPECT_EQ(p.b, c.b);
        EXPECT_EQ(p.scp, c.scp);
        EXPECT_EQ(QSize(static_cast<int>(p.plotWidth), static_cast<int>(p.plotHeight)), c.moments);
        // The chosen panels are in the moments file.
        EXPECT_TRUE(!c.b || o.request->WML.b);
        EXPECT_TRUE(!c.scp || o.request->WML.scp);
        if (plotter.spectrogram) {
            EXPECT_EQ(QSize(plotter.spectrogram->width, plotter.spectrogram->height),
                      c.spectrogram);
        }
    }
}

TEST(SpectrogramOptions, ReachTheDrawingWithTheRunsFiles) {
    RecordingPlotter plotter;
    // heea.cef comes first and stays fileToran1: the files are kept in the order given, not sorted
    // by type. --plot-size sizes the spectrogram here because no moments plot is asked for.
    const Outcome o = runCli(words("heea.cef leea.cef efw.cef -off1 1.5 --spectrogram s.png "
                                   "--spectrogram-units psd --spectrogram-energy corrected "
                                   "--spectrogram-sensors heea --spectrogram-emin 10 "
                                   "--spectrogram-emax 2e4 --spectrogram-cmin 1e2 "
                                   "--spectrogram-cmax 1e7 --plot-size 1200x700"),
                             &plotter);
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    ASSERT_TRUE(plotter.spectrogram.has_value());
    EXPECT_FALSE(plotter.moments.has_value());
    const SpectrogramRequest& s = *plotter.spectrogram;
    EXPECT_EQ(s.pngPath, QStringLiteral("s.png"));
    EXPECT_EQ(s.fileToran1, QStringLiteral("heea.cef"));
    EXPECT_EQ(s.fileToran2, QStringLiteral("leea.cef"));
    EXPECT_EQ(s.filePotential, QStringLiteral("efw.cef"));
    EXPECT_EQ(s.potentialOffset1, 1.5);
    // psd gives 0, corrected gives 2 and heea gives 2, matching the codes in WordsAndTheirCodes.
    EXPECT_EQ(s.units, 0);
    EXPECT_EQ(s.energy, 2);
    EXPECT_EQ(s.sensors, 2);
    EXPECT_EQ(s.energyMin, 10.0);
    EXPECT_EQ(s.energyMax, 2e4);
    EXPECT_EQ(s.colourMin, 1e2);
    EXPECT_EQ(s.colourMax, 1e7);
    EXPECT_EQ(s.width, 1200);
    EXPECT_EQ(s.height, 700);
}

TEST(SpectrogramOptions, WordsAndTheirCodes) {
    struct Case {
        const char* option;
        const char* word;
        // A pointer to a member picks which request field each case checks.
        int SpectrogramRequest::*field;
        int code;
    };
    const Case cases[] = {
        {"--spectrogram-units", "energy-flux", &SpectrogramRequest::units, 1},
        {"--spectrogram-units", "number-flux", &SpectrogramRequest::units, 2},
        {"--spectrogram-units", "psd", &SpectrogramRequest::units, 0},
        {"--spectrogram-energy", "all", &SpectrogramRequest::energy, 0},
        {"--spectrogram-energy", "above-potential", &SpectrogramRequest::energy, 1},
        {"--spectrogram-energy", "corrected", &SpectrogramRequest::energy, 2},
        {"--spectrogram-sensors", "all", &SpectrogramRequest::sensors, 0},
        {"--spectrogram-sensors", "leea", &SpectrogramRequest::sensors, 1},
        {"--spectrogram-sensors", "heea", &SpectrogramRequest::sensors, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.word);
        RecordingPlotter plotter;
        // efw.cef is included because the "corrected" energy choice needs a potential file.
        const Outcome o = runCli({QStringLiteral("leea.cef"), QStringLiteral("efw.cef"),
                                  QStringLiteral("--spectrogram"), QStringLiteral("s.png"),
                                  QLatin1String(c.option), QLatin1String(c.word)},
                                 &plotter);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        ASSERT_TRUE(plotter.spectrogram.has_value());
        EXPECT_EQ((*plotter.spectrogram).*(c.field), c.code);
    }
}

TEST(SpectrogramOptions, ColourLimitsFollowTheUnitsUnlessGiven) {
    // The energy-flux range 1e-6 .. 1e-3 ergs/(cm^2 s sr eV) over 100 eV .. 10 keV is about
    // 60 .. 6e6 in number flux and 1e-3 .. 1e4 in phase space density: each default range must
    // hold the middle of that, or the page is one colour.
    struct Case {
        const char* options;
        double low, high;
    };
    // Without units given, the energy-flux defaults apply; one given limit keeps the other limit's
    // default for the chosen units.
    const Case cases[] = {
        {"", 1e-6, 1e-3},
        {"--spectrogram-units energy-flux", 1e-6, 1e-3},
        {"--spectrogram-units number-flux", 1e1, 1e6},
        {"--spectrogram-units psd", 1e-4, 1e3},
        {"--spectrogram-units number-flux --spectrogram-cmax 1e8", 1e1, 1e8},
        {"--spectrogram-cmin 1e-9 --spectrogram-units psd", 1e-9, 1e3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        RecordingPlotter plotter;
        // When options is empty the trailing space leaves an empty piece, which words drops.
        const Outcome o = runCli(
            words((std::string("heea.cef --spectrogram s.png ") + c.options).c_str()), &plotter);
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        ASSERT_TRUE(plotter.spectrogram.has_value());
        EXPECT_EQ(plotter.spectrogram->colourMin, c.low);
        EXPECT_EQ(plotter.spectrogram->colourMax, c.high);
    }
    // A given limit is checked against the other's default for the units.
    RecordingPlotter plotter;
    // The number-flux default lower limit is 1e1 = 10, above the given 5, so the limits do not
    // rise and the run is refused.
    const Outcome o = runCli(
        words("heea.cef --spectrogram s.png --spectrogram-units number-flux --spectrogram-cmax 5"),
        &plotter);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.err.contains(QLatin1String("colour limits must rise"))) << o.err.toStdString();
}

// asksForPlot is called directly: true only when an image option has a valid value and the other
// plot options are valid, even with no data files, as after -run.
TEST(AsksForPlot, OnlyAnImageWithItsNameAndValidOptions) {
    struct Case {
        const char* args;
        bool asks;
    };
    const Case cases[] = {
        {"leea.cef", false},
        {"leea.cef --plot m.png", true},
        {"--spectrogram s.png leea.cef", true},
        {"leea.cef --plot", false},
        {"leea.cef --plot --spectrogram", false},
        {"leea.cef --plot m.png --plot-size huge", false},
        {"-run settings.xml --plot m.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The program name comes first and a null pointer ends argv, as in runCli, but the words
        // are converted with toLatin1 here.
        std::vector<QByteArray> storage{QByteArrayLiteral("toranmoments")};
        for (const QString& word : words(c.args))
            storage.push_back(word.toLatin1());
        std::vector<const char*> argv;
        for (const QByteArray& word : storage)
            argv.push_back(word.constData());
        argv.push_back(nullptr);
        EXPECT_EQ(asksForPlot(static_cast<int>(storage.size()), argv.data()), c.asks);
    }
}

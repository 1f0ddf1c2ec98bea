// What happens after the arguments: images only after a successful run, a failed drawing reported
// like a failed run while the moments file stays, settings-file runs drawing too.
#include "plot_cli_harness.h"

#include "support/test_paths.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace plotcli;

namespace {

// There is no -o, so the driver writes the moments file under its default name, moments.cef, which
// the failure test looks for.
const QStringList kBothImages = {QStringLiteral("leea.cef"),      QStringLiteral("efw.cef"),
                                 QStringLiteral("--plot"),        QStringLiteral("m.png"),
                                 QStringLiteral("--spectrogram"), QStringLiteral("s.png")};

} // namespace

TEST(PlotOutcome, ImagesOfTheFileJustWrittenAfterASuccessfulRun) {
    const QString dir = toran::test::scratchDir(QStringLiteral("plotcli-success"));
    RecordingPlotter plotter;
    // -o sets the moments file's name; the plotter must get that same relative name, and the file
    // must already exist because the driver wrote it in dir before any drawing.
    const Outcome o =
        runCli(kBothImages + QStringList{QStringLiteral("-o"), QStringLiteral("written.cef")},
               &plotter, 100, dir);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty());
    ASSERT_TRUE(plotter.moments.has_value());
    EXPECT_EQ(plotter.moments->momentsFile, QStringLiteral("written.cef"));
    EXPECT_TRUE(plotter.moments->momentsFileExisted);
    EXPECT_EQ(plotter.moments->pngPath, QStringLiteral("m.png"));
    ASSERT_TRUE(plotter.spectrogram.has_value());
    EXPECT_EQ(plotter.spectrogram->fileToran1, QStringLiteral("leea.cef"));
    // With one TORAN file the spectrogram's second file stays empty and efw.cef becomes its
    // potential file.
    EXPECT_TRUE(plotter.spectrogram->fileToran2.isEmpty());
    EXPECT_EQ(plotter.spectrogram->filePotential, QStringLiteral("efw.cef"));
}

TEST(PlotOutcome, FailuresEndWithOneErrorLineAndKeepTheMomentsFile) {
    struct Case {
        const char* what;
        int driverStatus, momentsStatus, spectrogramStatus;
        QString err;
        bool momentsAsked, spectrogramAsked;
    };
    // The steps run in order (run, moments plot, spectrogram) and each failure stops the steps
    // after it. A failed run's line is statusMessage of its status; a failed drawing's line is the
    // plotter's own error text.
    const Case cases[] = {
        {"the run fails: nothing is drawn", -22, 100, 100,
         QStringLiteral("ERROR: ") + statusMessage(-22) + QLatin1Char('\n'), false, false},
        {"the moments plot fails: the spectrogram is not tried", 100, -100, 100,
         QStringLiteral("ERROR: the moments plot failed\n"), true, false},
        {"the spectrogram fails after the moments plot", 100, 100, -30,
         QStringLiteral("ERROR: the spectrogram failed\n"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = toran::test::scratchDir(QStringLiteral("plotcli-failure"));
        RecordingPlotter plotter;
        plotter.momentsStatus = c.momentsStatus;
        plotter.spectrogramStatus = c.spectrogramStatus;
        const Outcome o = runCli(kBothImages, &plotter, c.driverStatus, dir);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(plotter.moments.has_value(), c.momentsAsked);
        EXPECT_EQ(plotter.spectrogram.has_value(), c.spectrogramAsked);
        // The stub driver writes its file before it answers with its status, so moments.cef is
        // there even when the run fails.
        EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/moments.cef")));
    }
}

TEST(PlotOutcome, APlainRunNeverAsksThePlotter) {
    RecordingPlotter plotter;
    const Outcome o = runCli({QStringLiteral("heea.cef"), QStringLiteral("leea.cef")}, &plotter);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_TRUE(o.request.has_value());
    EXPECT_FALSE(plotter.moments || plotter.spectrogram);
}

// With no plotter, image options are refused in one line before the driver runs, while a plain run
// still works.
TEST(PlotOutcome, WithoutAPlotterPlotOptionsAreRefusedBeforeTheRun) {
    const Outcome refused = runCli(kBothImages, nullptr);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, QStringLiteral("ERROR: this program cannot draw plots\n"));
    EXPECT_FALSE(refused.request.has_value());

    const Outcome plain = runCli({QStringLiteral("leea.cef")}, nullptr);
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.request.has_value());
}

// Plot options may follow "-run SETTINGS.xml": the run still takes everything from the file.
TEST(PlotOutcome, SettingsFileRunsDrawTheirOwnFiles) {
    const QString dir = toran::test::scratchDir(QStringLiteral("plotcli-settings"));
    const QString settingsPath = dir + QStringLiteral("/run.xml");
    QFile settings(settingsPath);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The settings give the input paths, the output name, the offsets and the moments to include.
    // The /d paths need not exist, because the stub driver never reads them.
    settings.write("<!DOCTYPE TORANmomentsCaaML>\n<toranmoments>\n <version>0.7.4.6</version>\n"
                   " <files toran1=\"/d/heea.cef\" toran2=\"/d/leea.cef\" potential=\"/d/efw.cef\" "
                   "auxGSE=\"\" fgmB=\"\"/>\n"
                   " <setup sensor=\"TL1L2B\" coord=\"Sensor\"/>\n"
                   " <pot_corr offset1=\"2.5\" offset2=\"0\" units=\"1\" onoff=\"1\"/>\n"
                   " <output out_dir=\"\" mom_filename=\"from-settings.cef\"/>\n"
                   " <includes n=\"1\" v=\"1\" t=\"1\" b=\"0\" scp=\"0\"/>\n"
                   "</toranmoments>\n");
    settings.close();

    RecordingPlotter plotter;
    const Outcome o =
        runCli({QStringLiteral("-run"), settingsPath, QStringLiteral("--plot"),
                QStringLiteral("m.png"), QStringLiteral("--plot-moments"), QStringLiteral("scp"),
                QStringLiteral("--spectrogram"), QStringLiteral("s.png")},
               &plotter, 100, dir);
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    ASSERT_TRUE(o.request.has_value());
    EXPECT_EQ(o.request->fileToran1, QStringLiteral("/d/heea.cef"));
    // includes has scp="0", but --plot-moments scp still adds scp to the moments the run writes.
    EXPECT_TRUE(o.request->WML.scp);
    ASSERT_TRUE(plotter.moments.has_value());
    // The moments file drawn is the relative name from the settings, not the default name.
    EXPECT_EQ(plotter.moments->momentsFile, QStringLiteral("from-settings.cef"));
    EXPECT_TRUE(plotter.moments->selection.scp);
    ASSERT_TRUE(plotter.spectrogram.has_value());
    EXPECT_EQ(plotter.spectrogram->fileToran1, QStringLiteral("/d/heea.cef"));
    EXPECT_EQ(plotter.spectrogram->fileToran2, QStringLiteral("/d/leea.cef"));
    EXPECT_EQ(plotter.spectrogram->filePotential, QStringLiteral("/d/efw.cef"));
    // The spectrogram takes its files and the first potential offset from the settings file, not
    // from the command line.
    EXPECT_EQ(plotter.spectrogram->potentialOffset1, 2.5);
}

// The spectrogram: bin edges under the spacecraft potential, the potential lookup, and whole
// spectrograms of generated distribution files (one-sensor pairs and the two-sensor product).
#include "plot/generate_spectrogram_thread.h"
#include "plot/spectro_maker.h"
#include "plot_test_support.h"
#include "support/test_paths.h"
#include "tools/synth/synth_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

namespace {

TEST(SpectroBinEdges, PotentialCorrectsOrHidesBins) {
    struct Case {
        const char* what;
        double centre, potential;
        int mode;
        bool drawn;
        double lower, upper;
    };
    const Case cases[] = {
        {"measured", 10.0, 15.0, kSpectroMeasured, true, 8.0, 12.0},
        {"corrected below the potential vanishes", 10.0, 15.0, kSpectroCorrected, false,
         kVanishedEdge, kVanishedEdge},
        {"corrected across the potential starts at zero", 10.0, 9.0, kSpectroCorrected, true, 0.0,
         3.0},
        {"corrected above the potential shifts down", 10.0, 5.0, kSpectroCorrected, true, 3.0, 7.0},
        {"hidden when the lower edge is at the potential", 10.0, 8.0, kSpectroHideBelowPotential,
         false, kVanishedEdge, kVanishedEdge},
        {"kept above the potential", 10.0, 7.9, kSpectroHideBelowPotential, true, 8.0, 12.0},
        {"a fill potential changes nothing", 10.0, -3.4e38, kSpectroCorrected, true, 8.0, 12.0},
        {"negative centres are flyback bins", -1.0, 0.0, kSpectroMeasured, false, -3.0, 1.0},
    };
    for (const Case& c : cases) {
        double lower = 0.0, upper = 0.0;
        EXPECT_EQ(spectroBinEdges(c.centre, 2.0, 2.0, c.potential, c.mode, &lower, &upper), c.drawn)
            << c.what;
        EXPECT_DOUBLE_EQ(lower, c.lower) << c.what;
        EXPECT_DOUBLE_EQ(upper, c.upper) << c.what;
    }
}

TEST(SpectroPotential, SampleInsideOrInterpolationAcrossTheInterval) {
    const double times[] = {0.0, 4.0, 8.0, 12.0, 30.0};
    const double values[] = {1.0, 2.0, 3.0, 4.0, 9.0};
    struct Case {
        const char* what;
        double begin, end;
        int status;
        double potential;
    };
    const Case cases[] = {
        {"sample inside", 4.0, 5.0, 100, 2.0},
        {"between two samples", 5.0, 7.0, 100, 2.5},
        {"a sample at the end is only the later point", 7.5, 8.0, 100, 2.9375},
        {"samples too far away", 18.0, 19.0, -100, 0.0},
        {"beyond the samples", 40.0, 41.0, -100, 0.0},
    };
    const SpectroMaker maker;
    for (const Case& c : cases) {
        int cursor = 0;
        double potential = -1.0;
        EXPECT_EQ(
            maker.getSpacecraftPotential(c.begin, c.end, &cursor, 5, times, values, &potential),
            c.status)
            << c.what;
        EXPECT_DOUBLE_EQ(potential, c.potential) << c.what;
    }
    // The cursor stays at most 8 samples behind the hit, so a walk through a long series
    // resumes near where it left off.
    std::vector<double> manyTimes, manyValues;
    for (int i = 0; i < 100; ++i) {
        manyTimes.push_back(i);
        manyValues.push_back(i * 0.5);
    }
    int cursor = 0;
    double potential = 0.0;
    ASSERT_EQ(maker.getSpacecraftPotential(50.0, 50.5, &cursor, 100, manyTimes.data(),
                                           manyValues.data(), &potential),
              100);
    EXPECT_DOUBLE_EQ(potential, 25.0);
    EXPECT_EQ(cursor, 42);
}

TEST(SpectroUnits, WindowTextsSelectTheUnits) {
    EXPECT_EQ(spectroUnitsFromText(QStringLiteral("Phase space density")),
              kSpectroPhaseSpaceDensity);
    EXPECT_EQ(spectroUnitsFromText(QStringLiteral("Differential number flux")), kSpectroNumberFlux);
    EXPECT_EQ(spectroUnitsFromText(QStringLiteral("Differential energy flux")), kSpectroEnergyFlux);
    EXPECT_EQ(spectroUnitsFromText(QString()), kSpectroEnergyFlux);
}

// Distribution files of a quiet plasma: LEEA and HEEA one-sensor files, the two-sensor product
// and a potential of 5 V, written once for the suite.
class SpectrogramFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        synth::SynthConfig config;
        config.spins = 20;
        config.products = {synth::Product::Leea3d, synth::Product::Heea3d, synth::Product::Pitch,
                           synth::Product::Potential};
        config.plasma.potential = 5.0;
        config.potentialOffset = 0.0;
        files_ = new synth::SynthOutputs;
        QString error;
        ASSERT_EQ(synth::writeProducts(config, toran::test::scratchDir(QStringLiteral("spectro")),
                                       files_, &error),
                  100)
            << error.toStdString();
    }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }

    static void configure(SpectroMaker& m) {
        m.plotWidth = 900;
        m.plotHeight = 500;
        m.yMin = 1.0;
        m.yMax = 3e4;
        m.cMin = 1e-12; // wide enough that every measured bin is coloured
        m.cMax = 1e3;
        m.unitsSpectro = kSpectroEnergyFlux;
        m.filePotential = files_->potential;
    }

    // Coloured pixels along the row of an energy, over the middle of the time axis.
    static int colouredAt(const QImage& page, double energy, const SpectroMaker& m) {
        const std::vector<plottest::Band> bands = plottest::findPanels(page);
        if (bands.size() != 1)
            return -1;
        const plottest::Band& b = bands[0];
        const double fraction =
            (std::log10(energy) - std::log10(m.yMin)) / (std::log10(m.yMax) - std::log10(m.yMin));
        const int y = static_cast<int>(b.bottom - fraction * (b.bottom - b.top));
        const int width = b.right - b.left;
        return plottest::colouredCount(page, QRect(b.left + width / 10, y - 1, width * 8 / 10, 3));
    }

    static synth::SynthOutputs* files_;
};

synth::SynthOutputs* SpectrogramFiles::files_ = nullptr;

TEST_F(SpectrogramFiles, TwoOneSensorFilesCoverBothEnergyRanges) {
    SpectroMaker m;
    configure(m);
    m.fileToran1 = files_->leea3d;
    m.fileToran2 = files_->heea3d;
    ASSERT_EQ(m.makePlot(), 100);
    ASSERT_EQ(m.qPlot.size(), QSize(900, 500));
    const std::vector<plottest::Band> bands = plottest::findPanels(m.qPlot);
    ASSERT_EQ(bands.size(), 1u);
    // Every column of the time axis is filled at a LEEA and at a HEEA energy.
    EXPECT_GT(colouredAt(m.qPlot, 300.0, m), 0);
    EXPECT_GT(colouredAt(m.qPlot, 3000.0, m), 0);
    const int width = bands[0].right - bands[0].left;
    EXPECT_GE(colouredAt(m.qPlot, 3000.0, m), 3 * (width * 8 / 10) * 9 / 10);
}

TEST_F(SpectrogramFiles, TwoSensorProductDrawsEachSensorAtItsOwnEnergies) {
    SpectroMaker both;
    configure(both);
    both.fileToran1 = files_->pitch;
    ASSERT_EQ(both.makePlot(), 100);
    SpectroMaker leeaOnly;
    configure(leeaOnly);
    leeaOnly.fileToran1 = files_->pitch;
    leeaOnly.spectroSensors = 1;
    ASSERT_EQ(leeaOnly.makePlot(), 100);
    SpectroMaker heeaOnly;
    configure(heeaOnly);
    heeaOnly.fileToran1 = files_->pitch;
    heeaOnly.spectroSensors = 2;
    ASSERT_EQ(heeaOnly.makePlot(), 100);

    const double lowEnergy = 2.0;     // LEEA only: photoelectrons below the potential
    const double highEnergy = 3000.0; // HEEA only
    EXPECT_GT(colouredAt(both.qPlot, lowEnergy, both), 0);
    EXPECT_GT(colouredAt(both.qPlot, highEnergy, both), 0);
    EXPECT_GT(colouredAt(leeaOnly.qPlot, lowEnergy, leeaOnly), 0);
    EXPECT_EQ(colouredAt(leeaOnly.qPlot, highEnergy, leeaOnly), 0);
    EXPECT_EQ(colouredAt(heeaOnly.qPlot, lowEnergy, heeaOnly), 0);
    EXPECT_GT(colouredAt(heeaOnly.qPlot, highEnergy, heeaOnly), 0);
}

TEST_F(SpectrogramFiles, EnergiesAtOrBelowThePotentialCanBeHidden) {
    SpectroMaker measured;
    configure(measured);
    measured.fileToran1 = files_->leea3d;
    ASSERT_EQ(measured.makePlot(), 100);
    SpectroMaker hidden;
    configure(hidden);
    hidden.fileToran1 = files_->leea3d;
    hidden.spectroEnergy = kSpectroHideBelowPotential;
    ASSERT_EQ(hidden.makePlot(), 100);
    EXPECT_GT(colouredAt(measured.qPlot, 2.0, measured), 0);
    EXPECT_EQ(colouredAt(hidden.qPlot, 2.0, hidden), 0);
    EXPECT_GT(colouredAt(hidden.qPlot, 300.0, hidden), 0);
}

TEST_F(SpectrogramFiles, WrongFilesAreRefused) {
    struct Case {
        const char* what;
        QString toran1, potential;
        int status;
    };
    const Case cases[] = {
        {"missing file", files_->leea3d + QStringLiteral(".gone.cef"), QString(), -30},
        {"missing potential file", files_->leea3d, QStringLiteral("/nonexistent/p.cef"), -30},
        {"a distribution as the potential", files_->leea3d, files_->heea3d, -3},
        {"the potential as a distribution", files_->potential, QString(), -1},
        {"no distribution at all", QString(), QString(), -27},
    };
    for (const Case& c : cases) {
        SpectroMaker m;
        configure(m);
        m.fileToran1 = c.toran1;
        m.filePotential = c.potential;
        EXPECT_EQ(m.makePlot(), c.status) << c.what;
    }
}

TEST_F(SpectrogramFiles, PngForTheCommandLine) {
    SpectroMaker m;
    configure(m);
    m.fileToran1 = files_->heea3d;
    const QString png = QDir(toran::test::scratchDir(QStringLiteral("spectro_png")))
                            .filePath(QStringLiteral("s.png"));
    QString error;
    ASSERT_EQ(renderSpectrogram(m, png, &error), 100) << error.toStdString();
    QImage back;
    ASSERT_TRUE(back.load(png));
    EXPECT_EQ(back.size(), QSize(900, 500));
    EXPECT_GT(plottest::colouredCount(back, back.rect()), 1000);

    SpectroMaker missing;
    configure(missing);
    missing.fileToran1 = files_->heea3d + QStringLiteral(".gone.cef");
    EXPECT_EQ(renderSpectrogram(missing, png, &error), -30);
    EXPECT_EQ(error, QStringLiteral("Unable to open file"));
}

TEST_F(SpectrogramFiles, ThreadHandsBackImageAndStatus) {
    generateSpectrogramThread thread;
    thread.fileToran1 = files_->leea3d;
    thread.filePotential = files_->potential;
    thread.units = QStringLiteral("Phase space density");
    thread.plotWidth = 600;
    thread.plotHeight = 400;
    thread.cMin = 1e-3;
    thread.cMax = 1e9;
    int status = 0;
    QImage image;
    QObject::connect(
        &thread, &generateSpectrogramThread::returnedStatus, &thread, [&](int s) { status = s; },
        Qt::DirectConnection);
    QObject::connect(
        &thread, &generateSpectrogramThread::thePlot, &thread, [&](const QImage& i) { image = i; },
        Qt::DirectConnection);
    thread.start();
    ASSERT_TRUE(thread.wait(60000));
    EXPECT_EQ(status, 100);
    EXPECT_EQ(image.size(), QSize(600, 400));
    EXPECT_EQ(thread.spectroQImage.size(), QSize(600, 400));
}

} // namespace

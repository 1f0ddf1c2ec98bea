// The spectrogram: bin edges under the spacecraft potential, the potential lookup, and whole
// spectrograms of generated distribution files (one-sensor pairs and the two-sensor product).
#include "plot/generate_spectrogram_thread.h"
#include "plot/spectro_maker.h"
#include "plot/spectrogram_drawing.h"
#include "plot/spectrogram_source.h"
#include "plot_test_support.h"
#include "support/test_paths.h"
#include "tools/synth/synth_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cmath>
#include <set>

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
        // With both widths 2.0, an unshifted bin of centre 10 spans 8 to 12. The call returns
        // whether the bin is drawn and writes both edges, so each case checks the return value and
        // the two edges.
        EXPECT_EQ(spectroBinEdges(c.centre, 2.0, 2.0, c.potential, c.mode, &lower, &upper), c.drawn)
            << c.what;
        // Edges are compared even for bins that are not drawn. A vanished bin reports
        // kVanishedEdge on both sides, while a flyback bin of centre -1 keeps its plain edges -3
        // and 1.
        EXPECT_DOUBLE_EQ(lower, c.lower) << c.what;
        EXPECT_DOUBLE_EQ(upper, c.upper) << c.what;
    }
}

// Samples at 0, 4, 8, 12 and 30 s with values 1 to 4 and 9. The case from 7.5 to 8 s holds no
// sample inside, because the one at its end does not count. It interpolates between 4 s (value 2)
// and 8 s (value 3) at the midpoint 7.75 s: 2 + 3.75/4 = 2.9375.
TEST(SpectroPotential, SampleInsideOrInterpolationAcrossTheInterval) {
    const double times[] = {0.0, 4.0, 8.0, 12.0, 30.0};
    const double values[] = {1.0, 2.0, 3.0, 4.0, 9.0};
    struct Case {
        const char* what;
        double begin, end;
        int status;
        double potential;
    };
    // The interval from 18 to 19 s falls in the 18 s gap between the samples at 12 and 30 s, and
    // 40 to 41 s lies after the last sample. Both return -100.
    const Case cases[] = {
        {"sample inside", 4.0, 5.0, 100, 2.0},
        {"between two samples", 5.0, 7.0, 100, 2.5},
        {"a sample at the end is only the later point", 7.5, 8.0, 100, 2.9375},
        {"samples too far away", 18.0, 19.0, -100, 0.0},
        {"beyond the samples", 40.0, 41.0, -100, 0.0},
    };
    const SpectroMaker maker;
    for (const Case& c : cases) {
        // Each case starts its cursor at the first sample, so no lookup depends on where the
        // previous case left it.
        int cursor = 0;
        double potential = -1.0;
        EXPECT_EQ(
            maker.getSpacecraftPotential(c.begin, c.end, &cursor, 5, times, values, &potential),
            c.status)
            << c.what;
        // On failure the potential is overwritten with 0.0 rather than left at the -1.0 set before
        // the call.
        EXPECT_DOUBLE_EQ(potential, c.potential) << c.what;
    }
}

TEST(SpectroPotential, EachSensorWalksItsOwnCursorThroughEverySector) {
    // A 5 Hz potential and two sensors whose spins of 32 sectors overlap in time: each sensor
    // keeps its own cursor, and every sector of both finds the sample inside it.
    std::vector<double> times, values;
    // There are 200 samples at 0.05 + 0.2 i s with value 0.01 i, a line rising 0.05 per second.
    // They run to 39.85 s, past the 32 s of the eight 4 s spins walked below.
    for (int i = 0; i < 5 * 40; ++i) {
        times.push_back(0.2 * i + 0.05);
        values.push_back(0.01 * i);
    }
    const int n = static_cast<int>(times.size());
    // One cursor per sensor, carried across calls. Both sensors revisit the same times within each
    // spin, so the second sensor's walk restarts from its own position, not from where the first
    // sensor stopped.
    int cursors[2] = {0, 0};
    int found = 0, sectors = 0;
    for (int spin = 0; spin < 8; ++spin) {
        for (int sensor = 0; sensor < 2; ++sensor) {
            for (int a = 0; a < 32; ++a) {
                // Sector a of a spin begins a/8 s into it. The 0.125 s sectors are shorter than
                // the 0.2 s sample spacing, so some sectors contain no sample and need
                // interpolation.
                const double begin = 4.0 * spin + a * 0.125, end = begin + 0.125;
                double potential = -1.0;
                ++sectors;
                // spacecraftPotentialAt has the same arguments and status codes as
                // SpectroMaker::getSpacecraftPotential.
                if (spacecraftPotentialAt(begin, end, &cursors[sensor], n, times.data(),
                                          values.data(), &potential) != 100)
                    continue;
                // Inside the sector, or interpolated between its neighbours: the series is
                // linear, so both give the value at the sector's time.
                const double expected = (0.5 * (begin + end) - 0.05) / 0.2 * 0.01;
                // A sample inside a sector can lie up to 0.0625 s from the sector's midpoint. That
                // puts it up to about 0.003 off the line's value there, well inside the tolerance.
                EXPECT_NEAR(potential, expected, 0.0126) << "spin " << spin << " sector " << a;
                ++found;
            }
        }
    }
    // This makes 512 lookups: 8 spins, 2 sensors and 32 sectors each. Every one must return 100.
    EXPECT_EQ(found, sectors);

    // A cursor left beyond the interval (another series' walk) steps back: the sample inside
    // is found, and between samples the earlier point is there to interpolate from.
    int late = n - 1;
    double potential = 0.0;
    ASSERT_EQ(spacecraftPotentialAt(1.0, 1.1, &late, n, times.data(), values.data(), &potential),
              100);
    EXPECT_NEAR(potential, 0.05, 1e-12); // the sample at 1.05 s
    // The previous call moved the cursor, so it is put back past the interval before the second
    // check.
    late = n - 1;
    ASSERT_EQ(spacecraftPotentialAt(1.1, 1.2, &late, n, times.data(), values.data(), &potential),
              100);
    EXPECT_NEAR(potential, 0.055, 1e-12); // at 1.15 s, halfway from 1.05 s to 1.25 s
}

TEST(SpectroUnits, FluxesFollowFromThePhaseSpaceDensity) {
    // Differential number flux J = 2 E f / m^2 (Gaussian units), energy flux E J; checked from
    // the physical constants, with f in s^3/km^6 and E in eV. The system's energy-flux constant
    // agrees with today's values of the constants to 0.1 %.
    const double electronMassGram = 9.1093837015e-28;
    const double ergPerEv = 1.602176634e-12;
    const double f = 1e3;          // s^3/km^6
    // One km^6 is (1e5 cm)^6 = 1e30 cm^6, so a density per km^6 is 1e-30 of the same density per
    // cm^6.
    const double fCgs = f * 1e-30; // s^3/cm^6
    for (double energy : {1.0, 37.5, 2.2e4}) {
        const double energyErg = energy * ergPerEv;
        // Per erg of energy, then per eV.
        const double numberFlux =
            2.0 * energyErg * fCgs / (electronMassGram * electronMassGram) * ergPerEv;
        const double energyFlux = numberFlux * energyErg; // ergs/(cm^2 s sr eV)
        // spectroUnitsFactor(kind, energy) multiplies a phase space density. The result must match
        // the flux derived here from the constants to within 0.1 %.
        EXPECT_NEAR(f * spectroUnitsFactor(kSpectroNumberFlux, energy), numberFlux,
                    1e-3 * numberFlux)
            << energy;
        EXPECT_NEAR(f * spectroUnitsFactor(kSpectroEnergyFlux, energy), energyFlux,
                    1e-3 * energyFlux)
            << energy;
        // Number flux times the energy is the energy flux, exactly.
        EXPECT_NEAR(spectroUnitsFactor(kSpectroNumberFlux, energy) * energy * ergPerEv,
                    spectroUnitsFactor(kSpectroEnergyFlux, energy),
                    1e-12 * spectroUnitsFactor(kSpectroEnergyFlux, energy))
            << energy;
        // Phase space density is the data's own unit, so its factor is exactly 1 at every energy.
        EXPECT_EQ(spectroUnitsFactor(kSpectroPhaseSpaceDensity, energy), 1.0);
    }
    // Every colour bar names its units.
    for (int units : {kSpectroPhaseSpaceDensity, kSpectroEnergyFlux, kSpectroNumberFlux}) {
        const QString label = spectroUnitsLabel(units);
        EXPECT_TRUE(label.contains(QLatin1Char('(')) && label.endsWith(QLatin1Char(')')))
            << label.toStdString();
    }
    EXPECT_TRUE(spectroUnitsLabel(kSpectroNumberFlux)
                    .startsWith(QLatin1String("Differential number flux")));
}

// The texts are those the window offers. An empty text falls back to the energy flux.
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
    // The files are written once into a scratch directory and shared by every test of the fixture
    // through the static files_. writeProducts returns 100 on success and fills in the path of
    // each product.
    static void SetUpTestSuite() {
        synth::SynthConfig config;
        config.spins = 30; // two whole minutes: the data fill the time axis
        config.products = {synth::Product::Leea3d, synth::Product::Heea3d, synth::Product::Pitch,
                           synth::Product::Potential};
        config.plasma.potential = 5.0;
        config.potentialOffset = 0.0;
        // files_ is allocated here and deleted in TearDownTestSuite, then reset to null.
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

    // This is the setting every test of the fixture shares: a 900 by 500 image, an energy axis
    // from 1 to 3e4 eV, energy flux colours and the suite's potential file. Tests then set the
    // distribution files and may replace the potential.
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
        // The result is -1 unless exactly one panel is found, so a broken layout cannot pass as an
        // empty row of 0.
        const std::vector<plottest::Band> bands = plottest::findPanels(page);
        if (bands.size() != 1)
            return -1;
        const plottest::Band& b = bands[0];
        // This is the energy's position on the logarithmic axis, as a fraction from the bottom.
        // For 300 eV on 1 to 3e4: log10 300 / log10 3e4 = 2.477 / 4.477 = 0.553 of the panel
        // height.
        const double fraction =
            (std::log10(energy) - std::log10(m.yMin)) / (std::log10(m.yMax) - std::log10(m.yMin));
        const int y = static_cast<int>(b.bottom - fraction * (b.bottom - b.top));
        const int width = b.right - b.left;
        // A strip three pixels high around that row, covering the middle 80 % of the panel and
        // leaving out a tenth at each end.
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
    // At least 90 % of the strip at 3000 eV must be coloured. For a panel 800 pixels wide the
    // strip is 3 × 640 = 1920 pixels, so 1728 are needed.
    EXPECT_GE(colouredAt(m.qPlot, 3000.0, m), 3 * (width * 8 / 10) * 9 / 10);
}

// The same two-sensor file is drawn three times. With spectroSensors left unset both sensors
// appear; 1 keeps only the LEEA energies and 2 only the HEEA ones.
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

// Against the suite's 5 V potential, the 2 eV row is coloured in the measured plot. It is empty
// once spectroEnergy hides what lies at or below the potential, while 300 eV stays coloured.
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

// Each misuse has its own status from makePlot. -30 is an unopenable distribution or potential
// file, -3 a distribution given as the potential, -1 the potential given as a distribution, and
// -27 no distribution file at all.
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
    // renderSpectrogram draws with the maker's settings and writes the PNG. The file is loaded
    // back to check its size and that it carries colour.
    ASSERT_EQ(renderSpectrogram(m, png, &error), 100) << error.toStdString();
    QImage back;
    ASSERT_TRUE(back.load(png));
    EXPECT_EQ(back.size(), QSize(900, 500));
    EXPECT_GT(plottest::colouredCount(back, back.rect()), 1000);

    SpectroMaker missing;
    configure(missing);
    missing.fileToran1 = files_->heea3d + QStringLiteral(".gone.cef");
    // A missing input gives the same -30 as makePlot, and the error text is filled in for the
    // caller.
    EXPECT_EQ(renderSpectrogram(missing, png, &error), -30);
    EXPECT_EQ(error, QStringLiteral("Unable to open file"));
}

TEST_F(SpectrogramFiles, ThreadHandsBackImageAndStatus) {
    generateSpectrogramThread thread;
    thread.fileToran1 = files_->leea3d;
    thread.filePotential = files_->potential;
    // The units are passed as the window text, which is mapped as in
    // SpectroUnits.WindowTextsSelectTheUnits.
    thread.units = QStringLiteral("Phase space density");
    thread.plotWidth = 600;
    thread.plotHeight = 400;
    thread.cMin = 1e-3;
    thread.cMax = 1e9;
    int status = 0;
    QImage image;
    // Direct connections run the lambdas in the worker thread at emission. A queued connection
    // would wait for an event loop that never runs in this test, so status and image would stay
    // unset.
    QObject::connect(
        &thread, &generateSpectrogramThread::returnedStatus, &thread, [&](int s) { status = s; },
        Qt::DirectConnection);
    QObject::connect(
        &thread, &generateSpectrogramThread::thePlot, &thread, [&](const QImage& i) { image = i; },
        Qt::DirectConnection);
    thread.start();
    // Waits at most 60 s for the run to finish. After wait returns true, the values the lambdas
    // wrote can be read here.
    ASSERT_TRUE(thread.wait(60000));
    EXPECT_EQ(status, 100);
    EXPECT_EQ(image.size(), QSize(600, 400));
    // The image is also kept in the thread object, not only sent through the signal.
    EXPECT_EQ(thread.spectroQImage.size(), QSize(600, 400));
}

// Thirty spins from 12:00:40 with a 5 Hz potential of 5 V, in the two-sensor product and the
// two one-sensor files.
class SpectrogramData5Hz : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        synth::SynthConfig config;
        config.spins = 30;
        config.startMillis = 981028800000 + 40000; // 2001-02-01T12:00:40.000Z
        config.variation = 0.0;                    // a steady 5 V
        config.products = {synth::Product::Leea3d, synth::Product::Heea3d, synth::Product::Pitch,
                           synth::Product::Potential};
        config.plasma.potential = 5.0;
        config.potentialOffset = 0.0;
        // A potential sample every 0.2 s, the 5 Hz of the fixture's name.
        config.potentialCadence = 0.2;
        files_ = new synth::SynthOutputs;
        QString error;
        ASSERT_EQ(synth::writeProducts(config,
                                       toran::test::scratchDir(QStringLiteral("spectro5hz")),
                                       files_, &error),
                  100)
            << error.toStdString();
    }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }
    // Builds the load inputs for one distribution file and one energy mode, always with the
    // suite's potential file.
    static SpectrogramInputs inputs(const QString& toran1, int energy) {
        SpectrogramInputs in;
        in.fileToran1 = toran1;
        in.filePotential = files_->potential;
        in.spectroEnergy = energy;
        return in;
    }
    static synth::SynthOutputs* files_;
};

synth::SynthOutputs* SpectrogramData5Hz::files_ = nullptr;

TEST_F(SpectrogramData5Hz, EverySectorOfBothSensorsIsCorrectedByThePotential) {
    SpectrogramData measured, corrected;
    ASSERT_EQ(loadSpectrogram(inputs(files_->pitch, kSpectroMeasured), &measured), 100);
    ASSERT_EQ(loadSpectrogram(inputs(files_->pitch, kSpectroCorrected), &corrected), 100);
    ASSERT_FALSE(measured.slices.empty());
    // Upper edges are rounded to a thousandth of an eV. This lets a corrected edge plus 5 match
    // its measured edge despite rounding error in the subtraction.
    std::set<double> measuredUpper;
    for (const SpectroSlice& s : measured.slices)
        measuredUpper.insert(std::round(s.upper * 1e3) / 1e3);
    // Every drawn bin sits 5 eV below a measured one: no sector went without its potential.
    int uncorrected = 0;
    // The corrected mode shifts a bin down by the potential, and a bin crossing it still keeps its
    // upper edge shifted (12 - 9 = 3 in SpectroBinEdges). So every drawn corrected bin must
    // reappear 5 eV higher among the measured ones.
    for (const SpectroSlice& s : corrected.slices)
        if (measuredUpper.count(std::round((s.upper + 5.0) * 1e3) / 1e3) == 0)
            ++uncorrected;
    EXPECT_EQ(uncorrected, 0) << "of " << corrected.slices.size();
}

TEST_F(SpectrogramData5Hz, TimeAxisHoldsEverySlice) {
    SpectrogramData data;
    ASSERT_EQ(loadSpectrogram(inputs(files_->heea3d, kSpectroMeasured), &data), 100);
    ASSERT_FALSE(data.slices.empty());
    double first = 1e30, last = -1e30;
    for (const SpectroSlice& s : data.slices) {
        first = std::min(first, s.start);
        last = std::max(last, s.end);
    }
    double low = 0.0, high = 0.0, step = 0.0;
    int minors = 0;
    // The axis is taken from the loaded frame alone. As in the time-scale tests, slices from 43240
    // to 43360 s would widen to whole minutes, 43200 to 43380 s.
    spectrogramTimeAxis(data.frame, &low, &high, &step, &minors);
    EXPECT_LE(low, first);
    // The 1e-6 s allowance keeps an end that lies exactly on the axis limit from failing on
    // rounding.
    EXPECT_GE(high, last - 1e-6) << "the last spin ends at " << last << " s";
    EXPECT_EQ(std::fmod(low, 60.0), 0.0);
    EXPECT_EQ(std::fmod(high, 60.0), 0.0);
    // The axis end may pass the last slice by less than a minute, so no empty whole minute is
    // added.
    EXPECT_LT(high - last, 60.0);
}

TEST_F(SpectrogramData5Hz, TitleAndPotentialLineFollowTheInputs) {
    struct Case {
        const char* what;
        QString toran1, toran2;
        int energy;
        int titleParts;
        bool line;
    };
    const Case cases[] = {
        {"one file, measured", files_->leea3d, QString(), kSpectroMeasured, 1, true},
        {"second file only", QString(), files_->heea3d, kSpectroHideBelowPotential, 1, true},
        {"two files, corrected", files_->leea3d, files_->heea3d, kSpectroCorrected, 2, false},
    };
    for (const Case& c : cases) {
        SpectrogramInputs in = inputs(c.toran1, c.energy);
        in.fileToran2 = c.toran2;
        SpectrogramSource source;
        // open returns 100 on success; only the frame's title and potential flag are checked,
        // nothing is drawn.
        ASSERT_EQ(source.open(in), 100) << c.what;
        const QString title = source.frame().title;
        EXPECT_FALSE(title.startsWith(QLatin1Char(' ')) || title.endsWith(QLatin1Char(' ')) ||
                     title.startsWith(QLatin1Char('+')) || title.endsWith(QLatin1Char('+')))
            << c.what << ": " << title.toStdString();
        // Splitting on " + " gives one part per file named in the title: one for a single file in
        // either slot, two when both are given.
        EXPECT_EQ(title.split(QStringLiteral(" + ")).size(), c.titleParts) << c.what;
        EXPECT_TRUE(title.contains(QLatin1String("TRN"))) << title.toStdString();
        // The potential line is expected in the two one-file cases and not in the two-file
        // corrected case.
        EXPECT_EQ(source.frame().showPotential, c.line) << c.what;
    }
}

} // namespace

// The program itself drawing generated data: both images without any display, a plain run that
// never creates the GUI application object, a drawing that fails after the run.
#include "support/program_run.h"
#include "support/test_paths.h"

#include "app/plot_cli/png_plotter.h"
#include "tools/synth/synth_run.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

using toran::test::ProgramRun;

// Runs the program in `dir` with no display at all, and the platform plugin variable set only
// when `platform` is not empty.
ProgramRun runProgram(const QStringList& args, const QString& dir, const QString& platform = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        env.remove(QLatin1String(name));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    return toran::test::runProgram(QStringLiteral(TORAN_PROGRAM), args, dir, env, 120000);
}

bool isDark(QRgb pixel) {
    return qGray(pixel) < 100;
}

// The moments plot's panels, counted along the left edge of their frames: the longest dark
// column of the left half is that edge, and it is broken between panels. Each panel must show
// a curve (dark pixels away from its frame and ticks) for its run to count.
int panelsWithCurves(const QImage& image) {
    int edge = 0, longest = -1;
    for (int x = 0; x < image.width() / 2; ++x) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            dark += isDark(image.pixel(x, y)) ? 1 : 0;
        if (dark > longest) {
            longest = dark;
            edge = x;
        }
    }
    constexpr int kMinPanelHeight = 30, kTickMargin = 12;
    int panels = 0;
    for (int y = 0; y < image.height();) {
        if (!isDark(image.pixel(edge, y))) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < image.height() && isDark(image.pixel(edge, y)))
            ++y;
        const int bottom = y - 1;
        if (bottom - top < kMinPanelHeight)
            continue;
        bool curve = false;
        for (int py = top + kTickMargin; py <= bottom - kTickMargin && !curve; ++py)
            for (int px = edge + kTickMargin; px < image.width() * 3 / 4 && !curve; ++px)
                curve = qGray(image.pixel(px, py)) < 200;
        panels += curve ? 1 : 0;
    }
    return panels;
}

// Share of strongly coloured pixels in the band of the spectrogram's time axis that lies clear of
// the axis labels and the colour bar.
double colouredShare(const QImage& image) {
    int coloured = 0, all = 0;
    for (int y = image.height() / 10; y < image.height() * 9 / 10; ++y) {
        for (int x = image.width() / 5; x < image.width() * 7 / 10; ++x) {
            ++all;
            coloured += QColor(image.pixel(x, y)).hsvSaturation() > 128 ? 1 : 0;
        }
    }
    return all > 0 ? double(coloured) / all : 0.0;
}

class ProgramPlots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        synth::SynthConfig config;
        config.spins = 40;
        config.products = {synth::Product::Heea3d, synth::Product::Leea3d,
                           synth::Product::Potential, synth::Product::Field};
        dataDir_ = toran::test::scratchDir(QStringLiteral("plotcli-data"));
        QString error;
        status_ = synth::writeProducts(config, dataDir_, &files_, &error);
        error_ = error;
    }
    void SetUp() override {
        ASSERT_EQ(status_, 100) << error_.toStdString();
        dir_ = toran::test::scratchDir(QStringLiteral("plotcli-run"));
    }
    QStringList inputs() const { return {files_.heea3d, files_.leea3d, files_.potential}; }
    QString at(const char* name) const { return dir_ + QLatin1Char('/') + QLatin1String(name); }

    static inline QString dataDir_, error_;
    static inline synth::SynthOutputs files_;
    static inline int status_ = 0;
    QString dir_;
};

} // namespace

TEST_F(ProgramPlots, BothImagesWithoutADisplay) {
    const ProgramRun run =
        runProgram(inputs() + QStringList{files_.field, QStringLiteral("--plot"), at("m.png"),
                                          QStringLiteral("--spectrogram"), at("s.png"),
                                          QStringLiteral("--plot-size"), QStringLiteral("800x700")},
                   dir_);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    // Nothing about a display: the only line is the sensor frame's word on the field-aligned
    // parts, which the field file would otherwise seem to promise.
    for (const QString& line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QLatin1String("WARNING: the parallel and perpendicular")))
            << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(at("moments.cef")));

    const QImage moments(at("m.png"));
    ASSERT_FALSE(moments.isNull());
    EXPECT_EQ(moments.size(), QSize(800, 700));
    // Density, three velocity components and temperature.
    EXPECT_EQ(panelsWithCurves(moments), 5);

    const QImage spectrogram(at("s.png"));
    ASSERT_FALSE(spectrogram.isNull());
    EXPECT_EQ(spectrogram.size(), QSize(800, 700));
    EXPECT_GT(colouredShare(spectrogram), 0.2);
}

TEST_F(ProgramPlots, OptionsReachTheImages) {
    // The field and the potential add one panel each (and are written to the moments file).
    const ProgramRun more = runProgram(
        inputs() + QStringList{files_.field, QStringLiteral("--plot"), at("m.png"),
                               QStringLiteral("--plot-moments"), QStringLiteral("b,scp")},
        dir_);
    ASSERT_TRUE(more.finished);
    ASSERT_EQ(more.exitCode, 0) << more.err.toStdString();
    const QImage moments(at("m.png"));
    ASSERT_FALSE(moments.isNull());
    EXPECT_EQ(panelsWithCurves(moments), 7);

    // Energy fluxes of a few-keV plasma lie far below 1 erg/(cm^2 s sr eV): with the colour
    // scale starting there every slice stays blank.
    const ProgramRun above = runProgram(
        inputs() + QStringList{QStringLiteral("--spectrogram"), at("s.png"),
                               QStringLiteral("--spectrogram-cmin"), QStringLiteral("1"),
                               QStringLiteral("--spectrogram-cmax"), QStringLiteral("10")},
        dir_);
    ASSERT_TRUE(above.finished);
    ASSERT_EQ(above.exitCode, 0) << above.err.toStdString();
    const QImage blank(at("s.png"));
    ASSERT_FALSE(blank.isNull());
    EXPECT_EQ(colouredShare(blank), 0.0);
}

// A platform plugin that does not exist would abort any GUI application object: a run that
// draws nothing never creates one.
TEST_F(ProgramPlots, APlainRunNeedsNoGuiApplication) {
    const ProgramRun run = runProgram(inputs(), dir_, QStringLiteral("no-such-platform"));
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    // Nothing about a display: the only line is the sensor frame's word on the field-aligned
    // parts, which the field file would otherwise seem to promise.
    for (const QString& line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QLatin1String("WARNING: the parallel and perpendicular")))
            << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(at("moments.cef")));
}

TEST_F(ProgramPlots, ADrawingThatFailsAfterTheRunKeepsTheMomentsFile) {
    const ProgramRun run =
        runProgram(inputs() + QStringList{QStringLiteral("--plot"), at("missing/m.png")}, dir_);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QLatin1String("ERROR: "))) << run.err.toStdString();
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(at("missing/m.png"))) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(at("moments.cef")));
}

// Under a core application object (as in this test program) the plotter refuses instead of
// aborting in the font database.
TEST(PngPlotter, RefusesWithoutAGuiApplication) {
    PngPlotter plotter;
    QString error;
    EXPECT_NE(plotter.drawMomentsPlot(QStringLiteral("moments.cef"), sPML(),
                                      QStringLiteral("m.png"), &error),
              100);
    EXPECT_FALSE(error.isEmpty());
    SpectrogramRequest request;
    request.pngPath = QStringLiteral("s.png");
    error.clear();
    EXPECT_NE(plotter.drawSpectrogram(request, &error), 100);
    EXPECT_FALSE(error.isEmpty());
}

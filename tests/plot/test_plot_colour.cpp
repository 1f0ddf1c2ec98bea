// Colour ramps, spectrogram slices on the logarithmic colour scale, and the colour bar.
#include "plot/qsi_plot.h"
#include "plot_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Ramp 0 is a pure HSV sweep at full saturation and value with hue 0.85 u, so u = 0.5 gives 0.425;
// u stops short of 1.0, which is white.
TEST(PlotColourRamp, RampZeroRunsHueFromRedTowardsPurple) {
    QsiPlot engine(100, 100, QString(), -1, false);
    for (double u : {0.0, 0.25, 0.5, 0.9, 0.999}) {
        const QColor c = engine.colourBarDefinition(u);
        ASSERT_TRUE(c.isValid()) << u;
        EXPECT_NEAR(c.hsvHueF(), 0.85 * u, 1e-3) << u;
        EXPECT_NEAR(c.hsvSaturationF(), 1.0, 1e-3) << u;
        EXPECT_NEAR(c.valueF(), 1.0, 1e-3) << u;
    }
    EXPECT_NEAR(engine.colourBarDefinition(0.5).hsvHueF(), 0.425, 1e-3);
}

TEST(PlotColourRamp, RampOneInterpolatesBetweenItsStops) {
    QsiPlot engine(100, 100, QString(), -1, false);
    engine.setColourBarDefinition(1);
    struct Case {
        double u, hue, value;
    };
    const Case cases[] = {
        {0.0, 0.0, 1.0},     // first stop
        {0.09, 0.05, 1.0},   // halfway between stops 0 and 1
        {0.43, 0.26, 1.0},   // exactly on a stop
        {0.90, 0.75, 0.65},  // halfway between 0.85 and 0.95: value drops from 1 to 0.3
        {0.965, 0.815, 0.2}, // halfway between 0.95 and 0.98
        {0.99, 0.85, 0.05},  // halfway between 0.98 and 1.00
    };
    // Saturation stays 1 at every sample, so only hue and value change between stops.
    for (const Case& c : cases) {
        const QColor colour = engine.colourBarDefinition(c.u);
        ASSERT_TRUE(colour.isValid()) << c.u;
        EXPECT_NEAR(colour.valueF(), c.value, 2e-3) << c.u;
        EXPECT_NEAR(colour.hsvSaturationF(), 1.0, 2e-3) << c.u;
        if (c.value > 0.1) { // the hue of a nearly black colour is not kept precisely
            EXPECT_NEAR(colour.hsvHueF(), c.hue, 2e-3) << c.u;
        }
    }
}

// A fresh engine per ramp keeps a ramp set in one pass from carrying into the next; values just
// outside 0..1 must give an invalid colour on both ramps.
TEST(PlotColourRamp, TopOfTheScaleIsWhiteAndOutsideIsInvalid) {
    for (int ramp : {0, 1}) {
        QsiPlot engine(100, 100, QString(), -1, false);
        engine.setColourBarDefinition(ramp);
        EXPECT_EQ(engine.colourBarDefinition(1.0).rgb(), QColor(Qt::white).rgb()) << ramp;
        EXPECT_FALSE(engine.colourBarDefinition(-0.01).isValid()) << ramp;
        EXPECT_FALSE(engine.colourBarDefinition(1.01).isValid()) << ramp;
    }
}

// One panel with a linear time axis 0..100 s and a logarithmic energy axis 1..1e4 eV.
class PlotSpectrogramPage : public ::testing::Test {
protected:
    // One panel with no strip for x values, a logarithmic y scale and axes 0..100 s by 1..1e4 eV;
    // the frame is drawn before any slice.
    PlotSpectrogramPage() : engine(500, 400, QString(), -1, false) {
        engine.setBackgroundColor(Qt::white);
        engine.setPlotLineWidth(1);
        engine.setLayout(1, 1, QString(), QString());
        engine.showValuesX(0, 0, 0);
        engine.setScaleTypeY(0, 0, 1);
        engine.setPlotAxisLimits(0, 0, 0.0, 100.0, 1.0, 1e4);
        engine.drawFrame(0, 0, false);
    }

    // px and py redo the engine's mapping independently: time is linear across the panel width,
    // energy spans four decades up from the panel's bottom, so py(100) is the panel's vertical
    // middle.
    double px(double t) const { return engine.plotStartsX[0] + t * engine.plotWidths[0] / 100.0; }
    double py(double energy) const {
        return engine.plotStartsY[0] + engine.plotHeights[0] -
               std::log10(energy) * engine.plotHeights[0] / 4.0;
    }

    QsiPlot engine;
};

// Arguments read as value, time range 20..40, energy range 10..100, colour scale 1..1e4;
// log10(100) = 2 of 4 decades gives u = 0.5, and the pixel at t = 30 and sqrt(1000) eV is the
// slice's logarithmic centre. The probes at t = 50 and 1000 eV lie outside it.
TEST_F(PlotSpectrogramPage, SliceIsColouredByItsPlaceOnTheLogScale) {
    // 100 lies halfway between 1 and 1e4 in decades.
    engine.drawSpectrogramSlice(0, 0, 100.0, 20.0, 40.0, 10.0, 100.0, 1.0, 1e4);
    const QRgb centre =
        engine.image().pixel(static_cast<int>(px(30.0)), static_cast<int>(py(std::sqrt(1000.0))));
    EXPECT_TRUE(plottest::sameColour(centre, engine.colourBarDefinition(0.5)));
    // The rectangle covers the slice and nothing beyond it.
    EXPECT_EQ(plottest::inkCount(engine.image(), plottest::around(px(50.0), py(30.0), 3)), 0);
    EXPECT_EQ(plottest::inkCount(engine.image(), plottest::around(px(30.0), py(1000.0), 3)), 0);
}

// Includes zero, a negative value and the fill value, where the logarithm is undefined; the
// rectangle runs from py(100) down to py(10), since higher energy is higher on the page.
TEST_F(PlotSpectrogramPage, ValuesAtOrBelowTheMinimumLeaveTheSliceBlank) {
    for (double z : {1.0, 0.5, 0.0, -3.4e38})
        engine.drawSpectrogramSlice(0, 0, z, 20.0, 40.0, 10.0, 100.0, 1.0, 1e4);
    const QRect slice(static_cast<int>(px(20.0)), static_cast<int>(py(100.0)),
                      static_cast<int>(px(40.0) - px(20.0)),
                      static_cast<int>(py(10.0) - py(100.0)));
    EXPECT_EQ(plottest::inkCount(engine.image(), slice), 0);
}

// Red is the colour ramp 0 gives at u = 0 and the colour bar shows at its top row.
TEST_F(PlotSpectrogramPage, ValuesAboveTheMaximumGetTheMaximumColour) {
    engine.drawSpectrogramSlice(0, 0, 1e5, 60.0, 80.0, 10.0, 100.0, 1.0, 1e4);
    const QRgb centre =
        engine.image().pixel(static_cast<int>(px(70.0)), static_cast<int>(py(30.0)));
    EXPECT_TRUE(plottest::sameColour(centre, QColor(Qt::red)));
}

// Time -50..10 is clamped to 0..10 and energy 1e3..1e6 to 1e3..1e4; the strip above the frame's
// top edge must stay blank, while inside the colour still follows z = 100 on the 1..1e4 scale.
TEST_F(PlotSpectrogramPage, SliceOutsideTheAxesIsClampedToTheFrame) {
    engine.drawSpectrogramSlice(0, 0, 100.0, -50.0, 10.0, 1e3, 1e6, 1.0, 1e4);
    const QRect above(static_cast<int>(px(0.0)), 0, 30, static_cast<int>(py(1e4)) - 1);
    EXPECT_EQ(plottest::inkCount(engine.image(), above), 0);
    const QRgb inside = engine.image().pixel(static_cast<int>(px(5.0)), static_cast<int>(py(3e3)));
    EXPECT_TRUE(plottest::sameColour(inside, engine.colourBarDefinition(0.5)));
}

// The table stores each channel's bounds as pixel rows, checked here against py; a slice is
// located by its centre energy, matched against the table.
TEST_F(PlotSpectrogramPage, EnergyBandSlicesFillTheirPitchAngleRange) {
    const float lower[] = {10.0f, 100.0f};
    const float upper[] = {20.0f, 200.0f};
    const float centre[] = {15.0f, 150.0f};
    engine.setVantrelEnergyTable(0, 0, 2, lower, upper, centre);
    EXPECT_NEAR(engine.energyLowerVantrel[1], py(100.0), 1e-3);
    EXPECT_NEAR(engine.energyUpperVantrel[1], py(200.0), 1e-3);
    const QImage before = engine.image();

    // A centre energy missing from the table draws nothing.
    engine.drawVantrelSlice(0, 0, 100.0, 20.0, 40.0, 0.0, 180.0, 99.0, 1.0, 1e4);
    EXPECT_EQ(engine.image(), before);

    // Pitch angles 0..90 fill the lower half of the band.
    engine.drawVantrelSlice(0, 0, 100.0, 20.0, 40.0, 0.0, 90.0, 150.0, 1.0, 1e4);
    // Pitch angle 0 sits at the band's bottom edge (bandLow is the larger row), so 0..90 fills the
    // lower half; a pixel one quarter up is coloured and the top quarter stays empty.
    const int x = static_cast<int>(px(30.0));
    const double bandLow = py(100.0), bandHigh = py(200.0);
    const double quarter = (bandLow - bandHigh) / 4.0;
    EXPECT_TRUE(plottest::sameColour(engine.image().pixel(x, static_cast<int>(bandLow - quarter)),
                                     engine.colourBarDefinition(0.5)));
    EXPECT_EQ(plottest::inkCount(engine.image(), QRect(x, static_cast<int>(bandHigh + 1), 1,
                                                       static_cast<int>(quarter) - 1)),
              0);

    // Band edges become lines across the panel.
    engine.drawVantrelEnergyLines(0, 0);
    // At t = 80, away from the slice, only the lines give ink: all four edges show it and 50 eV,
    // between the two bands, shows none.
    const int edgeX = static_cast<int>(px(80.0));
    for (double e : {10.0, 20.0, 100.0, 200.0})
        EXPECT_GT(plottest::inkCount(engine.image(), plottest::around(edgeX, py(e), 1)), 0) << e;
    EXPECT_EQ(plottest::inkCount(engine.image(), plottest::around(edgeX, py(50.0), 3)), 0);
}

// The extra 12 rows are the two margins of 6; the column is 20 pixels right of the frame plus half
// the bar width, which the test takes as the bar's middle.
TEST(PlotColourBar, ThreeHundredPixelBarIsOneRampLinePerPixel) {
    // A page whose single panel is exactly 300 pixels high: no strip for x values, margins 6.
    QsiPlot engine(300, 300 + 12 + 7, QString(), -1, false);
    engine.setBackgroundColor(Qt::white);
    engine.setPlotLineWidth(1);
    engine.setLayout(1, 1, QString(), QString());
    engine.showValuesX(0, 0, 0);
    engine.setPlotAxisLimits(0, 0, 0.0, 1.0, 0.0, 1.0);
    engine.drawFrame(0, 0, false);
    ASSERT_DOUBLE_EQ(engine.plotHeights[0], 300.0);
    engine.drawColourBox(0, 0, 1.0, 1e4, QStringLiteral("flux"), -1);

    const double y0 = engine.plotStartsY[0];
    const int column = static_cast<int>(engine.plotStartsX[0] + engine.plotWidths[0] + 20.0 +
                                        engine.colourBarWidth / 2.0);
    // Rows 1..299 below the top show line i = 300 - row; the bottom row is under the frame.
    QRgb previous = 0;
    int distinct = 0;
    // Each row should match the ramp at row / 300; at least 290 distinct colours over 299 rows
    // means the bar is drawn one line per pixel, not in coarser bands, and previous starting at 0
    // makes the first row count.
    for (int row = 1; row < 300; ++row) {
        const QRgb pixel = engine.image().pixel(column, static_cast<int>(y0) + row);
        EXPECT_TRUE(plottest::sameColour(pixel, engine.colourBarDefinition(row / 300.0)))
            << "row " << row;
        distinct += pixel != previous ? 1 : 0;
        previous = pixel;
    }
    EXPECT_GE(distinct, 290);
    // The row just under the top is the red end of the ramp, the same colour values above the
    // maximum get.
    EXPECT_TRUE(plottest::sameColour(engine.image().pixel(column, static_cast<int>(y0) + 1),
                                     QColor(Qt::red), 8));
}

} // namespace

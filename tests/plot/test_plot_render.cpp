// Geometry of rendered pages: layout, ticks, curves with gaps and symbols, legends, the time
// axis across midnight, refusals and degenerate axes.
#include "plot/qsi_plot.h"
#include "plot_test_support.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cmath>

namespace {

using plottest::around;
using plottest::colourCount;
using plottest::inkCount;

const QColor kRed(Qt::red);

// One panel, x 0..100, y 0..10, thin lines on a white page.
class PlotCurvePage : public ::testing::Test {
protected:
    // Every test starts from a framed single panel, so any red pixels found can only come from
    // what the test itself draws.
    PlotCurvePage() : engine(800, 300, QString(), -1, false) {
        engine.setBackgroundColor(Qt::white);
        engine.setPlotLineWidth(1);
        engine.setCurveLineWidth(1);
        engine.setLayout(1, 1, QString(), QString());
        engine.setPlotAxisLimits(0, 0, 0.0, 100.0, 0.0, 10.0);
        engine.drawFrame(0, 0, true);
    }

    // This maps data x 0..100 onto the panel's pixel width; x = 50 lands at plotStartsX plus half
    // the width.
    double px(double x) const { return engine.plotStartsX[0] + x * engine.plotWidths[0] / 100.0; }
    // The y axis is flipped, so y = 0 maps to the panel's bottom edge (start plus height) and y =
    // 10 maps to its top edge plotStartsY.
    double py(double y) const {
        return engine.plotStartsY[0] + engine.plotHeights[0] - y * engine.plotHeights[0] / 10.0;
    }
    // This counts the red pixels in a small square around the mapped point, and a larger half
    // widens the probe.
    int redNear(double x, double y, int half = 1) const {
        return colourCount(engine.image(), around(px(x), py(y), half), kRed);
    }

    QsiPlot engine;
};

// The slope is 6 / 80 = 0.075 per unit of x, so at x = 50 the line passes through y = 2 + 40 *
// 0.075 = 5.
TEST_F(PlotCurvePage, CurvePassesThroughTheMappedPoints) {
    const double xs[] = {10.0, 90.0};
    const double ys[] = {2.0, 8.0};
    engine.drawCurve(0, 0, kRed, 2, xs, ys, QStringLiteral("n"), 0);
    for (double x : {10.0, 30.0, 50.0, 70.0, 90.0})
        EXPECT_GT(redNear(x, 2.0 + (x - 10.0) * 6.0 / 80.0), 0) << x;
    // At x = 50 the line is at y = 5, so nothing red appears near y = 8.
    EXPECT_EQ(redNear(50.0, 8.0, 3), 0);
    // The point (5, 1.625) is on the line's extension, since 2 - 5 * 0.075 = 1.625, yet it must
    // stay blank.
    EXPECT_EQ(redNear(5.0, 1.625, 3), 0); // the line does not run past its end points
}

// -3.4e38 and 1e31 both count as gaps: the segments from 30 to 50 and from 50 to 70 vanish around
// the first, and those from 90 to 95 and from 95 to 99 vanish around the second. The probe at 80
// lies between two ordinary points, so that segment is drawn.
TEST_F(PlotCurvePage, FillValuesAndHugeValuesLeaveGaps) {
    const double xs[] = {10.0, 30.0, 50.0, 70.0, 90.0, 95.0, 99.0};
    const double ys[] = {2.0, 2.0, -3.4e38, 2.0, 2.0, 1e31, 2.0};
    engine.drawCurve(0, 0, kRed, 7, xs, ys, QString(), 0);
    EXPECT_GT(redNear(20.0, 2.0), 0);
    EXPECT_EQ(redNear(40.0, 2.0, 2), 0);
    EXPECT_EQ(redNear(60.0, 2.0, 2), 0);
    EXPECT_GT(redNear(80.0, 2.0), 0);
    EXPECT_EQ(redNear(97.0, 2.0, 2), 0);
}

// Every point is above the y maximum of 10, so the whole curve is dropped and the page holds no
// red at all.
TEST_F(PlotCurvePage, PointsAboveTheAxisAreDroppedAndBelowRunAlongTheBottom) {
    const double xs[] = {10.0, 50.0, 90.0};
    const double above[] = {20.0, 25.0, 30.0};
    engine.drawCurve(0, 0, kRed, 3, xs, above, QString(), 0);
    EXPECT_EQ(colourCount(engine.image(), engine.image().rect(), kRed), 0);

    // Clipped to the frame, only the inner half of a wide pen shows along the bottom edge.
    engine.setCurveLineWidth(2);
    // Points below y = 0 are kept but run along the bottom edge, and the probe at y = 1 shows they
    // are not drawn inside the panel.
    const double below[] = {-5.0, -6.0, -7.0};
    engine.drawCurve(0, 0, kRed, 3, xs, below, QString(), 0);
    EXPECT_GT(redNear(50.0, 0.0), 0);
    EXPECT_EQ(redNear(50.0, 1.0, 2), 0);
}

TEST_F(PlotCurvePage, CurvesOnAnAxisEndAreDrawn) {
    // A curve lying on an end of the axes is data; only segments wholly beyond an end are
    // dropped. Probed on the end itself, where a drawn curve covers the frame line.
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        double probeX, probeY;
        bool drawn;
    };
    const Case cases[] = {
        {"on the maximum", 10.0, 10.0, 90.0, 10.0, 50.0, 10.0, true},
        {"on the minimum", 10.0, 0.0, 90.0, 0.0, 50.0, 0.0, true},
        {"on the left end", 0.0, 2.0, 0.0, 8.0, 0.0, 5.0, true},
        {"on the right end", 100.0, 2.0, 100.0, 8.0, 100.0, 5.0, true},
        {"above the maximum", 10.0, 10.5, 90.0, 11.0, 50.0, 10.0, false},
        {"left of the axis", -5.0, 2.0, -1.0, 8.0, 0.0, 5.0, false},
    };
    // Background, frame and pen width are set again before each case's curve, so each probe sees
    // only that case's drawing.
    for (const Case& c : cases) {
        engine.setBackgroundColor(Qt::white);
        engine.drawFrame(0, 0, true);
        engine.setCurveLineWidth(2);
        const double xs[] = {c.x1, c.x2};
        const double ys[] = {c.y1, c.y2};
        engine.drawCurve(0, 0, kRed, 2, xs, ys, QString(), 0);
        // Red at the probe is required exactly for the cases marked drawn; a frame line without
        // red counts as not drawn.
        EXPECT_EQ(redNear(c.probeX, c.probeY, 1) > 0, c.drawn) << c.what;
    }
}

TEST_F(PlotCurvePage, SymbolsMarkEveryPointButTheFirst) {
    const double xs[] = {10.0, 50.0, 90.0};
    const double ys[] = {5.0, 5.0, 5.0};
    // With symbols requested, the points are not joined by a line.
    engine.drawCurve(0, 0, kRed, 3, xs, ys, QString(), 3); // filled squares
    // The first point gets no symbol, even in a probe as wide as half 4.
    EXPECT_EQ(redNear(10.0, 5.0, 4), 0);
    EXPECT_GE(redNear(50.0, 5.0, 2), 20);
    EXPECT_GE(redNear(90.0, 5.0, 2), 20);
    EXPECT_EQ(redNear(30.0, 5.0, 2), 0); // no line between symbols
}

TEST_F(PlotCurvePage, LegendShowsTheLastCurvesColourInsideThePanel) {
    const double xs[] = {10.0, 20.0};
    const double ys[] = {9.0, 9.0};
    engine.drawCurve(0, 0, kRed, 2, xs, ys, QStringLiteral("Ne"), 0);
    const QImage before = engine.image();
    // In this test, location 1 places the legend in the panel's top-left corner, 15 pixels in.
    engine.setLegendLocation(1);
    engine.showLegend(0, 0, 1, 0);
    const double x0 = engine.plotStartsX[0], y0 = engine.plotStartsY[0];
    // The sample line sits 15..35 pixels into the panel, the name after it.
    const QRect sample(static_cast<int>(x0 + 15), static_cast<int>(y0 + 15), 21, 25);
    // Subtracting the red counted before the legend was shown leaves only the red added by the
    // legend's sample line.
    EXPECT_GE(colourCount(engine.image(), sample, kRed) - colourCount(before, sample, kRed), 15);
    const QRect name(static_cast<int>(x0 + 43), static_cast<int>(y0 + 15), 40, 25);
    // More ink in the name's box after showLegend shows that the name "Ne" was drawn.
    EXPECT_GT(inkCount(engine.image(), name), inkCount(before, name));
}

TEST_F(PlotCurvePage, LegendReadsOverTheCurves) {
    // A blue curve right through the place of the first legend entry: the entry's box hides it.
    const double y0 = engine.plotStartsY[0], h = engine.plotHeights[0];
    // This inverts py for the pixel row y0 + 15. With h = 200, for example, the value is (200 -
    // 15) * 10 / 200 = 9.25, so the blue curve runs through the legend entry.
    const double legendValue = (y0 + h - (y0 + 15.0)) * 10.0 / h;
    const double xs[] = {0.0, 100.0};
    const double ys[] = {legendValue, legendValue};
    engine.drawCurve(0, 0, QColor(Qt::blue), 2, xs, ys, QString(), 0);
    engine.setLegendLocation(1);
    engine.showLegendEntry(0, 0, 0, kRed, QStringLiteral("Ve (para)"), 0);
    ASSERT_FALSE(engine.drawnTexts().empty());
    const QRect name = engine.drawnTexts().back().box.toAlignedRect();
    EXPECT_EQ(engine.drawnTexts().back().text, QStringLiteral("Ve (para)"));
    // No blue pixel, within a tolerance of 40, shows inside the name's box, because the entry's
    // box covers the curve there.
    EXPECT_EQ(colourCount(engine.image(), name, QColor(Qt::blue), 40), 0);
    // Widening the box 40 pixels to the left takes in the entry's red sample line.
    EXPECT_GT(colourCount(engine.image(), name.adjusted(-40, 0, 0, 0), kRed, 40), 10);
    // Beyond the entry the blue curve is still there, which shows that only the entry's box hides
    // it.
    EXPECT_GT(colourCount(engine.image(), QRect(name.right() + 10, name.top(), 100, name.height()),
                          QColor(Qt::blue), 40),
              50);
}

TEST_F(PlotCurvePage, HorizontalLineOnlyStrictlyInsideTheAxis) {
    // A value strictly inside the axis reaches almost from one end of the panel to the other.
    engine.drawLineY(0, 0, kRed, 0, 5.0);
    EXPECT_GT(redNear(1.0, 5.0), 0);
    EXPECT_GT(redNear(99.0, 5.0), 0);
    // A value of 10 is the axis maximum, so no line is drawn on the top edge.
    engine.drawLineY(0, 0, kRed, 0, 10.0);
    EXPECT_EQ(redNear(50.0, 10.0, 0), 0);
}

TEST_F(PlotCurvePage, LinearTicksRunInwardWithShorterMinorTicks) {
    // Five major intervals put a major tick every plotHeights / 5, with a minor tick halfway
    // between each pair.
    engine.setNumTicksY(0, 0, 5, 2);
    const double x0 = engine.plotStartsX[0], y0 = engine.plotStartsY[0];
    const double step = engine.plotHeights[0] / 5.0;
    // Six pixels in, major ticks show ink and minor ticks do not, while two pixels in both do; so
    // major ticks are longer than 6 pixels and minor ticks are between 2 and 6 pixels long.
    const int between = static_cast<int>(x0 + 6); // past a minor tick, within a major one
    EXPECT_GT(inkCount(engine.image(), QRect(between, static_cast<int>(y0 + step), 1, 1)), 0);
    EXPECT_EQ(inkCount(engine.image(), QRect(between, static_cast<int>(y0 + 1.5 * step), 1, 1)), 0);
    EXPECT_GT(inkCount(engine.image(),
                       QRect(static_cast<int>(x0 + 2), static_cast<int>(y0 + 1.5 * step), 1, 1)),
              0);
    // Labels left of the axis.
    EXPECT_GT(inkCount(engine.image(), QRect(0, 0, static_cast<int>(x0 - 1), 300)), 0);
}

TEST(PlotYLabels, ShortPanelsLabelEveryFewMajorsEvenly) {
    // -200 .. 500 in steps of 100 on panels from roomy to cramped: the labels drawn stand at
    // whole multiples of one label step, evenly spaced; a panel with room for only two labels
    // shows the two ends.
    struct Case {
        int height;
        size_t labels; // 0: any number of at least two
        bool ends;
    };
    // From -200 to 500 there are 8 majors; a 600-pixel panel labels all of them, and a 90-pixel
    // panel labels only the two ends.
    for (const Case& c :
         {Case{600, 8, false}, Case{160, 0, false}, Case{120, 0, false}, Case{90, 2, true}}) {
        SCOPED_TRACE(c.height);
        QsiPlot engine(400, c.height, QString(), -1, false);
        engine.setBackgroundColor(Qt::white);
        engine.setLayout(1, 1, QString(), QString());
        engine.setPlotAxisLimits(0, 0, 0.0, 1.0, -200.0, 500.0);
        engine.drawFrame(0, 0, true);
        engine.setNumTicksY(0, 0, 7, 2);
        std::vector<double> values;
        // With no title and no x values, the drawn texts are just the y labels, which are parsed
        // as numbers.
        for (const QsiPlot::DrawnText& t : engine.drawnTexts())
            values.push_back(t.text.toDouble());
        std::sort(values.begin(), values.end());
        ASSERT_GE(values.size(), 2u);
        if (c.labels != 0) {
            EXPECT_EQ(values.size(), c.labels);
        }
        if (c.ends) {
            EXPECT_EQ(values, std::vector<double>({-200.0, 500.0}));
            continue;
        }
        const double labelStep = values[1] - values[0];
        // Whatever step the labels use, it is a whole multiple of the 100 major step.
        EXPECT_EQ(std::fmod(labelStep, 100.0), 0.0);
        for (size_t i = 0; i < values.size(); ++i) {
            // Each label is a multiple of the label step; for example, a step of 200 gives -200,
            // 0, 200 and 400.
            EXPECT_EQ(std::fmod(values[i], labelStep), 0.0) << values[i];
            if (i > 0) {
                EXPECT_EQ(values[i] - values[i - 1], labelStep) << values[i];
            }
        }
    }
}

TEST(PlotLogCurve, ValuesMapByTheirDecade) {
    QsiPlot engine(600, 300, QString(), -1, false);
    engine.setBackgroundColor(Qt::white);
    engine.setCurveLineWidth(1);
    engine.setLayout(1, 1, QString(), QString());
    // Type 1 gives a log y axis here, so the limits 1..1e4 span four decades.
    engine.setScaleTypeY(0, 0, 1);
    engine.setPlotAxisLimits(0, 0, 0.0, 1.0, 1.0, 1e4);
    engine.drawFrame(0, 0, false);
    const double xs[] = {0.2, 0.8};
    const double ys[] = {100.0, 100.0};
    engine.drawCurve(0, 0, kRed, 2, xs, ys, QString(), 0);
    const double midX = engine.plotStartsX[0] + 0.5 * engine.plotWidths[0];
    const double midY = engine.plotStartsY[0] + 0.5 * engine.plotHeights[0];
    // log10(100) = 2 is half of the four decades, so the curve runs through the panel's vertical
    // middle.
    EXPECT_GT(colourCount(engine.image(), around(midX, midY, 1), kRed), 0);
}

TEST(PlotLayout, PanelsStackWithAStripUnderThoseThatPrintTimes) {
    // The bottom row always prints x values, and the middle row does so too when middleValues is
    // set.
    auto build = [](bool middleValues) {
        auto engine = std::make_unique<QsiPlot>(800, 600, QString(), -1, false);
        engine->setBackgroundColor(Qt::white);
        engine->setLayout(3, 1, QStringLiteral("Title"), QString());
        for (int row = 0; row < 3; ++row)
            engine->showValuesX(row, 0, row == 2 || (middleValues && row == 1) ? 1 : 0);
        for (int row = 0; row < 3; ++row) {
            engine->setPlotAxisLimits(row, 0, 0.0, 1.0, 0.0, 1.0);
            engine->drawFrame(row, 0, true);
        }
        return engine;
    };
    const auto plain = build(false);
    for (int row = 0; row < 2; ++row)
        EXPECT_LT(plain->plotStartsY[row] + plain->plotHeights[row], plain->plotStartsY[row + 1]);
    // The first panel starts below the title.
    EXPECT_GE(plain->plotStartsY[0], plain->titleHeight);
    // The bottom panel and its strip of x values fit on the 600-pixel page.
    EXPECT_LE(plain->plotStartsY[2] + plain->plotHeights[2] + plain->heightOfValuesX, 600.0);
    EXPECT_LE(plain->plotStartsX[0] + plain->plotWidths[0], 800.0 - plain->rMarginDef);
    // The frame is drawn.
    const QImage& page = plain->image();
    EXPECT_GT(inkCount(page, around(plain->plotStartsX[1],
                                    plain->plotStartsY[1] + plain->plotHeights[1] / 2)),
              0);

    // A middle panel that prints times pushes the bottom panel down by the strip.
    const auto strip = build(true);
    // When the middle row prints times, the gap below it holds at least a full strip of x values.
    EXPECT_GE(strip->plotStartsY[2] - strip->plotStartsY[1],
              plain->plotStartsY[2] - plain->plotStartsY[1]);
    EXPECT_GE(strip->plotStartsY[2] - (strip->plotStartsY[1] + strip->plotHeights[1]),
              strip->heightOfValuesX);
    EXPECT_LE(strip->plotStartsY[2] + strip->plotHeights[2] + strip->heightOfValuesX, 600.0);
}

TEST(PlotLayout, OnlyTheFirstColumnPrintsYValues) {
    QsiPlot engine(800, 300, QString(), -1, false);
    engine.setBackgroundColor(Qt::white);
    engine.setLayout(1, 2, QString(), QString());
    for (int col = 0; col < 2; ++col) {
        engine.setPlotAxisLimits(0, col, 0.0, 1.0, 0.0, 10.0);
        engine.drawFrame(0, col, false);
        engine.setNumTicksY(0, col, 5, 2);
    }
    // The probe spans from 2 pixels right of the first panel to 2 pixels left of the second, which
    // leaves both frames out.
    const int gapLeft = static_cast<int>(engine.plotStartsX[0] + engine.plotWidths[0] + 2);
    const int gapRight = static_cast<int>(engine.plotStartsX[1] - 2);
    EXPECT_EQ(inkCount(engine.image(), QRect(gapLeft, 0, gapRight - gapLeft, 300)), 0);
    EXPECT_GT(
        inkCount(engine.image(), QRect(0, 0, static_cast<int>(engine.plotStartsX[0]) - 2, 300)), 0);
}

TEST(PlotLayout, ManyRowsShrinkMarginsAndFonts) {
    QsiPlot few(600, 900, QString(), -1, false);
    QsiPlot many(600, 900, QString(), -1, false);
    // setLayout returns 100 for an accepted grid.
    ASSERT_EQ(few.setLayout(6, 1, QString(), QString()), 100);
    ASSERT_EQ(many.setLayout(7, 1, QString(), QString()), 100);
    // Up to six rows keep a top margin of 6, while seven rows halve it to 3.
    EXPECT_EQ(few.tMarginDef, 6.0);
    EXPECT_EQ(many.tMarginDef, 3.0);
    EXPECT_EQ(many.bMarginDef, 3.0);
    // Tick and label fonts shrink by 1.5 percent per row; with 7 rows, 11 * 0.895 = 9.845 and 13 *
    // 0.895 = 11.635, while the title font stays at 13.
    EXPECT_NEAR(many.fontTicks.pointSizeF(), 11.0 * (1.0 - 0.015 * 7), 1e-6);
    EXPECT_NEAR(many.fontLabels.pointSizeF(), 13.0 * (1.0 - 0.015 * 7), 1e-6);
    EXPECT_NEAR(many.fontTitle.pointSizeF(), 13.0, 1e-6);
}

TEST(PlotLayout, GridsLargerThanAPageAreRefused) {
    struct Case {
        int rows, cols, status;
    };
    // Grids of 20 x 1 and 4 x 5 (20 panels) are accepted; 21 x 1, 7 x 3 (21 panels), zero rows and
    // negative columns are refused.
    const Case cases[] = {{20, 1, 100},
                          {4, 5, 100},
                          {21, 1, kStatusTooManyPanels},
                          {7, 3, kStatusTooManyPanels},
                          {0, 1, kStatusTooManyPanels},
                          {1, -2, kStatusTooManyPanels}};
    for (const Case& c : cases) {
        QsiPlot engine(400, 400, QString(), -1, false);
        engine.setBackgroundColor(Qt::white);
        EXPECT_EQ(engine.setLayout(c.rows, c.cols, QStringLiteral("T"), QString()), c.status)
            << c.rows << " x " << c.cols;
        if (c.status == 100)
            continue;
        // Nothing is drawn for a refused grid, not even the title or a frame.
        const double xs[] = {0.0, 1.0};
        const double ys[] = {0.0, 1.0};
        // Every drawing call that follows targets panel 0, 0 of the refused grid and must leave
        // the page blank.
        engine.setPlotAxisLimits(0, 0, 0.0, 1.0, 0.0, 1.0);
        engine.drawFrame(0, 0, true);
        engine.setNumTicksY(0, 0, 5, 2);
        engine.drawCurve(0, 0, kRed, 2, xs, ys, QString(), 0);
        engine.drawColourBox(0, 0, 1.0, 10.0, QStringLiteral("c"), -1);
        EXPECT_EQ(inkCount(engine.image(), engine.image().rect()), 0);
    }
}

TEST(PlotLayout, PanelsOutsideTheLayoutAreIgnored) {
    QsiPlot engine(400, 400, QString(), -1, false);
    engine.setBackgroundColor(Qt::white);
    ASSERT_EQ(engine.setLayout(2, 1, QString(), QString()), 100);
    // Rows -1, 2 and 25 and columns -1 and 1 all lie outside the 2 x 1 layout, so none of these
    // calls draws anything.
    for (int row : {-1, 2, 25}) {
        engine.setPlotAxisLimits(row, 0, 0.0, 1.0, 0.0, 1.0);
        engine.drawFrame(row, 0, true);
        engine.drawFrame(row, -1, true);
    }
    engine.drawFrame(0, 1, true);
    EXPECT_EQ(inkCount(engine.image(), engine.image().rect()), 0);
    // The index lookups give 1 for the arguments shown here, including the column of -1.
    EXPECT_EQ(engine.indexPosition(1, 0), 1);
    EXPECT_EQ(engine.indexPositionReturn(3, -1, 0), 1);
    EXPECT_EQ(engine.indexPositionReturn(3, -1, 1), 1);
}

TEST(PlotDegenerateAxes, ZeroSpansDrawWithoutNonFiniteCoordinates) {
    QsiPlot engine(400, 300, QString(), -1, false);
    engine.setBackgroundColor(Qt::white);
    engine.setLayout(1, 1, QString(), QString());
    engine.setPlotType(0, 0, 1);
    // Both axes have zero span, with x from 5 to 5 and y from 3 to 3.
    engine.setPlotAxisLimits(0, 0, 5.0, 5.0, 3.0, 3.0);
    engine.drawFrame(0, 0, true);
    int majors = 0, minors = 0;
    double low = 0.0, high = 0.0;
    // Auto-scaling a zero range supplies the tick counts used below, whatever they are.
    engine.getAutoScaleY(0.0, 0.0, &majors, &minors, &low, &high, 0);
    engine.setNumTicksY(0, 0, majors, minors);
    // A tick step of 60 and a tick step of 0 are both tried on the zero-width x axis.
    engine.setNumTicksX(0, 0, 60.0, 2);
    engine.setNumTicksX(0, 0, 0.0, 2);
    const double xs[] = {5.0, 5.0, 5.0};
    const double ys[] = {3.0, 3.0, 4.0};
    engine.drawCurve(0, 0, kRed, 3, xs, ys, QString(), 0);
    engine.drawSpectrogramSlice(0, 0, 10.0, 5.0, 5.0, 3.0, 3.0, 10.0, 10.0);
    engine.drawColourBox(0, 0, 10.0, 10.0, QStringLiteral("c"), -1);
    // Mapping a pixel back to data must not divide by the zero span.
    EXPECT_TRUE(std::isfinite(engine.getValueFromPositionX(0, 0, 100.0)));
    EXPECT_TRUE(std::isfinite(engine.getValueFromPositionY(0, 0, 100.0)));
    // The frame itself is still there.
    EXPECT_GT(inkCount(engine.image(), around(engine.plotStartsX[0], engine.plotStartsY[0] + 20)),
              0);
}

// A time panel from start to stop (seconds of the first day) with its labels and date line.
std::unique_ptr<QsiPlot> timeAxisPage(double start, double stop) {
    auto engine = std::make_unique<QsiPlot>(700, 200, QString(), -1, false);
    engine->setBackgroundColor(Qt::white);
    engine->setLayout(1, 1, QString(), QString());
    engine->initialDate = QDate(2001, 3, 1);
    engine->setPlotType(0, 0, 1);
    double major = 0.0, low = 0.0, high = 0.0;
    int minors = 0;
    // getAutoScaleX chooses the major step, the minors and the rounded limits from start and stop,
    // and those limits become the axis limits.
    engine->getAutoScaleX(nullptr, -1, start, stop, &major, &minors, &low, &high);
    engine->setPlotAxisLimits(0, 0, low, high, 0.0, 1.0);
    engine->drawFrame(0, 0, true);
    engine->setNumTicksX(0, 0, major, minors);
    return engine;
}

// Ink in the date line's band under the label at time t.
int dateInkUnder(const QsiPlot& engine, double t) {
    // axisLimits[0][0] holds the x limits set for this panel, and t is mapped linearly between
    // them onto the panel's width.
    const double x =
        engine.plotStartsX[0] + (t - engine.axisLimits[0][0][0]) * engine.plotWidths[0] /
                                    (engine.axisLimits[0][0][1] - engine.axisLimits[0][0][0]);
    const double bottom = engine.plotStartsY[0] + engine.plotHeights[0];
    // The band is 50 pixels wide and 8 pixels tall, starting 25 pixels below the panel's bottom
    // edge and centred on t.
    return inkCount(engine.image(),
                    QRect(static_cast<int>(x) - 25, static_cast<int>(bottom + 25), 50, 8));
}

TEST(PlotTimeAxis, NextDateAppearsUnderTheFirstLabelPastMidnight) {
    // 85800 seconds is 23:50:00, 86400 is midnight and 86100 is 23:55, which lies between the two
    // dated labels.
    const auto crossing = timeAxisPage(85800.0, 87000.0); // 23:50 .. 24:10, labels every 5 min
    EXPECT_GT(dateInkUnder(*crossing, 85800.0), 0);       // first date under the first label
    EXPECT_GT(dateInkUnder(*crossing, 86400.0), 0);       // next date under 24:00:00
    EXPECT_EQ(dateInkUnder(*crossing, 86100.0), 0);

    // From 84600 (23:30) to 85800 (23:50) the axis stays within one day, so only the first label
    // carries a date.
    const auto sameDay = timeAxisPage(84600.0, 85800.0); // 23:30 .. 23:50
    EXPECT_GT(dateInkUnder(*sameDay, 84600.0), 0);
    EXPECT_EQ(dateInkUnder(*sameDay, 85200.0), 0);
}

TEST(PlotTimeAxis, LabelsFallOnWholeStepsWhateverTheLimits) {
    // Limits at the first and last record (12:00:40.6 .. 12:30:40.2) as the moments plot sets
    // them: the labels read 12:05:00 .. 12:30:00, the date sits under the first of them, and
    // the minute ticks before 12:05 are drawn.
    QsiPlot engine(700, 200, QString(), -1, false);
    engine.setBackgroundColor(Qt::white);
    engine.setLayout(1, 1, QString(), QString());
    engine.initialDate = QDate(2001, 3, 1);
    engine.setPlotType(0, 0, 1);
    // 43240.6 seconds is 12:00:40.6 and 45040.2 is 12:30:40.2, so the first whole step of 300
    // seconds falls at 43500 (12:05).
    engine.setPlotAxisLimits(0, 0, 43240.6, 45040.2, 0.0, 1.0);
    engine.drawFrame(0, 0, true);
    // The snapshot taken before the ticks lets the later tick probes count only the ink that the
    // ticks add.
    const QImage before = engine.image();
    engine.setNumTicksX(0, 0, 300.0, 5);

    QStringList labels;
    QRectF firstLabel, date;
    // The date text is told apart from the time labels, which contain a colon; the first time
    // label's box is kept for centring.
    for (const QsiPlot::DrawnText& t : engine.drawnTexts()) {
        if (t.text == QStringLiteral("2001-03-01"))
            date = t.box;
        else if (t.text.contains(QLatin1Char(':'))) {
            if (labels.isEmpty())
                firstLabel = t.box;
            labels << t.text;
        }
    }
    EXPECT_EQ(labels, QStringList({QStringLiteral("12:05:00"), QStringLiteral("12:10:00"),
                                   QStringLiteral("12:15:00"), QStringLiteral("12:20:00"),
                                   QStringLiteral("12:25:00"), QStringLiteral("12:30:00")}));
    ASSERT_FALSE(date.isNull());
    // The date is centred under the first time label to within one pixel.
    EXPECT_NEAR(date.center().x(), firstLabel.center().x(), 1.0);
    const double pixelsPerSecond = engine.plotWidths[0] / (45040.2 - 43240.6);
    const double bottom = engine.plotStartsY[0] + engine.plotHeights[0];
    // Five minors per 300 seconds puts a minor tick every 60 seconds, including those before the
    // first labelled step.
    for (double t : {43260.0, 43320.0, 43380.0, 43440.0}) { // 12:01 .. 12:04
        const int x = static_cast<int>(engine.plotStartsX[0] + (t - 43240.6) * pixelsPerSecond);
        // The ticks point inward, so each probe is a 3 x 3 box just above the bottom edge.
        const QRect tick(x - 1, static_cast<int>(bottom) - 4, 3, 3);
        EXPECT_GT(inkCount(engine.image(), tick), inkCount(before, tick)) << t;
    }

    // A span shorter than the step holds no whole step: its start keeps the label and the date.
    QsiPlot brief(700, 200, QString(), -1, false);
    brief.setBackgroundColor(Qt::white);
    brief.setLayout(1, 1, QString(), QString());
    brief.initialDate = QDate(2001, 3, 1);
    brief.setPlotType(0, 0, 1);
    // The span is 29.4 seconds, which is shorter than the step of 300.
    brief.setPlotAxisLimits(0, 0, 43240.6, 43270.0, 0.0, 1.0);
    brief.drawFrame(0, 0, true);
    brief.setNumTicksX(0, 0, 300.0, 5);
    QStringList briefTexts;
    for (const QsiPlot::DrawnText& t : brief.drawnTexts())
        briefTexts << t.text;
    // The start is labelled with its whole seconds, 12:00:40, followed by the date.
    EXPECT_EQ(briefTexts, QStringList({QStringLiteral("12:00:40"), QStringLiteral("2001-03-01")}));
}

TEST(PlotSave, PageWrittenAsPngReadsBack) {
    QsiPlot engine(320, 200, QString(), -1, false);
    engine.setBackgroundColor(Qt::white);
    engine.setLayout(1, 1, QStringLiteral("Page"), QString());
    engine.setPlotAxisLimits(0, 0, 0.0, 1.0, 0.0, 1.0);
    engine.drawFrame(0, 0, true);
    const QString path = QDir(toran::test::scratchDir(QStringLiteral("plot_save")))
                             .filePath(QStringLiteral("page.png"));
    // saveToFile returns 100 on success and -100 on failure.
    ASSERT_EQ(engine.saveToFile(path), 100);
    QImage back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.size(), QSize(320, 200));
    // Once converted to RGB32, the image read back from the file equals the engine's image pixel
    // for pixel.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), engine.image());
    EXPECT_EQ(engine.saveToFile(QStringLiteral("/nonexistent-dir/page.png")), -100);
}

} // namespace

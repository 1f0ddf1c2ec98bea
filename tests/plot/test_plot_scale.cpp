// Automatic axis scaling: y tick steps and rounded limits, time-axis steps, time texts and the
// tick choice of logarithmic axes.
#include "plot/axis_ticks.h"
#include "plot/qsi_plot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QsiPlot makeEngine() {
    return QsiPlot(400, 300, QString(), -1, false);
}

TEST(PlotYScale, StepIsFirstCandidateNotBelowASixthOfTheRange) {
    struct Case {
        double yMin, yMax, step;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.05},  // no range at all
        {0.0, 0.3, 0.05},  // raw step 0.05 exactly
        {0.0, 0.306, 0.1}, // raw step 0.051
        {-1.0, 2.0, 0.5},  // raw step 0.5
        {0.0, 6.6, 2.0},   // raw step 1.1
        {0.0, 1.2e8, 2e7}, // raw step 2e7, the largest candidate
        {0.0, 1.3e8, 5e7}, // beyond the candidates
        {5.0, 1.0, 0.05},  // reversed range: a negative raw step
    };
    const QsiPlot engine = makeEngine();
    for (const Case& c : cases) {
        double low = 0.0, high = 0.0, step = 0.0;
        engine.determineYaxisTicks(c.yMin, c.yMax, &low, &high, &step, 0);
        EXPECT_DOUBLE_EQ(step, c.step) << c.yMin << " .. " << c.yMax;
    }
}

TEST(PlotYScale, LinearLimitsRoundOutwardToWholeSteps) {
    struct Case {
        double yMin, yMax, low, high;
        int majors;
    };
    const Case cases[] = {
        {-0.26, 0.31, -0.3, 0.4, 7}, // step 0.1, negative minimum rounds away from zero
        {0.26, 0.74, 0.2, 0.8, 6},   // positive minimum truncates towards zero
        {-57.0, -3.0, -60.0, 0.0, 6},
        {0.0, 0.0, 0.0, 0.0, 0},
    };
    const QsiPlot engine = makeEngine();
    for (const Case& c : cases) {
        int majors = -1, minors = -1;
        double low = 0.0, high = 0.0;
        engine.getAutoScaleY(c.yMin, c.yMax, &majors, &minors, &low, &high, 0);
        EXPECT_NEAR(low, c.low, 1e-12) << c.yMin;
        EXPECT_NEAR(high, c.high, 1e-12) << c.yMax;
        EXPECT_EQ(majors, c.majors) << c.yMin << " .. " << c.yMax;
    }
}

TEST(PlotYScale, LogarithmicScaleKeepsTheGivenLimits) {
    const QsiPlot engine = makeEngine();
    int majors = 0, minors = 0;
    double low = 0.0, high = 0.0;
    engine.getAutoScaleY(3.7, 2.2e4, &majors, &minors, &low, &high, 1);
    EXPECT_DOUBLE_EQ(low, 3.7);
    EXPECT_DOUBLE_EQ(high, 2.2e4);
}

TEST(PlotYScale, MinorTicksFollowTheStep) {
    struct Case {
        double yMin, yMax;
        int minors;
    };
    const Case cases[] = {
        {0.0, 0.6, 5},   // step 0.1, six steps: an integer part of 0 counts as a multiple of ten
        {0.0, 120.0, 5}, // step 20: a multiple of ten before an even number
        {0.0, 60.0, 5},  // step 10, six steps
        {0.0, 12.0, 2},  // step 2
        {0.0, 30.0, 5},  // step 5
        {0.0, 6.0, 1},   // step 1
    };
    const QsiPlot engine = makeEngine();
    for (const Case& c : cases) {
        int majors = 0, minors = 0;
        double low = 0.0, high = 0.0;
        engine.getAutoScaleY(c.yMin, c.yMax, &majors, &minors, &low, &high, 0);
        EXPECT_EQ(minors, c.minors) << c.yMin << " .. " << c.yMax;
    }
}

TEST(PlotYScale, PanelWithoutValidValuesGetsAUsableAxis) {
    // The moments plot starts every range at +-3e30 and keeps it when no value is valid.
    const QsiPlot engine = makeEngine();
    for (const auto& range :
         {std::pair{3e30, -3e30}, std::pair{-3.4e38, -3.4e38}, std::pair{std::nan(""), 1.0}}) {
        int majors = 0, minors = 0;
        double low = 0.0, high = 0.0;
        engine.getAutoScaleY(range.first, range.second, &majors, &minors, &low, &high, 0);
        EXPECT_LT(low, high);
        EXPECT_LT(std::fabs(low), 1e3);
        EXPECT_LT(std::fabs(high), 1e3);
        EXPECT_GT(majors, 0);
        EXPECT_LE(majors, 30);
    }
}

TEST(PlotTimeScale, MajorStepAndMinorCountFollowTheSpan) {
    struct Case {
        double seconds, major;
        int minors;
    };
    const Case cases[] = {
        {6, 1, 2},        {10, 5, 5},       {30, 10, 2},      {60, 30, 6},       {599.4, 60, 2},
        {600, 120, 2},    {894, 120, 2},    {900, 300, 10},   {1800, 600, 10},   {3600, 1800, 6},
        {17940, 1800, 6}, {18000, 3600, 6}, {39540, 3600, 6}, {39600, 14400, 8}, {120000, 14400, 8},
    };
    const QsiPlot engine = makeEngine();
    for (const Case& c : cases) {
        double major = 0.0;
        int minors = 0;
        const double start = 43200.0;
        engine.determineXaxisTicks(start, start + c.seconds, &major, &minors);
        EXPECT_DOUBLE_EQ(major, c.major) << c.seconds << " s";
        EXPECT_EQ(minors, c.minors) << c.seconds << " s";
    }
}

TEST(PlotTimeScale, LimitsComeFromTheCallerOrTheData) {
    const QsiPlot engine = makeEngine();
    const double times[] = {3725.5, 3800.0, 7290.2};
    double major = 0.0, low = 0.0, high = 0.0;
    int minors = 0;

    // A caller's interval longer than a minute widens to whole minutes: its start down, its
    // end up, so the last data stay on the axis; an end on a whole minute stays.
    struct Widened {
        double start, stop, low, high;
    };
    const Widened widened[] = {
        {3725.5, 7290.2, 3720.0, 7320.0},
        {43240.0, 43360.0, 43200.0, 43380.0}, // 30 spins from 12:00:40
        {43200.0, 43380.0, 43200.0, 43380.0},
        {43200.0, 43380.001, 43200.0, 43440.0},
    };
    for (const Widened& w : widened) {
        engine.getAutoScaleX(times, -1, w.start, w.stop, &major, &minors, &low, &high);
        EXPECT_DOUBLE_EQ(low, w.low) << w.start << ".." << w.stop;
        EXPECT_DOUBLE_EQ(high, w.high) << w.start << ".." << w.stop;
    }
    // Within a minute nothing is rounded.
    engine.getAutoScaleX(times, -1, 43240.0, 43290.0, &major, &minors, &low, &high);
    EXPECT_DOUBLE_EQ(low, 43240.0);
    EXPECT_DOUBLE_EQ(high, 43290.0);

    // Data limits are kept as they are.
    engine.getAutoScaleX(times, 3, -1.0, -1.0, &major, &minors, &low, &high);
    EXPECT_DOUBLE_EQ(low, 3725.5);
    EXPECT_DOUBLE_EQ(high, 7290.2);

    // An interval that runs past midnight keeps counting seconds of the first day.
    engine.getAutoScaleX(nullptr, -1, 86100.7, 90030.0, &major, &minors, &low, &high);
    EXPECT_DOUBLE_EQ(low, 86100.0);
    EXPECT_DOUBLE_EQ(high, 90060.0);
    EXPECT_DOUBLE_EQ(major, 1800.0);
}

TEST(PlotTimeScale, TimeTextsDoNotWrapAtMidnight) {
    struct Case {
        int milliseconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {3723999, "01:02:03"},
        {86399000, "23:59:59"},
        {86400000 + 600000, "24:10:00"},
        {2 * 86400000 + 3600000, "49:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QsiPlot::toTimeString(c.milliseconds), QString::fromLatin1(c.text));
    int hour = 0, min = 0, sec = 0, msec = 0;
    QsiPlot::toTime(90061234, &hour, &min, &sec, &msec);
    EXPECT_EQ(hour, 25);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(sec, 1);
    EXPECT_EQ(msec, 234);
}

TEST(PlotLogAxis, DecadesAreLabelledAndShortAxesLabelTheirMinorTicks) {
    struct Case {
        double lo, hi;          // exponents
        int labelledDecades;    // decades with a text
        int tickedDecades;      // decades strictly inside
        int labelledMinors;     // minor ticks with a text
        double firstMinorLabel; // value of the first labelled minor tick (0: none)
    };
    const Case cases[] = {
        {0.0, 3.0, 4, 2, 0, 0.0},  // 1 .. 1000: decades only
        {-2.5, 4.0, 7, 6, 0, 0.0}, // ends inside a decade
        {0.2, 1.5, 1, 1, 2, 2.0},  // one decade: the first minor of each decade, 2 and 20
        {0.1, 0.9, 0, 0, 6, 2.0},  // no decade: every minor tick, 2 .. 7
        {9.0, 12.0, 0, 0, 0, 0.0}, // beyond the labelled decades
    };
    for (const Case& c : cases) {
        int labelledDecades = 0, tickedDecades = 0, labelledMinors = 0;
        double firstMinor = 0.0;
        for (const LogTick& tick : logAxisTicks(c.lo, c.hi, -8, 7)) {
            EXPECT_GE(tick.position, c.lo);
            EXPECT_LE(tick.position, c.hi);
            EXPECT_NEAR(tick.position, std::log10(tick.value), 1e-12);
            if (tick.major) {
                labelledDecades += tick.labelled ? 1 : 0;
                tickedDecades += tick.drawn ? 1 : 0;
            } else {
                EXPECT_TRUE(tick.drawn);
                if (tick.labelled && labelledMinors++ == 0)
                    firstMinor = tick.value;
            }
        }
        EXPECT_EQ(labelledDecades, c.labelledDecades) << c.lo << " .. " << c.hi;
        EXPECT_EQ(tickedDecades, c.tickedDecades) << c.lo << " .. " << c.hi;
        EXPECT_EQ(labelledMinors, c.labelledMinors) << c.lo << " .. " << c.hi;
        EXPECT_NEAR(firstMinor, c.firstMinorLabel, 1e-12) << c.lo << " .. " << c.hi;
    }
}

TEST(PlotTickText, FormatsIgnoreTheUserLocale) {
    struct Case {
        double value;
        bool exponentForm;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.5, false, 3, "0.5"},        {-2.25, false, 3, "-2.25"}, {12345.6, false, 3, "12345.6"},
        {1.0e4, true, 3, "1.000e+04"}, {1.0e5, true, 0, "1e+05"},  {2.5e-11, true, 3, "0.000e+00"},
        {4.0e-11, false, 3, "0"},      {1e-5, false, 3, "1e-05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tickText(c.value, c.exponentForm, c.decimals), QString::fromLatin1(c.text));
}

TEST(PlotTickText, ExponentFormForLargeAndTinyPositiveLimits) {
    struct Case {
        double low, high;
        bool exponent;
    };
    const Case cases[] = {
        {0.0, 9999.0, false}, {0.0, 1e4, true},    {2e4, 3e4, true},   {1e-5, 1.0, true},
        {0.0, 5e-5, true},    {1e-9, 1e-3, false}, {-5.0, 5.0, false}, {-3e-5, -1e-5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(useExponentForm(c.low, c.high), c.exponent) << c.low << " .. " << c.high;
}

TEST(PlotSafeLog, TinyAndNegativeValuesMapToTheFloor) {
    EXPECT_DOUBLE_EQ(SafeLog(1000.0), 3.0);
    EXPECT_DOUBLE_EQ(SafeLog(1e-33), -33.0);
    EXPECT_DOUBLE_EQ(SafeLog(0.0), -33.0);
    EXPECT_DOUBLE_EQ(SafeLog(-5.0), -33.0);
}

} // namespace

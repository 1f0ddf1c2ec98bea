// The moments plot of small generated moments files: panels found on the rendered page, curve
// colours, refusals, and the PNG written for the command line.
#include "moments_file_fixture.h"
#include "plot/moment_series.h"
#include "plot/moments_drawing.h"
#include "plot/plot_maker.h"
#include "plot/plot_time.h"
#include "plot/qsi_plot.h"
#include "plot_test_support.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

using plottest::Moment;

// The inside of a panel away from its ticks.
QRect interior(const plottest::Band& b) {
    return QRect(b.left + 12, b.top + 10, b.right - b.left - 24, b.bottom - b.top - 20);
}

class MomentsPlot : public ::testing::Test {
protected:
    QString write(const plottest::MomentsFileSpec& fileShape, const char* name = "moments.cef") {
        const QString path = QDir(toran::test::scratchDir(QStringLiteral("moments_plot")))
                                 .filePath(QLatin1String(name));
        EXPECT_TRUE(plottest::writeMomentsFile(path, fileShape));
        return path;
    }

    sPML selection() const {
        sPML s;
        s.plotWidth = 800;
        s.plotHeight = 1200;
        return s;
    }
};

TEST_F(MomentsPlot, StackedPanelsWithParallelAndPerpendicularCurves) {
    plottest::MomentsFileSpec fileShape;
    fileShape.moments = {Moment::Density,         Moment::VelocityPara,    Moment::VelocityPerp,
                         Moment::TemperaturePara, Moment::TemperaturePerp, Moment::Current,
                         Moment::MagField};
    const QString file = write(fileShape);
    sPML s = selection();
    s.n = s.vpara = s.vperp = s.tpara = s.tperp = s.j = s.b = true;
    PlotMaker maker;
    maker.mySettings = &s;
    ASSERT_EQ(maker.makePlot(file, QString()), 100);
    ASSERT_EQ(maker.qPlot.size(), QSize(800, 1200));

    const std::vector<plottest::Band> bands = plottest::findPanels(maker.qPlot);
    ASSERT_EQ(bands.size(), 9u); // n, 3 x v para/perp, T para/perp, 3 x j, B
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_GT(plottest::inkCount(maker.qPlot, interior(bands[i])), 50) << "panel " << i;
        if (i > 0) {
            EXPECT_GT(bands[i].top, bands[i - 1].bottom);
        }
    }
    // The second curve (blue) only where parallel and perpendicular share a panel, and in the
    // field panel with its three components.
    const QColor blue(Qt::blue), red(Qt::red);
    for (size_t i = 0; i < bands.size(); ++i) {
        const bool shared = (i >= 1 && i <= 4) || i == 8;
        const int blues = plottest::colourCount(maker.qPlot, interior(bands[i]), blue, 40);
        if (shared) {
            EXPECT_GT(blues, 20) << "panel " << i;
        } else {
            EXPECT_EQ(blues, 0) << "panel " << i;
        }
    }
    EXPECT_GT(plottest::colourCount(maker.qPlot, interior(bands[8]), red, 40), 20);
}

TEST_F(MomentsPlot, PanelWithoutValidValuesIsFramedAndSaysSo) {
    plottest::MomentsFileSpec fileShape;
    fileShape.moments = {Moment::Density, Moment::Temperature};
    fileShape.densityAllFill = true;
    const QString file = write(fileShape);
    sPML s = selection();
    s.plotHeight = 500;
    s.n = s.t = true;
    PlotMaker maker;
    maker.mySettings = &s;
    ASSERT_EQ(maker.makePlot(file, QString()), 100);
    const std::vector<plottest::Band> bands = plottest::findPanels(maker.qPlot);
    ASSERT_EQ(bands.size(), 2u);
    // No curve in the empty panel, only the grey note that it holds no valid value (its
    // darkest pixels are mid-grey, far from the black of a curve).
    EXPECT_EQ(plottest::colourCount(maker.qPlot, interior(bands[0]), Qt::black, 60), 0);
    EXPECT_GT(plottest::inkCount(maker.qPlot, interior(bands[0])), 20);
    EXPECT_GT(plottest::inkCount(maker.qPlot, interior(bands[1])), 50);
    // Its axis still carries numbers left of the frame.
    EXPECT_GT(plottest::inkCount(maker.qPlot, QRect(20, bands[0].top, bands[0].left - 25,
                                                    bands[0].bottom - bands[0].top)),
              0);
}

TEST_F(MomentsPlot, CurvesRunOnAcrossMidnight) {
    plottest::MomentsFileSpec fileShape;
    fileShape.moments = {Moment::VelocityPara, Moment::VelocityPerp};
    fileShape.firstTime = "2001-03-01T23:57:00.000Z";
    fileShape.records = 90; // six minutes, half of them on the next day
    const QString file = write(fileShape);
    sPML s = selection();
    s.vpara = s.vperp = true;
    PlotMaker maker;
    maker.mySettings = &s;
    ASSERT_EQ(maker.makePlot(file, QString()), 100);
    const std::vector<plottest::Band> bands = plottest::findPanels(maker.qPlot);
    ASSERT_EQ(bands.size(), 3u);
    // The perpendicular (blue) curve is one continuous line from the left to the right of the
    // panel: times after midnight continue to the right of those before it.
    const QRect inside = interior(bands[0]);
    for (int i = 0; i < 10; ++i) {
        const int x = inside.left() + (inside.width() - 1) * i / 9;
        EXPECT_GT(plottest::colourCount(maker.qPlot, QRect(x, inside.top(), 1, inside.height()),
                                        QColor(Qt::blue), 60),
                  0)
            << "column " << i;
    }
}

TEST(PlotTime, SecondsCountFromTheFirstDay) {
    struct Case {
        const char* time;
        double seconds;
    };
    const QDate first(2001, 3, 1);
    const Case cases[] = {
        {"2001-03-01T00:00:00.000Z", 0.0},
        {"2001-03-01T12:30:15.250Z", 45015.25},
        {"2001-03-02T00:00:02.000Z", 86402.0},
        {"2001-03-03T01:00:00.000Z", 2 * 86400.0 + 3600.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(secondsFromDayStart(QLatin1String(c.time), first), c.seconds, 1e-6) << c.time;
    EXPECT_NEAR(secondsFromDayStart(QStringLiteral("2001-03-02T00:00:02.000Z"), QDate()), 2.0,
                1e-6);
}

TEST_F(MomentsPlot, NothingSelectedGivesATitledEmptyPage) {
    plottest::MomentsFileSpec fileShape;
    fileShape.moments = {Moment::Density};
    const QString file = write(fileShape);
    sPML s = selection();
    s.plotHeight = 300;
    PlotMaker maker;
    maker.mySettings = &s;
    ASSERT_EQ(maker.makePlot(file, QString()), 100);
    EXPECT_TRUE(plottest::findPanels(maker.qPlot).empty());
    EXPECT_GT(plottest::inkCount(maker.qPlot, QRect(0, 0, 800, 30)), 0);
    EXPECT_EQ(plottest::inkCount(maker.qPlot, QRect(0, 30, 800, 270)), 0);
}

TEST_F(MomentsPlot, MorePanelsThanAPageHoldsAreRefused) {
    plottest::MomentsFileSpec fileShape;
    fileShape.records = 3;
    fileShape.moments = {Moment::Density,      Moment::Velocity,       Moment::VelocityPara,
                         Moment::EnergyFlux,   Moment::EnergyFluxPara, Moment::HeatFlux,
                         Moment::HeatFluxPara, Moment::Temperature,    Moment::Current};
    const QString file = write(fileShape);
    sPML s = selection();
    s.n = s.v = s.vpara = s.q = s.qpara = s.h = s.hpara = s.t = s.j = true; // 23 panels
    PlotMaker maker;
    maker.mySettings = &s;
    EXPECT_EQ(maker.makePlot(file, QString()), kStatusTooManyPanels);
    EXPECT_TRUE(maker.qPlot.isNull());

    QString error;
    EXPECT_EQ(renderMomentsPlot(file, s,
                                toran::test::scratchDir(QStringLiteral("refused")) +
                                    QStringLiteral("/p.png"),
                                &error),
              kStatusTooManyPanels);
    EXPECT_TRUE(error.contains(QLatin1String("20"))) << error.toStdString();
}

TEST_F(MomentsPlot, PngForTheCommandLine) {
    plottest::MomentsFileSpec fileShape;
    fileShape.moments = {Moment::Density, Moment::Velocity, Moment::Temperature};
    const QString file = write(fileShape);
    sPML s; // no size given: the command line's default page
    s.n = s.v = s.t = true;
    const QString png =
        QDir(toran::test::scratchDir(QStringLiteral("cli_png"))).filePath(QStringLiteral("m.png"));
    QString error;
    ASSERT_EQ(renderMomentsPlot(file, s, png, &error), 100) << error.toStdString();
    QImage back;
    ASSERT_TRUE(back.load(png));
    EXPECT_GT(back.width(), 100);
    EXPECT_GT(back.height(), 100);
    const std::vector<plottest::Band> bands = plottest::findPanels(back);
    ASSERT_EQ(bands.size(), 5u);
    for (const plottest::Band& b : bands)
        EXPECT_GT(plottest::inkCount(back, interior(b)), 50);

    EXPECT_EQ(renderMomentsPlot(file + QStringLiteral(".missing.cef"), s, png, &error), -30);
    EXPECT_EQ(error, QStringLiteral("Unable to open file"));
    EXPECT_EQ(renderMomentsPlot(file, s, QStringLiteral("/nonexistent-dir/m.png"), &error), -100);
    EXPECT_TRUE(error.contains(QLatin1String("/nonexistent-dir/m.png")));
}

TEST_F(MomentsPlot, SavedFileMatchesTheImage) {
    plottest::MomentsFileSpec fileShape;
    fileShape.moments = {Moment::Potential};
    const QString file = write(fileShape);
    sPML s = selection();
    s.plotHeight = 300;
    s.scp = true;
    s.saveToFile = true;
    s.plotFileName = QDir(toran::test::scratchDir(QStringLiteral("saved_plot")))
                         .filePath(QStringLiteral("scp.png"));
    PlotMaker maker;
    maker.mySettings = &s;
    ASSERT_EQ(maker.makePlot(file, QString()), 100);
    QImage back;
    ASSERT_TRUE(back.load(s.plotFileName));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), maker.qPlot);
}

// A moments file drawn on an engine the test keeps, so the texts drawn can be looked at.
struct DrawnPage {
    MomentSeries series;
    MomentsPlan plan;
    std::unique_ptr<QsiPlot> engine;
};

DrawnPage drawPage(const QString& file, const sPML& s, bool richText) {
    DrawnPage page;
    EXPECT_EQ(loadMomentSeries(file, s, &page.series), 100);
    page.plan = planMomentsPlot(page.series);
    page.engine =
        std::make_unique<QsiPlot>(static_cast<int>(s.plotWidth), static_cast<int>(s.plotHeight),
                                  page.series.title, -1, richText);
    page.engine->setBackgroundColor(Qt::white);
    page.engine->setPlotLineWidth(1);
    page.engine->setCurveLineWidth(1);
    EXPECT_EQ(drawMomentsPlot(page.series, page.plan, *page.engine), 100);
    return page;
}

int textCount(const QsiPlot& engine, const QString& text) {
    int n = 0;
    for (const QsiPlot::DrawnText& t : engine.drawnTexts())
        n += t.text == text ? 1 : 0;
    return n;
}

TEST_F(MomentsPlot, EveryTextIsWholeAndNoneOverlapsAnother) {
    // From three panels to a full page, with both text paths: the date under the first time
    // label lies inside the image, tick labels at panel ends stay off the neighbouring panels'
    // labels, and rotated panel names fit beside their own panel.
    struct Case {
        const char* what;
        std::vector<Moment> moments;
        int height;
    };
    const Case cases[] = {
        {"three panels", {Moment::Density, Moment::Velocity}, 600},
        {"twelve panels",
         {Moment::Density, Moment::VelocityPara, Moment::VelocityPerp, Moment::TemperaturePara,
          Moment::TemperaturePerp, Moment::Current, Moment::HeatFluxPara, Moment::MagField},
         1000},
        {"nineteen panels",
         {Moment::Density, Moment::Velocity, Moment::VelocityPara, Moment::VelocityPerp,
          Moment::Temperature, Moment::EnergyFlux, Moment::HeatFlux, Moment::Current,
          Moment::MagField, Moment::Potential},
         1000},
    };
    for (const Case& c : cases) {
        plottest::MomentsFileSpec fileShape;
        fileShape.moments = c.moments;
        const QString file = write(fileShape, "layout.cef");
        sPML sel = selection();
        sel.plotHeight = c.height;
        sel.n = sel.v = sel.vpara = sel.vperp = sel.t = sel.tpara = sel.tperp = sel.q = sel.h =
            sel.hpara = sel.j = sel.b = sel.scp = true;
        for (bool rich : {false, true}) {
            const DrawnPage page = drawPage(file, sel, rich);
            const std::string where = std::string(c.what) + (rich ? ", rich text" : ", plain");
            const QRectF pageRect(0, 0, sel.plotWidth, sel.plotHeight);
            const std::vector<QsiPlot::DrawnText>& texts = page.engine->drawnTexts();
            ASSERT_GT(texts.size(), 10u) << where;
            EXPECT_EQ(textCount(*page.engine, QStringLiteral("2001-03-01")), 1) << where;
            for (size_t i = 0; i < texts.size(); ++i) {
                EXPECT_TRUE(pageRect.contains(texts[i].box))
                    << where << ": \"" << texts[i].text.toStdString() << "\" at "
                    << texts[i].box.top() << ".." << texts[i].box.bottom();
                // Touching boxes are fine; half a pixel of overlap is not.
                const QRectF inner = texts[i].box.adjusted(0.5, 0.5, -0.5, -0.5);
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(inner.intersects(texts[j].box.adjusted(0.5, 0.5, -0.5, -0.5)))
                        << where << ": \"" << texts[i].text.toStdString() << "\" and \""
                        << texts[j].text.toStdString() << "\"";
            }
        }
    }
}

TEST_F(MomentsPlot, CrowdedPanelNamesBreakIntoLinesThatStayLegible) {
    // Nineteen panels on 1000 pixels: "Ve(x) para, perp (km s^-1)" in one or two lines would be
    // set at a few points; as quantity, qualifier and units it keeps a readable size.
    plottest::MomentsFileSpec fileShape;
    fileShape.moments = {Moment::Density,         Moment::Velocity,    Moment::VelocityPara,
                         Moment::VelocityPerp,    Moment::Temperature, Moment::TemperaturePara,
                         Moment::TemperaturePerp, Moment::EnergyFlux,  Moment::HeatFlux,
                         Moment::Current,         Moment::MagField,    Moment::Potential};
    const QString file = write(fileShape, "crowded.cef");
    sPML sel = selection();
    sel.plotHeight = 1000;
    sel.n = sel.v = sel.vpara = sel.vperp = sel.t = sel.tpara = sel.tperp = sel.q = sel.h = sel.j =
        sel.b = sel.scp = true;
    const DrawnPage page = drawPage(file, sel, false);
    int qualifiers = 0;
    for (const QsiPlot::DrawnText& t : page.engine->drawnTexts()) {
        if (t.text != QStringLiteral("para, perp"))
            continue;
        ++qualifiers;
        // A rotated line: its box's width is the line's height, about 1.2 times the font's
        // pixel size; 9 pixels is a font of about 5.5 points at 96 dots per inch.
        EXPECT_GE(t.box.width(), 9.0);
    }
    EXPECT_EQ(qualifiers, 4); // the three velocity panels and the temperature panel
}

TEST_F(MomentsPlot, EveryPanelOfSeveralCurvesNamesThem) {
    plottest::MomentsFileSpec fileShape;
    fileShape.moments = {Moment::VelocityPara, Moment::VelocityPerp, Moment::TemperaturePara,
                         Moment::TemperaturePerp, Moment::MagField};
    const QString file = write(fileShape, "legends.cef");
    sPML s = selection();
    s.vpara = s.vperp = s.tpara = s.tperp = s.b = true;
    const DrawnPage page = drawPage(file, s, false);
    ASSERT_EQ(page.series.panels.size(), 5u);
    // Each of the three velocity panels, the temperature panel and the field panel.
    EXPECT_EQ(textCount(*page.engine, QStringLiteral("Ve (para)")), 3);
    EXPECT_EQ(textCount(*page.engine, QStringLiteral("Ve (perp)")), 3);
    EXPECT_EQ(textCount(*page.engine, QStringLiteral("Te (para)")), 1);
    for (const char* component : {"B(x)", "B(y)", "B(z)"})
        EXPECT_EQ(textCount(*page.engine, QLatin1String(component)), 1) << component;
    // Panel names tell the shared panels from the bulk quantities.
    EXPECT_EQ(textCount(*page.engine, QStringLiteral("Ve(x) para, perp (km s^-1)")), 1);
    EXPECT_EQ(textCount(*page.engine, QStringLiteral("Te para, perp (MK)")), 1);
    // The legends stand in the right margin beside their panels, where they hide no curve.
    const double panelsRight = page.engine->plotStartsX[0] + page.engine->plotWidths[0];
    int legends = 0;
    for (const QsiPlot::DrawnText& t : page.engine->drawnTexts()) {
        if (!t.text.startsWith(QLatin1String("Ve (")) &&
            !t.text.startsWith(QLatin1String("Te (")) && !t.text.startsWith(QLatin1String("B(")))
            continue;
        ++legends;
        EXPECT_GT(t.box.left(), panelsRight) << t.text.toStdString();
        EXPECT_LE(t.box.right(), s.plotWidth) << t.text.toStdString();
    }
    EXPECT_EQ(legends, 3 * 2 + 2 + 3);
}

TEST_F(MomentsPlot, SpectrogramRequestLeavesTheMomentsPanelsAsTheyAre) {
    plottest::MomentsFileSpec fileShape;
    fileShape.moments = {Moment::Density, Moment::Temperature};
    const QString file = write(fileShape, "with_spectro.cef");
    sPML plain = selection();
    plain.plotHeight = 500;
    plain.n = plain.t = true;
    sPML withSpectrogram = plain;
    withSpectrogram.includeSpectrogram = true;
    withSpectrogram.spectroEmin = 0.0;
    withSpectrogram.spectroEmax = 30000.0;
    const DrawnPage a = drawPage(file, plain, false);
    const DrawnPage b = drawPage(file, withSpectrogram, false);
    ASSERT_EQ(b.plan.axes.size(), 2u);
    EXPECT_EQ(b.plan.axes[0].low, a.plan.axes[0].low);
    EXPECT_EQ(b.plan.axes[0].high, a.plan.axes[0].high);
    EXPECT_LT(b.plan.axes[0].high, 100.0); // a density axis, not an energy axis
    EXPECT_EQ(textCount(*b.engine, QStringLiteral("energy (eV)")), 0);
    EXPECT_EQ(b.engine->image(), a.engine->image());
}

} // namespace

// Plot files by the name's ending: PNG pages, PDF and SVG vector pages, and refusals.
#include "moments_file_fixture.h"
#include "plot/plot_file.h"
#include "plot/plot_maker.h"
#include "plot/qsi_plot.h"
#include "support/test_paths.h"
#include "vocabulary/vocabulary.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// One framed panel with a curve and a label.
int drawSmallPage(QsiPlot& engine) {
    // The title set here is what the SVG case later finds kept as text, and returning kStatusOk
    // tells writePlotFile that the drawing succeeded.
    engine.setLayout(1, 1, QStringLiteral("Small page"), QString());
    // The axes run x 0..10 and y 0..1, so the curve from (0, 0.2) to (10, 0.8) lies wholly inside
    // the frame and is drawn.
    engine.setPlotAxisLimits(0, 0, 0.0, 10.0, 0.0, 1.0);
    engine.drawFrame(0, 0, true);
    engine.setNumTicksY(0, 0, 2, 2);
    engine.setLabelY(0, 0, QStringLiteral("Ne (cm^-3)"));
    const double xs[] = {0.0, 10.0};
    const double ys[] = {0.2, 0.8};
    engine.drawCurve(0, 0, Qt::red, 2, xs, ys, QString(), 0);
    return kStatusOk;
}

// A file that cannot be opened gives an empty array, so the startsWith and contains checks fail
// instead of the test stopping on an error.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PlotFile, TheEndingChoosesTheFormat) {
    const QDir dir(toran::test::scratchDir(QStringLiteral("plot_files")));
    struct Case {
        const char* name;
        PlotFileType type;
        const char* magic; // the file's first bytes
    };
    // The upper-case "PAGE.PDF" case shows that the ending is matched without regard to case.
    const Case cases[] = {
        {"page.png", PlotFileType::Png, "\x89PNG"},
        {"page.pdf", PlotFileType::Pdf, "%PDF"},
        {"PAGE.PDF", PlotFileType::Pdf, "%PDF"},
        {"page.svg", PlotFileType::Svg, "<?xml"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        EXPECT_EQ(plotFileType(path), c.type) << c.name;
        QString error;
        // ASSERT ends the test at the first failed write, so the byte checks below never run
        // against a file that was not written.
        ASSERT_EQ(writePlotFile(path, 640, 480, false, drawSmallPage, &error), kStatusOk)
            << c.name << ": " << error.toStdString();
        const QByteArray bytes = contents(path);
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
        if (c.type == PlotFileType::Png) {
            // A PNG page has exactly the pixel size passed to writePlotFile.
            EXPECT_EQ(QImage(path).size(), QSize(640, 480));
        } else if (c.type == PlotFileType::Svg) {
            // A vector page of the same size, its texts kept as text.
            EXPECT_TRUE(bytes.contains("viewBox=\"0 0 640 480\"")) << bytes.left(600).toStdString();
            EXPECT_TRUE(bytes.contains("Small page"));
            // Either element is accepted, so the check holds whichever way the curve's line is
            // written into the SVG.
            EXPECT_TRUE(bytes.contains("<polyline") || bytes.contains("<path"));
        } else {
            // 640 x 480 pixels at 96 per inch: 480 x 360 points.
            EXPECT_TRUE(bytes.contains("/MediaBox [0 0 480.000000 360.000000]")) << c.name;
        }
    }
}

// A spectrogram of 240 x 60 cells, each its own colour step, under a frame and a title.
int drawCellPage(QsiPlot& engine) {
    engine.setLayout(1, 1, QStringLiteral("Cells"), QString());
    engine.setPlotAxisLimits(0, 0, 0.0, 240.0, 0.0, 60.0);
    engine.drawFrame(0, 0, true);
    // The value 10^(0.05 * ((i + j) % 80)) runs from 1 up to 10^3.95, about 8913, so every cell
    // falls between the 1.0 and 1e4 passed last; neighbouring cells differ by one step of 0.05 in
    // the exponent.
    for (int i = 0; i < 240; ++i)
        for (int j = 0; j < 60; ++j)
            engine.drawSpectrogramSlice(0, 0, std::pow(10.0, 0.05 * ((i + j) % 80)), i, i + 1, j,
                                        j + 1, 1.0, 1e4);
    engine.drawFrame(0, 0, true); // over the cells
    return kStatusOk;
}

// On a vector page the cells are one raster layer under the frame: the file stays small, and the
// page shows the PNG's colours where the cells are.
TEST(PlotFile, SpectrogramCellsOnAVectorPageStaySmall) {
    const QDir dir(toran::test::scratchDir(QStringLiteral("plot_files_cells")));
    const QString png = dir.filePath(QStringLiteral("cells.png"));
    const QString svg = dir.filePath(QStringLiteral("cells.svg"));
    const QString pdf = dir.filePath(QStringLiteral("cells.pdf"));
    QString error;
    // The same drawing is written three times, and the PNG then serves as the reference for the
    // SVG's colours.
    for (const QString& path : {png, svg, pdf})
        ASSERT_EQ(writePlotFile(path, 640, 480, false, drawCellPage, &error), kStatusOk)
            << error.toStdString();
    const QByteArray page = contents(svg);
    // The bound is 2 MiB for both vector files, although they hold 240 * 60 = 14400 cells.
    EXPECT_LT(page.size(), 2 * 1024 * 1024);
    EXPECT_LT(QFileInfo(pdf).size(), 2 * 1024 * 1024);
    // Exactly one image element means all the cells were merged into a single raster layer.
    EXPECT_EQ(page.count("<image"), 1);
    EXPECT_TRUE(page.contains("Cells")); // the title stays text

    // The SVG is rendered onto a white page of the PNG's size so the two can be compared pixel by
    // pixel.
    QImage drawn(640, 480, QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    QSvgRenderer renderer(page);
    ASSERT_TRUE(renderer.isValid());
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    const QImage raster(png);
    ASSERT_EQ(raster.size(), drawn.size());
    int compared = 0, differing = 0;
    // Sampling every 7th pixel in both directions gives 92 * 69 = 6348 probe points.
    for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 640; x += 7) {
            const QColor a = raster.pixelColor(x, y), b = drawn.pixelColor(x, y);
            if (a == QColor(Qt::white) || a == QColor(Qt::black))
                continue; // outside the cells, or a line
            ++compared;
            // A summed channel difference of up to 12 is tolerated, which allows for small
            // resampling shifts between the raster and the rendered vector page.
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >
                12)
                ++differing;
        }
    }
    // More than 1000 compared samples proves the cells cover the page, and under 2 percent may
    // differ; with 3000 compared, for example, fewer than 60 may differ.
    EXPECT_GT(compared, 1000);
    EXPECT_LT(differing, compared / 50) << differing << " of " << compared;
}

TEST(PlotFile, OtherEndingsAndUnwritablePlacesAreRefused) {
    const QDir dir(toran::test::scratchDir(QStringLiteral("plot_files_refused")));
    struct Case {
        QString path;
        const char* message;
    };
    // With "page.png.txt" only the last ending counts, so an inner ".png" does not make the file a
    // PNG.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("page.jpg")), "Unknown plot file type"},
        {dir.filePath(QStringLiteral("page")), "Unknown plot file type"},
        {dir.filePath(QStringLiteral("page.png.txt")), "Unknown plot file type"},
        {QStringLiteral("/nonexistent-dir/page.png"), "Unable to write the plot file"},
        {QStringLiteral("/nonexistent-dir/page.pdf"), "Unable to write the plot file"},
        {QStringLiteral("/nonexistent-dir/page.svg"), "Unable to write the plot file"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(writePlotFile(c.path, 320, 200, false, drawSmallPage, &error), kStatusFail)
            << c.path.toStdString();
        EXPECT_TRUE(error.startsWith(QLatin1String(c.message))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        // A refused write leaves no file behind, not even an empty one.
        EXPECT_FALSE(QFileInfo::exists(c.path)) << c.path.toStdString();
    }
    // A drawing that fails gives its own status.
    QString error;
    // The drawing callback's own status comes back unchanged, rather than being replaced by
    // kStatusFail.
    EXPECT_EQ(writePlotFile(
                  dir.filePath(QStringLiteral("p.png")), 320, 200, false,
                  [](QsiPlot&) { return kStatusTooManyPanels; }, &error),
              kStatusTooManyPanels);
}

TEST(PlotFile, MomentsPlotAsAVectorPage) {
    plottest::MomentsFileSpec fileShape;
    // Density and temperature are the moments written into the file fixture.
    fileShape.moments = {plottest::Moment::Density, plottest::Moment::Temperature};
    const QDir dir(toran::test::scratchDir(QStringLiteral("plot_files_moments")));
    const QString moments = dir.filePath(QStringLiteral("moments.cef"));
    ASSERT_TRUE(plottest::writeMomentsFile(moments, fileShape));
    sPML s;
    // The fields n and t are switched on, and the page size of 700 x 500 is what the SVG viewBox
    // must match below.
    s.n = s.t = true;
    s.plotWidth = 700;
    s.plotHeight = 500;
    const QString svg = dir.filePath(QStringLiteral("m.svg"));
    QString error;
    ASSERT_EQ(renderMomentsPlot(moments, s, svg, &error), kStatusOk) << error.toStdString();
    const QByteArray bytes = contents(svg);
    // The vector page keeps the requested plot size in pixels as its viewBox.
    EXPECT_TRUE(bytes.contains("viewBox=\"0 0 700 500\""));
    EXPECT_TRUE(bytes.contains("2001-03-01")); // the date under the time axis
    EXPECT_TRUE(bytes.contains("Te (MK)"));
}

} // namespace

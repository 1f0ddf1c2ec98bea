/*
 * Writes a plot page to a file in the format its name ends in. A PNG page is drawn into the
 * engine's own image and saved. PDF and SVG pages are drawn through a QPainter opened on a
 * QPdfWriter or QSvgGenerator, with the engine told to paint into that painter while the draw
 * callback runs. Write failures go through fail, which fills the optional error text and returns
 * kStatusFail. A failing draw callback's own status is passed back unchanged.
 */
#include "plot/plot_file.h"

#include "plot/qsi_plot.h"
#include "vocabulary/vocabulary.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

// Page geometry and text sizes are worked out at the image's resolution; vector pages use the
// same so that they look like the PNG.
constexpr int kDotsPerInch = 96;

QString cannotWrite(const QString& path) {
    return QStringLiteral("Unable to write the plot file ") + path;
}

int fail(const QString& message, QString* error) {
    if (error != nullptr)
        *error = message;
    return kStatusFail;
}

// Draws into an engine that paints with the vector page's painter.
int drawVector(QPaintDevice& device, const QString& path, int width, int height, bool richText,
               const std::function<int(QsiPlot&)>& draw, QString* error) {
    // The painter is opened on the device first, so a device that cannot be painted on is reported
    // as a write failure before any drawing.
    QPainter painter;
    if (!painter.begin(&device))
        return fail(cannotWrite(path), error);
    QsiPlot engine(width, height, QString(), -1, richText);
    // paintInto comes before setBackgroundColor so that the white fill reaches the vector page as
    // well as the image.
    engine.paintInto(&painter);
    engine.setBackgroundColor(Qt::white);
    const int status = draw(engine);
    // Returning to the image makes the engine flush any pending spectrogram cell layer onto the
    // vector page while its painter is still open.
    engine.paintInto(nullptr);
    // A page whose painter fails to end counts as a failed write even when draw succeeded.
    if (!painter.end())
        return fail(cannotWrite(path), error);
    return status;
}

} // namespace

PlotFileType plotFileType(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PlotFileType::Png;
    if (suffix == QLatin1String("pdf"))
        return PlotFileType::Pdf;
    if (suffix == QLatin1String("svg"))
        return PlotFileType::Svg;
    return PlotFileType::Unknown;
}

int savePlotImage(const QImage& page, const QString& path, QString* error) {
    if (page.save(path, "PNG"))
        return kStatusOk;
    return fail(cannotWrite(path), error);
}

int writePlotFile(const QString& path, int width, int height, bool richText,
                  const std::function<int(QsiPlot&)>& draw, QString* error) {
    switch (plotFileType(path)) {
    case PlotFileType::Png: {
        QsiPlot engine(width, height, QString(), -1, richText);
        engine.setBackgroundColor(Qt::white);
        const int status = draw(engine);
        if (status != kStatusOk)
            return status;
        return savePlotImage(engine.image(), path, error);
    }
    case PlotFileType::Pdf: {
        // A missing directory is refused before the writer is made.
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            return fail(cannotWrite(path), error);
        QPdfWriter writer(path);
        writer.setResolution(kDotsPerInch);
        // The page is sized in points so that it holds width x height device pixels at 96 dots per
        // inch: 1000 pixels gives 1000 * 72 / 96 = 750 points.
        writer.setPageSize(QPageSize(
            QSizeF(width * 72.0 / kDotsPerInch, height * 72.0 / kDotsPerInch), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("toranmoments"));
        return drawVector(writer, path, width, height, richText, draw, error);
    }
    case PlotFileType::Svg: {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(QSize(width, height));
        generator.setViewBox(QRect(0, 0, width, height));
        generator.setResolution(kDotsPerInch);
        return drawVector(generator, path, width, height, richText, draw, error);
    }
    case PlotFileType::Unknown:
        break;
    }
    // PlotFileType::Unknown leaves the switch and ends here.
    return fail(QStringLiteral("Unknown plot file type of ") + path +
                    QStringLiteral(" (the name must end in .png, .pdf or .svg)"),
                error);
}

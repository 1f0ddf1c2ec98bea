/*
 * Implements the QsiPlot engine's page set-up, panel addressing, frame geometry and mapping
 * between values and pixels. Each drawing step takes its painter through PagePainter. That is
 * either a fresh painter on the raster image or the vector page's painter set by paintInto, which
 * is saved and restored around the step. Pending spectrogram cells are flushed before anything is
 * drawn over them. Per-panel arrays are reached only through panelIndex, which rejects positions
 * outside the current layout. setLayout must come before drawFrame, whose first call fixes the
 * cell sizes for the whole page.
 */
#include "plot/qsi_plot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kFallbackFontSize = 11.0;

QFont engineFont(double pointSize) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    return font;
}

// A zero (or non-finite) span would divide by zero; such an axis maps everything to its low end.
double usableSpan(double low, double high) {
    const double span = high - low;
    return (span != 0.0 && std::isfinite(span)) ? span : 1.0;
}

} // namespace

double SafeLog(double x) {
    // For example, 100 gives 2, while 0, negative values and 1e-40 all give -33.
    return x >= 1e-33 ? std::log10(x) : -33.0;
}

QsiPlot::QsiPlot(int imageWidth, int imageHeight, const QString& pageTitle, int defaultFontSize,
                 bool gui)
    : plot(std::max(imageWidth, 1), std::max(imageHeight, 1), QImage::Format_RGB32),
      imageWidthPlot(std::max(imageWidth, 1)), imageHeightPlot(std::max(imageHeight, 1)),
      symbolToPlot(7, 7, QImage::Format_ARGB32), useGUI(gui) {
    // The title is not drawn here; setLayout draws the one it is given.
    Q_UNUSED(pageTitle);
    // A non-positive size (callers pass -1) falls back to 11 points: ticks 11, labels and title
    // 13, legends 10.
    const double s = defaultFontSize > 0 ? defaultFontSize : kFallbackFontSize;
    fontTicks = engineFont(s);
    fontTicksX = engineFont(s);
    fontTicksColour = engineFont(s + 1);
    fontLabels = engineFont(s + 2);
    fontTitle = engineFont(s + 2);
    fontSubTitle = engineFont(s + 1);
    fontPanelTitle = engineFont(s + 1);
    fontPanelTitle.setWeight(QFont::Bold);
    fontLegends = engineFont(s - 1);
    fontColourBox = engineFont(s);
    // Only the first ten panels start with a time-label strip; the others get one only through
    // showValuesX.
    for (int i = 0; i < 10; ++i)
        showValueX[i] = 1;
    symbolToPlot.fill(QColor(255, 255, 255, 0));
}

int QsiPlot::saveToFile(const QString& fileName) const {
    // A null format lets QImage choose the format from the file name's ending; 10 is the quality.
    return plot.save(fileName, nullptr, 10) ? kStatusOk : kStatusFail;
}

void QsiPlot::setBackgroundColor(const QColor& colour) {
    plot.fill(colour);
    if (pagePainter != nullptr)
        pagePainter->fillRect(QRectF(0, 0, imageWidthPlot, imageHeightPlot), colour);
}

// On a vector page, cells painted so far are flushed so that they lie under this step. The shared
// painter's state is saved so that this step's transformations end with it.
QsiPlot::PagePainter::PagePainter(QsiPlot& engine) : active(engine.pagePainter) {
    if (active != nullptr) {
        engine.flushCellLayer(); // the cells painted so far lie under what comes now
        active->save();
        return;
    }
    // On the image, the painter is owned here and ends when this PagePainter is destroyed.
    own = std::make_unique<QPainter>(&engine.plot);
    active = own.get();
}

void QsiPlot::paintInto(QPainter* painter) {
    flushCellLayer();
    pagePainter = painter;
}

void QsiPlot::flushCellLayer() {
    if (!cellLayerPainter)
        return;
    // The layer's painter must end before its image is drawn onto the page.
    cellLayerPainter->end();
    cellLayerPainter.reset();
    if (pagePainter != nullptr)
        pagePainter->drawImage(QPointF(0.0, 0.0), *cellLayer);
    cellLayer.reset();
}

QsiPlot::PagePainter::~PagePainter() {
    if (own == nullptr)
        active->restore();
}

int QsiPlot::setLayout(int rows, int cols, const QString& title, const QString& subTitle) {
    // A 5 x 5 grid (25 panels) is refused; numTotal 0 then makes panelIndex reject every panel.
    if (rows <= 0 || cols <= 0 || rows * cols > kMaxPlotPanels) {
        numRows = numCols = numTotal = 0;
        return kStatusTooManyPanels;
    }
    if (!title.isEmpty()) {
        PagePainter page(*this);
        QPainter& painter = *page;
        painter.setPen(Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (subTitle.isEmpty()) {
            // With the default top margin of 6, a lone title is centred 13 pixels down. With a
            // subtitle the band is 46 pixels, and title and subtitle sit at one third and two
            // thirds of it.
            titleHeight = 20;
            painter.translate(lMarginDef, (titleHeight + tMarginDef) / 2.0);
            drawRichText(title, fontTitle, 0, &painter, 0);
        } else {
            titleHeight = 40;
            painter.save();
            painter.translate(lMarginDef, (titleHeight + tMarginDef) / 3.0);
            drawRichText(title, fontTitle, 0, &painter, 0);
            painter.restore();
            painter.translate(lMarginDef, 2.0 * (titleHeight + tMarginDef) / 3.0);
            drawRichText(subTitle, fontSubTitle, 0, &painter, 0);
        }
    }
    numRows = rows;
    numCols = cols;
    numTotal = rows * cols;
    // Eight rows give a factor of 1 - 0.015 * 8 = 0.88, so 11-point ticks become 9.68 points.
    if (rows > 4) {
        const double factor = 1.0 - 0.015 * rows;
        for (QFont* font : {&fontTicks, &fontLabels, &fontLegends})
            font->setPointSizeF(font->pointSizeF() * factor);
    }
    if (rows > 6)
        tMarginDef = bMarginDef = 3.0;
    return kStatusOk;
}

int QsiPlot::indexPosition(int iRow, int iCol) const {
    // Panels are numbered down the columns: with 3 rows, row 1 of column 2 is 1 + 3 * 2 = 7.
    return iCol == -1 ? iRow : iRow + numRows * iCol;
}

int QsiPlot::indexPositionReturn(int iRow, int iCol, int iWhat) const {
    if (iCol == -1) {
        if (numRows <= 0)
            return 0;
        // With 3 rows, index 7 gives row 7 % 3 = 1 and column 7 / 3 = 2.
        return iWhat == 0 ? iRow % numRows : iRow / numRows;
    }
    return iWhat == 0 ? iRow : iCol;
}

int QsiPlot::panelIndex(int iRow, int iCol) const {
    // Without this check, row 5 of column 0 with 3 rows would give index 5, which lies inside
    // numTotal but belongs to column 1.
    if (iCol != -1 && (iRow < 0 || iRow >= numRows || iCol < 0 || iCol >= numCols))
        return -1;
    const int index = indexPosition(iRow, iCol);
    return (index >= 0 && index < numTotal && index < kMaxPlotPanels) ? index : -1;
}

void QsiPlot::setPlotType(int iRow, int iCol, int type) {
    if (const int i = panelIndex(iRow, iCol); i >= 0)
        plotType[i] = type;
}

void QsiPlot::setScaleTypeY(int iRow, int iCol, int type) {
    if (const int i = panelIndex(iRow, iCol); i >= 0)
        scaleTypeY[i] = type;
}

void QsiPlot::setScaleTypeX(int iRow, int iCol, int type) {
    if (const int i = panelIndex(iRow, iCol); i >= 0)
        scaleTypeX[i] = type;
}

void QsiPlot::showValuesX(int iRow, int iCol, int value) {
    if (const int i = panelIndex(iRow, iCol); i >= 0)
        showValueX[i] = value;
}

void QsiPlot::setPlotAxisLimits(int iRow, int iCol, double xLow, double xUpp, double yLow,
                                double yUpp) {
    const int i = panelIndex(iRow, iCol);
    if (i < 0)
        return;
    axisLimits[i][0][0] = xLow;
    axisLimits[i][0][1] = xUpp;
    axisLimits[i][1][0] = yLow;
    axisLimits[i][1][1] = yUpp;
    // The tick limits start out equal to the axis limits.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            axisLimitsTicks[i][a][b] = axisLimits[i][a][b];
}

void QsiPlot::computeCellGeometry() {
    // allValuesY[row] counts the time-label strips above a row: if rows 0 and 1 have strips, row 2
    // starts two strips lower.
    int total = 0;
    for (int row = 0; row < numRows; ++row) {
        allValuesY[row] = total;
        if (showValueX[row] == 1)
            ++total;
    }
    heightOfValuesX = valuesStripHeight();
    widthSubPlot = (imageWidthPlot - lMarginDef - rMarginDef) / numCols;
    // 7 pixels are kept spare. With 1000 pixels of height, a 20-pixel title and three rows with
    // 28-pixel strips, each cell is (1000 - 20 - 84 - 7) / 3 = 296.33 pixels.
    heightSubPlot = (imageHeightPlot - titleHeight - total * heightOfValuesX - 7.0) / numRows;
    layoutDone = true;
}

void QsiPlot::drawFrame(int iRow, int iCol, bool draw) {
    const int i = panelIndex(iRow, iCol);
    if (i < 0)
        return;
    // Cell sizes are fixed by the first frame, and layoutDone is not cleared in this code, so a
    // later setLayout keeps those sizes.
    if (!layoutDone)
        computeCellGeometry();
    const int row = indexPositionReturn(iRow, iCol, 0);
    const int col = indexPositionReturn(iRow, iCol, 1);
    // Each frame is 15 pixels narrower than its cell.
    plotWidths[i] = widthSubPlot - 15.0;
    plotHeights[i] = heightSubPlot - tMarginDef - bMarginDef;
    plotStartsX[i] = col * widthSubPlot + lMarginDef;
    plotStartsY[i] =
        row * heightSubPlot + tMarginDef + titleHeight + allValuesY[row] * heightOfValuesX;
    // These hold the size of the last panel framed.
    iPlotWidth = static_cast<int>(plotWidths[i]);
    iPlotHeight = static_cast<int>(plotHeights[i]);
    if (!draw)
        return;
    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setPen(QPen(Qt::black, iPlotLineWidth));
    painter.drawRect(QRectF(plotStartsX[i], plotStartsY[i], plotWidths[i], plotHeights[i]));
}

QsiPlot::PanelMap QsiPlot::panelMap(int index) const {
    PanelMap map{plotStartsX[index],      plotStartsY[index],      plotWidths[index],
                 plotHeights[index],      axisLimits[index][0][0], axisLimits[index][0][1],
                 axisLimits[index][1][0], axisLimits[index][1][1]};
    // Scale type 1 maps the limits to their logarithms, so px and py work on log10 values.
    if (scaleTypeX[index] == 1) {
        map.xMin = SafeLog(map.xMin);
        map.xMax = SafeLog(map.xMax);
    }
    if (scaleTypeY[index] == 1) {
        map.yMin = SafeLog(map.yMin);
        map.yMax = SafeLog(map.yMax);
    }
    return map;
}

double QsiPlot::PanelMap::px(double x) const {
    // With x0 80, w 800 and limits 0 to 100, the value 25 maps to 80 + 25 * 800 / 100 = 280.
    return x0 + (x - xMin) * w / usableSpan(xMin, xMax);
}

double QsiPlot::PanelMap::py(double y) const {
    // Pixel y grows downwards, so yMin maps to the frame's bottom edge, y0 + h.
    return y0 + h - (y - yMin) * h / usableSpan(yMin, yMax);
}

double QsiPlot::PanelMap::clampX(double x) const {
    // Taking the min and max first keeps the clamp valid on an axis whose limits run high to low.
    return std::clamp(x, std::min(xMin, xMax), std::max(xMin, xMax));
}

double QsiPlot::PanelMap::clampY(double y) const {
    return std::clamp(y, std::min(yMin, yMax), std::max(yMin, yMax));
}

double QsiPlot::getValueFromPositionX(int iRow, int iCol, double in) const {
    const int i = panelIndex(iRow, iCol);
    if (i < 0)
        return 0.0;
    const double xMin = axisLimits[i][0][0], xMax = axisLimits[i][0][1];
    const double w = plotWidths[i] != 0.0 ? plotWidths[i] : 1.0;
    // This inverts px on the stored limits, without the logarithms panelMap applies; a zero width
    // counts as 1.
    return (in - plotStartsX[i]) * (xMax - xMin) / w + xMin;
}

double QsiPlot::getValueFromPositionY(int iRow, int iCol, double in) const {
    const int i = panelIndex(iRow, iCol);
    if (i < 0)
        return 0.0;
    const double yMin = axisLimits[i][1][0], yMax = axisLimits[i][1][1];
    const double h = plotHeights[i] != 0.0 ? plotHeights[i] : 1.0;
    // This inverts py: a pixel at the frame's bottom edge gives yMin.
    return (plotHeights[i] + plotStartsY[i] - in) * (yMax - yMin) / h + yMin;
}

#pragma once

// The plotting engine: one off-screen page of stacked panels drawn in immediate mode. Every
// operation paints into the page at once, using the geometry the first drawFrame fixed and the
// axis limits stored for the panel; callers take the image (or save it) when they are done.

#include "vocabulary/status_codes.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;

// The page holds at most this many panels; setLayout refuses larger grids.
inline constexpr int kMaxPlotPanels = 20;
// Entries of the energy-band table.
inline constexpr int kMaxEnergyBands = 60;

// log10(x) for x at or above 1e-33, -33 below (so zero and negative values stay drawable).
double SafeLog(double x);

class QsiPlot {
public:
    QsiPlot(int imageWidth, int imageHeight, const QString& pageTitle, int defaultFontSize,
            bool gui);
    QsiPlot(const QsiPlot&) = delete;
    QsiPlot& operator=(const QsiPlot&) = delete;

    const QImage& image() const { return plot; }
    // From now on every operation paints with painter (a vector page: PDF, SVG) instead of into
    // the image; the page's geometry and text sizes stay those of the image (96 dots per inch).
    // The painter must outlive the drawing; null returns to the image.
    void paintInto(QPainter* painter);
    // Writes the page; the format follows the file name's ending. 100 or -100.
    int saveToFile(const QString& fileName) const;

    // Page set-up.
    void setBackgroundColor(const QColor& colour);
    // Fixes the grid and draws the page title; 100, or kStatusTooManyPanels (nothing drawn, no
    // panel usable) when rows or cols is not positive or rows x cols exceeds kMaxPlotPanels.
    int setLayout(int rows, int cols, const QString& title, const QString& subTitle);
    void setPlotLineWidth(int width) { iPlotLineWidth = width; }
    void setCurveLineWidth(int width) { iCurveLineWidth = width; }
    void setLegendLocation(int location) { legendLocation = location; }
    void setGrid(bool x, bool y) {
        xGrid = x;
        yGrid = y;
    }
    void setTimeStringFormat(const QString& format) { timeStringFormat = format; }
    void setGlobalFontLabels(const QFont& font) { fontLabels = font; }
    void setGlobalFontTicks(const QFont& font) { fontTicks = font; }
    void setGlobalFontTitle(const QFont& font) { fontTitle = font; }
    void setGlobalFontLegends(const QFont& font) { fontLegends = font; }
    void setGlobalFontColourBox(const QFont& font) { fontColourBox = font; }
    void setColourBarDefinition(int ramp) { colourBarDef = ramp; }

    // Per-panel settings; a panel outside the layout is ignored.
    void setPlotType(int iRow, int iCol, int type);
    void setScaleTypeY(int iRow, int iCol, int type);
    void setScaleTypeX(int iRow, int iCol, int type);
    void showValuesX(int iRow, int iCol, int value);
    void setPlotAxisLimits(int iRow, int iCol, double xLow, double xUpp, double yLow, double yUpp);

    // Panel addressing: index = row + numRows x col; with iCol = -1, iRow is the index itself.
    int indexPosition(int iRow, int iCol) const;
    // Row (iWhat 0) or column (iWhat 1) of a panel.
    int indexPositionReturn(int iRow, int iCol, int iWhat) const;

    // Scaling (no drawing, no page needed). Times are seconds of the day of initialDate. A span
    // of more than a minute starts on the minute at or before its start and ends on the minute
    // at or after its end, so no data falls outside the axis.
    static void getAutoScaleX(const double* data, int size, double userStartTime,
                              double userStopTime, double* durationMajor, int* numMinorTicks,
                              double* valMin, double* valMax);
    static void getAutoScaleY(double min, double max, int* numMajorTicks, int* numMinorTicks,
                              double* valMin, double* valMax, int scaleType);
    static void determineXaxisTicks(double stTime, double spTime, double* durationMajor,
                                    int* ticksMinor);
    static void determineYaxisTicks(double yMin, double yMax, double* yAxisMin, double* yAxisMax,
                                    double* tics, int scaleType);
    double getValueFromPositionX(int iRow, int iCol, double in) const;
    double getValueFromPositionY(int iRow, int iCol, double in) const;
    static void toTime(int milliseconds, int* hour, int* min, int* sec, int* msec);
    // "hh:mm:ss"; hours do not wrap at 24, so a time on the next day reads 24:10:00.
    static QString toTimeString(int milliseconds);

    // Drawing.
    void drawFrame(int iRow, int iCol, bool draw);
    void setNumTicksY(int iRow, int iCol, int numMajor, int numMinor);
    void setNumTicksX(int iRow, int iCol, double durMajor, int numMinor);
    void drawCurve(int iRow, int iCol, const QColor& colour, int nPoints, const double* xData,
                   const double* yData, const QString& name, int plotSymbol);
    void showLegend(int iRow, int iCol, int num, int plotSymbol);
    // Legend entry number num for a curve of the given colour and name: inside the panel
    // (legend location 1) on a white box so that it reads over the curves, else in the right
    // margin beside the panel.
    void showLegendEntry(int iRow, int iCol, int num, const QColor& colour, const QString& name,
                         int plotSymbol);
    // A short grey note in the middle of a panel (e.g. that it holds no valid value).
    void drawPanelNote(int iRow, int iCol, const QString& note);
    void setLabelX(int iRow, int iCol, const QString& label);
    void setLabelY(int iRow, int iCol, const QString& label);
    void drawPlotTitle(int iRow, int iCol, const QString& title);
    void drawLineY(int iRow, int iCol, const QColor& colour, int plotLine, double yValue);

    // Spectrogram pieces.
    QColor colourBarDefinition(double in) const;
    void drawSpectrogramSlice(int iRow, int iCol, double z, double xBegin, double xEnd,
                              double yBegin, double yEnd, double colourBarMin, double colourBarMax);
    void drawColourBox(int iRow, int iCol, double colourBarMin, double colourBarMax,
                       const QString& label, int iRowB);

    // Slices drawn inside energy bands, the band's height standing for pitch angle 0..180.
    void setVantrelEnergyTable(int iRow, int iCol, int n, const float* lower, const float* upper,
                               const float* centre);
    void drawVantrelSlice(int iRow, int iCol, double z, double xBegin, double xEnd, double yBegin,
                          double yEnd, double ePos, double colourBarMin, double colourBarMax);
    void drawVantrelEnergyLines(int iRow, int iCol);

    // Draws one text at the painter's origin, vertically centred on it; alignment 0 starts the
    // text there, 1 ends it there, 2 centres it, any other value starts it one text-width to
    // the right. process: 0 as is, 1 exponent labels to powers of ten, 2 caret superscripts (both
    // only with rich-text layout). Returns the size callers use for spacing.
    QSizeF drawRichText(const QString& textIn, const QFont& font, int alignment, QPainter* painter,
                        int process) const;
    // The size drawRichText gives the text: its real width and line height, no margins.
    QSizeF measureText(const QString& textIn, const QFont& font, int process) const;

    // Every text drawn, with its rectangle on the page, so that a layout can be checked.
    struct DrawnText {
        QString text;
        QRectF box;
    };
    const std::vector<DrawnText>& drawnTexts() const { return texts; }

    // Fields (the callers set initialYear, initialDoy and initialDate).
    int initialYear = 0, initialDoy = 0;
    QDate initialDate;
    int iPlotWidth = 0, iPlotHeight = 0;
    QImage plot;
    int imageWidthPlot = 0, imageHeightPlot = 0;
    int numRows = 0, numCols = 0, numTotal = 0;
    double widthSubPlot = 0.0, heightSubPlot = 0.0;
    double lMarginDef = 80.0, rMarginDef = 85.0;
    double tMarginDef = 6.0, bMarginDef = 6.0;
    double colourBarWidth = 18.0;
    double axisLimits[kMaxPlotPanels][2][2] = {};
    double axisLimitsTicks[kMaxPlotPanels][2][2] = {};
    double plotWidths[kMaxPlotPanels] = {};
    double plotHeights[kMaxPlotPanels] = {};
    double plotStartsX[kMaxPlotPanels] = {};
    double plotStartsY[kMaxPlotPanels] = {};
    int showValueX[kMaxPlotPanels] = {};
    int plotType[kMaxPlotPanels] = {};
    int scaleTypeY[kMaxPlotPanels] = {};
    int scaleTypeX[kMaxPlotPanels] = {};
    int iPlotTickMinor = 4, iPlotTickMajor = 8;
    int iPlotLineWidth = 2;
    int iCurveLineWidth = 2;
    QString timeStringFormat = QStringLiteral("hh:mm:ss");
    int titleHeight = 0;
    bool layoutDone = false;
    int allValuesY[kMaxPlotPanels] = {};
    double heightOfValuesX = 28.0;
    QFont fontLabels, fontTicks, fontTitle, fontLegends, fontColourBox, fontPanelTitle,
        fontTicksColour, fontTicksX, fontSubTitle;
    int legendLocation = 5;
    QColor myOwnColor;
    QString myOwnName;
    QImage symbolToPlot;
    int numEnergyBinVantrel = 0;
    float energyLowerVantrel[kMaxEnergyBands] = {};
    float energyUpperVantrel[kMaxEnergyBands] = {};
    float energyCentreValueVantrel[kMaxEnergyBands] = {};
    double gapBetweenAxisAndTick = 3.0;
    bool xGrid = false, yGrid = false;
    int colourBarDef = 0;
    bool useGUI = false;

private:
    // The painter of one operation: its own on the image, or the long-lived painter of a vector
    // page, saved and restored around the operation.
    class PagePainter {
    public:
        explicit PagePainter(QsiPlot& engine);
        ~PagePainter();
        PagePainter(const PagePainter&) = delete;
        PagePainter& operator=(const PagePainter&) = delete;
        QPainter& operator*() { return *active; }

    private:
        std::unique_ptr<QPainter> own;
        QPainter* active;
    };

    QPainter* pagePainter = nullptr;
    // On a vector page the coloured cells of a spectrogram are painted into one raster layer of
    // the page's size, which goes onto the page in one piece before anything else is drawn over
    // it: thousands of cells as vector rectangles would make a file of hundreds of megabytes.
    std::unique_ptr<QImage> cellLayer;
    std::unique_ptr<QPainter> cellLayerPainter;
    void flushCellLayer();
    // Paints one spectrogram cell with draw(QPainter&): into the image, or into the cell layer.
    template <typename Draw> void paintCell(Draw draw) {
        if (pagePainter == nullptr) {
            PagePainter page(*this);
            draw(*page);
            return;
        }
        if (!cellLayerPainter) {
            cellLayer = std::make_unique<QImage>(plot.size(), QImage::Format_ARGB32_Premultiplied);
            cellLayer->fill(Qt::transparent);
            cellLayerPainter = std::make_unique<QPainter>(cellLayer.get());
        }
        draw(*cellLayerPainter);
    }
    mutable std::vector<DrawnText> texts;
    // A panel's frame and its axis limits in drawing space (logarithms on logarithmic axes).
    struct PanelMap {
        double x0, y0, w, h, xMin, xMax, yMin, yMax;
        double px(double x) const;
        double py(double y) const;
        double clampX(double x) const;
        double clampY(double y) const;
    };

    // Index of a panel inside the layout, or -1 (so no operation ever leaves the arrays).
    int panelIndex(int iRow, int iCol) const;
    PanelMap panelMap(int index) const;
    void computeCellGeometry();
    void prepareSymbol(const QColor& colour, int plotSymbol);
    void drawLogTicksY(QPainter& painter, int index, bool labels, bool exponentForm);
    // Draws y tick labels (value text at a pixel height) kept inside the panel's own height and
    // never over one another: in the given order, each where it fits.
    void drawTickLabelsY(QPainter& painter, int index,
                         const std::vector<std::pair<double, QString>>& labels);
    // Where drawTickLabelsY puts the labels it draws (their height, after keeping them inside).
    std::vector<std::pair<double, QString>>
    placeTickLabelsY(int index, const std::vector<std::pair<double, QString>>& labels) const;
    // The label font, from fontLabels down, at which the longest of the lines fits room.
    QFont fitLabelFont(const QStringList& lines, double room) const;
    // Space the time labels and the date line need under a frame.
    double valuesStripHeight() const;
    void drawLogTicksX(QPainter& painter, int index, bool exponentForm);
    double colourPosition(double z, double colourBarMin, double colourBarMax) const;
    void fillSlice(QPainter& painter, double u, double x1, double x2, double y1, double y2) const;
};

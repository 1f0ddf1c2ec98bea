#include "plot/qsi_plot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <vector>

namespace {

// A curve point holding this value is a gap.
constexpr double kGapValue = -3.4e38;
// Values of this magnitude or more break a curve.
constexpr double kBreakMagnitude = 1e30;
constexpr double kLegendLineLength = 20.0;

bool isLineCode(int plotSymbol) {
    return plotSymbol == 0 || (plotSymbol >= 7 && plotSymbol <= 10);
}

Qt::PenStyle penStyleFor(int code) {
    switch (code) {
    case 7:
        return Qt::DashLine;
    case 8:
        return Qt::DotLine;
    case 9:
        return Qt::DashDotLine;
    case 10:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

void QsiPlot::prepareSymbol(const QColor& colour, int plotSymbol) {
    symbolToPlot.fill(QColor(255, 255, 255, 0));
    QPainter painter(&symbolToPlot);
    painter.setPen(QPen(colour, 1));
    switch (plotSymbol) {
    case 1:
        painter.setBrush(QBrush(colour, Qt::SolidPattern));
        painter.drawEllipse(QRectF(0, 0, 6, 6));
        break;
    case 2:
        painter.drawEllipse(QRectF(0, 0, 6, 6));
        break;
    case 3:
        painter.setBrush(QBrush(colour, Qt::SolidPattern));
        painter.drawRect(QRectF(0, 0, 6, 6));
        break;
    case 4:
        painter.drawRect(QRectF(0, 0, 6, 6));
        break;
    case 5:
        painter.drawLine(QLineF(0, 3.5, 6, 3.5));
        painter.drawLine(QLineF(3.5, 0, 3.5, 6));
        break;
    case 6:
        painter.drawLine(QLineF(0, 0, 6, 6));
        painter.drawLine(QLineF(0, 6, 6, 0));
        break;
    default:
        break;
    }
}

void QsiPlot::drawCurve(int iRow, int iCol, const QColor& colour, int nPoints, const double* xData,
                        const double* yData, const QString& name, int plotSymbol) {
    myOwnColor = colour;
    myOwnName = name;
    const int index = panelIndex(iRow, iCol);
    if (index < 0 || nPoints < 2 || xData == nullptr || yData == nullptr)
        return;
    prepareSymbol(colour, plotSymbol);
    const PanelMap map = panelMap(index);
    const bool logX = scaleTypeX[index] == 1, logY = scaleTypeY[index] == 1;
    std::vector<double> xs(static_cast<size_t>(nPoints)), ys(static_cast<size_t>(nPoints));
    for (int i = 0; i < nPoints; ++i) {
        xs[i] = logX ? SafeLog(xData[i]) : xData[i];
        if (!(std::fabs(yData[i]) < kBreakMagnitude))
            ys[i] = kGapValue;
        else
            ys[i] = logY ? SafeLog(yData[i]) : yData[i];
    }

    QPainter painter(&plot);
    painter.setPen(QPen(colour, iCurveLineWidth, penStyleFor(plotSymbol)));
    painter.setClipRect(QRectF(map.x0, map.y0, map.w, map.h));
    const double left = map.px(map.xMin), right = map.px(map.xMax);
    const double top = map.py(map.yMax);
    const bool line = isLineCode(plotSymbol);
    for (int i = 1; i < nPoints; ++i) {
        if (ys[i] == kGapValue || ys[i - 1] == kGapValue)
            continue;
        const double x1 = map.px(map.clampX(xs[i - 1])), y1 = map.py(map.clampY(ys[i - 1]));
        const double x2 = map.px(map.clampX(xs[i])), y2 = map.py(map.clampY(ys[i]));
        if ((x1 == left && x2 == left) || (x1 == right && x2 == right) || (y1 == top && y2 == top))
            continue;
        if (line)
            painter.drawLine(QLineF(x1, y1, x2, y2));
        else
            painter.drawImage(QPointF(x2 - 3.5, y2 - 3.5), symbolToPlot);
    }
}

void QsiPlot::showLegend(int iRow, int iCol, int num, int plotSymbol) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    const PanelMap map = panelMap(index);
    const double h = QFontMetricsF(fontLegends, &plot).boundingRect(myOwnName).height();
    const double anchorX = legendLocation == 1 ? map.x0 + 15.0 : map.x0 + map.w + 8.0;
    const double anchorY = map.y0 + 15.0 + num * h;
    QPainter painter(&plot);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.save();
    painter.translate(anchorX + kLegendLineLength + 8.0, anchorY);
    drawRichText(myOwnName, fontLegends, 0, &painter, 0);
    painter.restore();
    const double sampleY = anchorY - h / 4.0;
    if (isLineCode(plotSymbol)) {
        painter.setPen(QPen(myOwnColor, iPlotLineWidth, penStyleFor(plotSymbol)));
        painter.drawLine(QLineF(anchorX, sampleY, anchorX + kLegendLineLength, sampleY));
    } else {
        prepareSymbol(myOwnColor, plotSymbol);
        painter.drawImage(QPointF(anchorX + 10.0 - 3.5, sampleY - 3.5), symbolToPlot);
    }
}

void QsiPlot::setLabelY(int iRow, int iCol, const QString& label) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    QPainter painter(&plot);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.translate(15.0, plotStartsY[index] + plotHeights[index] / 2.0);
    painter.rotate(270.0);
    drawRichText(label, fontLabels, 2, &painter, 2);
}

void QsiPlot::setLabelX(int iRow, int iCol, const QString& label) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    QPainter painter(&plot);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.translate(plotStartsX[index] + plotWidths[index] / 2.0,
                      plotStartsY[index] + plotHeights[index] + 30.0);
    drawRichText(label, fontLabels, 2, &painter, 2);
}

void QsiPlot::drawPlotTitle(int iRow, int iCol, const QString& title) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    QPainter painter(&plot);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.translate(plotStartsX[index] + 8.0, plotStartsY[index] + 15.0);
    drawRichText(title, fontPanelTitle, 0, &painter, 2);
}

void QsiPlot::drawLineY(int iRow, int iCol, const QColor& colour, int plotLine, double yValue) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    const PanelMap map = panelMap(index);
    const double y = scaleTypeY[index] == 1 ? SafeLog(yValue) : yValue;
    if (!(y > std::min(map.yMin, map.yMax) && y < std::max(map.yMin, map.yMax)))
        return;
    QPainter painter(&plot);
    painter.setPen(QPen(colour, iCurveLineWidth, penStyleFor(plotLine)));
    const double py = map.py(y);
    painter.drawLine(QLineF(map.x0, py, map.x0 + map.w, py));
}

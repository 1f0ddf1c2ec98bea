#include "plot/qsi_plot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A curve point holding this value is a gap.
constexpr double kGapValue = -3.4e38;
// Values of this magnitude or more break a curve.
constexpr double kBreakMagnitude = 1e30;
constexpr double kLegendLineLength = 20.0;
// Rotated y labels: centre line left of the tick labels, and the smallest size before a label
// is broken into two lines.
constexpr double kLabelCentreX = 15.0;
constexpr double kSmallestLabelPoints = 7.0;
constexpr double kTinyPoints = 1.0;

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

    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setPen(QPen(colour, iCurveLineWidth, penStyleFor(plotSymbol)));
    painter.setClipRect(QRectF(map.x0, map.y0, map.w, map.h));
    const double xLow = std::min(map.xMin, map.xMax), xHigh = std::max(map.xMin, map.xMax);
    const double yHigh = std::max(map.yMin, map.yMax);
    const bool line = isLineCode(plotSymbol);
    for (int i = 1; i < nPoints; ++i) {
        if (ys[i] == kGapValue || ys[i - 1] == kGapValue)
            continue;
        // A segment wholly beyond the left, right or upper end of the axes is not drawn (clamped
        // it would be a false line along the frame); one lying on an end is data and is drawn.
        if ((xs[i - 1] < xLow && xs[i] < xLow) || (xs[i - 1] > xHigh && xs[i] > xHigh) ||
            (ys[i - 1] > yHigh && ys[i] > yHigh))
            continue;
        const double x1 = map.px(map.clampX(xs[i - 1])), y1 = map.py(map.clampY(ys[i - 1]));
        const double x2 = map.px(map.clampX(xs[i])), y2 = map.py(map.clampY(ys[i]));
        if (line)
            painter.drawLine(QLineF(x1, y1, x2, y2));
        else
            painter.drawImage(QPointF(x2 - 3.5, y2 - 3.5), symbolToPlot);
    }
}

void QsiPlot::showLegend(int iRow, int iCol, int num, int plotSymbol) {
    showLegendEntry(iRow, iCol, num, myOwnColor, myOwnName, plotSymbol);
}

void QsiPlot::showLegendEntry(int iRow, int iCol, int num, const QColor& colour,
                              const QString& name, int plotSymbol) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    const PanelMap map = panelMap(index);
    const QSizeF size = measureText(name, fontLegends, 0);
    const double h = size.height();
    // Inside (1) the entries start 15 pixels into the panel; outside they fill the right margin
    // from the panel's top edge, where no curve can run under them.
    const bool inside = legendLocation == 1;
    const double anchorX = inside ? map.x0 + 15.0 : map.x0 + map.w + 8.0;
    const double anchorY = inside ? map.y0 + 15.0 + num * h : map.y0 + h / 2.0 + num * h;
    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The entry's own white box: entries stacked below each other tile into one legend box.
    const QRectF box(anchorX - 4.0, anchorY - h / 2.0, kLegendLineLength + 8.0 + size.width() + 8.0,
                     h);
    painter.fillRect(box.intersected(QRectF(map.x0 + 1, map.y0 + 1, map.w - 2, map.h - 2)),
                     Qt::white);
    painter.setPen(Qt::black);
    painter.save();
    painter.translate(anchorX + kLegendLineLength + 8.0, anchorY);
    drawRichText(name, fontLegends, 0, &painter, 0);
    painter.restore();
    if (isLineCode(plotSymbol)) {
        painter.setPen(QPen(colour, iPlotLineWidth, penStyleFor(plotSymbol)));
        painter.drawLine(QLineF(anchorX, anchorY, anchorX + kLegendLineLength, anchorY));
    } else {
        prepareSymbol(colour, plotSymbol);
        painter.drawImage(QPointF(anchorX + 10.0 - 3.5, anchorY - 3.5), symbolToPlot);
    }
}

void QsiPlot::drawPanelNote(int iRow, int iCol, const QString& note) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    const PanelMap map = panelMap(index);
    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::darkGray);
    painter.translate(map.x0 + map.w / 2.0, map.y0 + map.h / 2.0);
    drawRichText(note, fontLegends, 2, &painter, 0);
}

void QsiPlot::setLabelY(int iRow, int iCol, const QString& label) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    // The label may use its panel's whole cell height; a longer one is set smaller, and below
    // the smallest readable size it is broken into two lines (name over units), set as large as
    // then fits.
    const double room = std::max(1.0, plotHeights[index] + tMarginDef + bMarginDef - 2.0);
    QStringList lines = {label};
    QFont font = fitLabelFont(lines, room);
    if (font.pointSizeF() < kSmallestLabelPoints) {
        const qsizetype split = label.lastIndexOf(QStringLiteral(" ("));
        const qsizetype at = split > 0 ? split : label.lastIndexOf(QLatin1Char(' '));
        if (at > 0) {
            lines = {label.left(at), label.mid(at + 1)};
            font = fitLabelFont(lines, room);
        }
        // Still too small: the name's first word (the quantity) over the rest of the name
        // ("Ve(x)" over "para, perp") over the units, when that reads larger.
        const qsizetype word = lines.size() == 2 ? lines[0].indexOf(QLatin1Char(' ')) : -1;
        if (font.pointSizeF() < kSmallestLabelPoints && word > 0) {
            const QStringList three = {lines[0].left(word), lines[0].mid(word + 1), lines[1]};
            const QFont threeFont = fitLabelFont(three, room);
            if (threeFont.pointSizeF() > font.pointSizeF()) {
                lines = three;
                font = threeFont;
            }
        }
    }
    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    const double lineHeight = measureText(label, font, 2).height();
    // Centred on the label column, but never cut by the page's left edge.
    const double firstX =
        std::max(kLabelCentreX - (lines.size() - 1) * lineHeight / 2.0, lineHeight / 2.0);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        painter.save();
        painter.translate(firstX + i * lineHeight, plotStartsY[index] + plotHeights[index] / 2.0);
        painter.rotate(270.0);
        drawRichText(lines[i], font, 2, &painter, 2);
        painter.restore();
    }
}

QFont QsiPlot::fitLabelFont(const QStringList& lines, double room) const {
    QFont font = fontLabels;
    auto widest = [&]() {
        double w = 0.0;
        for (const QString& line : lines)
            w = std::max(w, measureText(line, font, 2).width());
        return w;
    };
    double width = widest();
    if (width > room)
        font.setPointSizeF(std::max(kTinyPoints, font.pointSizeF() * room / width));
    // Text does not scale exactly with its size: step down until it fits.
    for (int i = 0; i < 20 && widest() > room && font.pointSizeF() > kTinyPoints; ++i)
        font.setPointSizeF(std::max(kTinyPoints, font.pointSizeF() * 0.95));
    return font;
}

void QsiPlot::setLabelX(int iRow, int iCol, const QString& label) {
    const int index = panelIndex(iRow, iCol);
    if (index < 0)
        return;
    PagePainter page(*this);
    QPainter& painter = *page;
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
    PagePainter page(*this);
    QPainter& painter = *page;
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
    PagePainter page(*this);
    QPainter& painter = *page;
    painter.setPen(QPen(colour, iCurveLineWidth, penStyleFor(plotLine)));
    const double py = map.py(y);
    painter.drawLine(QLineF(map.x0, py, map.x0 + map.w, py));
}

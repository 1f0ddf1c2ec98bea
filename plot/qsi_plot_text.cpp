/*
 * Draws and measures the plot's text labels. Without a GUI, the text is laid out as plain text
 * from font metrics; with one, it is laid out as HTML in a text document, after an optional
 * rewrite (process 1 for exponent labels, 2 for caret superscripts). Both drawing paths centre the
 * text vertically on the painter's origin and shift it horizontally by alignment. Each also
 * records the unrewritten text with its box in device coordinates in texts. measureText repeats
 * the same layout without painting, so measured and drawn sizes agree.
 */
#include "plot/plot_text.h"
#include "plot/qsi_plot.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

namespace {

// Alignment 0 puts the left edge at the origin, 1 the right edge, and 2 the centre; any other
// value shifts the text one width to the right.
double alignmentOffset(int alignment, double width) {
    switch (alignment) {
    case 0:
        return 0.0;
    case 1:
        return -width;
    case 2:
        return -width / 2.0;
    default:
        return width;
    }
}

} // namespace

QSizeF QsiPlot::drawRichText(const QString& textIn, const QFont& font, int alignment,
                             QPainter* painter, int process) const {
    if (!useGUI) {
        // Worker threads draw plain text: a text document needs the GUI thread. The text's box
        // is its line (ascent over descent), centred on the origin.
        const QFontMetricsF metrics(font, painter->device());
        const double w = metrics.horizontalAdvance(textIn), h = metrics.height();
        const double dx = alignmentOffset(alignment, w);
        painter->setFont(font);
        // Placing the baseline at half the height minus the descent makes the line span -h/2 to
        // h/2 about the origin.
        painter->drawText(QPointF(dx, h / 2.0 - metrics.descent()), textIn);
        // The box is mapped through the current transform, so a rotated label records its bounding
        // rectangle on the page.
        texts.push_back({textIn, painter->transform().mapRect(QRectF(dx, -h / 2.0, w, h))});
        return QSizeF(w, h);
    }
    QString text = textIn;
    if (process == 1)
        text = rewriteExponentLabel(text);
    else if (process == 2)
        text = rewriteCaretSuperscripts(text);
    QTextDocument document;
    document.setDefaultFont(font);
    // The layout's default margin would make every text look taller than it is.
    document.setDocumentMargin(0.0);
    document.setHtml(text);
    const QSizeF size = document.size();
    const double dx = alignmentOffset(alignment, size.width());
    // The document paints from its top-left corner, so the painter is shifted first; the shift is
    // undone after drawing, and the painter's transform is returned as it came in.
    painter->translate(dx, -size.height() / 2.0);
    QAbstractTextDocumentLayout::PaintContext context;
    // The text colour follows the painter's pen.
    context.palette.setColor(QPalette::Text, painter->pen().color());
    document.documentLayout()->draw(painter, context);
    texts.push_back({textIn, painter->transform().mapRect(QRectF(QPointF(0, 0), size))});
    painter->translate(-dx, size.height() / 2.0);
    return size;
}

QSizeF QsiPlot::measureText(const QString& textIn, const QFont& font, int process) const {
    if (!useGUI) {
        // With no painter given, sizes are measured against the plot's own paint device.
        const QFontMetricsF metrics(font, &plot);
        return QSizeF(metrics.horizontalAdvance(textIn), metrics.height());
    }
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0.0);
    document.setHtml(process == 1   ? rewriteExponentLabel(textIn)
                     : process == 2 ? rewriteCaretSuperscripts(textIn)
                                    : textIn);
    return document.size();
}

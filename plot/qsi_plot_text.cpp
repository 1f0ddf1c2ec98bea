#include "plot/plot_text.h"
#include "plot/qsi_plot.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

namespace {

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
        // Worker threads draw plain text: a text document needs the GUI thread.
        const QFontMetricsF metrics(font, painter->device());
        const QRectF box = metrics.boundingRect(textIn);
        const double w = box.width(), h = box.height();
        painter->setFont(font);
        painter->drawText(QPointF(alignmentOffset(alignment, w), 0.3 * h), textIn);
        return QSizeF(1.1 * w, 1.1 * h);
    }
    QString text = textIn;
    if (process == 1)
        text = rewriteExponentLabel(text);
    else if (process == 2)
        text = rewriteCaretSuperscripts(text);
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(text);
    const QSizeF size = document.size();
    const double dx = alignmentOffset(alignment, size.width());
    painter->translate(dx, -size.height() / 2.0);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, painter->pen().color());
    document.documentLayout()->draw(painter, context);
    painter->translate(-dx, size.height() / 2.0);
    return size;
}

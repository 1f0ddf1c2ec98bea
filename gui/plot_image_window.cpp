/*
 * Shows a finished image in a top-level window with a white background, fixed to the image's size.
 * setWindowSize keeps that size in plotWidth and plotHeight and fixes the widget to it, and
 * paintEvent draws the pixmap at the top-left corner.
 */
#include "gui/plot_image_window.h"

#include <QPainter>

PlotImageWindow::PlotImageWindow(const QString& title, int userPlotWidth, int userPlotHeight,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(title);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(background);
    setAutoFillBackground(true);
    setWindowSize(userPlotWidth, userPlotHeight);
}

void PlotImageWindow::setWindowSize(int width, int height) {
    plotWidth = width;
    plotHeight = height;
    setFixedSize(width, height);
}

void PlotImageWindow::showImage(const QImage& image) {
    plot = QPixmap::fromImage(image);
    setWindowSize(image.width(), image.height());
    show();
    setMaximumSize(minimumSize());
    update();
    raise();
    activateWindow();
}

// Before the first showImage the pixmap is null, so only the white background shows.
void PlotImageWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, plot);
}

#pragma once

// The small windows that show a finished plot image at its own size: the moments plot and the
// spectrogram.

#include <QImage>
#include <QPixmap>
#include <QWidget>

class PlotImageWindow : public QWidget {
    Q_OBJECT
public:
    PlotImageWindow(const QString& title, int userPlotWidth, int userPlotHeight,
                    QWidget* parent = nullptr);

    // Shows the image: the window takes the image's size, is shown, raised and activated.
    void showImage(const QImage& image);
    void setWindowSize(int width, int height);
    const QPixmap& pixmap() const { return plot; }

protected:
    void paintEvent(QPaintEvent* event) override;

    QPixmap plot;
    int plotHeight = 0;
    int plotWidth = 0;
};

class PlotMoments : public PlotImageWindow {
    Q_OBJECT
public:
    PlotMoments(int userPlotWidth, int userPlotHeight, QWidget* parent = nullptr)
        : PlotImageWindow(QStringLiteral("Moments"), userPlotWidth, userPlotHeight, parent) {}
    void setMomentsWindowSize(int width, int height) { setWindowSize(width, height); }
};

class PlotSpectrogram : public PlotImageWindow {
    Q_OBJECT
public:
    PlotSpectrogram(int userPlotWidth, int userPlotHeight, QWidget* parent = nullptr)
        : PlotImageWindow(QStringLiteral("Spectrogram"), userPlotWidth, userPlotHeight, parent) {}
    void setSpectrogramWindowSize(int width, int height) { setWindowSize(width, height); }
};

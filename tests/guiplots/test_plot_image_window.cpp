/*
 * Tests the two image windows, which start at the size and title they are given and show an image
 * through showImage. After showImage each window is visible, sized to the image, limited to the
 * image size, and draws the image unscaled. An empty spectrogram window paints white and resizes
 * through its own setter. The quadrant image makes any shift or scaling visible at the sampled
 * corners and centre.
 */
#include "gui/plot_image_window.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// An image with a distinct colour in each quadrant, so a shifted or scaled drawing shows.
QImage quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // Right and bottom blocks take the remainder, so odd sizes leave no gap: a width of 321 gives
    // 160 columns on the left and 161 on the right.
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

TEST(PlotImageWindow, ShowsTheImageAtItsOwnSize) {
    PlotMoments moments(680, 700);
    PlotSpectrogram spectrogram(800, 400);
    EXPECT_EQ(moments.windowTitle(), QStringLiteral("Moments"));
    EXPECT_EQ(spectrogram.windowTitle(), QStringLiteral("Spectrogram"));
    EXPECT_EQ(moments.size(), QSize(680, 700));
    EXPECT_EQ(spectrogram.size(), QSize(800, 400));

    for (PlotImageWindow* window :
         {static_cast<PlotImageWindow*>(&moments), static_cast<PlotImageWindow*>(&spectrogram)}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        // Odd sizes in both axes make the split uneven, so the centre sample (160, 61) falls in
        // the yellow bottom-right block.
        const QImage image = quadrants(321, 123);
        window->showImage(image);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->size(), image.size());
        // A maximum equal to the image size means the window cannot be stretched past the image.
        EXPECT_EQ(window->maximumSize(), image.size());

        const QImage shown = window->grab().toImage();
        // ASSERT stops the test before pixel() reads outside a grab of the wrong size.
        ASSERT_EQ(shown.size(), image.size());
        for (const QPoint p :
             {QPoint(0, 0), QPoint(320, 0), QPoint(0, 122), QPoint(320, 122), QPoint(160, 61)})
            EXPECT_EQ(shown.pixel(p), image.pixel(p)) << p.x() << "," << p.y();
    }
}

TEST(PlotImageWindow, EmptyWindowIsWhiteAndResizable) {
    PlotSpectrogram window(50, 40);
    window.setSpectrogramWindowSize(90, 30);
    EXPECT_EQ(window.size(), QSize(90, 30));
    const QImage shown = window.grab().toImage();
    // (45, 15) is the centre of the 90x30 resized area, so this checks the new size is painted as
    // well.
    EXPECT_EQ(QColor(shown.pixel(45, 15)), QColor(255, 255, 255));

    PlotMoments moments(10, 10);
    moments.setMomentsWindowSize(64, 48);
    EXPECT_EQ(moments.size(), QSize(64, 48));
}

} // namespace

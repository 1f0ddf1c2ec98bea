// The window on a real X server: shown, mapped, and what the display holds is what the widgets
// draw. Run under xvfb-run; the offscreen suites cover the behaviour.

#include "gui/files_tab.h"
#include "gui/output_window.h"
#include "gui/plot_image_window.h"
#include "gui/window.h"
#include "gui_test_support.h"
#include "support/test_paths.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Share of pixels that agree between two images of the same size (each channel within 8).
double agreement(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 same = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (std::abs(qRed(p[col]) - qRed(q[col])) <= 8 &&
                std::abs(qGreen(p[col]) - qGreen(q[col])) <= 8 &&
                std::abs(qBlue(p[col]) - qBlue(q[col])) <= 8)
                ++same;
        }
    }
    return static_cast<double>(same) / (static_cast<double>(x.width()) * x.height());
}

// What the X server holds for a shown widget's window.
QImage grabFromDisplay(QWidget& widget) {
    return widget.screen()->grabWindow(widget.winId()).toImage();
}

class WindowOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server (run under xvfb-run)";
        guitest::clearProgramStore();
    }
};

TEST_F(WindowOnDisplay, ShownWindowIsWhatTheWidgetsDraw) {
    guitest::ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(200);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TORANmoments CAA 0.7.4.6"));

    const QImage screen = grabFromDisplay(w);
    const QImage drawn = w.grab().toImage();
    ASSERT_EQ(screen.size(), drawn.size());
    EXPECT_GT(agreement(screen, drawn), 0.97);
    // Not a blank window: the drawing holds many colours (text, frames, buttons).
    QSet<QRgb> colours;
    for (int y = 0; y < drawn.height(); y += 3)
        for (int x = 0; x < drawn.width(); x += 3)
            colours.insert(drawn.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
}

TEST_F(WindowOnDisplay, OutputButtonShowsTheDialogOnTheDisplay) {
    guitest::ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.outputAction, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.outputWindow));
    QTest::qWait(200);
    EXPECT_EQ(w.outputWindow->windowTitle(), QStringLiteral("Output settings"));
    EXPECT_EQ(w.outputWindow->maximumSize(), w.outputWindow->minimumSizeHint());
    const QImage screen = grabFromDisplay(*w.outputWindow);
    EXPECT_GT(agreement(screen, w.outputWindow->grab().toImage()), 0.97);
    QTest::mouseClick(w.outputWindow->closeOutputButton, Qt::LeftButton);
    EXPECT_FALSE(w.outputWindow->isVisible());
}

// After a calculation the moments image window is on the display, holding the plot pixel for
// pixel.
TEST_F(WindowOnDisplay, MomentsPlotReachesTheDisplay) {
    const auto files =
        guitest::generateProducts(QStringLiteral("gui-display-plot"), 6, {synth::Product::Heea3d});
    guitest::ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    w.filesTabPage->editFileToran1->setText(files.heea3d);
    w.sensorCombiSelect->setCurrentText(QStringLiteral("HEEA"));
    w.coordSelect->setCurrentText(QStringLiteral("Sensor"));
    w.potentialGroup->setChecked(false);
    w.outputWindow->outputDirectoryEdit->setText(
        toran::test::scratchDir(QStringLiteral("gui-display-plot-out")));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    QTest::mouseClick(w.generateMomentsAction, Qt::LeftButton);
    ASSERT_TRUE(guitest::waitForCalculation(w));
    ASSERT_TRUE(dialogs.errors.empty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.momentsWindow));
    QTest::qWait(200);
    const QImage screen = grabFromDisplay(*w.momentsWindow);
    EXPECT_EQ(screen.size(), w.lastMomentsImage.size());
    EXPECT_GT(agreement(screen, w.lastMomentsImage), 0.97);
}

} // namespace

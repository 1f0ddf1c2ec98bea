// The plot window, the two image windows and the spectrogram, driven from the main window.

#include "gui/files_tab.h"
#include "gui/output_window.h"
#include "gui/plot_image_window.h"
#include "gui/plot_window.h"
#include "gui/window.h"
#include "gui_test_support.h"
#include "support/test_paths.h"
#include "vocabulary/vocabulary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using guitest::ScriptedDialogs;
using synth::Product;

namespace {

// Clearing the store keeps plot defaults saved by another test from changing the starting check
// boxes.
class WindowPlots : public ::testing::Test {
protected:
    void SetUp() override { guitest::clearProgramStore(); }

    // Every status-bar message shown from now on.
    static std::shared_ptr<QStringList> recordStatus(Window& w) {
        // A shared pointer lets the connected lambda keep the list alive after this helper
        // returns.
        auto messages = std::make_shared<QStringList>();
        QObject::connect(w.statusBar(), &QStatusBar::messageChanged,
                         [messages](const QString& m) { *messages << m; });
        return messages;
    }

    static QImage shown(const PlotImageWindow* window) {
        // Converted to RGB32 so comparisons with a saved PNG ignore pixel-format differences.
        return window->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Waits until "&Plot" is enabled again, which the spectrogram's outcome does.
    static bool waitForSpectrogram(Window& w) {
        // The button is disabled while a spectrogram runs and enabled again after success or
        // error; waits at most 60 seconds.
        return QTest::qWaitFor([&w] { return w.plotWindow->replotSpectro->isEnabled(); }, 60000);
    }
};

// Calculate with plotting on, change the selection and replot, save as PNG, cancel a save.
TEST_F(WindowPlots, MomentsPlotIsShownReplottedAndSaved) {
    const auto files = guitest::generateProducts(QStringLiteral("gui-plots"), 8, {Product::Heea3d});
    const QString dir = toran::test::scratchDir(QStringLiteral("gui-plots-out"));
    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    w.filesTabPage->editFileToran1->setText(files.heea3d);
    w.sensorCombiSelect->setCurrentText(QStringLiteral("HEEA"));
    w.coordSelect->setCurrentText(QStringLiteral("Sensor"));
    // No potential file is given, so the potential group is switched off.
    w.potentialGroup->setChecked(false);
    w.outputWindow->outputDirectoryEdit->setText(dir);
    w.outputWindow->outputFileEdit->setText(QStringLiteral("m.cef"));
    EXPECT_FALSE(w.momentsWindow->isVisible());

    QTest::mouseClick(w.generateMomentsAction, Qt::LeftButton);
    ASSERT_TRUE(guitest::waitForCalculation(w));
    ASSERT_TRUE(dialogs.errors.empty());
    // The plot size from myPML is 680 by 700, and both the window and its pixmap must match it.
    const QSize plotSize(static_cast<int>(w.myPML.plotWidth), static_cast<int>(w.myPML.plotHeight));
    EXPECT_EQ(plotSize, QSize(680, 700));
    EXPECT_TRUE(w.momentsWindow->isVisible());
    EXPECT_EQ(w.momentsWindow->size(), plotSize);
    const QImage first = shown(w.momentsWindow);
    ASSERT_EQ(first.size(), plotSize);

    // One panel fewer is another picture of the same size, drawn from the file just written
    // whatever the output dialog names now.
    w.outputWindow->outputFileEdit->setText(QStringLiteral("not-written.cef"));
    QTest::mouseClick(w.spectroViewerAction, Qt::LeftButton);
    EXPECT_TRUE(w.plotWindow->isVisible());
    // On its box: the check box's grid cell is wider than what it answers clicks on.
    QTest::mouseClick(w.plotWindow->iPlotV, Qt::LeftButton, {},
                      QPoint(8, w.plotWindow->iPlotV->height() / 2));
    ASSERT_FALSE(w.plotWindow->iPlotV->isChecked());
    // Recording starts after the first calculation, so "Done" below comes from the replot.
    const auto status = recordStatus(w);
    QTest::mouseClick(w.plotWindow->replotMoments, Qt::LeftButton);
    ASSERT_TRUE(guitest::waitForCalculation(w));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(status->contains(QStringLiteral("Done")));
    const QImage second = shown(w.momentsWindow);
    EXPECT_EQ(second.size(), plotSize);
    // Dropping the velocity panel gives a different picture of the same size.
    EXPECT_NE(second, first);

    const QString png = dir + QStringLiteral("/moments.png");
    // The scripted file dialog answers with this path and records the filter it was asked for.
    dialogs.fileAnswers = {png};
    QTest::mouseClick(w.plotWindow->saveMomentsToFile, Qt::LeftButton);
    ASSERT_TRUE(guitest::waitForCalculation(w));
    EXPECT_EQ(dialogs.filters.last(), QStringLiteral("png files (*.png)"));
    const QImage saved(png);
    ASSERT_FALSE(saved.isNull());
    // The PNG on disk matches the shown pixmap pixel for pixel.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), shown(w.momentsWindow));

    // Cancelled: the plot is still made, nothing more is written.
    QFile::remove(png);
    // An empty answer stands for a cancelled dialog.
    dialogs.fileAnswers = {QString()};
    status->clear();
    QTest::mouseClick(w.plotWindow->saveMomentsToFile, Qt::LeftButton);
    ASSERT_TRUE(guitest::waitForCalculation(w));
    EXPECT_TRUE(status->contains(QStringLiteral("Done")));
    // Only the calculated file remains: no PNG, and nothing under the name the output dialog now
    // holds.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("m.cef")});
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WindowPlots, PlotMakesASpectrogramOnItsOwnThread) {
    const auto files = guitest::generateProducts(
        QStringLiteral("gui-spectro"), 6, {Product::Leea3d, Product::Heea3d, Product::Potential});
    const QString dir = toran::test::scratchDir(QStringLiteral("gui-spectro-out"));
    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    w.filesTabPage->editFileToran1->setText(files.leea3d);
    w.filesTabPage->editFileToran2->setText(files.heea3d);
    w.filesTabPage->editFilePotential->setText(files.potential);
    // Colour limits wide enough that every measured bin of the generated plasma is drawn.
    w.plotWindow->spectroCmin->setText(QStringLiteral("1e-12"));
    w.plotWindow->spectroCmax->setText(QStringLiteral("1e3"));
    const auto status = recordStatus(w);

    QTest::mouseClick(w.plotWindow->replotSpectro, Qt::LeftButton);
    // Still disabled right after the click, so the click returns while the spectrogram is still
    // being made.
    EXPECT_FALSE(w.plotWindow->replotSpectro->isEnabled());
    ASSERT_TRUE(waitForSpectrogram(w));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(status->contains(QStringLiteral("Generating spectrogram...")));
    EXPECT_EQ(status->last(), QStringLiteral("Done"));
    const QSize spectroSize(static_cast<int>(w.myPML.plotWidthSpectro),
                            static_cast<int>(w.myPML.plotHeightSpectro));
    EXPECT_TRUE(w.spectrogramWindow->isVisible());
    EXPECT_EQ(w.spectrogramWindow->size(), spectroSize);
    const QImage image = shown(w.spectrogramWindow);
    ASSERT_EQ(image.size(), spectroSize);
    // Samples every fourth pixel in each direction and counts those with saturation above 60.
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            coloured += image.pixelColor(x, y).saturation() > 60 ? 1 : 0;
    EXPECT_GT(coloured, 500);

    const QString png = dir + QStringLiteral("/spectrogram.png");
    dialogs.fileAnswers = {png};
    // The save is awaited the same way as a plot, and the PNG must have the spectrogram's size.
    QTest::mouseClick(w.plotWindow->saveSpectroToFile, Qt::LeftButton);
    ASSERT_TRUE(waitForSpectrogram(w));
    EXPECT_EQ(QImage(png).size(), spectroSize);

    // A distribution file that is not there: "Error" and the message, no image.
    w.spectrogramWindow->hide();
    // This file is never written in the scratch directory, and the second distribution is cleared
    // so only it is used.
    w.filesTabPage->editFileToran1->setText(dir + QStringLiteral("/C1_CP_TRN_3DXPL_PSD.cef"));
    w.filesTabPage->editFileToran2->clear();
    QTest::mouseClick(w.plotWindow->replotSpectro, Qt::LeftButton);
    ASSERT_TRUE(waitForSpectrogram(w));
    EXPECT_EQ(status->last(), QStringLiteral("Error"));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The single box holds exactly statusMessage's text for -30.
    EXPECT_EQ(dialogs.errors[0], QStringList{statusMessage(-30)});
    EXPECT_FALSE(w.spectrogramWindow->isVisible());
}

TEST_F(WindowPlots, PlotDefaultsAreAppliedAtTheNextStart) {
    ScriptedDialogs dialogs;
    {
        // The block ends before the restart, so this window is destroyed first.
        Window fresh(QString(), &dialogs);
        const PlotWindow* p = fresh.plotWindow;
        // Fresh defaults: N, V and T on, Q, P, J and S off, and S disabled.
        EXPECT_TRUE(p->plotSettingsMoments->isChecked());
        EXPECT_TRUE(p->iPlotN->isChecked() && p->iPlotV->isChecked() && p->iPlotT->isChecked());
        EXPECT_FALSE(p->iPlotQ->isChecked() || p->iPlotP->isChecked() || p->iPlotJ->isChecked());
        EXPECT_FALSE(p->iPlotS->isChecked());
        EXPECT_FALSE(p->iPlotS->isEnabled());

        fresh.plotWindow->plotSettingsMoments->setChecked(false);
        fresh.plotWindow->iPlotV->setChecked(false);
        fresh.plotWindow->iPlotJ->setChecked(true);
        fresh.plotWindow->iPlotP->setChecked(true);
        QTest::mouseClick(fresh.plotWindow->saveAsDefaultsButton, Qt::LeftButton);
    }
    // A new Window reads the saved defaults at construction.
    Window restarted(QString(), &dialogs);
    const PlotWindow* p = restarted.plotWindow;
    EXPECT_FALSE(p->plotSettingsMoments->isChecked());
    EXPECT_TRUE(p->iPlotN->isChecked());
    EXPECT_FALSE(p->iPlotV->isChecked());
    EXPECT_TRUE(p->iPlotJ->isChecked());
    // P was checked before saving yet starts unchecked.
    EXPECT_FALSE(p->iPlotP->isChecked()); // pressure is not kept
    // myPML carries the restored values: plotting off, current on.
    EXPECT_FALSE(restarted.myPML.on);
    EXPECT_TRUE(restarted.myPML.j);
}

} // namespace

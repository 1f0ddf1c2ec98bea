/*
 * Tests the spectrogram runner wired between the plot window and the spectrogram display. A plot
 * or save click runs generation off the GUI thread and reports "Generating spectrogram..." and
 * then "Done" or "Error" as status texts. On success it shows the image, and it writes a PNG when
 * a file was chosen. Missing input gives an error box instead. The fixture collects status texts
 * and error boxes in lists, answers the save dialog from chosenFile, and reads generated input
 * files. The last test checks how fillSpectrogramThread turns text fields and combo choices into
 * thread values.
 */
#include "gui/plot_image_window.h"
#include "gui/plot_window.h"
#include "gui/spectrogram_runner.h"
#include "plot/generate_spectrogram_thread.h"
#include "plots_test_support.h"
#include "support/test_paths.h"
#include "vocabulary/vocabulary.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The plot window, the spectrogram display and the runner wired as the main window wires them;
// the status texts and error boxes are collected instead of shown.
class SpectrogramRunnerTest : public ::testing::Test {
protected:
    // Declared before the runner, which takes their addresses, so they outlive it: members are
    // destroyed in reverse order.
    PlotWindow controls;
    PlotSpectrogram display{800, 400};
    SpectrogramRunner runner{&controls, &display};
    SpectrogramWindowInputs inputs;
    QStringList statusTexts;
    QList<QStringList> boxes;
    QString chosenFile;

    void SetUp() override {
        const auto& files = toran::test::generatedInputs();
        inputs.fileToran1 = files.leea;
        inputs.fileToran2 = files.heea;
        inputs.filePotential = files.potential;
        inputs.potentialOffset1 = QStringLiteral("1.0");
        inputs.potentialOffset2 = QStringLiteral("0");
        inputs.plotWidth = 640;
        inputs.plotHeight = 360;
        // Colour limits wide enough that every measured bin of the generated plasma is drawn.
        controls.spectroCmin->setText(QStringLiteral("1e-12"));
        controls.spectroCmax->setText(QStringLiteral("1e3"));
        // Tests set chosenFile before clicking save, and an empty value acts as a cancelled
        // dialog.
        controls.setSaveFileChooser([this](QWidget*) { return chosenFile; });
        // A plot request from the controls runs the runner with the fixture's inputs.
        QObject::connect(&controls, &PlotWindow::makeSpectrogramPlot, &runner,
                         [this](const QString& name) { runner.makeSpectrogram(name, inputs); });
        QObject::connect(&runner, &SpectrogramRunner::statusText, &runner,
                         [this](const QString& text, int) { statusTexts << text; });
        QObject::connect(&runner, &SpectrogramRunner::errorBox, &runner,
                         [this](const QStringList& lines) { boxes << lines; });
    }

    // Waits until the run has reported back.
    bool waitForOutcome() {
        // Succeeds once either final status text has been collected.
        return toran::test::waitUntil(
            [this] { return statusTexts.contains("Done") || statusTexts.contains("Error"); });
    }

    // Samples every second pixel in both directions; saturation above 60 leaves out white, grey
    // and black. For 640x360 that is 57600 samples, so the threshold of 1000 is under 2 percent.
    static int colouredPixels(const QImage& image) {
        int coloured = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                if (c.saturation() > 60)
                    ++coloured;
            }
        return coloured;
    }
};

TEST_F(SpectrogramRunnerTest, PlotDrawsOnItsThreadAndShowsTheImage) {
    QTest::mouseClick(controls.replotSpectro, Qt::LeftButton);
    // The button is disabled at once, before the run finishes.
    EXPECT_FALSE(controls.replotSpectro->isEnabled());
    // The thread may already have reported, so either state is accepted.
    EXPECT_TRUE(runner.isRunning() || !statusTexts.isEmpty());
    // A second request while the first runs starts nothing.
    if (runner.isRunning()) {
        // Checked only while the first run is active; afterwards a new request may start.
        EXPECT_FALSE(runner.makeSpectrogram(QString(), inputs));
    }

    ASSERT_TRUE(waitForOutcome());
    // Exactly two texts, so the run reported nothing else.
    EXPECT_EQ(statusTexts, QStringList({"Generating spectrogram...", "Done"}));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(controls.replotSpectro->isEnabled());
    EXPECT_TRUE(display.isVisible());
    // The display takes its size from the inputs, not from its 800x400 construction size.
    EXPECT_EQ(display.size(), QSize(inputs.plotWidth, inputs.plotHeight));
    EXPECT_EQ(display.pixmap().size(), QSize(inputs.plotWidth, inputs.plotHeight));
    // The generated plasma fills the energy range: a good part of the page is coloured.
    EXPECT_GT(colouredPixels(display.pixmap().toImage()), 1000);
}

TEST_F(SpectrogramRunnerTest, SaveAsWritesThePngAndACancelledDialogSavesNothing) {
    const QString dir = toran::test::scratchDir(QStringLiteral("gui_spectro_save"));
    chosenFile = dir + "/spectrogram.png";
    QTest::mouseClick(controls.saveSpectroToFile, Qt::LeftButton);
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(statusTexts.last(), QStringLiteral("Done"));
    const QImage saved(chosenFile);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(inputs.plotWidth, inputs.plotHeight));
    EXPECT_TRUE(display.isVisible());
    // Both images are converted to one format because the loaded PNG may come back in a different
    // pixel format.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              display.pixmap().toImage().convertToFormat(QImage::Format_RGB32));

    // Removing the first file makes the later empty-directory check show that the cancelled run
    // wrote nothing.
    QFile::remove(chosenFile);
    statusTexts.clear();
    chosenFile.clear();
    QTest::mouseClick(controls.saveSpectroToFile, Qt::LeftButton);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Done"));
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
}

TEST_F(SpectrogramRunnerTest, MissingFileShowsErrorAndTheMessage) {
    // The file is named in a scratch directory but never created.
    inputs.fileToran1 = toran::test::scratchDir(QStringLiteral("gui_spectro_missing")) +
                        "/C1_CP_TRN_3DXPL_PSD__missing.cef";
    QTest::mouseClick(controls.replotSpectro, Qt::LeftButton);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Error"));
    ASSERT_EQ(boxes.size(), 1);
    // The box holds a single line, the text statusMessage gives for -30.
    EXPECT_EQ(boxes.first(), QStringList({statusMessage(-30)}));
    EXPECT_TRUE(controls.replotSpectro->isEnabled());
    // A failed run shows no image.
    EXPECT_FALSE(display.isVisible());
}

TEST(SpectrogramThreadValues, ControlsAndInputsAreCopiedAsNumbersAndChoices) {
    PlotWindow controls;
    controls.spectroYmin->setText(QStringLiteral("2.5"));
    // Trailing unit text is ignored: this reads as 1.2e4.
    controls.spectroYmax->setText(QStringLiteral("1.2e4 eV"));
    // Text that does not parse becomes 0.
    controls.spectroCmin->setText(QStringLiteral("abc"));
    controls.spectroCmax->setText(QStringLiteral("1e-03"));
    controls.spectroUnitsCombo->setCurrentIndex(2);
    controls.spectroEnergyCombo->setCurrentIndex(1);
    controls.spectroSensorCombo->setCurrentIndex(2);
    SpectrogramWindowInputs inputs;
    inputs.fileToran1 = QStringLiteral("a.cef");
    inputs.filePotential = QStringLiteral("p.cdf");
    inputs.potentialOffset1 = QStringLiteral("1.5");
    inputs.potentialOffset2 = QStringLiteral("x");
    inputs.potentialOffset2Units = 0;
    inputs.plotWidth = 333;
    inputs.plotHeight = 222;

    generateSpectrogramThread thread;
    // Only fills the thread's fields; nothing is started.
    fillSpectrogramThread(controls, inputs, QStringLiteral("out.png"), &thread);
    EXPECT_DOUBLE_EQ(thread.yMin, 2.5);
    EXPECT_DOUBLE_EQ(thread.yMax, 1.2e4);
    EXPECT_DOUBLE_EQ(thread.cMin, 0.0);
    EXPECT_DOUBLE_EQ(thread.cMax, 1e-3);
    EXPECT_EQ(thread.units, QStringLiteral("Phase space density"));
    EXPECT_EQ(thread.spectroPolars, 0);
    EXPECT_EQ(thread.spectroEnergy, 1);
    EXPECT_EQ(thread.spectroSensors, 2);
    EXPECT_EQ(thread.fileToran1, QStringLiteral("a.cef"));
    EXPECT_TRUE(thread.fileToran2.isEmpty());
    EXPECT_EQ(thread.filePotential, QStringLiteral("p.cdf"));
    EXPECT_DOUBLE_EQ(thread.scpOff1, 1.5);
    EXPECT_DOUBLE_EQ(thread.scpOff2, 0.0);
    EXPECT_EQ(thread.scpOff2units, 0);
    EXPECT_EQ(thread.plotWidth, 333);
    EXPECT_EQ(thread.plotHeight, 222);
    EXPECT_EQ(thread.fileToSave, QStringLiteral("out.png"));
}

} // namespace

/*
 * Tests the plot settings window. "Save as defaults" writes exactly the moments keys to the
 * per-user store, and loadPersistedDefaults followed by applyMomentsSelection brings them back in
 * a new window. Each plot button emits one request to the main window, carrying a file name only
 * from a save dialog. Closing only hides the window, and the spectrogram box ignores clicks.
 * kKeptBoxes pairs boxes with keys through pointers to members, so the tests loop over them. The
 * fixture empties the program store before and after each test so keys do not carry between tests.
 */
#include "app/cli/persisted_defaults.h"
#include "gui/plot_window.h"
#include "plots_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The moments check boxes and the per-user key each one is kept under (pressure is kept under
// none).
struct KeptBox {
    // A pointer to member, applied to any window as window.*box.
    QCheckBox* PlotWindow::*box;
    const char* key;
};

// checkPattern returns states in this order, and the tests index states and this table with the
// same i, so the two must stay aligned.
const KeptBox kKeptBoxes[] = {
    {&PlotWindow::iPlotS, "plot-mom/spectro"},   {&PlotWindow::iPlotN, "plot-mom/n"},
    {&PlotWindow::iPlotV, "plot-mom/v"},         {&PlotWindow::iPlotQ, "plot-mom/q"},
    {&PlotWindow::iPlotH, "plot-mom/h"},         {&PlotWindow::iPlotVpara, "plot-mom/vpara"},
    {&PlotWindow::iPlotVperp, "plot-mom/vperp"}, {&PlotWindow::iPlotQpara, "plot-mom/qpara"},
    {&PlotWindow::iPlotQperp, "plot-mom/qperp"}, {&PlotWindow::iPlotHpara, "plot-mom/hpara"},
    {&PlotWindow::iPlotHperp, "plot-mom/hperp"}, {&PlotWindow::iPlotT, "plot-mom/t"},
    {&PlotWindow::iPlotTpara, "plot-mom/tpara"}, {&PlotWindow::iPlotTperp, "plot-mom/tperp"},
    {&PlotWindow::iPlotJ, "plot-mom/j"},         {&PlotWindow::iPlotJpara, "plot-mom/jpara"},
    {&PlotWindow::iPlotJperp, "plot-mom/jperp"}, {&PlotWindow::iPlotB, "plot-mom/b"},
    {&PlotWindow::iPlotScP, "plot-mom/scp"}};

class PlotWindowTest : public ::testing::Test {
protected:
    void SetUp() override { toran::test::programStore().clear(); }
    void TearDown() override { toran::test::programStore().clear(); }

    // Checks every other kept box, starting with the first when `phase` is 0, and the pressure
    // box in every case; returns the chosen states in table order.
    static QList<bool> checkPattern(PlotWindow& window, int phase) {
        QList<bool> states;
        int index = 0;
        for (const KeptBox& entry : kKeptBoxes) {
            // Alternating states make any two neighbouring keys that are swapped show up. With 19
            // entries, phase 0 checks 10 boxes and phase 1 checks 9.
            const bool on = (index++ % 2) == phase;
            (window.*(entry.box))->setChecked(on);
            states << on;
        }
        // Pressure is always checked so the tests can see that it is neither saved nor restored.
        window.iPlotP->setChecked(true);
        return states;
    }
};

TEST_F(PlotWindowTest, SaveAsDefaultsWritesExactlyThePlotKeys) {
    // Both group states show that the on-off key is written whether it is true or false.
    for (const bool groupOn : {false, true}) {
        SCOPED_TRACE(groupOn ? "moments plot on" : "moments plot off");
        // SetUp clears only once per test, so without this the second pass would also see the keys
        // from the first pass.
        toran::test::programStore().clear();
        PlotWindow window;
        // Tying the phase to groupOn gives the two passes opposite patterns, so a stale value from
        // the first pass cannot match.
        const QList<bool> states = checkPattern(window, groupOn ? 1 : 0);
        window.plotSettingsMoments->setChecked(groupOn);

        QTest::mouseClick(window.saveAsDefaultsButton, Qt::LeftButton);

        QSettings store = toran::test::programStore();
        QStringList expectedKeys{QStringLiteral("plot-mom/on-off")};
        for (const KeptBox& entry : kKeptBoxes)
            expectedKeys << QLatin1String(entry.key);
        // allKeys order is not part of the contract, so both lists are sorted before comparing the
        // 20 keys: on-off plus one for each table entry.
        QStringList written = store.allKeys();
        written.sort();
        expectedKeys.sort();
        EXPECT_EQ(written, expectedKeys);
        EXPECT_FALSE(written.contains(QStringLiteral("plot-mom/p")));
        EXPECT_EQ(store.value("plot-mom/on-off").toBool(), groupOn);
        for (int i = 0; i < states.size(); ++i)
            EXPECT_EQ(store.value(QLatin1String(kKeptBoxes[i].key)).toBool(), states[i])
                << kKeptBoxes[i].key;
    }
}

TEST_F(PlotWindowTest, SavedDefaultsAreAppliedAfterARestart) {
    QList<bool> states;
    {
        PlotWindow before;
        states = checkPattern(before, 1);
        before.plotSettingsMoments->setChecked(false);
        QTest::mouseClick(before.saveAsDefaultsButton, Qt::LeftButton);
    }
    PersistedDefaults defaults;
    loadPersistedDefaults(defaults);
    PlotWindow after;
    // The defaults are read back from the store and applied, as at start-up.
    after.applyMomentsSelection(defaults.plot);

    EXPECT_FALSE(after.plotSettingsMoments->isChecked());
    for (int i = 0; i < states.size(); ++i)
        EXPECT_EQ((after.*(kKeptBoxes[i].box))->isChecked(), states[i]) << kKeptBoxes[i].key;
    // Pressure is not kept: it comes back as a fresh window has it.
    EXPECT_FALSE(after.iPlotP->isChecked());

    sPML plot;
    // readMomentsSelection copies the restored boxes into the plot selection, so its fields should
    // follow the boxes.
    after.readMomentsSelection(&plot);
    EXPECT_FALSE(plot.on);
    EXPECT_EQ(plot.n, after.iPlotN->isChecked());
    EXPECT_EQ(plot.scp, after.iPlotScP->isChecked());
}

TEST_F(PlotWindowTest, ButtonsAskTheMainWindowForPlots) {
    const QString chosen = QStringLiteral("/tmp/chosen.png");
    struct Case {
        const char* name;
        QPushButton* PlotWindow::*button;
        QString answer; // what the save dialog returns (empty: cancelled)
        bool moments;   // which request is expected
        QString fileName;
        // A spectrogram request disables replotSpectro until the run reports back, while a moments
        // request leaves it enabled.
        bool plotButtonEnabledAfter;
        // True only for the save buttons, which must open exactly one dialog.
        bool asksForFile;
    };
    const Case cases[] = {
        {"replot", &PlotWindow::replotMoments, QString(), true, QString(), true, false},
        {"save moments", &PlotWindow::saveMomentsToFile, chosen, true, chosen, true, true},
        {"save moments cancelled", &PlotWindow::saveMomentsToFile, QString(), true, QString(), true,
         true},
        {"plot spectrogram", &PlotWindow::replotSpectro, QString(), false, QString(), false, false},
        {"save spectrogram", &PlotWindow::saveSpectroToFile, chosen, false, chosen, false, true},
        {"save spectrogram cancelled", &PlotWindow::saveSpectroToFile, QString(), false, QString(),
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotWindow window;
        int dialogs = 0;
        // The stub replaces the real save dialog, counts how often it is asked, and returns the
        // case's answer.
        window.setSaveFileChooser([&](QWidget*) {
            ++dialogs;
            return c.answer;
        });
        QSignalSpy moments(&window, &PlotWindow::remakeMomentsPlot);
        QSignalSpy spectro(&window, &PlotWindow::makeSpectrogramPlot);

        QTest::mouseClick(window.*(c.button), Qt::LeftButton);

        QSignalSpy& asked = c.moments ? moments : spectro;
        // The other request must stay silent.
        EXPECT_EQ((c.moments ? spectro : moments).size(), 0);
        ASSERT_EQ(asked.size(), 1);
        // The first argument of the single emission is the file name.
        EXPECT_EQ(asked.first().first().toString(), c.fileName);
        EXPECT_EQ(dialogs, c.asksForFile ? 1 : 0);
        EXPECT_EQ(window.replotSpectro->isEnabled(), c.plotButtonEnabledAfter);
    }
}

TEST_F(PlotWindowTest, CloseHidesTheWindowAndKeepsItsValues) {
    PlotWindow window;
    window.show();
    window.spectroYmax->setText(QStringLiteral("5000"));
    window.spectroEnergyCombo->setCurrentIndex(2);
    QTest::mouseClick(window.closePlotWindowButton, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    window.show();
    // The same object shows again with its edits, because closing hid it rather than destroying
    // it.
    EXPECT_EQ(window.spectroYmax->text(), QStringLiteral("5000"));
    EXPECT_EQ(window.spectroEnergyCombo->currentIndex(), 2);
}

TEST_F(PlotWindowTest, SpectrogramBoxIsNotTheUsersChoice) {
    PlotWindow window;
    window.show();
    const bool before = window.iPlotS->isChecked();
    QTest::mouseClick(window.iPlotS, Qt::LeftButton);
    // A click leaves the box as it was.
    EXPECT_EQ(window.iPlotS->isChecked(), before);
    // The box says where the spectrogram is drawn instead.
    EXPECT_TRUE(window.iPlotS->toolTip().contains(QLatin1String("spectrogram")))
        << window.iPlotS->toolTip().toStdString();
}

} // namespace

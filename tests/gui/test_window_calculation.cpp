// Calculations started from the window: the thread, the status bar, the error boxes, and the same
// moments file as the command line.

#include "app/cli/command_line.h"
#include "engine/toran_moments.h"
#include "gui/calculate_moments_thread.h"
#include "gui/files_tab.h"
#include "gui/output_window.h"
#include "gui/window.h"
#include "gui_test_support.h"
#include "support/test_paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using guitest::ScriptedDialogs;
using synth::Product;

namespace {

// Clears the persisted program store before each test, so each Window starts from built-in
// defaults rather than from what an earlier test saved.
class WindowCalculation : public ::testing::Test {
protected:
    void SetUp() override { guitest::clearProgramStore(); }

    // Types the names into the files tab and the output dialog as a user would.
    static void typeInto(QLineEdit* edit, const QString& text) {
        // clear() comes first because keyClicks appends to any text already there; typing key by
        // key sends the edit's signals as a user's typing would.
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    static void setOutput(Window& w, const QString& dir, const QString& file) {
        typeInto(w.outputWindow->outputDirectoryEdit, dir);
        typeInto(w.outputWindow->outputFileEdit, file);
    }

    // Every status-bar message shown from now on.
    static std::shared_ptr<QStringList> recordStatus(Window& w) {
        // Shared pointer: the connected lambda and the test both hold the list, so it outlives the
        // call; only messages sent after this call are recorded.
        auto messages = std::make_shared<QStringList>();
        QObject::connect(w.statusBar(), &QStatusBar::messageChanged,
                         [messages](const QString& m) { *messages << m; });
        return messages;
    }
};

// Runs the same settings through the window and through runCommandLine, then compares only the
// record lines of the two files, since dataLines leaves out the headers.
TEST_F(WindowCalculation, MomentsEqualTheCommandLinesForTheSameSettings) {
    const auto files = guitest::generateProducts(
        QStringLiteral("gui-calc"), 12,
        {Product::Heea3d, Product::Leea3d, Product::Potential, Product::Field, Product::Aux});
    const QString dir = toran::test::scratchDir(QStringLiteral("gui-calc-out"));

    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    typeInto(w.filesTabPage->editFileToran1, files.heea3d);
    typeInto(w.filesTabPage->editFileToran2, files.leea3d);
    typeInto(w.filesTabPage->editFilePotential, files.potential);
    typeInto(w.filesTabPage->editFileAuxGSE, files.aux);
    typeInto(w.filesTabPage->editFileMagField, files.field);
    typeInto(w.potentialOffset1, QStringLiteral("1.5"));
    typeInto(w.potentialOffset2, QStringLiteral("2"));
    w.potentialOffset2Units->setCurrentText(QStringLiteral("eV"));
    w.sensorCombiSelect->setCurrentText(QStringLiteral("TH1H2B"));
    w.coordSelect->setCurrentText(QStringLiteral("GSE"));
    // The command line's default selection.
    w.outputWindow->inclOutVpara->setChecked(true);
    w.outputWindow->inclOutVperp->setChecked(true);
    setOutput(w, dir, QStringLiteral("window.cef"));
    // Recording starts just before the click, so only messages from this run are kept.
    const auto status = recordStatus(w);

    QTest::mouseClick(w.generateMomentsAction, Qt::LeftButton);
    ASSERT_TRUE(guitest::waitForCalculation(w));
    EXPECT_TRUE(dialogs.errors.empty());

    const QString cliOut = dir + QStringLiteral("/cli.cef");
    // The list begins with the program name, as argv does, so runCommandLine parses the files and
    // options that follow it.
    const QStringList args = {QStringLiteral("toranmoments"),
                              files.heea3d,
                              files.leea3d,
                              files.potential,
                              files.aux,
                              files.field,
                              QStringLiteral("-s"),
                              QStringLiteral("TH1H2B"),
                              QStringLiteral("-c"),
                              QStringLiteral("GSE"),
                              QStringLiteral("-off1"),
                              QStringLiteral("1.5"),
                              QStringLiteral("-off2"),
                              QStringLiteral("2"),
                              QStringLiteral("eV"),
                              QStringLiteral("-o"),
                              cliOut};
    // bytes is filled completely in its own loop before any pointer is taken, so no later
    // push_back can move an element whose data argv points at.
    std::vector<QByteArray> bytes;
    std::vector<const char*> argv;
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    for (const QByteArray& b : bytes)
        argv.push_back(b.constData());
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // The driver builds a fresh ToranMoments for each run and passes the record-count pointer
    // straight through.
    const RunFunction driver = [](const RunRequest& r, int* n) {
        ToranMoments m;
        return m.run(r, n);
    };
    ASSERT_EQ(runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, driver), 0)
        << errText.toStdString();

    const QStringList windowLines = guitest::dataLines(dir + QStringLiteral("/window.cef"));
    const QStringList cliLines = guitest::dataLines(cliOut);
    ASSERT_FALSE(cliLines.isEmpty());
    // Equal record lines show that the window passed the same files, offsets, units, sensor
    // combination and frame as the command line.
    EXPECT_EQ(windowLines, cliLines);
    EXPECT_TRUE(status->contains(QStringLiteral("Calculating moments...")));
    // The count in the window's final message must equal the number of record lines the command
    // line wrote.
    EXPECT_TRUE(status->contains(
        QStringLiteral("Done, written %1 records to the output file").arg(cliLines.size())))
        << status->join(QLatin1Char('|')).toStdString();
    // The plot is made after a successful run (plotting is on by default).
    EXPECT_TRUE(status->contains(QStringLiteral("Generating moments plot...")));
    // A non-null image shows that the plot step ran after the calculation succeeded.
    EXPECT_FALSE(w.lastMomentsImage.isNull());
}

// The output dialog's CDF choice: the window writes a CDF moments file (under the file name that
// the choice gave the ending .cdf), reads it back for the plot and counts its records.
TEST_F(WindowCalculation, CdfChosenInTheDialogIsWrittenAndPlotted) {
    const auto files = guitest::generateProducts(QStringLiteral("gui-calc-cdf"), 6,
                                                 {Product::Heea3d, Product::Leea3d});
    const QString dir = toran::test::scratchDir(QStringLiteral("gui-calc-cdf-out"));
    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    typeInto(w.filesTabPage->editFileToran1, files.heea3d);
    typeInto(w.filesTabPage->editFileToran2, files.leea3d);
    // With the potential group unchecked, no potential file is needed; only the two sensor files
    // are generated.
    w.potentialGroup->setChecked(false);
    w.sensorCombiSelect->setCurrentText(QStringLiteral("TH1H2B"));
    w.coordSelect->setCurrentText(QStringLiteral("Sensor"));
    setOutput(w, dir, QStringLiteral("window.cef"));
    // Index 1 of the format box is the CDF choice; choosing it renames window.cef to window.cdf in
    // the name field, as the next check expects.
    w.outputWindow->outputFormatCombo->setCurrentIndex(1);
    EXPECT_EQ(w.outputWindow->outputFileEdit->text(), QStringLiteral("window.cdf"));
    const auto status = recordStatus(w);

    QTest::mouseClick(w.generateMomentsAction, Qt::LeftButton);
    ASSERT_TRUE(guitest::waitForCalculation(w));
    // Each error box becomes its own failure, with its lines joined, so the text of every error
    // shows in the report.
    for (const auto& e : dialogs.errors)
        ADD_FAILURE() << e.join(QStringLiteral(" / ")).toStdString();
    // No .cef file may appear: the moments must go only under the renamed name.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/window.cef")));
    QFile cdf(dir + QStringLiteral("/window.cdf"));
    ASSERT_TRUE(cdf.open(QIODevice::ReadOnly));
    // The first four bytes, as hex, must equal the fixed signature the test expects at the start
    // of the file.
    EXPECT_EQ(cdf.read(4).toHex(), QByteArray("cdf30001"));
    // Six records for the six generated spins, counted by the window after it reads the CDF back.
    EXPECT_TRUE(status->contains(QStringLiteral("Done, written 6 records to the output file")))
        << status->join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(w.lastMomentsImage.isNull());
}

TEST_F(WindowCalculation, StatusBarCountsTheSpinsDone) {
    // With 9 spins, the status must show both the first and the last progress count; the counts
    // between them are not checked.
    const int spins = 9;
    const auto files =
        guitest::generateProducts(QStringLiteral("gui-spins"), spins, {Product::Heea3d});
    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    w.filesTabPage->editFileToran1->setText(files.heea3d);
    // HEEA alone uses only the first file, so no second file or potential is generated.
    w.sensorCombiSelect->setCurrentText(QStringLiteral("HEEA"));
    w.coordSelect->setCurrentText(QStringLiteral("Sensor"));
    w.potentialGroup->setChecked(false);
    setOutput(w, toran::test::scratchDir(QStringLiteral("gui-spins-out")), QStringLiteral("m.cef"));
    const auto status = recordStatus(w);
    w.generateMoments();
    ASSERT_TRUE(guitest::waitForCalculation(w));
    ASSERT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(status->contains(QStringLiteral("Calculating moments... 1 spins done")));
    EXPECT_TRUE(
        status->contains(QStringLiteral("Calculating moments... %1 spins done").arg(spins)));
}

TEST_F(WindowCalculation, SecondCalculateWhileBusyStartsNothing) {
    // Thirty spins keep the run going while the second click and the direct call arrive.
    const auto files =
        guitest::generateProducts(QStringLiteral("gui-double"), 30, {Product::Heea3d});
    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    w.filesTabPage->editFileToran1->setText(files.heea3d);
    w.sensorCombiSelect->setCurrentText(QStringLiteral("HEEA"));
    w.coordSelect->setCurrentText(QStringLiteral("Sensor"));
    w.potentialGroup->setChecked(false);
    setOutput(w, toran::test::scratchDir(QStringLiteral("gui-double-out")),
              QStringLiteral("m.cef"));
    // The spies are attached before the first click, so a second start or a second outcome would
    // be counted.
    QSignalSpy started(w.calculationThread, &QThread::started);
    QSignalSpy outcomes(w.calculationThread, &calculateMomentsThread::returnedMessage);

    QTest::mouseClick(w.generateMomentsAction, Qt::LeftButton);
    // The first click disables the action at once, so the second click must reach nothing.
    EXPECT_FALSE(w.generateMomentsAction->isEnabled());
    QTest::mouseClick(w.generateMomentsAction, Qt::LeftButton);
    w.generateMoments(); // the slot itself refuses too while the thread runs
    ASSERT_TRUE(guitest::waitForCalculation(w));
    // Exactly one start and one outcome show that neither the second click nor the direct slot
    // call began another run.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(outcomes.count(), 1);
}

// A one-character name counts as no file, and without the potential correction the potential
// file is not used; both show in whether a file that cannot be opened fails the run.
TEST_F(WindowCalculation, InputsThatAreNotUsed) {
    const auto files =
        guitest::generateProducts(QStringLiteral("gui-unused"), 6, {Product::Heea3d});
    const QString missing = QStringLiteral("/nonexistent/C1_CP_EFW_L3_P.cef");
    // toran2 and potential fill the second-file and potential fields, correction sets the
    // potential group, and fails says whether one error box must appear, with message as the start
    // of its only line.
    struct Case {
        const char* name;
        QString toran2, potential;
        bool correction;
        bool fails;
        QString message;
    } cases[] = {
        {"one-character second file", QStringLiteral("x"), QString(), true, false, {}},
        {"potential with correction off", QString(), missing, false, false, {}},
        {"potential with correction on", QString(), missing, true, true,
         QStringLiteral("Failed to open spacecraft potential file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        Window w(QString(), &dialogs);
        w.filesTabPage->editFileToran1->setText(files.heea3d);
        // An empty toran2 leaves the second file unused; the first case puts a single character
        // there, which must count as no file.
        w.filesTabPage->editFileToran2->setText(c.toran2);
        w.filesTabPage->editFilePotential->setText(c.potential);
        w.potentialGroup->setChecked(c.correction);
        w.sensorCombiSelect->setCurrentText(QStringLiteral("HEEA"));
        w.coordSelect->setCurrentText(QStringLiteral("Sensor"));
        const QString dir = toran::test::scratchDir(QStringLiteral("gui-unused-out"));
        setOutput(w, dir, QStringLiteral("m.cef"));
        const auto status = recordStatus(w);
        w.generateMoments();
        ASSERT_TRUE(guitest::waitForCalculation(w));
        // A failed run must stop before writing or plotting: one error box with one line, an Error
        // status, no plot message, no image and no m.cef.
        if (c.fails) {
            ASSERT_EQ(dialogs.errors.size(), 1u);
            ASSERT_EQ(dialogs.errors[0].size(), 1);
            EXPECT_TRUE(dialogs.errors[0][0].startsWith(c.message))
                << dialogs.errors[0][0].toStdString();
            EXPECT_TRUE(status->contains(QStringLiteral("Error")));
            EXPECT_FALSE(status->contains(QStringLiteral("Generating moments plot...")));
            EXPECT_TRUE(w.lastMomentsImage.isNull());
            EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/m.cef")));
        } else {
            EXPECT_TRUE(dialogs.errors.empty());
            EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/m.cef")));
        }
    }
}

TEST_F(WindowCalculation, PlotOnlyEndsWithDoneAndWritesNoMomentsFile) {
    const auto files =
        guitest::generateProducts(QStringLiteral("gui-plotonly"), 8, {Product::Heea3d});
    const QString dir = toran::test::scratchDir(QStringLiteral("gui-plotonly-out"));
    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    w.filesTabPage->editFileToran1->setText(files.heea3d);
    w.sensorCombiSelect->setCurrentText(QStringLiteral("HEEA"));
    w.coordSelect->setCurrentText(QStringLiteral("Sensor"));
    w.potentialGroup->setChecked(false);
    setOutput(w, dir, QStringLiteral("m.cef"));
    w.generateMoments();
    ASSERT_TRUE(guitest::waitForCalculation(w));
    ASSERT_TRUE(dialogs.errors.empty());

    // A plot of the file just written; the moments file itself must not change, and a second
    // output name given now must not appear.
    const QByteArray before = [&] {
        QFile f(dir + QStringLiteral("/m.cef"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QString png = dir + QStringLiteral("/plot.png");
    // Recording starts after the first run, so that run's "written N records" message is not seen.
    const auto status = recordStatus(w);
    w.generateMomentsPlotOnly(png);
    ASSERT_TRUE(guitest::waitForCalculation(w));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(status->contains(QStringLiteral("Done")));
    // No status message may mention records, since plotting alone writes no moments file.
    EXPECT_TRUE(status->filter(QStringLiteral("records")).isEmpty());
    QImage written(png);
    EXPECT_FALSE(written.isNull());
    QFile after(dir + QStringLiteral("/m.cef"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // Exactly two files, m.cef and the new PNG, may be in the folder.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);
}

// Quitting during a calculation asks first. No keeps the window and the run; Yes stops the run
// before its next spin and leaves no moments file, not even a partial or temporary one.
TEST_F(WindowCalculation, QuitDuringCalculationAsksThenStopsCleanly) {
    // Forty spins keep the run going while the quit click is handled; each answer gets a fresh
    // Window.
    const auto files = guitest::generateProducts(QStringLiteral("gui-quit"), 40, {Product::Heea3d});
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "answered yes" : "answered no");
        ScriptedDialogs dialogs;
        dialogs.answerYes = yes;
        Window w(QString(), &dialogs);
        w.filesTabPage->editFileToran1->setText(files.heea3d);
        w.sensorCombiSelect->setCurrentText(QStringLiteral("HEEA"));
        w.coordSelect->setCurrentText(QStringLiteral("Sensor"));
        w.potentialGroup->setChecked(false);
        const QString dir = toran::test::scratchDir(QStringLiteral("gui-quit-out"));
        setOutput(w, dir, QStringLiteral("m.cef"));
        // The window is shown so that isVisible can tell whether quitting closed it.
        w.show();
        w.generateMoments();
        // Checked straight after generateMoments, so the quit below happens during the run.
        ASSERT_TRUE(w.calculationThread->isRunning());
        QTest::mouseClick(w.quitAction, Qt::LeftButton);
        // Exactly one question is asked, whatever the answer.
        EXPECT_EQ(dialogs.questions.size(), 1);
        if (yes) {
            EXPECT_FALSE(w.isVisible());
            // By the time the click returns, a yes has already stopped the thread.
            EXPECT_FALSE(w.calculationThread->isRunning());
            QTest::qWait(50); // let the thread's last queued signals arrive
            // Hidden files are listed too, so a temporary file left by the stopped run would be
            // found.
            EXPECT_TRUE(QDir(dir).entryList(QDir::Files | QDir::Hidden).isEmpty());
            EXPECT_TRUE(dialogs.errors.empty());
        } else {
            EXPECT_TRUE(w.isVisible());
            // After no, the run goes on to the end and writes its file.
            ASSERT_TRUE(guitest::waitForCalculation(w));
            EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/m.cef")));
        }
    }
}

TEST_F(WindowCalculation, PitchProductChecksRefuseTheRequest) {
    // informative is the second line expected in the single error box; the first line is the same
    // for every case.
    struct Case {
        const char* name;
        QString toran1, toran2, sensor, coord;
        QString informative;
    } cases[] = {
        {"pitch and a second file", QStringLiteral("C1_CP_TRN_PITCH_FULL_PSD.cef"),
         QStringLiteral("C1_CP_TRN_3DXPH_PSD.cef"), QStringLiteral("Overlap 2-sec"),
         QStringLiteral("B-field aligned"), QStringLiteral("Cannot use data from two files")},
        {"pitch with another combination", QStringLiteral("C1_CP_TRN_PITCH_FULL_PSD.cef"),
         QString(), QStringLiteral("LEEA"), QStringLiteral("B-field aligned"),
         QStringLiteral("Invalid sensor combination")},
        {"pitch in another frame", QStringLiteral("C1_CP_TRN_PITCH_FULL_PSD.cef"), QString(),
         QStringLiteral("Overlap 2-sec"), QStringLiteral("GSE"),
         QStringLiteral("Invalid coordinate system")},
        {"pitch as second file", QStringLiteral("C1_CP_TRN_3DXPH_PSD.cef"),
         QStringLiteral("C1_CP_TRN_PITCH_FULL_PSD.cef"), QStringLiteral("HEEA"),
         QStringLiteral("GSE"), QStringLiteral("Cannot use data from two files")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        Window w(QString(), &dialogs);
        w.filesTabPage->editFileToran1->setText(c.toran1);
        w.filesTabPage->editFileToran2->setText(c.toran2);
        w.sensorCombiSelect->setCurrentText(c.sensor);
        w.coordSelect->setCurrentText(c.coord);
        QSignalSpy started(w.calculationThread, &QThread::started);
        w.generateMoments();
        // The refusal comes before any calculation: the thread stays idle and the action stays
        // enabled.
        EXPECT_FALSE(w.calculationThread->isRunning());
        EXPECT_TRUE(w.generateMomentsAction->isEnabled());
        ASSERT_EQ(dialogs.errors.size(), 1u);
        // The error box must hold exactly these two lines; the refusal is decided from the file
        // names and the two selections, since the test creates no file with these names.
        EXPECT_EQ(dialogs.errors[0],
                  (QStringList{QStringLiteral("PITCH_FULL has been specified"), c.informative}));
    }
}

} // namespace

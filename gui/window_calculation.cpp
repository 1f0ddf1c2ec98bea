// The window's side of a calculation: gathering the settings into the run records, starting the
// thread, and showing its progress and outcome.

#include "gui/calculate_moments_thread.h"
#include "gui/files_tab.h"
#include "gui/integration_window.h"
#include "gui/output_window.h"
#include "gui/window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Timeout for the status-bar messages below, in milliseconds: 4000 keeps a message for four
// seconds.
constexpr int kMessageMillis = 4000;

// A text that is no number gives 0.
double number(const QLineEdit* edit) {
    // Blanks around the text are dropped first, so " 12.5 " reads as 12.5 and not as 0.
    return edit->text().trimmed().toDouble();
}

} // namespace

// A full run passes an empty plot file name, so takePlotSettings turns saving of the plot off.
void Window::generateMoments() {
    generateMomentsDo(calculateMomentsThread::kCalculateAndPlot, QString());
}

// A non-empty plotFile makes the plot be saved under that name. If a calculation has already
// reported a record count, this run reads the moments file it wrote instead of the names in the
// output window.
void Window::generateMomentsPlotOnly(const QString& plotFile) {
    generateMomentsDo(calculateMomentsThread::kPlotOnly, plotFile);
}

// Copies every setting from the tabs into the window's members, refuses the PITCH_FULL cases that
// do not fit, then hands the thread pointers to those members and starts it. The outcome comes
// back through displayMessage.
void Window::generateMomentsDo(int whatToDo, const QString& plotFile) {
    // A request made while a run is in progress is dropped without a message. The thread holds
    // pointers to myParams, myWML and myPML, so refilling them mid-run would change what it reads.
    if (calculationThread->isRunning())
        return;

    userFileToran1 = filesTabPage->editFileToran1->text();
    userFileToran2 = filesTabPage->editFileToran2->text();
    userFilePotential = filesTabPage->editFilePotential->text();
    userFileAuxGSE = filesTabPage->editFileAuxGSE->text();
    userFileMagField = filesTabPage->editFileMagField->text();

    myParams.potentialCorrectionOnOff = potentialGroup->isChecked();
    myParams.potentialOffset1 = number(potentialOffset1);
    myParams.potentialOffset2 = number(potentialOffset2);
    // Any unit text other than "bins" gives 1.
    myParams.potentialOffset2Units =
        potentialOffset2Units->currentText() == QLatin1String("bins") ? 0 : 1;
    // The lookup functions take C strings, so the combo text is converted to Latin-1 bytes first.
    myParams.sensorCombination =
        getSensorCombination(sensorCombiSelect->currentText().toLatin1().constData());
    myParams.coordinateSystem =
        getCoordinateSystem(coordSelect->currentText().toLatin1().constData());

    // When file 1 names PITCH_FULL, the run needs no file 2, the "Overlap 2-sec" combination and
    // "B-field aligned" coordinates. The checks run in that order, so only the first failure is
    // shown. An early return leaves myParams holding the new potential and setup values, but no
    // thread is started.
    const QLatin1String pitch("PITCH_FULL");
    const QString pitchGiven = tr("PITCH_FULL has been specified");
    if (userFileToran1.contains(pitch)) {
        if (!userFileToran2.isEmpty()) {
            errorBox({pitchGiven, tr("Cannot use data from two files")});
            return;
        }
        if (sensorCombiSelect->currentText() != QLatin1String("Overlap 2-sec")) {
            errorBox({pitchGiven, tr("Invalid sensor combination")});
            return;
        }
        if (coordSelect->currentText() != QLatin1String("B-field aligned")) {
            errorBox({pitchGiven, tr("Invalid coordinate system")});
            return;
        }
    }
    // PITCH_FULL in file 2 is refused, whatever file 1 holds.
    if (userFileToran2.contains(pitch)) {
        errorBox({pitchGiven, tr("Cannot use data from two files")});
        return;
    }

    // Check states are stored as 1 for checked and 0 for unchecked.
    myParams.energyRestrictStatus = integrationWindow->energyIntGroup->isChecked() ? 1 : 0;
    myParams.energyRestrictScpType = integrationWindow->energyIntSpType->isChecked() ? 1 : 0;
    myParams.energyRestrictType = integrationWindow->energyIntType->isChecked() ? 1 : 0;
    myParams.energyRestrictLow = number(integrationWindow->energyLowEdit);
    myParams.energyRestrictHigh = number(integrationWindow->energyHighEdit);
    myParams.polarRestrictStatus = integrationWindow->polarIntGroup->isChecked() ? 1 : 0;
    myParams.polarRestrictLow = number(integrationWindow->polarLowEdit);
    myParams.polarRestrictHigh = number(integrationWindow->polarHighEdit);

    const OutputFilters filters = outputWindow->filters();
    myParams.filterQuality = filters.quality;
    myParams.filterEFW = filters.efw;
    myParams.filterWHI = filters.whi;
    myParams.filterStats = filters.stats;
    myParams.filterDataStream = filters.dataStream;
    myWML = outputWindow->includes();

    // Refills myPML from the plot window's boxes before every run.
    takePlotSettings(plotFile);

    userFileOut = outputWindow->outputFileEdit->text();
    userDirOut = outputWindow->outputDirectoryEdit->text();

    calculationThread->fileToran1 = userFileToran1;
    calculationThread->fileToran2 = userFileToran2;
    calculationThread->filePotential = userFilePotential;
    calculationThread->fileAuxGSE = userFileAuxGSE;
    calculationThread->fileMagField = userFileMagField;
    calculationThread->fileOut = userFileOut;
    calculationThread->dirOut = userDirOut;
    // A plot-only run uses the location of the last moments file that a successful calculation
    // reported. If there is none yet, the typed names stay.
    if (whatToDo == calculateMomentsThread::kPlotOnly && !lastMomentsFile_.isEmpty()) {
        calculationThread->fileOut = lastMomentsFile_;
        calculationThread->dirOut = lastMomentsDir_;
    }
    calculationThread->format = outputWindow->format();
    calculationThread->myWML = &myWML;
    calculationThread->myPML = &myPML;
    calculationThread->myParams = &myParams;
    calculationThread->whatToDo = whatToDo;
    calculationThread->clearStop();
    // Set before start so that the thread's status updates are shown. displayMessage clears it
    // again.
    awaitingOutcome_ = true;
    // Keeps the action from being triggered again during the run. displayMessage enables it again.
    generateMomentsAction->setEnabled(false);
    resetProgressBar(); // a download may have left it counting bytes
    calculationThread->start(QThread::InheritPriority);
}

// The action is enabled again on every outcome, even while stopping_, and in that case nothing
// else happens. A negative numRecords shows a plain "Done" and keeps the remembered output
// location, so a later plot-only run still reads the earlier file.
void Window::displayMessage(int status, const QString& message, int numRecords) {
    awaitingOutcome_ = false;
    generateMomentsAction->setEnabled(true);
    if (stopping_)
        return;
    // An error leaves the progress bar as it stands and shows the thread's message in a box.
    if (status == kStatusOk) {
        if (numRecords >= 0) {
            lastMomentsDir_ = calculationThread->dirOut;
            lastMomentsFile_ = calculationThread->fileOut;
            statusBar()->showMessage(
                tr("Done, written %1 records to the output file").arg(numRecords), kMessageMillis);
        } else {
            statusBar()->showMessage(tr("Done"), kMessageMillis);
        }
        resetProgressBar();
        return;
    }
    statusBar()->showMessage(tr("Error"), kMessageMillis);
    errorBox({message});
}

// The thread's signals arrive in the order they were sent, so "started" and the spin counts are
// always handled before the outcome, even when the thread has ended by then.
void Window::slotUpdateStatusBar() {
    // After displayMessage has cleared the flag, a late "started" signal cannot cover the
    // outcome's text.
    if (awaitingOutcome_)
        statusBar()->showMessage(tr("Calculating moments..."));
}

void Window::slotUpdateStatusBarProgress(int what) {
    // Only kPlotting shows a text, and it has no timeout, so it stays until another message
    // replaces it.
    if (what == calculateMomentsThread::kPlotting)
        statusBar()->showMessage(tr("Generating moments plot..."));
}

// Ignored once the outcome has arrived, for the same reason as in slotUpdateStatusBar.
void Window::slotSpinsDone(int spins) {
    if (awaitingOutcome_)
        statusBar()->showMessage(tr("Calculating moments... %1 spins done").arg(spins));
}

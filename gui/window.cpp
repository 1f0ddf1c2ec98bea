/*
 * Builds and wires the main window. The constructor sets up the layout and status bar, then the
 * default plot record, the calculation thread's connections, the integration and output dialogs,
 * the plot windows and the download, and only then loads the stored settings and any settings file
 * given. Every user dialog goes through dialogs_, which is either injected or an owned
 * ModalUserDialogs. Closing the window asks before stopping a running calculation, then closes the
 * other windows created here.
 */
#include "gui/window.h"

#include "app/cli/application_identity.h"
#include "engine/toran_moments.h"
#include "gui/calculate_moments_thread.h"
#include "gui/data_tab.h"
#include "gui/files_tab.h"
#include "gui/integration_window.h"
#include "gui/output_window.h"
#include "gui/plot_image_window.h"
#include "gui/plot_window.h"
#include "gui/spectrogram_runner.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaType>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Fixed pixel widths of the offset edits, the units combo, the buttons, the selectors and the
// progress bar.
constexpr int kOffsetWidth = 40;
constexpr int kUnitsWidth = 60;
constexpr int kWideButton = 100;
constexpr int kNarrowButton = 80;
constexpr int kSelectorWidth = 120;
constexpr int kProgressWidth = 250;

QPushButton* makeButton(QWidget* parent, const QString& text, const QString& tooltip, int width) {
    auto* button = new QPushButton(text, parent);
    button->setToolTip(tooltip);
    button->setFixedWidth(width);
    return button;
}

// Copies count C strings into a list, so texts must hold at least count entries; each entry is
// read as Latin-1.
QStringList selectorTexts(const char* const* texts, int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QLatin1String(texts[i]);
    return list;
}

} // namespace

// ownDialogs_ is declared before dialogs_, so it is already set when dialogs_ takes its pointer. A
// caller that passes its own dialogs keeps ownership, and they must outlive the window.
Window::Window(const QString& fileToLoad, UserDialogs* dialogs)
    : ownDialogs_(dialogs == nullptr ? std::make_unique<ModalUserDialogs>() : nullptr),
      dialogs_(dialogs == nullptr ? ownDialogs_.get() : dialogs) {
    // This default name is copied into the output dialog's file edit further down.
    userFileOut = QStringLiteral("moments.cef");
    buildLayout();
    setWindowTitle(tr("TORANmoments CAA %1").arg(QLatin1String(kApplicationVersion)));
    statusBar()->showMessage(QString());
    statusBar()->setSizeGripEnabled(false); // the window has a fixed size
    progressBar = new QProgressBar(statusBar());
    progressBar->setFixedWidth(kProgressWidth);
    // The bar takes the status bar's own height. ToranMoments::progress values go straight to
    // setValue, so they are read against this 0–100 range.
    progressBar->setFixedHeight(statusBar()->sizeHint().height());
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    statusBar()->addPermanentWidget(progressBar);

    // The plot selection before any defaults: the moments plot on, showing density, velocity and
    // temperature.
    myPML.on = true;
    myPML.n = myPML.v = myPML.t = true;
    // buildPlotWindows sizes the moments and spectrogram windows from these values, so they must
    // be set before it runs.
    myPML.plotHeight = 700;
    myPML.plotWidth = 680;
    myPML.plotTitle = QStringLiteral("Moments Plot");
    myPML.saveToFile = false;
    myPML.plotFileName = QStringLiteral("moments.png");
    myPML.includeSpectrogram = true;
    myPML.spectroEmin = 1;
    myPML.spectroEmax = 30000;
    myPML.spectroCmin = 1e-6;
    myPML.spectroCmax = 0.001;
    myPML.plotWidthSpectro = 800;
    myPML.plotHeightSpectro = 400;
    // These match the initial texts "1.0" and "0" of the offset edits built in buildLayout.
    myParams.potentialOffset1 = 1.0;
    myParams.potentialOffset2 = 0.0;

    qRegisterMetaType<QImage>("QImage");

    calculationThread = new calculateMomentsThread(this);
    connect(calculationThread, &calculateMomentsThread::returnedMessage, this,
            &Window::displayMessage);
    // Both the start and the end of a run call slotUpdateStatusBar.
    connect(calculationThread, &QThread::started, this, &Window::slotUpdateStatusBar);
    connect(calculationThread, &QThread::finished, this, &Window::slotUpdateStatusBar);
    connect(calculationThread, &calculateMomentsThread::currentlyDoing, this,
            &Window::slotUpdateStatusBarProgress);
    connect(calculationThread, &calculateMomentsThread::thePlot, this,
            &Window::displayMomentsPlotImage);
    // Progress and spin counts come straight from the ToranMoments object the thread holds, not
    // from the thread itself.
    connect(calculationThread->toranMoments, &ToranMoments::progress, progressBar,
            &QProgressBar::setValue);
    connect(calculationThread->toranMoments, &ToranMoments::spinsDone, this,
            &Window::slotSpinsDone);

    integrationWindow = new IntegrationWindow(this);
    outputWindow = new OutputWindow(dialogs_, this);
    outputWindow->outputFileEdit->setText(userFileOut);
    // Keeps userDirOut and the data tab's copy of it in step with every edit of the output
    // directory.
    connect(outputWindow->outputDirectoryEdit, &QLineEdit::textChanged, this,
            &Window::slotModifiedOutputDir);
    buildPlotWindows();
    connectDownload();

    setAcceptDrops(true);
    // A given file is applied after the stored settings, so the values it sets are the ones left
    // in the widgets.
    loadSettings();
    if (!fileToLoad.isEmpty())
        loadSMXonly(fileToLoad);
}

Window::~Window() = default;

void Window::buildLayout() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    tabWidget = new QTabWidget(central);
    filesTabPage = new FilesTab(dialogs_, tabWidget);
    dataTabPage = new DataTab(tabWidget);
    tabWidget->addTab(filesTabPage, tr("Input files"));
    // Tooltip indices 0 and 1 follow the order of the addTab calls.
    tabWidget->setTabToolTip(0, tr("Specify input CDF or CEF files"));
    tabWidget->addTab(dataTabPage, tr("Download data"));
    tabWidget->setTabToolTip(1, tr("Download all required data from the CAA"));

    potentialGroup =
        new QGroupBox(tr("Spacecraft potential correction / photoelectron removal"), central);
    potentialGroup->setToolTip(tr("Spacecraft potential correction on/off"));
    // Unchecking the group disables the offset edits inside it.
    potentialGroup->setCheckable(true);
    potentialGroup->setChecked(true);
    const QString offsetHint = tr("The difference between the EFW probe potential and the "
                                  "spacecraft potential; usually 1-2 eV");
    auto* offsetLabel = new QLabel(tr("Offset"), potentialGroup);
    offsetLabel->setToolTip(offsetHint);
    potentialOffset1 = new QLineEdit(QStringLiteral("1.0"), potentialGroup);
    potentialOffset1->setToolTip(offsetHint);
    potentialOffset1->setFixedWidth(kOffsetWidth);
    potentialOffset1->setAlignment(Qt::AlignRight);
    auto* eVLabel = new QLabel(tr("eV"), potentialGroup);
    auto* cutoffLabel = new QLabel(tr("Low energy cutoff offset"), potentialGroup);
    cutoffLabel->setToolTip(tr("Increases the low energy cutoff of the energy integration "
                               "relative to the spacecraft potential"));
    potentialOffset2 = new QLineEdit(QStringLiteral("0"), potentialGroup);
    potentialOffset2->setToolTip(tr("Increase the low energy cutoff of the energy integration "
                                    "relative to the spacecraft potential"));
    potentialOffset2->setFixedWidth(kOffsetWidth);
    potentialOffset2->setAlignment(Qt::AlignRight);
    potentialOffset2Units = new QComboBox(potentialGroup);
    // The item order gives index 0 for bins and 1 for eV, the same coding SpectrogramWindowInputs
    // uses.
    potentialOffset2Units->addItems({QStringLiteral("bins"), QStringLiteral("eV")});
    potentialOffset2Units->setToolTip(tr("Select units for the low energy cutoff offset"));
    potentialOffset2Units->setFixedWidth(kUnitsWidth);
    auto* potentialRow = new QHBoxLayout(potentialGroup);
    potentialRow->addWidget(offsetLabel);
    potentialRow->addWidget(potentialOffset1);
    potentialRow->addWidget(eVLabel);
    potentialRow->addSpacing(7);
    potentialRow->addWidget(cutoffLabel);
    potentialRow->addWidget(potentialOffset2);
    potentialRow->addWidget(potentialOffset2Units);

    generateMomentsAction =
        makeButton(central, tr("&Calculate"), tr("Calculate moments"), kWideButton);
    // With autoDefault set, Enter presses Calculate when the button has focus.
    generateMomentsAction->setAutoDefault(true);
    integrationAction =
        makeButton(central, tr("&Integration"), tr("Integration settings"), kWideButton);
    outputAction = makeButton(central, tr("&Output"), tr("Output settings"), kWideButton);
    spectroViewerAction = makeButton(central, tr("&Plots"), tr("Plot settings"), kWideButton);
    loadSMXAction =
        makeButton(central, tr("&Load"), tr("Load settings from a file"), kNarrowButton);
    saveSMXAction = makeButton(central, tr("&Save"), tr("Save settings to a file"), kNarrowButton);
    quitAction = makeButton(central, tr("&Quit"), tr("Quit"), kNarrowButton);
    auto* buttonRow = new QHBoxLayout;
    QPushButton* buttons[] = {
        generateMomentsAction, integrationAction, outputAction, spectroViewerAction,
        loadSMXAction,         saveSMXAction,     quitAction};
    // The count of 7 must match the array. A stretch goes between each pair of buttons and none at
    // the ends, so the buttons spread evenly across the row.
    for (int i = 0; i < 7; ++i) {
        if (i > 0)
            buttonRow->addStretch(1);
        buttonRow->addWidget(buttons[i]);
    }

    auto* sensorGroup = new QGroupBox(tr("Sensor setup / coordinate system"), central);
    // count is filled by each selector-text call in turn, so each read must come right after its
    // own call.
    int count = 0;
    const char* const* sensorTexts = sensorCombinationSelectorTexts(&count);
    sensorCombiSelect = new QComboBox(sensorGroup);
    sensorCombiSelect->addItems(selectorTexts(sensorTexts, count));
    // Capping the combo at count keeps it to exactly the listed choices.
    sensorCombiSelect->setMaxCount(count);
    sensorCombiSelect->setToolTip(tr("Select the required sensor combination"));
    sensorCombiSelect->setFixedWidth(kSelectorWidth);
    const char* const* coordTexts = coordinateSystemSelectorTexts(&count);
    coordSelect = new QComboBox(sensorGroup);
    coordSelect->addItems(selectorTexts(coordTexts, count));
    coordSelect->setMaxCount(count);
    coordSelect->setToolTip(tr("Select the required coordinate system"));
    coordSelect->setFixedWidth(kSelectorWidth);
    auto* sensorRow = new QHBoxLayout(sensorGroup);
    sensorRow->addWidget(sensorCombiSelect);
    sensorRow->addWidget(coordSelect);

    auto* middleRow = new QHBoxLayout;
    middleRow->addWidget(potentialGroup);
    middleRow->addStretch(1);
    middleRow->addWidget(sensorGroup);

    auto* layout = new QVBoxLayout(central);
    layout->addWidget(tabWidget);
    layout->addLayout(middleRow);
    layout->addLayout(buttonRow);

    connect(generateMomentsAction, &QPushButton::clicked, this, &Window::generateMoments);
    connect(integrationAction, &QPushButton::clicked, this, &Window::displayIntegration);
    connect(outputAction, &QPushButton::clicked, this, &Window::displayOutput);
    connect(spectroViewerAction, &QPushButton::clicked, this, &Window::displayPlot);
    connect(loadSMXAction, &QPushButton::clicked, this, &Window::loadSMX);
    connect(saveSMXAction, &QPushButton::clicked, this, &Window::saveSMX);
    // Quit goes through close(), so it passes the running-calculation check in closeEvent.
    connect(quitAction, &QPushButton::clicked, this, &QWidget::close);
}

void Window::buildPlotWindows() {
    plotWindow = new PlotWindow(this);
    // Qt::Window makes the plot settings a separate top-level window that the main window still
    // owns and destroys.
    plotWindow->setWindowFlag(Qt::Window);
    // The PNG chooser goes through dialogs_, so an injected dialog object also answers the plot
    // window's save requests.
    plotWindow->setSaveFileChooser([this](QWidget* parent) {
        return dialogs_->saveFileName(parent, QStringLiteral("png files (*.png)"));
    });
    momentsWindow = new PlotMoments(static_cast<int>(myPML.plotWidth),
                                    static_cast<int>(myPML.plotHeight), this);
    spectrogramWindow = new PlotSpectrogram(static_cast<int>(myPML.plotWidthSpectro),
                                            static_cast<int>(myPML.plotHeightSpectro), this);

    // The runner reads its controls from plotWindow and shows its result in spectrogramWindow.
    // spectrogramThread is only a shortcut to the thread the runner owns.
    spectrogramRunner = new SpectrogramRunner(plotWindow, spectrogramWindow, this);
    spectrogramThread = spectrogramRunner->thread();
    connect(
        spectrogramRunner, &SpectrogramRunner::statusText, this,
        [this](const QString& text, int timeoutMs) { statusBar()->showMessage(text, timeoutMs); });
    connect(spectrogramRunner, &SpectrogramRunner::errorBox, this, &Window::errorBox);
    connect(plotWindow, &PlotWindow::remakeMomentsPlot, this, &Window::generateMomentsPlotOnly);
    connect(plotWindow, &PlotWindow::makeSpectrogramPlot, this, &Window::makeSpectrogram);
}

void Window::showDialog(QWidget* dialog) {
    dialog->show();
    // Capping the maximum at the minimum size hint after showing keeps the dialog from being
    // enlarged.
    dialog->setMaximumSize(dialog->minimumSizeHint());
    dialog->raise();
    dialog->activateWindow();
}

void Window::displayIntegration() {
    showDialog(integrationWindow);
}

void Window::displayOutput() {
    showDialog(outputWindow);
}

void Window::errorBox(const QStringList& texts) {
    dialogs_->errorBox(this, texts);
}

void Window::slotModifiedOutputDir(const QString& dir) {
    // The output directory is held in two places, and both must change together.
    userDirOut = dir;
    dataTabPage->userDirOut = dir;
}

// Quitting while a calculation runs asks first; the run then ends before its next spin and
// leaves no moments file.
void Window::closeEvent(QCloseEvent* event) {
    if (calculationThread->isRunning()) {
        if (!dialogs_->askYesNo(this, tr("Quit"),
                                tr("A calculation is running. Stop it and quit?"))) {
            event->ignore();
            return;
        }
        // requestStop followed by wait blocks until the thread has returned; stopping_ records
        // that the quit ended the run.
        stopping_ = true;
        calculationThread->requestStop();
        calculationThread->wait();
    }
    // The five windows created by this window are closed together with it.
    for (QWidget* other :
         {static_cast<QWidget*>(integrationWindow), static_cast<QWidget*>(outputWindow),
          static_cast<QWidget*>(plotWindow), static_cast<QWidget*>(momentsWindow),
          static_cast<QWidget*>(spectrogramWindow)})
        other->close();
    event->accept();
}

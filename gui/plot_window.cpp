/*
 * Builds the plot settings window. It holds a checkable moments-plot group with one box per
 * plottable moment, the buttons that save defaults and save or redraw the moments plot, and a
 * spectrogram group with axis and colour limits, display choices and its own save and plot
 * buttons. kMomentBoxes ties each box to a moment name, and boxLabel and boxFlag turn that name
 * into a label and a pointer to the sPML flag it drives, so building, reading and applying the
 * selection all walk one table. The window does no plotting itself: its buttons emit
 * remakeMomentsPlot or makeSpectrogramPlot with either a png path or an empty string.
 */
#include "gui/plot_window.h"

#include "app/cli/moment_catalogue.h"
#include "app/cli/persisted_defaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <iterator>

namespace {

// Each check box and the moment it plots, in the window's order (its label and plot-record flag
// come from the catalogue of moments); the first, the spectrogram, is no moment.
struct MomentBox {
    QCheckBox* PlotWindow::*box;
    const char* moment; // nullptr: the spectrogram panel
};

// Twenty entries; buildMomentsGroup lays them out in this order down two columns of ten.
constexpr MomentBox kMomentBoxes[] = {
    {&PlotWindow::iPlotS, nullptr},     {&PlotWindow::iPlotN, "n"},
    {&PlotWindow::iPlotV, "v"},         {&PlotWindow::iPlotQ, "q"},
    {&PlotWindow::iPlotH, "h"},         {&PlotWindow::iPlotVpara, "vpara"},
    {&PlotWindow::iPlotVperp, "vperp"}, {&PlotWindow::iPlotQpara, "qpara"},
    {&PlotWindow::iPlotQperp, "qperp"}, {&PlotWindow::iPlotHpara, "hpara"},
    {&PlotWindow::iPlotHperp, "hperp"}, {&PlotWindow::iPlotP, "p"},
    {&PlotWindow::iPlotT, "t"},         {&PlotWindow::iPlotTpara, "tpara"},
    {&PlotWindow::iPlotTperp, "tperp"}, {&PlotWindow::iPlotJ, "j"},
    {&PlotWindow::iPlotJpara, "jpara"}, {&PlotWindow::iPlotJperp, "jperp"},
    {&PlotWindow::iPlotB, "b"},         {&PlotWindow::iPlotScP, "scp"},
};

// The spectrogram entry gets a fixed label; every other entry takes the plot label from its
// catalogue entry.
QString boxLabel(const MomentBox& entry) {
    return entry.moment == nullptr
               ? QStringLiteral("Spectrogram")
               : QLatin1String(findMoment(QString::fromLatin1(entry.moment))->plotLabel);
}

// Returns a pointer to the sPML flag the box drives: includeSpectrogram for the spectrogram entry,
// otherwise the plot flag the catalogue gives for the moment. Reading and applying the selection
// both use this one function.
bool sPML::*boxFlag(const MomentBox& entry) {
    return entry.moment == nullptr ? &sPML::includeSpectrogram
                                   : findMoment(QString::fromLatin1(entry.moment))->plot;
}

// Creates a button with no parent; it gets one when the layout holding it is installed on a
// widget. A width of 0 or less leaves the width free.
QPushButton* makeButton(const QString& text, const QString& tip, int width = 0) {
    auto* button = new QPushButton(text);
    button->setToolTip(tip);
    if (width > 0)
        button->setFixedWidth(width);
    return button;
}

QLineEdit* makeLimitEdit(const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setFixedWidth(70);
    return edit;
}

// Asks for a png file to save to; QFileDialog returns an empty string when the dialog is
// cancelled.
QString askForPng(QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QString(), QString(),
                                        QStringLiteral("png files (*.png)"));
}

} // namespace

// chooseSaveFile_ starts as askForPng, and every save slot asks for its file through it rather
// than calling QFileDialog directly.
PlotWindow::PlotWindow(QWidget* parent) : QWidget(parent), chooseSaveFile_(askForPng) {
    setWindowTitle(QStringLiteral("Plot settings"));
    auto* layout = new QVBoxLayout(this);
    // buildMomentsGroup also creates saveAsDefaultsButton, saveMomentsToFile and replotMoments, so
    // it has to run before the lines below add them to the layout and before the connects at the
    // end.
    layout->addWidget(buildMomentsGroup());
    // The moments buttons stand below their group, not in it: an unchecked group disables its
    // children, and the defaults must still be savable with the automatic plot off.
    auto* momentsButtons = new QHBoxLayout;
    momentsButtons->addWidget(saveAsDefaultsButton);
    momentsButtons->addStretch();
    momentsButtons->addWidget(saveMomentsToFile);
    momentsButtons->addWidget(replotMoments);
    layout->addLayout(momentsButtons);
    layout->addWidget(buildSpectroGroup());

    closePlotWindowButton =
        makeButton(QStringLiteral("&Close"), QStringLiteral("Close this window"));
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(closePlotWindowButton);
    layout->addLayout(closeRow);

    connect(saveAsDefaultsButton, &QPushButton::clicked, this, &PlotWindow::saveAsDefaultsSlot);
    connect(saveMomentsToFile, &QPushButton::clicked, this, &PlotWindow::slotSaveMomentsToFile);
    connect(replotMoments, &QPushButton::clicked, this, &PlotWindow::slotReplotMoments);
    connect(saveSpectroToFile, &QPushButton::clicked, this, &PlotWindow::slotSaveSpectroToFile);
    connect(replotSpectro, &QPushButton::clicked, this, &PlotWindow::slotPlotSpectro);
    connect(closePlotWindowButton, &QPushButton::clicked, this, &PlotWindow::closePlotWindow);
}

QWidget* PlotWindow::buildMomentsGroup() {
    plotSettingsMoments = new QGroupBox(QStringLiteral("Moments plot"));
    plotSettingsMoments->setToolTip(QStringLiteral(
        "Generate moments plot automatically (only data in the moments output file can be "
        "plotted)"));
    plotSettingsMoments->setCheckable(true);
    plotSettingsMoments->setChecked(true);

    auto* grid = new QGridLayout(plotSettingsMoments);
    // Rows per column, rounded up: for the 20 entries, (20 + 1) / 2 = 10.
    constexpr int kRows = (std::size(kMomentBoxes) + 1) / 2;
    int index = 0;
    for (const MomentBox& entry : kMomentBoxes) {
        auto* box = new QCheckBox(boxLabel(entry));
        this->*(entry.box) = box;
        // Fills column by column, with index % kRows as the row and index / kRows as the column.
        // Entry 10, hperp, lands at row 0 of the second column and entry 11, p, at row 1 below it.
        grid->addWidget(box, index % kRows, index / kRows);
        ++index;
    }
    // The moments file holds no distributions: the spectrogram panel is not the user's choice.
    iPlotS->setEnabled(false);
    iPlotS->setToolTip(QStringLiteral("The moments plot shows moments only: the spectrogram is "
                                      "drawn as its own image by the spectrogram's Plot button"));
    // n, v and t start checked; applyMomentsSelection overwrites every box, including the
    // spectrogram box.
    iPlotN->setChecked(true);
    iPlotV->setChecked(true);
    iPlotT->setChecked(true);

    saveAsDefaultsButton = makeButton(
        QStringLiteral("&Save as defaults"),
        QStringLiteral("Save the current settings as the default when making moments plots"));
    saveMomentsToFile = makeButton(QStringLiteral("Save as..."),
                                   QStringLiteral("Save current moments plot as a png"), 65);
    replotMoments =
        makeButton(QStringLiteral("&Replot"), QStringLiteral("Regenerate moments plot"), 65);
    return plotSettingsMoments;
}

QWidget* PlotWindow::buildSpectroGroup() {
    plotSettingsSpectro = new QGroupBox(QStringLiteral("Spectrogram"));
    auto* grid = new QGridLayout(plotSettingsSpectro);

    spectroYmin = makeLimitEdit(QStringLiteral("1"));
    // Each of the four editors starts with its own text and the 70-pixel width set by
    // makeLimitEdit.
    spectroYmax = makeLimitEdit(QStringLiteral("26000"));
    spectroCmin = makeLimitEdit(QStringLiteral("1e-06"));
    spectroCmax = makeLimitEdit(QStringLiteral("1e-03"));
    grid->addWidget(new QLabel(QStringLiteral("Y-axis limits")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Min")), 0, 1);
    grid->addWidget(spectroYmin, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Max")), 0, 3);
    grid->addWidget(spectroYmax, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Colour scale")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Min")), 1, 1);
    grid->addWidget(spectroCmin, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Max")), 1, 3);
    grid->addWidget(spectroCmax, 1, 4);

    // Adds a labelled combo at the given row, with the label in column 0 and the combo spanning
    // columns 1 to 4, and returns the combo for the caller to keep.
    const auto addCombo = [grid](int row, const QString& label, const QStringList& items) {
        auto* combo = new QComboBox;
        combo->addItems(items);
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(combo, row, 1, 1, 4);
        return combo;
    };
    // The entries are in index order, so currentIndex gives 0 for differential energy flux, 1 for
    // differential number flux and 2 for phase space density.
    spectroUnitsCombo = addCombo(2, QStringLiteral("Units"),
                                 {QStringLiteral("Differential energy flux"),
                                  QStringLiteral("Differential number flux"),
                                  QStringLiteral("Phase space density")});
    spectroAnodesCombo =
        addCombo(3, QStringLiteral("Anodes"), {QStringLiteral("All anodes averaged")});
    spectroEnergyCombo = addCombo(4, QStringLiteral("Energy"),
                                  {QStringLiteral("Show all energy bins"),
                                   QStringLiteral("Show energy bins above potential only"),
                                   QStringLiteral("Potential corrected spectrogram")});
    spectroSensorCombo =
        addCombo(5, QStringLiteral("Sensors"),
                 {QStringLiteral("Show all sensors"), QStringLiteral("Show LEEA sensor only"),
                  QStringLiteral("Show HEEA sensor only")});
    spectroSensorCombo->setToolTip(QStringLiteral(
        "Specify what sensors to show in the spectrogram (depends on files specified by user)"));

    saveSpectroToFile = makeButton(QStringLiteral("Save as..."),
                                   QStringLiteral("Save current spectrogram as a png"));
    replotSpectro = makeButton(QStringLiteral("&Plot"), QStringLiteral("Generate a spectrogram"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveSpectroToFile);
    buttons->addWidget(replotSpectro);
    // The button row spans all five grid columns, below the combos.
    grid->addLayout(buttons, 6, 0, 1, 5);
    return plotSettingsSpectro;
}

// Copies the group's checked state into on and each box into the flag that boxFlag picks,
// including includeSpectrogram from the disabled spectrogram box.
void PlotWindow::readMomentsSelection(sPML* plot) const {
    plot->on = plotSettingsMoments->isChecked();
    for (const MomentBox& entry : kMomentBoxes)
        plot->*boxFlag(entry) = (this->*(entry.box))->isChecked();
}

// Does the reverse of readMomentsSelection; it can check the spectrogram box even though the user
// cannot.
void PlotWindow::applyMomentsSelection(const sPML& plot) {
    plotSettingsMoments->setChecked(plot.on);
    for (const MomentBox& entry : kMomentBoxes)
        (this->*(entry.box))->setChecked(plot.*boxFlag(entry));
}

// Writes the current selection into the settings store it is given, whereas saveAsDefaultsSlot
// uses the savePlotDefaults overload that takes no store.
void PlotWindow::saveMomentsDefaults(QSettings& store) const {
    sPML plot;
    readMomentsSelection(&plot);
    savePlotDefaults(store, plot);
}

// Asks for a redraw with an empty path, which is the same signal a cancelled Save as... dialog
// produces.
void PlotWindow::slotReplotMoments() {
    emit remakeMomentsPlot(QString());
}

void PlotWindow::slotPlotSpectro() {
    // Enabled again by the main window when the spectrogram run reports back.
    replotSpectro->setEnabled(false);
    emit makeSpectrogramPlot(QString());
}

// The chosen path, or an empty string if the dialog was cancelled, is sent with the request.
void PlotWindow::slotSaveMomentsToFile() {
    emit remakeMomentsPlot(chooseSaveFile_(this));
}

void PlotWindow::slotSaveSpectroToFile() {
    // A spectrogram starts either way (a cancelled dialog only means nothing is saved), so the
    // button stays off until it reports back, as for "&Plot".
    replotSpectro->setEnabled(false);
    emit makeSpectrogramPlot(chooseSaveFile_(this));
}

void PlotWindow::closePlotWindow() {
    hide();
}

void PlotWindow::saveAsDefaultsSlot() {
    sPML plot;
    readMomentsSelection(&plot);
    savePlotDefaults(plot);
}

/*
 * Builds the output settings window and converts between its check boxes and the run's output
 * selection, filters and file format. Two tables drive this. kIncludeBoxes ties each moment box to
 * a catalogue name and a grid cell, and kFilterBoxes ties each filter box to its text and an
 * OutputFilters flag, both through pointers to members. The constructor creates the boxes from
 * these tables, and includes, setIncludes, filters, setFilters and the two Select all slots walk
 * the same tables, so adding a box means adding one table row. Save as defaults stores the current
 * selection through saveOutputDefaults.
 */
#include "gui/output_window.h"

#include "app/cli/moment_catalogue.h"

#include "gui/user_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kEditWidth = 400;
constexpr int kBrowseWidth = 30;

// Tooltip shown on every field-aligned moment box.
const char* const kParaPerpNote = "Note that para/perp moments are only available if both GSE "
                                  "and FGM input files are specified";

// One include box: its member, the moment it writes (its text, output flag and whether it is a
// field-aligned part come from the catalogue of moments), and its place in the grid (one row per
// moment, its para/perp components beside it).
struct IncludeBox {
    // The OutputWindow member that holds this box; the constructor stores the new box into it, and
    // the readers and writers go through it.
    QCheckBox* OutputWindow::*box;
    const char* moment;
    // Grid cell: one row per moment, with column 0 for the moment itself and columns 1 and 2 for
    // its para and perp parts; for example, vperp sits at row 1, column 2, beside v.
    int row, column;
};

constexpr IncludeBox kIncludeBoxes[] = {
    {&OutputWindow::inclOutN, "n", 0, 0},         {&OutputWindow::inclOutV, "v", 1, 0},
    {&OutputWindow::inclOutQ, "q", 2, 0},         {&OutputWindow::inclOutH, "h", 3, 0},
    {&OutputWindow::inclOutVpara, "vpara", 1, 1}, {&OutputWindow::inclOutVperp, "vperp", 1, 2},
    {&OutputWindow::inclOutQpara, "qpara", 2, 1}, {&OutputWindow::inclOutQperp, "qperp", 2, 2},
    {&OutputWindow::inclOutHpara, "hpara", 3, 1}, {&OutputWindow::inclOutHperp, "hperp", 3, 2},
    {&OutputWindow::inclOutP, "p", 4, 0},         {&OutputWindow::inclOutT, "t", 5, 0},
    {&OutputWindow::inclOutTpara, "tpara", 5, 1}, {&OutputWindow::inclOutTperp, "tperp", 5, 2},
    {&OutputWindow::inclOutJ, "j", 6, 0},         {&OutputWindow::inclOutJpara, "jpara", 6, 1},
    {&OutputWindow::inclOutJperp, "jperp", 6, 2}, {&OutputWindow::inclOutB, "b", 7, 0},
    {&OutputWindow::inclOutScP, "scp", 8, 0},
};

// Looks the table's name up in the catalogue of moments and uses the entry found directly, so each
// name in kIncludeBoxes has to be present in the catalogue.
const MomentEntry& momentOf(const IncludeBox& entry) {
    return *findMoment(QString::fromLatin1(entry.moment));
}

struct FilterBox {
    QCheckBox* OutputWindow::*box;
    const char* text;
    // The OutputFilters flag that this box is read into and set from.
    bool OutputFilters::*flag;
};

// In their order on screen.
constexpr FilterBox kFilterBoxes[] = {
    {&OutputWindow::filterQUA, "Remove spins with poor quality data", &OutputFilters::quality},
    {&OutputWindow::filterWHI, "Remove spins containing possible WHISPER interference",
     &OutputFilters::whi},
    {&OutputWindow::filterEFW, "Remove spins containing possible EFW interference",
     &OutputFilters::efw},
    {&OutputWindow::filterStats, "Remove spins with possible poor statistics or saturation",
     &OutputFilters::stats},
    {&OutputWindow::filterDataStream, "Remove spins with datastream errors",
     &OutputFilters::dataStream},
};

} // namespace

OutputWindow::OutputWindow(UserDialogs* dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
    setWindowTitle(tr("Output settings"));

    auto* dirGroup = new QGroupBox(tr("Output directory"), this);
    outputDirectoryEdit = new QLineEdit(dirGroup);
    outputDirectoryEdit->setFixedWidth(kEditWidth);
    outputDirectoryEdit->setToolTip(
        tr("Set the directory in which output files will be generated"));
    auto* browse = new QPushButton(QStringLiteral("..."), dirGroup);
    browse->setFixedWidth(kBrowseWidth);
    browse->setToolTip(tr("Browse file system"));
    auto* dirRow = new QHBoxLayout(dirGroup);
    dirRow->addWidget(outputDirectoryEdit);
    dirRow->addWidget(browse);

    auto* fileGroup = new QGroupBox(tr("Moments output file"), this);
    outputFileEdit = new QLineEdit(fileGroup);
    outputFileEdit->setFixedWidth(kEditWidth);
    outputFileEdit->setToolTip(tr("Set the name of the output file containing moments"));
    auto* fileRow = new QHBoxLayout(fileGroup);
    fileRow->addWidget(outputFileEdit);
    outputFormatCombo = new QComboBox(fileGroup);
    outputFormatCombo->addItem(tr("CEF"));
    outputFormatCombo->addItem(tr("CDF (ISTP)"));
    outputFormatCombo->setToolTip(
        tr("Write the moments as a CEF text file or as a CDF file with ISTP attributes"));
    fileRow->addWidget(outputFormatCombo);
    fileRow->addStretch(1);

    auto* contentGroup = new QGroupBox(tr("Output file content"), this);
    contentGroup->setToolTip(tr("Moments to include in the output file"));
    auto* contentGrid = new QGridLayout(contentGroup);
    // Labels, field-aligned tooltips and positions all come from the table and the catalogue, and
    // each new box is written back into its member through entry.box.
    for (const IncludeBox& entry : kIncludeBoxes) {
        const MomentEntry& moment = momentOf(entry);
        auto* box = new QCheckBox(tr(moment.outputLabel), contentGroup);
        if (moment.fieldAligned)
            box->setToolTip(tr(kParaPerpNote));
        contentGrid->addWidget(box, entry.row, entry.column);
        this->*(entry.box) = box;
    }
    // n, v and t start checked; any call to setIncludes overwrites every box.
    inclOutN->setChecked(true);
    inclOutV->setChecked(true);
    inclOutT->setChecked(true);
    selectAllMoments = new QPushButton(tr("Select all"), contentGroup);
    // Row 9 is the first row below the nine moment rows, 0 to 8.
    contentGrid->addWidget(selectAllMoments, 9, 0, Qt::AlignLeft);

    auto* filterGroup = new QGroupBox(tr("Output filtering"), this);
    filterGroup->setToolTip(tr("Remove data with possible problems"));
    auto* filterColumn = new QVBoxLayout(filterGroup);
    for (const FilterBox& entry : kFilterBoxes) {
        auto* box = new QCheckBox(tr(entry.text), filterGroup);
        filterColumn->addWidget(box);
        this->*(entry.box) = box;
    }
    selectAllFilters = new QPushButton(tr("Select all"), filterGroup);
    filterColumn->addWidget(selectAllFilters, 0, Qt::AlignLeft);

    closeOutputButton = new QPushButton(tr("&Close"), this);
    closeOutputButton->setToolTip(tr("Close this window"));
    saveAsDefaultsButton = new QPushButton(tr("&Save as defaults"), this);
    saveAsDefaultsButton->setToolTip(
        tr("Save all output file content and filtering settings as the default"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(closeOutputButton);
    buttons->addStretch(1);
    buttons->addWidget(saveAsDefaultsButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dirGroup);
    layout->addWidget(fileGroup);
    layout->addWidget(contentGroup);
    layout->addWidget(filterGroup);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &OutputWindow::slotSelectOutputDirectory);
    connect(selectAllMoments, &QPushButton::clicked, this, &OutputWindow::slotSelectAllMoments);
    connect(selectAllFilters, &QPushButton::clicked, this, &OutputWindow::slotSelectAllFilters);
    connect(closeOutputButton, &QPushButton::clicked, this, &OutputWindow::closeOutputWindow);
    connect(saveAsDefaultsButton, &QPushButton::clicked, this, &OutputWindow::saveAsDefaultsSlot);
    // Swaps the file name's ending to follow the format. Choosing CDF turns a name ending in .cef,
    // in any case, into .cdf, and choosing CEF does the reverse; for example, "run.CEF" loses its
    // last four characters and becomes "run.cdf". Other names are left alone. Because
    // currentIndexChanged also fires when setFormat changes the index, loading a format renames
    // the file the same way.
    connect(outputFormatCombo, &QComboBox::currentIndexChanged, this, [this](int) {
        const bool cdf = format() == MomentsFormat::Cdf;
        const QString name = outputFileEdit->text();
        const QLatin1String from(cdf ? ".cef" : ".cdf");
        if (name.endsWith(from, Qt::CaseInsensitive))
            outputFileEdit->setText(name.chopped(from.size()) +
                                    QLatin1String(cdf ? ".cdf" : ".cef"));
    });
}

// Index 1 is the CDF entry; any other index counts as CEF.
MomentsFormat OutputWindow::format() const {
    return outputFormatCombo->currentIndex() == 1 ? MomentsFormat::Cdf : MomentsFormat::Cef;
}

void OutputWindow::setFormat(MomentsFormat format) {
    outputFormatCombo->setCurrentIndex(format == MomentsFormat::Cdf ? 1 : 0);
}

// For each box, sets the sWML flag that the catalogue names as that moment's write flag; flags
// that no box names keep the value sWML starts with.
sWML OutputWindow::includes() const {
    sWML include;
    for (const IncludeBox& entry : kIncludeBoxes)
        include.*(momentOf(entry).write) = (this->*(entry.box))->isChecked();
    return include;
}

void OutputWindow::setIncludes(const sWML& include) {
    for (const IncludeBox& entry : kIncludeBoxes)
        (this->*(entry.box))->setChecked(include.*(momentOf(entry).write));
}

// Reads every filter box into its OutputFilters flag; the order of the table does not matter here.
OutputFilters OutputWindow::filters() const {
    OutputFilters f;
    for (const FilterBox& entry : kFilterBoxes)
        f.*(entry.flag) = (this->*(entry.box))->isChecked();
    return f;
}

void OutputWindow::setFilters(const OutputFilters& f) {
    for (const FilterBox& entry : kFilterBoxes)
        (this->*(entry.box))->setChecked(f.*(entry.flag));
}

void OutputWindow::closeOutputWindow() {
    hide();
}

// A cancelled or empty choice leaves both the editor and currentOutputDirectory as they were.
// currentOutputDirectory changes only here, not when a path is typed into the editor.
void OutputWindow::slotSelectOutputDirectory() {
    const QString chosen = dialogs_->directory(this, tr("Choose a directory"));
    if (chosen.isEmpty())
        return;
    outputDirectoryEdit->setText(chosen);
    currentOutputDirectory = chosen;
}

void OutputWindow::slotSelectAllMoments() {
    for (const IncludeBox& entry : kIncludeBoxes)
        (this->*(entry.box))->setChecked(true);
}

void OutputWindow::slotSelectAllFilters() {
    for (const FilterBox& entry : kFilterBoxes)
        (this->*(entry.box))->setChecked(true);
}

// Stores the boxes as they stand now; the format is passed as true for CDF and false for CEF.
void OutputWindow::saveAsDefaultsSlot() {
    saveOutputDefaults(includes(), filters(), format() == MomentsFormat::Cdf);
}

/*
 * Builds the input-files tab as a grid of five rows, one per input role, each with a label, a
 * fixed-width path editor and a browse button, and stores the widgets in the tab's public members.
 * The rows come from kRows and two member-pointer arrays kept in the same order, so index 0 is
 * TORAN sensor 1 and index 4 is the magnetic field. Each browse button calls its own slot, and
 * every slot goes through choose, which records the dialog's answer and also shows it in that
 * row's editor.
 */
#include "gui/files_tab.h"

#include "gui/user_dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kEditWidth = 400;
constexpr int kBrowseWidth = 30;

// A row's label and the tooltip that its label and editor share; both are translated when the row
// is built.
struct Row {
    const char* label;
    const char* tooltip;
};

constexpr Row kRows[] = {
    {"TORAN sensor 1", "Specify a CDF or CEF file containing TORAN data"},
    {"TORAN sensor 2", "Specify a second CDF or CEF file containing TORAN data (optional)"},
    {"Spacecraft potential", "Specify a CDF or CEF file containing spacecraft potential data"},
    {"AUX SP", "Specify a CDF or CEF file containing AUX GSE spin-axis angles (required for GSE, "
               "SR2 and ISR2)"},
    {"Magnetic field",
     "Specify a CDF or CEF file containing FGM B-field data (required for B-field aligned moments"},
};

} // namespace

FilesTab::FilesTab(UserDialogs* dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
    auto* group = new QGroupBox(tr("Input files"), this);
    auto* grid = new QGridLayout(group);
    // Addresses of the members each row fills, in kRows order, so that the loop can store row N's
    // editor and button into the matching members.
    QLineEdit** edits[] = {&editFileToran1, &editFileToran2, &editFilePotential, &editFileAuxGSE,
                           &editFileMagField};
    QPushButton** buttons[] = {&selectEditFileToran1, &selectEditFileToran2,
                               &selectEditFilePotential, &selectEditFileAuxGSE,
                               &selectEditFileMagField};
    // The count of five must match the lengths of kRows, edits and buttons, because all three are
    // indexed by row.
    for (int row = 0; row < 5; ++row) {
        const QString tooltip = tr(kRows[row].tooltip);
        auto* label = new QLabel(tr(kRows[row].label), group);
        label->setToolTip(tooltip);
        auto* edit = new QLineEdit(group);
        edit->setFixedWidth(kEditWidth);
        edit->setToolTip(tooltip);
        auto* button = new QPushButton(QStringLiteral("..."), group);
        button->setFixedWidth(kBrowseWidth);
        button->setToolTip(tr("Browse file system to select a CDF or CEF file"));
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
        *edits[row] = edit;
        *buttons[row] = button;
    }
    grid->setColumnStretch(3, 1); // rows stay together at the left of a wider tab
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    connect(selectEditFileToran1, &QPushButton::clicked, this, &FilesTab::slotEditFileToran1);
    connect(selectEditFileToran2, &QPushButton::clicked, this, &FilesTab::slotEditFileToran2);
    connect(selectEditFilePotential, &QPushButton::clicked, this, &FilesTab::slotEditFilePotential);
    connect(selectEditFileAuxGSE, &QPushButton::clicked, this, &FilesTab::slotEditFileAuxGSE);
    connect(selectEditFileMagField, &QPushButton::clicked, this, &FilesTab::slotEditFileMagField);
}

// Whatever the dialog returns replaces both the remembered name and the editor's text, so an empty
// answer also clears a name that was typed in by hand.
void FilesTab::choose(const QString& filter, QString* chosen, QLineEdit* edit) {
    *chosen = dialogs_->openFileName(this, filter);
    edit->setText(*chosen);
}

void FilesTab::slotEditFileToran1() {
    choose(tr("CAA TORAN files (*.cef *.cdf)"), &userFileToran1, editFileToran1);
}

void FilesTab::slotEditFileToran2() {
    choose(tr("CAA TORAN files (*.cef *.cdf)"), &userFileToran2, editFileToran2);
}

void FilesTab::slotEditFilePotential() {
    choose(tr("Spacecraft potential files (*.cef *.cdf)"), &userFilePotential, editFilePotential);
}

void FilesTab::slotEditFileAuxGSE() {
    choose(tr("AUX SP files (*.cef *.cdf)"), &userFileAuxGSE, editFileAuxGSE);
}

void FilesTab::slotEditFileMagField() {
    choose(tr("FGM files (*.cef *.cdf)"), &userFileMagField, editFileMagField);
}

/*
 * Builds the integration settings as a separate top-level window with a Close button and two
 * checkable groups: one for a restricted energy range and one for a restricted polar range, both
 * starting unchecked. The widgets are kept in public members so other code can read the limits and
 * switches. This file only lays them out, sets which energy editors are enabled when an entry is
 * chosen in the combo, and hides the window on Close. Hiding rather than destroying the window
 * keeps every value for the next time it is shown.
 */
#include "gui/integration_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSelectWidth = 90;
constexpr int kLimitWidth = 60;

// Adds one labelled limit editor at the given row of a grid, with the label in column 0 and the
// narrow editor in column 1, and returns the editor for the caller to keep.
QLineEdit* addLimit(QGridLayout* grid, QWidget* parent, int row, const QString& label,
                    const QString& tooltip) {
    auto* text = new QLabel(label, parent);
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(kLimitWidth);
    edit->setToolTip(tooltip);
    grid->addWidget(text, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

} // namespace

// Qt::Window makes this widget its own top-level window even though it has a parent.
IntegrationWindow::IntegrationWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Integration settings"));

    energyIntGroup = new QGroupBox(tr("Restricted energy integration"), this);
    energyIntGroup->setToolTip(tr("Restricted energy range on/off"));
    // A checkable group box that is unchecked disables all of its child widgets, so the limits and
    // switches below stay greyed out until the range is switched on.
    energyIntGroup->setCheckable(true);
    energyIntGroup->setChecked(false);
    auto* energyGrid = new QGridLayout(energyIntGroup);
    energyIntSelect = new QComboBox(energyIntGroup);
    energyIntSelect->addItem(tr("Constant"));
    energyIntSelect->setFixedWidth(kSelectWidth);
    energyIntSelect->setToolTip(tr("Select either constant lower and upper limits or an ASCII "
                                   "file for time-varying limits"));
    energyFileButton = new QPushButton(tr("Select file..."), energyIntGroup);
    energyFileButton->setToolTip(
        tr("Select an ASCII file containing time-varying low and high energy cutoffs"));
    // The file button and the read-only file path start disabled; in this file only
    // slotEnergyIntSelect touches them, and only to disable them.
    energyFileButton->setEnabled(false);
    energyFileEdit = new QLineEdit(energyIntGroup);
    energyFileEdit->setReadOnly(true);
    energyFileEdit->setEnabled(false);
    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(energyIntSelect);
    selectRow->addWidget(energyFileButton);
    selectRow->addWidget(energyFileEdit);
    energyGrid->addLayout(selectRow, 0, 0, 1, 3);
    energyLowEdit = addLimit(energyGrid, energyIntGroup, 1, tr("Lower limit"),
                             tr("Set integration lower limit (eV)"));
    energyHighEdit = addLimit(energyGrid, energyIntGroup, 2, tr("Upper limit"),
                              tr("Set integration upper limit (eV)"));
    energyIntSpType = new QCheckBox(tr("Spacecraft potential corrected energies"), energyIntGroup);
    energyIntSpType->setToolTip(tr("Click this if the energies are from a spacecraft potential "
                                   "corrected spectrogram"));
    energyIntType = new QCheckBox(tr("Use exact energy limits"), energyIntGroup);
    energyIntType->setToolTip(tr("Use interpolation so that the energy integration limits are "
                                 "exactly as specified by the user"));
    energyGrid->addWidget(energyIntSpType, 3, 0, 1, 2);
    energyGrid->addWidget(energyIntType, 4, 0, 1, 2);
    energyGrid->setColumnStretch(2, 1); // labels and limits stay together at the left

    polarIntGroup = new QGroupBox(tr("Restricted polar integration"), this);
    polarIntGroup->setToolTip(tr("Restricted polar range on/off"));
    polarIntGroup->setCheckable(true);
    polarIntGroup->setChecked(false);
    auto* polarGrid = new QGridLayout(polarIntGroup);
    polarLowEdit = addLimit(polarGrid, polarIntGroup, 0, tr("Lower limit"),
                            tr("Set integration lower limit (bin number)"));
    polarHighEdit = addLimit(polarGrid, polarIntGroup, 1, tr("Upper limit"),
                             tr("Set integration upper limit (bin number)"));
    polarGrid->setColumnStretch(2, 1);

    closeIntegrationButton = new QPushButton(tr("&Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(closeIntegrationButton);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(energyIntGroup);
    layout->addWidget(polarIntGroup);
    layout->addLayout(buttons);

    // activated fires only when the user chooses an entry, even if the same entry is picked again;
    // it does not fire when the index is set from code.
    connect(energyIntSelect, &QComboBox::activated, this, &IntegrationWindow::slotEnergyIntSelect);
    connect(closeIntegrationButton, &QPushButton::clicked, this,
            &IntegrationWindow::closeIntegrationWindow);
}

void IntegrationWindow::closeIntegrationWindow() {
    hide();
}

void IntegrationWindow::slotEnergyIntSelect(int index) {
    // "Constant" is the only choice: fixed limits from the two edits, no limits file.
    if (index == 0) {
        energyLowEdit->setEnabled(true);
        energyHighEdit->setEnabled(true);
        energyFileButton->setEnabled(false);
        energyFileEdit->setEnabled(false);
    }
}

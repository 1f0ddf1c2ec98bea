// Settings files in the window: saving the widgets' state, applying a file to them, and the
// per-user defaults read at start.

#include "app/cli/persisted_defaults.h"
#include "app/cli/settings_document.h"
#include "app/cli/toranmoments_parser.h"
#include "gui/data_tab.h"
#include "gui/files_tab.h"
#include "gui/integration_window.h"
#include "gui/output_window.h"
#include "gui/plot_window.h"
#include "gui/window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

// Passed through tr and used as the file filter of the save and open dialogs.
const char* const kSettingsFilter = "TORANmoments files (*.xml)";
// One format for saving and loading, so a time is written and read back alike, e.g. "09:05:00".
const char* const kTimeFormat = "hh:mm:ss";

int flag(bool on) {
    return on ? 1 : 0;
}

// Text that no item matches exactly leaves the combo on its current item.
void setComboByText(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// A value the parser does not count as given keeps the edit's current text.
void setTextWhenGiven(QLineEdit* edit, const QString& text) {
    if (ToranmomentsParser::isGiven(text))
        edit->setText(text);
}

// State 1 checks, 0 unchecks, anything else (absent) leaves the group as it is.
void setGroupState(QGroupBox* group, int state) {
    if (state == 1)
        group->setChecked(true);
    else if (state == 0)
        group->setChecked(false);
}

// Year, day of year, time and date are each set separately, with no check that they agree.
void setDateFields(QSpinBox* year, QSpinBox* doy, QTimeEdit* time, QDateEdit* date, int y, int d,
                   const QString& clock, int month, int day) {
    year->setValue(y);
    doy->setValue(d);
    time->setTime(QTime::fromString(clock, QLatin1String(kTimeFormat)));
    date->setDate(QDate(y, month, day));
}

} // namespace

// A cancelled dialog returns an empty name, and nothing is saved.
void Window::saveSMX() {
    const QString chosen = dialogs_->saveFileName(this, tr(kSettingsFilter));
    if (chosen.isEmpty())
        return;
    saveSMXonly(chosen);
}

void Window::saveSMXonly(const QString& chosenName) {
    const QString fileName = settingsFileNameWithExtension(chosenName);
    ToranmomentsParser v;
    const DataTab* d = dataTabPage;
    v.yearBegin = d->stYearSpinBox->value();
    v.monthBegin = d->stDateEdit->date().month();
    v.dayBegin = d->stDateEdit->date().day();
    v.doyBegin = d->stDoySpinBox->value();
    v.timeBegin = d->stTimeEdit->time().toString(QLatin1String(kTimeFormat));
    v.yearEnd = d->spYearSpinBox->value();
    v.monthEnd = d->spDateEdit->date().month();
    v.dayEnd = d->spDateEdit->date().day();
    v.doyEnd = d->spDoySpinBox->value();
    v.timeEnd = d->spTimeEdit->time().toString(QLatin1String(kTimeFormat));
    // The data selections are saved as combo indices, not texts, so a file's meaning depends on
    // the order of the combo items.
    v.dataD_SCN = d->dataScn->currentIndex();
    v.dataD_TORAN1 = d->dataToran1->currentIndex();
    v.dataD_TORAN2 = d->dataToran2->currentIndex();
    v.dataD_POT = d->dataPotential->currentIndex();
    v.dataD_AUX = d->dataAuxGSE->currentIndex();
    v.dataD_FGM = d->dataMagField->currentIndex();

    v.fileToran1 = filesTabPage->editFileToran1->text();
    v.fileToran2 = filesTabPage->editFileToran2->text();
    v.filePotential = filesTabPage->editFilePotential->text();
    v.fileAuxGSE = filesTabPage->editFileAuxGSE->text();
    v.fileFGM = filesTabPage->editFileMagField->text();

    // The setup combos are saved as their shown texts and restored by an exact match in
    // setComboByText.
    v.setupSensor = sensorCombiSelect->currentText();
    v.setupCoord = coordSelect->currentText();
    v.potOffset1 = potentialOffset1->text();
    v.potOffset2 = potentialOffset2->text();
    v.potOffset2units = potentialOffset2Units->currentIndex();
    v.onoff = flag(potentialGroup->isChecked());

    v.outputDir = outputWindow->outputDirectoryEdit->text();
    v.outputFile = outputWindow->outputFileEdit->text();
    // Only CDF output is written as "cdf". Any other format leaves the field empty for
    // momentsFormatFromText to read on load.
    v.outputFormat =
        outputWindow->format() == MomentsFormat::Cdf ? QStringLiteral("cdf") : QString();
    const sWML in = outputWindow->includes();
    v.outInclN = flag(in.n);
    v.outInclV = flag(in.v);
    v.outInclQ = flag(in.q);
    v.outInclH = flag(in.h);
    v.outInclVpara = flag(in.vpara);
    v.outInclVperp = flag(in.vperp);
    v.outInclQpara = flag(in.qpara);
    v.outInclQperp = flag(in.qperp);
    v.outInclHpara = flag(in.hpara);
    v.outInclHperp = flag(in.hperp);
    v.outInclP = flag(in.p);
    v.outInclT = flag(in.t);
    v.outInclTpara = flag(in.tpara);
    v.outInclTperp = flag(in.tperp);
    v.outInclJ = flag(in.j);
    v.outInclJpara = flag(in.jpara);
    v.outInclJperp = flag(in.jperp);
    v.outInclB = flag(in.b);
    v.outInclScP = flag(in.scp);
    const OutputFilters f = outputWindow->filters();
    v.filterQua = flag(f.quality);
    v.filterWHI = flag(f.whi);
    v.filterEFW = flag(f.efw);
    v.filterSta = flag(f.stats);
    v.filterDS = flag(f.dataStream);

    const IntegrationWindow* i = integrationWindow;
    v.int_en_state = flag(i->energyIntGroup->isChecked());
    v.int_en_scp_type = flag(i->energyIntSpType->isChecked());
    v.int_en_type = flag(i->energyIntType->isChecked());
    v.int_en_low = i->energyLowEdit->text();
    v.int_en_high = i->energyHighEdit->text();
    v.int_pl_state = flag(i->polarIntGroup->isChecked());
    v.int_pl_low = i->polarLowEdit->text();
    v.int_pl_high = i->polarHighEdit->text();

    // A failed write shows a box, and success shows nothing.
    if (writeSettingsDocument(fileName, v) != kStatusOk)
        errorBox({tr("Unable to save file"), tr("Check write permissions?")});
}

void Window::loadSMX() {
    const QString chosen = dialogs_->openFileName(this, tr(kSettingsFilter));
    if (!chosen.isEmpty())
        loadSMXonly(chosen);
}

// A file that cannot be opened is ignored without a message.
void Window::loadSMXonly(const QString& fileName) {
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    ToranmomentsParser settings;
    // Part of a file would mix its values with the window's: a file that does not read to its
    // end changes nothing.
    if (!settings.parse(&file)) {
        errorBox(
            {tr("The settings file %1 is not well formed:").arg(fileName), settings.errorString()});
        return;
    }
    applySettings(settings);
}

// The five input file names and the output directory and file are always overwritten, even by
// empty values. Offsets and integration bounds change only when the file gives them, and the
// energy and polar groups only when the state is 0 or 1.
void Window::applySettings(const ToranmomentsParser& s) {
    filesTabPage->editFileToran1->setText(s.fileToran1);
    filesTabPage->editFileToran2->setText(s.fileToran2);
    filesTabPage->editFilePotential->setText(s.filePotential);
    filesTabPage->editFileAuxGSE->setText(s.fileAuxGSE);
    filesTabPage->editFileMagField->setText(s.fileFGM);

    outputWindow->outputDirectoryEdit->setText(s.outputDir);
    // The format first: choosing it renames the file edit's text, which the file then sets.
    outputWindow->setFormat(momentsFormatFromText(s.outputFormat));
    outputWindow->outputFileEdit->setText(s.outputFile);

    OutputFilters f;
    // Any nonzero value in the file switches a filter or an included quantity on.
    f.quality = s.filterQua != 0;
    f.whi = s.filterWHI != 0;
    f.efw = s.filterEFW != 0;
    f.stats = s.filterSta != 0;
    f.dataStream = s.filterDS != 0;
    outputWindow->setFilters(f);
    sWML in;
    in.n = s.outInclN != 0;
    in.v = s.outInclV != 0;
    in.q = s.outInclQ != 0;
    in.h = s.outInclH != 0;
    in.vpara = s.outInclVpara != 0;
    in.vperp = s.outInclVperp != 0;
    in.qpara = s.outInclQpara != 0;
    in.qperp = s.outInclQperp != 0;
    in.hpara = s.outInclHpara != 0;
    in.hperp = s.outInclHperp != 0;
    in.p = s.outInclP != 0;
    in.t = s.outInclT != 0;
    in.tpara = s.outInclTpara != 0;
    in.tperp = s.outInclTperp != 0;
    in.j = s.outInclJ != 0;
    in.jpara = s.outInclJpara != 0;
    in.jperp = s.outInclJperp != 0;
    in.b = s.outInclB != 0;
    in.scp = s.outInclScP != 0;
    outputWindow->setIncludes(in);

    // The potential group is unchecked for any value other than 1, so a file without the flag
    // turns the correction off.
    potentialGroup->setChecked(s.onoff == 1);
    setTextWhenGiven(potentialOffset1, s.potOffset1);
    setTextWhenGiven(potentialOffset2, s.potOffset2);
    potentialOffset2Units->setCurrentIndex(s.potOffset2units);
    setComboByText(sensorCombiSelect, s.setupSensor);
    setComboByText(coordSelect, s.setupCoord);

    IntegrationWindow* i = integrationWindow;
    setTextWhenGiven(i->energyLowEdit, s.int_en_low);
    setTextWhenGiven(i->energyHighEdit, s.int_en_high);
    setGroupState(i->energyIntGroup, s.int_en_state);
    // The two type boxes are only ever switched on by a file.
    if (s.int_en_type == 1)
        i->energyIntType->setChecked(true);
    if (s.int_en_scp_type == 1)
        i->energyIntSpType->setChecked(true);
    setTextWhenGiven(i->polarLowEdit, s.int_pl_low);
    setTextWhenGiven(i->polarHighEdit, s.int_pl_high);
    setGroupState(i->polarIntGroup, s.int_pl_state);

    DataTab* d = dataTabPage;
    setDateFields(d->stYearSpinBox, d->stDoySpinBox, d->stTimeEdit, d->stDateEdit, s.yearBegin,
                  s.doyBegin, s.timeBegin, s.monthBegin, s.dayBegin);
    setDateFields(d->spYearSpinBox, d->spDoySpinBox, d->spTimeEdit, d->spDateEdit, s.yearEnd,
                  s.doyEnd, s.timeEnd, s.monthEnd, s.dayEnd);
    // The data selections are restored by index, matching how saveSMXonly wrote them.
    d->dataScn->setCurrentIndex(s.dataD_SCN);
    d->dataToran1->setCurrentIndex(s.dataD_TORAN1);
    d->dataToran2->setCurrentIndex(s.dataD_TORAN2);
    d->dataPotential->setCurrentIndex(s.dataD_POT);
    d->dataAuxGSE->setCurrentIndex(s.dataD_AUX);
    d->dataMagField->setCurrentIndex(s.dataD_FGM);
}

// Starts from the widgets' current state so that every key the store lacks keeps its value.
// loadPersistedDefaults then overwrites what it finds, and the result is pushed back into the
// widgets.
void Window::loadSettings() {
    PersistedDefaults defaults;
    defaults.include = outputWindow->includes();
    defaults.filters = outputWindow->filters();
    defaults.cdfOutput = outputWindow->format() == MomentsFormat::Cdf;
    // The plot window's boxes as built; a key the store lacks leaves its box so.
    defaults.plot = myPML;
    plotWindow->readMomentsSelection(&defaults.plot);
    loadPersistedDefaults(defaults);
    outputWindow->setIncludes(defaults.include);
    outputWindow->setFilters(defaults.filters);
    // Any value other than CDF output gives CEF.
    outputWindow->setFormat(defaults.cdfOutput ? MomentsFormat::Cdf : MomentsFormat::Cef);
    plotWindow->applyMomentsSelection(defaults.plot);
    // myPML takes the applied values, so makeSpectrogram has its plot size before any run.
    myPML = defaults.plot;
}

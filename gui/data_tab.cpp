/*
 * Builds the download tab and keeps its date fields in step. Each end of the interval has a year,
 * day-of-year and date editor, and each one's change signal runs a slot that rewrites the other
 * two until no value changes. The spacecraft, product and archive combos are read only when a
 * button is pressed: downloadForm() turns them into one request, which goes to the DownloadRunner
 * with the password field or its text. The archive combo switches between the login fields and the
 * inventory button. The runner is set up from archive settings read from the user's settings
 * store.
 */
#include "gui/data_tab.h"

#include "app/cli/persisted_defaults.h"
#include "download/archive_settings.h"
#include "gui/download_runner.h"
#include "timeutil/time_utils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimeEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Earliest year the editors allow; the latest comes from latestDate().
constexpr int kFirstYear = 1900;
constexpr int kComboWidth = 95;
constexpr int kButtonWidth = 100;
constexpr int kCopyWidth = 30;

// The TORAN product codes offered for both sensors, in this order; an empty entry is appended
// after them to mean no product.
const char* const kToranProducts[] = {"3DRL", "3DXPL", "3DXL", "3DXPLARL", "3DXLARL",
                                      "3DRH", "3DXPH", "3DXH", "3DXPLARH", "3DXLARH"};

struct DateGroup {
    QSpinBox* year;
    QSpinBox* doy;
    QDateEdit* date;
    QTimeEdit* time;
};

// Builds the year, day, date and time editors of one end of the interval inside the group,
// starting on the first day of 2000 at the given time.
DateGroup makeDateGroup(QGroupBox* group, const QTime& initialTime) {
    auto* grid = new QGridLayout(group);
    DateGroup g{new QSpinBox(group), new QSpinBox(group), new QDateEdit(group),
                new QTimeEdit(group)};
    g.year->setRange(kFirstYear, DataTab::latestDate().year());
    g.year->setSingleStep(1);
    g.year->setValue(2000);
    // 366 admits a leap year's last day; modifiedYear narrows the range to the year's length once
    // the year changes.
    g.doy->setRange(1, 366);
    g.doy->setSingleStep(1);
    g.doy->setValue(1);
    g.date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    g.date->setDateRange(QDate(kFirstYear, 1, 1), DataTab::latestDate());
    g.date->setDate(QDate(2000, 1, 1));
    g.time->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    g.time->setTime(initialTime);
    g.year->setFrame(false);
    g.doy->setFrame(false);
    g.date->setFrame(false);
    g.time->setFrame(false);
    const char* labels[] = {"Year", "Day", "Date", "Time"};
    QWidget* fields[] = {g.year, g.doy, g.date, g.time};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QObject::tr(labels[i]), group), i, 0);
        grid->addWidget(fields[i], i, 1);
    }
    return g;
}

// Adds a labelled combo on the given grid row; setMaxCount stops the list from growing beyond the
// items given.
QComboBox* addCombo(QGridLayout* grid, QWidget* parent, int row, const char* label,
                    const QStringList& items, const char* tooltip) {
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setMaxCount(items.size());
    combo->setFixedWidth(kComboWidth);
    combo->setToolTip(QObject::tr(tooltip));
    grid->addWidget(new QLabel(QObject::tr(label), parent), row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
}

} // namespace

QDate DataTab::latestDate() {
    return QDate(QDate::currentDate().year(), 12, 31);
}

DataTab::DataTab(QWidget* parent) : QWidget(parent) {
    auto* startGroup = new QGroupBox(tr("Start"), this);
    const DateGroup start = makeDateGroup(startGroup, QTime(0, 0, 0));
    stYearSpinBox = start.year;
    stDoySpinBox = start.doy;
    stDateEdit = start.date;
    stTimeEdit = start.time;
    auto* stopGroup = new QGroupBox(tr("End"), this);
    const DateGroup stop = makeDateGroup(stopGroup, QTime(23, 59, 59));
    spYearSpinBox = stop.year;
    spDoySpinBox = stop.doy;
    spDateEdit = stop.date;
    spTimeEdit = stop.time;

    copyTimeDate = new QPushButton(QStringLiteral("->"), this);
    copyTimeDate->setFixedWidth(kCopyWidth);
    copyTimeDate->setToolTip(tr("Copy start date/time to end date/time"));

    auto* dataGroup = new QGroupBox(tr("Data"), this);
    auto* dataGrid = new QGridLayout(dataGroup);
    QStringList toranItems;
    for (const char* product : kToranProducts)
        toranItems << QLatin1String(product);
    // The empty last item lets a TORAN combo name no product; sensor 2 starts on it.
    toranItems << QString();
    dataScn = addCombo(
        dataGrid, dataGroup, 0, "Spacecraft",
        {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4")},
        "Set spacecraft number");
    dataToran1 = addCombo(dataGrid, dataGroup, 1, "TORAN sensor 1", toranItems,
                          "Set required product for TORAN sensor 1");
    dataToran2 = addCombo(dataGrid, dataGroup, 2, "TORAN sensor 2", toranItems,
                          "Set required product for TORAN sensor 2 (optional)");
    dataToran2->setCurrentIndex(toranItems.size() - 1);
    // The empty entries of this combo and the next two likewise leave that input out of the form.
    dataPotential = addCombo(dataGrid, dataGroup, 3, "Spacecraft potential",
                             {QStringLiteral("EFW_L3_P"), QStringLiteral("EFW_L2_P"), QString()},
                             "Select required spacecraft potential data if necessary");
    dataAuxGSE =
        addCombo(dataGrid, dataGroup, 4, "AUX SP", {QStringLiteral("CL_SP_AUX"), QString()},
                 "Select AUX SP data if necessary");
    dataMagField =
        addCombo(dataGrid, dataGroup, 5, "Magnetic field", {QStringLiteral("FGM_SPIN"), QString()},
                 "Select FGM B-field data if necessary");
    // Index 0 is the Cluster Science Archive and index 1 the query service; archiveChoice() and
    // slotArchiveChosen() rely on this order.
    dataArchive = addCombo(dataGrid, dataGroup, 6, "Archive",
                           {QStringLiteral("CSA"), QStringLiteral("CAA query")},
                           "Download from the Cluster Science Archive (public, no login) or from "
                           "the CAA query service (with your CAA username and password)");

    auto* loginGroup = new QGroupBox(tr("CAA login"), this);
    loginGroup->setToolTip(tr("To download data, please enter your CAA username and password"));
    auto* loginGrid = new QGridLayout(loginGroup);
    authUser = new QLineEdit(loginGroup);
    authPass = new QLineEdit(loginGroup);
    authPass->setEchoMode(QLineEdit::Password);
    loginGrid->addWidget(new QLabel(tr("Username"), loginGroup), 0, 0);
    loginGrid->addWidget(authUser, 0, 1);
    loginGrid->addWidget(new QLabel(tr("Password"), loginGroup), 1, 0);
    loginGrid->addWidget(authPass, 1, 1);
    downloadData = new QPushButton(tr("&Download"), loginGroup);
    downloadData->setFixedWidth(kButtonWidth);
    downloadData->setToolTip(tr("Download selected data from the CAA"));
    availableData = new QPushButton(tr("&Available data"), loginGroup);
    availableData->setFixedWidth(kButtonWidth);
    availableData->setToolTip(tr("List all available data for the selected time interval"));
    // Stays disabled until slotArchiveChosen, run at the end of the constructor, enables it for
    // the Cluster Science Archive.
    availableData->setEnabled(false);
    auto* loginButtons = new QHBoxLayout;
    loginButtons->addWidget(downloadData);
    loginButtons->addWidget(availableData);
    loginGrid->addLayout(loginButtons, 2, 0, 1, 2);

    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(startGroup);
    timeRow->addWidget(copyTimeDate);
    timeRow->addWidget(stopGroup);
    auto* lowerRow = new QHBoxLayout;
    lowerRow->addWidget(dataGroup);
    lowerRow->addWidget(loginGroup, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(timeRow);
    layout->addLayout(lowerRow);
    layout->addStretch(1);

    // The connections come after the initial values are set, so building the tab runs no date
    // slot.
    connect(stYearSpinBox, &QSpinBox::valueChanged, this, &DataTab::modifiedStartYear);
    connect(stDoySpinBox, &QSpinBox::valueChanged, this, &DataTab::modifiedStartDoy);
    connect(stDateEdit, &QDateEdit::dateChanged, this, &DataTab::modifiedStartDate);
    connect(spYearSpinBox, &QSpinBox::valueChanged, this, &DataTab::modifiedStopYear);
    connect(spDoySpinBox, &QSpinBox::valueChanged, this, &DataTab::modifiedStopDoy);
    connect(spDateEdit, &QDateEdit::dateChanged, this, &DataTab::modifiedStopDate);
    connect(copyTimeDate, &QPushButton::clicked, this, &DataTab::copyStartToStop);
    connect(downloadData, &QPushButton::clicked, this, &DataTab::slotDownloadData);
    connect(availableData, &QPushButton::clicked, this, &DataTab::slotAvailableData);

    // The archives' addresses come from the program's settings store ("download/..." keys), so
    // a site or a test can point the tab at another server; nothing of the login is kept there.
    downloadRunner = new DownloadRunner(this);
    // Uses the same organization and application names as the persisted defaults, in the
    // platform's native format.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                    PersistedDefaultsStore::organizationName(),
                    PersistedDefaultsStore::applicationName());
    const ArchiveSettings archive = loadArchiveSettings(store);
    downloadRunner->setArchive(archive);
    downloadRunner->setCsaBaseUrl(QUrl(archive.csaUrl));
    // The runner's abort is passed on as the tab's own downloadAborted signal.
    connect(downloadRunner, &DownloadRunner::downloadAborted, this, &DataTab::downloadAborted);
    connect(dataArchive, &QComboBox::currentIndexChanged, this, &DataTab::slotArchiveChosen);
    // Only the backend text "legacy" selects the query service; any other value, or none, selects
    // the Cluster Science Archive.
    dataArchive->setCurrentIndex(archive.backend == QLatin1String("legacy") ? 1 : 0);
    // Called directly because setting the index that is already current emits no
    // currentIndexChanged, and the login fields and inventory button must still be set.
    slotArchiveChosen(dataArchive->currentIndex());
}

// Setting one control fires the others' slots in turn; the cascade ends when no value changes.
void DataTab::modifiedDoy(QSpinBox* year, QDateEdit* date, int doy) {
    const int y = year->value();
    // A day beyond the year's end gives no date; the range update of the year's slot then
    // brings the day back into the year.
    const QDate day(y, doytoday(y, doy, 0), doytoday(y, doy, 1));
    // An invalid day leaves the date editor as it was, so no further slot runs from here.
    if (day.isValid())
        date->setDate(day);
}

void DataTab::modifiedDate(QSpinBox* year, QSpinBox* doy, const QDate& date) {
    // Day of year is set before year; each setValue that changes a value emits valueChanged and
    // runs the matching slot before the next line.
    doy->setValue(daytodoy(date.year(), date.month(), date.day()));
    year->setValue(date.year());
}

void DataTab::modifiedYear(QSpinBox* year, QSpinBox* doy, QDateEdit* date) {
    // The date first moves to the same day number in the new year. setRange then clamps the day to
    // the new year's length, and a clamped value emits valueChanged, so the day slot runs again
    // with a day that fits.
    modifiedDoy(year, date, doy->value());
    doy->setRange(1, maxDaysInYear(year->value()));
}

void DataTab::modifiedStartYear(int) {
    modifiedYear(stYearSpinBox, stDoySpinBox, stDateEdit);
}

void DataTab::modifiedStartDoy(int doy) {
    modifiedDoy(stYearSpinBox, stDateEdit, doy);
}

void DataTab::modifiedStartDate(const QDate& date) {
    modifiedDate(stYearSpinBox, stDoySpinBox, date);
}

void DataTab::modifiedStopYear(int) {
    modifiedYear(spYearSpinBox, spDoySpinBox, spDateEdit);
}

void DataTab::modifiedStopDoy(int doy) {
    modifiedDoy(spYearSpinBox, spDateEdit, doy);
}

void DataTab::modifiedStopDate(const QDate& date) {
    modifiedDate(spYearSpinBox, spDoySpinBox, date);
}

void DataTab::copyStartToStop() {
    // Year goes first so that modifiedYear resets the stop day's range to the start year's before
    // the day is copied. For example, with start at day 366 and a stop year whose range ends at
    // 365, copying the day first would clamp it to 365.
    spYearSpinBox->setValue(stYearSpinBox->value());
    spDoySpinBox->setValue(stDoySpinBox->value());
    spDateEdit->setDate(stDateEdit->date());
    spTimeEdit->setTime(stTimeEdit->time());
}

ArchiveChoice DataTab::archiveChoice() const {
    // Any index other than 1, including -1 for an empty combo, counts as the Cluster Science
    // Archive.
    return dataArchive->currentIndex() == 1 ? ArchiveChoice::Legacy : ArchiveChoice::Csa;
}

DownloadForm DataTab::downloadForm() const {
    DownloadForm form;
    form.archive = archiveChoice();
    form.spacecraft = dataScn->currentText();
    form.toran1 = dataToran1->currentText();
    form.toran2 = dataToran2->currentText();
    form.potential = dataPotential->currentText();
    form.auxGSE = dataAuxGSE->currentText();
    form.magField = dataMagField->currentText();
    // The runner parses the editors' displayed text, in the formats set in makeDateGroup.
    form.startDate = stDateEdit->text();
    form.startTime = stTimeEdit->text();
    form.stopDate = spDateEdit->text();
    form.stopTime = spTimeEdit->text();
    form.userName = authUser->text();
    form.outputDirectory = userDirOut;
    return form;
}

void DataTab::slotDownloadData() {
    // The field itself is passed, so the runner can read the password and empty the field once the
    // query service takes the request.
    downloadRunner->slotDownloadData(downloadForm(), authPass);
}

void DataTab::slotAvailableData() {
    // Only the text is needed here: for the query service the runner just checks the login.
    downloadRunner->slotAvailableData(downloadForm(), authPass->text());
}

void DataTab::slotArchiveChosen(int index) {
    // Choosing index 1 enables both login fields and disables the Available data button; index 0
    // does the reverse.
    const bool legacy = index == 1;
    authUser->setEnabled(legacy);
    authPass->setEnabled(legacy);
    availableData->setEnabled(!legacy);
}

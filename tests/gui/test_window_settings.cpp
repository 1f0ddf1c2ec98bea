// Settings files saved and applied by the window, and the per-user defaults of the output dialog.

#include "app/cli/persisted_defaults.h"
#include "gui/data_tab.h"
#include "gui/files_tab.h"
#include "gui/integration_window.h"
#include "gui/output_window.h"
#include "gui/window.h"
#include "gui_test_support.h"
#include "support/test_paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

using guitest::ScriptedDialogs;

namespace {

// Each case starts by clearing the program's per-user store through guitest::clearProgramStore, so
// output defaults saved by one case, as the restart case does, cannot change what a freshly built
// window shows in the next.
class WindowSettings : public ::testing::Test {
protected:
    void SetUp() override { guitest::clearProgramStore(); }
};

// Every widget a settings file covers, as text, so two windows can be compared whole.
QStringList widgetState(Window& w) {
    // The order of entries is fixed, so two lists compare position by position and a difference
    // points at one widget; a widget not listed here is simply not compared.
    QStringList s;
    const FilesTab* f = w.filesTabPage;
    for (const QLineEdit* e : {f->editFileToran1, f->editFileToran2, f->editFilePotential,
                               f->editFileAuxGSE, f->editFileMagField})
        s << e->text();
    const OutputWindow* o = w.outputWindow;
    s << o->outputDirectoryEdit->text() << o->outputFileEdit->text()
      << o->outputFormatCombo->currentText();
    // Twenty-four boxes, the same count the output dialog test finds among its children; each is
    // written as "1" or "0" because QString::number receives the bool promoted to an integer.
    for (const QCheckBox* b :
         {o->inclOutN,     o->inclOutV,     o->inclOutQ,     o->inclOutH,        o->inclOutVpara,
          o->inclOutVperp, o->inclOutQpara, o->inclOutQperp, o->inclOutHpara,    o->inclOutHperp,
          o->inclOutP,     o->inclOutT,     o->inclOutTpara, o->inclOutTperp,    o->inclOutB,
          o->inclOutScP,   o->inclOutJ,     o->inclOutJpara, o->inclOutJperp,    o->filterQUA,
          o->filterEFW,    o->filterWHI,    o->filterStats,  o->filterDataStream})
        s << QString::number(b->isChecked());
    s << QString::number(w.potentialGroup->isChecked()) << w.potentialOffset1->text()
      << w.potentialOffset2->text() << w.potentialOffset2Units->currentText()
      << w.sensorCombiSelect->currentText() << w.coordSelect->currentText();
    const IntegrationWindow* i = w.integrationWindow;
    s << QString::number(i->energyIntGroup->isChecked()) << i->energyLowEdit->text()
      << i->energyHighEdit->text() << QString::number(i->energyIntType->isChecked())
      << QString::number(i->energyIntSpType->isChecked())
      << QString::number(i->polarIntGroup->isChecked()) << i->polarLowEdit->text()
      << i->polarHighEdit->text();
    const DataTab* d = w.dataTabPage;
    // Both the spin boxes and the date edits are recorded, since the year and day of year follow
    // the date, so a load that set only one of them leaves the lists unequal; dates use ISO form
    // and times QTime's default text, which keeps the seconds.
    s << QString::number(d->stYearSpinBox->value()) << QString::number(d->stDoySpinBox->value())
      << d->stDateEdit->date().toString(Qt::ISODate) << d->stTimeEdit->time().toString()
      << QString::number(d->spYearSpinBox->value()) << QString::number(d->spDoySpinBox->value())
      << d->spDateEdit->date().toString(Qt::ISODate) << d->spTimeEdit->time().toString();
    for (const QComboBox* c : {d->dataScn, d->dataToran1, d->dataToran2, d->dataPotential,
                               d->dataAuxGSE, d->dataMagField})
        s << c->currentText();
    return s;
}

// Writes the bytes as given into the gui-xml scratch folder and returns the path; a failed open is
// only a non-fatal expectation, so the case goes on and its later load meets a missing or empty
// file.
QString writeFile(const QString& name, const QByteArray& text) {
    const QString path =
        toran::test::scratchDir(QStringLiteral("gui-xml")) + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// Sets every widget widgetState covers away from its default, saves through the menu action, then
// checks that loading into a new window, by the action or by naming the file when the window is
// built, reproduces the whole list.
TEST_F(WindowSettings, SaveThenLoadRestoresEveryWidget) {
    ScriptedDialogs dialogs;
    Window a(QString(), &dialogs);
    a.filesTabPage->editFileToran1->setText(QStringLiteral("/data/C3_CP_TRN_3DXPH_PSD.cef"));
    a.filesTabPage->editFileToran2->setText(QStringLiteral("/data/C3_CP_TRN_3DXPL_PSD.cdf"));
    a.filesTabPage->editFilePotential->setText(QStringLiteral("/data/C3_CP_EFW_L3_P.cef"));
    a.filesTabPage->editFileAuxGSE->setText(QStringLiteral("/data/CL_SP_AUX.cef"));
    a.filesTabPage->editFileMagField->setText(QStringLiteral("/data/C3_CP_FGM_SPIN.cef"));
    a.outputWindow->outputDirectoryEdit->setText(QStringLiteral("/tmp/out dir"));
    a.outputWindow->outputFormatCombo->setCurrentIndex(1); // CDF
    // The name holds a space, an ampersand and angle brackets, which the XML writer has to escape
    // and the reader unescape for the text to come back equal; it is set after the format so the
    // format change cannot rename it, and it keeps its .cef ending under CDF.
    a.outputWindow->outputFileEdit->setText(QStringLiteral("run & <one>.cef"));
    a.outputWindow->inclOutN->setChecked(false);
    a.outputWindow->inclOutQperp->setChecked(true);
    a.outputWindow->inclOutJpara->setChecked(true);
    a.outputWindow->inclOutScP->setChecked(true);
    a.outputWindow->filterWHI->setChecked(true);
    a.outputWindow->filterDataStream->setChecked(true);
    a.potentialGroup->setChecked(false);
    a.potentialOffset1->setText(QStringLiteral("1.75"));
    a.potentialOffset2->setText(QStringLiteral("3"));
    a.potentialOffset2Units->setCurrentIndex(1);
    a.sensorCombiSelect->setCurrentText(QStringLiteral("H1H2B"));
    a.coordSelect->setCurrentText(QStringLiteral("ISR2"));
    a.integrationWindow->energyIntGroup->setChecked(true);
    a.integrationWindow->energyLowEdit->setText(QStringLiteral("12.5"));
    a.integrationWindow->energyHighEdit->setText(QStringLiteral("800"));
    a.integrationWindow->energyIntType->setChecked(true);
    a.integrationWindow->energyIntSpType->setChecked(true);
    a.integrationWindow->polarIntGroup->setChecked(true);
    a.integrationWindow->polarLowEdit->setText(QStringLiteral("2"));
    a.integrationWindow->polarHighEdit->setText(QStringLiteral("9"));
    // 2004 is a leap year, so 29 February is day 60; the date edits drive the year and day-of-year
    // spin boxes, which widgetState also compares.
    a.dataTabPage->stDateEdit->setDate(QDate(2004, 2, 29));
    a.dataTabPage->stTimeEdit->setTime(QTime(6, 30, 15));
    a.dataTabPage->spDateEdit->setDate(QDate(2004, 3, 2));
    a.dataTabPage->spTimeEdit->setTime(QTime(7, 0, 1));
    a.dataTabPage->dataScn->setCurrentIndex(2);
    a.dataTabPage->dataToran1->setCurrentIndex(6);
    a.dataTabPage->dataToran2->setCurrentIndex(1);
    a.dataTabPage->dataPotential->setCurrentIndex(1);
    a.dataTabPage->dataAuxGSE->setCurrentIndex(1);
    a.dataTabPage->dataMagField->setCurrentIndex(1);

    const QString dir = toran::test::scratchDir(QStringLiteral("gui-roundtrip"));
    // The scripted save dialog answers with a name lacking the extension; the file that must exist
    // is saved.xml, so the window appends it.
    dialogs.fileAnswers = {dir + QStringLiteral("/saved")};
    QTest::mouseClick(a.saveSMXAction, Qt::LeftButton);
    ASSERT_TRUE(dialogs.errors.empty());
    // filters collects the filter of every file dialog opened, so this also checks that saving
    // asked exactly once.
    EXPECT_EQ(dialogs.filters, QStringList{QStringLiteral("TORANmoments files (*.xml)")});
    ASSERT_TRUE(QFileInfo::exists(dir + QStringLiteral("/saved.xml")));

    Window b(QString(), &dialogs);
    // Without this guard a window whose defaults already matched would let the load below pass
    // without proving anything.
    ASSERT_NE(widgetState(b), widgetState(a));
    dialogs.fileAnswers = {dir + QStringLiteral("/saved.xml")};
    QTest::mouseClick(b.loadSMXAction, Qt::LeftButton);
    EXPECT_EQ(widgetState(b), widgetState(a));

    // The same file named at start is applied once the window is built.
    Window c(dir + QStringLiteral("/saved.xml"), &dialogs);
    EXPECT_EQ(widgetState(c), widgetState(a));
}

// The chosen names show the extension rule: .xml is appended unless the name already ends with
// lower-case .xml, so upper.XML becomes upper.XML.xml.
TEST_F(WindowSettings, SaveNamesAndFailures) {
    const QString dir = toran::test::scratchDir(QStringLiteral("gui-save"));
    struct Case {
        QString chosen, written;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain.xml")},
        {QStringLiteral("upper.XML"), QStringLiteral("upper.XML.xml")},
        {QStringLiteral("kept.xml"), QStringLiteral("kept.xml")},
    };
    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    for (const Case& c : cases) {
        dialogs.fileAnswers = {dir + QLatin1Char('/') + c.chosen};
        // Called directly rather than through the action; one window serves all three cases, each
        // save consuming the single answer queued just before it.
        w.saveSMX();
        EXPECT_TRUE(QFileInfo::exists(dir + QLatin1Char('/') + c.written))
            << c.written.toStdString();
    }
    // A cancelled dialog writes nothing; a folder that does not exist gives the error box.
    const int before = static_cast<int>(QDir(dir).entryList(QDir::Files).size());
    // An empty answer is how the scripted dialog reports Cancel; the file count taken just before
    // must not change and no box may appear.
    dialogs.fileAnswers = {QString()};
    w.saveSMX();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), before);
    EXPECT_TRUE(dialogs.errors.empty());
    // Opening a file inside folders that do not exist fails; the error box is recorded as the list
    // of its lines.
    dialogs.fileAnswers = {dir + QStringLiteral("/missing/folder/x.xml")};
    w.saveSMX();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], (QStringList{QStringLiteral("Unable to save file"),
                                              QStringLiteral("Check write permissions?")}));
}

// Starts from chosen values so each expectation can tell a value the file set from one it left
// alone; per the expectations, the missing pot_corr unchecks the potential group but keeps both
// offsets, res_int_en changes only its high limit and leaves the group, low limit and type box as
// they were, a polar state of 0 unchecks the polar group, and the unknown sensor text leaves the
// combo on TL1L2.
TEST_F(WindowSettings, ValuesAbsentFromAFileLeaveWidgetsAsTheyWere) {
    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    w.potentialOffset1->setText(QStringLiteral("2.5"));
    w.potentialOffset2->setText(QStringLiteral("4"));
    w.integrationWindow->energyIntGroup->setChecked(true);
    w.integrationWindow->energyLowEdit->setText(QStringLiteral("10"));
    w.integrationWindow->energyIntType->setChecked(true);
    w.integrationWindow->polarIntGroup->setChecked(true);
    w.sensorCombiSelect->setCurrentText(QStringLiteral("TL1L2"));

    // No "pot_corr"; "res_int_en" without state and with both types 0; "res_int_pl" state 0; an
    // unknown sensor text.
    const QString path = writeFile(QStringLiteral("partial.xml"),
                                   "<!DOCTYPE TORANmomentsCaaML>\n"
                                   "<toranmoments>\n"
                                   " <files toran1=\"a.cef\"/>\n"
                                   " <setup sensor=\"nonsense\" coord=\"SR2\"/>\n"
                                   " <res_int_en type=\"0\" scp_type=\"0\" high=\"900\"/>\n"
                                   " <res_int_pl state=\"0\"/>\n"
                                   "</toranmoments>\n");
    // loadSMXonly reads and applies a named file without opening a dialog.
    w.loadSMXonly(path);
    EXPECT_EQ(w.potentialOffset1->text(), QStringLiteral("2.5"));
    EXPECT_EQ(w.potentialOffset2->text(), QStringLiteral("4"));
    EXPECT_FALSE(w.potentialGroup->isChecked());
    EXPECT_TRUE(w.integrationWindow->energyIntGroup->isChecked());
    EXPECT_EQ(w.integrationWindow->energyLowEdit->text(), QStringLiteral("10"));
    EXPECT_EQ(w.integrationWindow->energyHighEdit->text(), QStringLiteral("900"));
    EXPECT_TRUE(w.integrationWindow->energyIntType->isChecked());
    EXPECT_FALSE(w.integrationWindow->polarIntGroup->isChecked());
    EXPECT_EQ(w.sensorCombiSelect->currentText(), QStringLiteral("TL1L2"));
    EXPECT_EQ(w.coordSelect->currentText(), QStringLiteral("SR2"));
    EXPECT_EQ(w.filesTabPage->editFileToran1->text(), QStringLiteral("a.cef"));

    // A name that cannot be read, or none, changes nothing.
    const QStringList before = widgetState(w);
    // An unreadable path and an empty name are both passed over without an error box; only a file
    // that opens but fails to parse is reported, as the next step shows.
    w.loadSMXonly(QStringLiteral("/nonexistent/settings.xml"));
    w.loadSMXonly(QString());
    EXPECT_EQ(widgetState(w), before);
    EXPECT_TRUE(dialogs.errors.empty());

    // A file that breaks off changes nothing either, and the box says where it broke.
    const QString broken = writeFile(QStringLiteral("broken.xml"),
                                     "<!DOCTYPE TORANmomentsCaaML>\n<toranmoments>\n"
                                     " <files toran1=\"b.cef\"/>\n <output out_dir=\"/x\n");
    // The attribute's quote is never closed, so parsing fails after the files element; that
    // element, naming b.cef, must not be applied either, so settings take effect only after the
    // whole file has been read.
    w.loadSMXonly(broken);
    EXPECT_EQ(widgetState(w), before);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The box's lines are joined so the file name and the line and column of the break are found
    // whichever line holds them.
    const QString box = dialogs.errors[0].join(QLatin1Char(' '));
    EXPECT_TRUE(
        box.contains(QLatin1String("broken.xml")) &&
        QRegularExpression(QStringLiteral("line \\d+, column \\d+: ")).match(box).hasMatch())
        << box.toStdString();
}

// Each inner block destroys its window before the next is built, so the last window reads only
// what the store kept: the first block checks the built-in defaults, the second changes them and
// saves through the button.
TEST_F(WindowSettings, OutputDefaultsPersistAcrossARestart) {
    ScriptedDialogs dialogs;
    {
        Window fresh(QString(), &dialogs);
        const OutputWindow* o = fresh.outputWindow;
        EXPECT_TRUE(o->inclOutN->isChecked() && o->inclOutV->isChecked() &&
                    o->inclOutT->isChecked());
        // includes() and filters() return the dialog's choices as plain structs, and every flag
        // named here must be off in a window built from an empty store.
        const sWML in = o->includes();
        EXPECT_FALSE(in.q || in.h || in.p || in.vpara || in.j || in.b || in.scp);
        const OutputFilters f = o->filters();
        EXPECT_FALSE(f.quality || f.whi || f.efw || f.stats || f.dataStream);
    }
    {
        Window w(QString(), &dialogs);
        w.outputWindow->inclOutN->setChecked(false);
        w.outputWindow->inclOutHperp->setChecked(true);
        w.outputWindow->inclOutB->setChecked(true);
        w.outputWindow->filterEFW->setChecked(true);
        w.outputWindow->outputDirectoryEdit->setText(QStringLiteral("/kept/nowhere"));
        w.outputWindow->outputFileEdit->setText(QStringLiteral("other.cef"));
        w.outputWindow->outputFormatCombo->setCurrentIndex(1); // CDF, which renames the file
        EXPECT_EQ(w.outputWindow->outputFileEdit->text(), QStringLiteral("other.cdf"));
        // Saving as defaults keeps the box states and the format; the directory and file name set
        // above are not restored, as the restarted window shows.
        QTest::mouseClick(w.outputWindow->saveAsDefaultsButton, Qt::LeftButton);
    }
    Window restarted(QString(), &dialogs);
    const OutputWindow* o = restarted.outputWindow;
    EXPECT_FALSE(o->inclOutN->isChecked());
    EXPECT_TRUE(o->inclOutV->isChecked());
    EXPECT_TRUE(o->inclOutHperp->isChecked());
    EXPECT_TRUE(o->inclOutB->isChecked());
    EXPECT_TRUE(o->filterEFW->isChecked());
    EXPECT_FALSE(o->filterQUA->isChecked());
    EXPECT_TRUE(o->outputDirectoryEdit->text().isEmpty());
    // The format is kept; the file name is not, and its default follows the format.
    EXPECT_EQ(o->format(), MomentsFormat::Cdf);
    EXPECT_EQ(o->outputFileEdit->text(), QStringLiteral("moments.cdf"));
    // The store is the test location, not the user's.
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                          PersistedDefaultsStore::organizationName(),
                          PersistedDefaultsStore::applicationName());
    EXPECT_TRUE(store.fileName().startsWith(guitest::settingsDir()))
        << store.fileName().toStdString();
}

} // namespace

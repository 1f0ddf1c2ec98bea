// The files and data tabs and the output dialog's own controls: file choosers, the date cascade,
// dropping data files onto the window.

#include "gui/data_tab.h"
#include "gui/files_tab.h"
#include "gui/output_window.h"
#include "gui/window.h"
#include "gui_test_support.h"
#include "support/test_paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimeEdit>
#include <QUrl>
#include <gtest/gtest.h>

using guitest::ScriptedDialogs;
using synth::Product;

namespace {

// Clears the program store before each case, as the settings suite does, so saved output defaults
// cannot reach the window built in the drop case.
class WindowTabs : public ::testing::Test {
protected:
    void SetUp() override { guitest::clearProgramStore(); }
};

// The start row's three views of one day, which the cascade must keep consistent.
struct DayState {
    int year, doy;
    QDate date;
};

DayState startState(const DataTab& d) {
    return {d.stYearSpinBox->value(), d.stDoySpinBox->value(), d.stDateEdit->date()};
}

// Each case begins from a new tab on its default date, 2000-01-01; changing the date recomputes
// the day of year (2001-03-01 is day 60, not 2000's 61), while changing the year keeps the day
// number, clamped to the year's length, and recomputes the date: day 366 becomes 365 in 2001, and
// day 365 of 2004, a leap year, is 30 December.
TEST_F(WindowTabs, DateCascadeKeepsYearDayAndDateTogether) {
    struct Case {
        const char* name;
        std::function<void(DataTab&)> before, change;
        DayState expected;
    } cases[] = {
        {"date to the next year after March 1st of a leap year",
         [](DataTab& d) { d.stDateEdit->setDate(QDate(2000, 3, 1)); },
         [](DataTab& d) { d.stDateEdit->setDate(QDate(2001, 3, 1)); },
         {2001, 60, QDate(2001, 3, 1)}},
        {"year change on day 366",
         [](DataTab& d) { d.stDoySpinBox->setValue(366); },
         [](DataTab& d) { d.stYearSpinBox->setValue(2001); },
         {2001, 365, QDate(2001, 12, 31)}},
        {"day of year typed",
         [](DataTab&) {},
         [](DataTab& d) {
             // Selecting first makes the typed digits replace the current value instead of joining
             // it; day 100 of 2000 is 9 April (31 + 29 + 31 + 9).
             d.stDoySpinBox->selectAll();
             QTest::keyClicks(d.stDoySpinBox, QStringLiteral("100"));
         },
         {2000, 100, QDate(2000, 4, 9)}},
        {"year stepped up with the keyboard",
         [](DataTab& d) { d.stDateEdit->setDate(QDate(2003, 12, 31)); },
         [](DataTab& d) { QTest::keyClick(d.stYearSpinBox, Qt::Key_Up); },
         {2004, 365, QDate(2004, 12, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataTab tab;
        c.before(tab);
        c.change(tab);
        const DayState s = startState(tab);
        EXPECT_EQ(s.year, c.expected.year);
        EXPECT_EQ(s.doy, c.expected.doy);
        EXPECT_EQ(s.date, c.expected.date);
        // The day spin box's maximum follows the resulting year, 366 in a leap year and 365
        // otherwise.
        EXPECT_EQ(tab.stDoySpinBox->maximum(), QDate::isLeapYear(s.year) ? 366 : 365);
    }
}

// The default start 2000-01-01 00:00:00 and stop time 23:59:59 cover whole days; the copy button
// sets every stop field from the start row, and 2008-02-29 is day 60 of a leap year.
TEST_F(WindowTabs, CopyStartToStopAndDateLimits) {
    DataTab tab;
    EXPECT_EQ(startState(tab).date, QDate(2000, 1, 1));
    EXPECT_EQ(tab.stTimeEdit->time(), QTime(0, 0, 0));
    EXPECT_EQ(tab.spTimeEdit->time(), QTime(23, 59, 59));

    tab.stDateEdit->setDate(QDate(2008, 2, 29));
    tab.stTimeEdit->setTime(QTime(13, 14, 15));
    QTest::mouseClick(tab.copyTimeDate, Qt::LeftButton);
    EXPECT_EQ(tab.spYearSpinBox->value(), 2008);
    EXPECT_EQ(tab.spDoySpinBox->value(), 60);
    EXPECT_EQ(tab.spDateEdit->date(), QDate(2008, 2, 29));
    EXPECT_EQ(tab.spTimeEdit->time(), QTime(13, 14, 15));

    // The archive holds data to the end of the mission: the limit is the end of the current
    // year, for the date and the year alike.
    const QDate last(QDate::currentDate().year(), 12, 31);
    // Both date edits must reach the end of the current year; after the loop the stop row shows
    // that setting its date also moves its year and day spin boxes, 31 October 2024 being day 305
    // of a leap year.
    for (QDateEdit* edit : {tab.stDateEdit, tab.spDateEdit}) {
        EXPECT_EQ(edit->maximumDate(), last);
        edit->setDate(QDate(2024, 10, 31));
        EXPECT_EQ(edit->date(), QDate(2024, 10, 31));
    }
    EXPECT_EQ(tab.stYearSpinBox->maximum(), last.year());
    EXPECT_EQ(tab.spYearSpinBox->value(), 2024);
    EXPECT_EQ(tab.spDoySpinBox->value(), 305);
}

// The Cluster Science Archive is the default and needs no login; the older service uses the
// login and has no inventory to list.
TEST_F(WindowTabs, ArchiveChoiceSetsWhichDownloadControlsServe) {
    // Index 0 is the archive without login, with user and password disabled and both buttons
    // enabled; index 1 enables the login with a masked password and disables only the inventory
    // button, and stepping back restores the first state.
    DataTab tab;
    tab.show(); // keyboard choice of the combo needs a shown widget
    EXPECT_EQ(tab.dataArchive->currentIndex(), 0);
    EXPECT_EQ(tab.archiveChoice(), ArchiveChoice::Csa);
    EXPECT_FALSE(tab.authUser->isEnabled());
    EXPECT_FALSE(tab.authPass->isEnabled());
    EXPECT_TRUE(tab.availableData->isEnabled());
    EXPECT_TRUE(tab.downloadData->isEnabled());

    QTest::keyClick(tab.dataArchive, Qt::Key_Down);
    EXPECT_EQ(tab.archiveChoice(), ArchiveChoice::Legacy);
    EXPECT_TRUE(tab.authUser->isEnabled());
    EXPECT_TRUE(tab.authPass->isEnabled());
    EXPECT_EQ(tab.authPass->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(tab.availableData->isEnabled());
    EXPECT_TRUE(tab.downloadData->isEnabled());

    QTest::keyClick(tab.dataArchive, Qt::Key_Up);
    EXPECT_EQ(tab.archiveChoice(), ArchiveChoice::Csa);
    EXPECT_FALSE(tab.authUser->isEnabled());
    EXPECT_TRUE(tab.availableData->isEnabled());
}

// Each row ties a chooser button to its edit, to the tab's remembered choice and to the filter its
// dialog must use.
TEST_F(WindowTabs, FileDialogsFillOrClearTheirRow) {
    ScriptedDialogs dialogs;
    FilesTab tab(&dialogs);
    struct Row {
        QPushButton* button;
        QLineEdit* edit;
        QString* chosen;
        QString filter;
    } rows[] = {
        {tab.selectEditFileToran1, tab.editFileToran1, &tab.userFileToran1,
         QStringLiteral("CAA TORAN files (*.cef *.cdf)")},
        {tab.selectEditFileToran2, tab.editFileToran2, &tab.userFileToran2,
         QStringLiteral("CAA TORAN files (*.cef *.cdf)")},
        {tab.selectEditFilePotential, tab.editFilePotential, &tab.userFilePotential,
         QStringLiteral("Spacecraft potential files (*.cef *.cdf)")},
        {tab.selectEditFileAuxGSE, tab.editFileAuxGSE, &tab.userFileAuxGSE,
         QStringLiteral("AUX SP files (*.cef *.cdf)")},
        {tab.selectEditFileMagField, tab.editFileMagField, &tab.userFileMagField,
         QStringLiteral("FGM files (*.cef *.cdf)")},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.filter.toStdString());
        dialogs.filters.clear();
        // Two answers queued, one per click: a path, then an empty string standing for Cancel.
        dialogs.fileAnswers = {QStringLiteral("/data/chosen.cef"), QString()};
        QTest::mouseClick(row.button, Qt::LeftButton);
        EXPECT_EQ(row.edit->text(), QStringLiteral("/data/chosen.cef"));
        EXPECT_EQ(*row.chosen, QStringLiteral("/data/chosen.cef"));
        QTest::mouseClick(row.button, Qt::LeftButton); // cancelled
        // Cancelling clears the row rather than keeping the earlier choice; the remembered choice
        // is not checked after the cancel.
        EXPECT_TRUE(row.edit->text().isEmpty());
        // Filters were cleared at the start of the row, so this list holds exactly this row's two
        // dialogs.
        EXPECT_EQ(dialogs.filters, (QStringList{row.filter, row.filter}));
    }
}

TEST_F(WindowTabs, OutputDialogDirectoryAndSelectAll) {
    ScriptedDialogs dialogs;
    OutputWindow out(&dialogs);
    out.outputDirectoryEdit->setText(QStringLiteral("/before"));
    // A cancelled directory chooser keeps the previous text; the chooser's caption is what lands
    // in filters.
    dialogs.fileAnswers = {QString()};
    out.slotSelectOutputDirectory();
    EXPECT_EQ(out.outputDirectoryEdit->text(), QStringLiteral("/before"));
    EXPECT_EQ(dialogs.filters, QStringList{QStringLiteral("Choose a directory")});
    dialogs.fileAnswers = {QStringLiteral("/after")};
    out.slotSelectOutputDirectory();
    EXPECT_EQ(out.outputDirectoryEdit->text(), QStringLiteral("/after"));
    EXPECT_EQ(out.currentOutputDirectory, QStringLiteral("/after"));

    // "Select all" checks every box and clears none, pressed once or twice.
    for (int press = 0; press < 2; ++press) {
        // Each round presses both buttons once, so the second round shows they only check: a
        // toggling button would clear every box then.
        QTest::mouseClick(out.selectAllMoments, Qt::LeftButton);
        QTest::mouseClick(out.selectAllFilters, Qt::LeftButton);
        const QList<QCheckBox*> boxes = out.findChildren<QCheckBox*>();
        // The dialog has 24 check boxes in all, the moment and filter boxes widgetState lists, and
        // each must be checked.
        ASSERT_EQ(boxes.size(), 24);
        for (const QCheckBox* box : boxes)
            EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    }
}

// Dropped files are put into the files tab by the dataset identifier inside them, whatever
// their names say.
TEST_F(WindowTabs, DroppedFilesFillTheFilesTabByContent) {
    const auto files = guitest::generateProducts(
        QStringLiteral("gui-drop"), 3,
        {Product::Heea3d, Product::Leea3d, Product::Potential, Product::Field, Product::Aux});
    const QString dir = toran::test::scratchDir(QStringLiteral("gui-drop-renamed"));
    // Copies each generated file to a name that says nothing of its product, so only the file's
    // content can decide its row.
    auto renamed = [&dir](const QString& from, const char* to) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(to);
        EXPECT_TRUE(QFile::copy(from, path));
        return path;
    };
    const QString heea = renamed(files.heea3d, "first.cef");
    const QString leea = renamed(files.leea3d, "second.cef");
    const QString pot = renamed(files.potential, "p.cef");
    const QString field = renamed(files.field, "b.cef");
    const QString aux = renamed(files.aux, "a.cef");
    // A text file that is no data product, to check that unused files are reported rather than put
    // in a row.
    const QString notes = dir + QStringLiteral("/notes.txt");
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a data file\n");
    text.close();

    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    // Delivers a drag-enter and then a drop straight to the window; the enter must be accepted, as
    // a real drag needs before any drop arrives.
    auto drop = [&w](const QStringList& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    };
    // One drop of everything, the auxiliary files first.
    drop({aux, notes, field, pot, leea, heea});
    // From the one drop, the LEEA copy goes to row 1, the HEEA copy to row 2 and each support
    // product to its own row.
    EXPECT_EQ(w.filesTabPage->editFileToran1->text(), leea);
    EXPECT_EQ(w.filesTabPage->editFileToran2->text(), heea);
    EXPECT_EQ(w.filesTabPage->editFilePotential->text(), pot);
    EXPECT_EQ(w.filesTabPage->editFileMagField->text(), field);
    EXPECT_EQ(w.filesTabPage->editFileAuxGSE->text(), aux);
    // Files left out are named in the status bar by file name only, without their folder.
    EXPECT_EQ(w.statusBar()->currentMessage(), QStringLiteral("Not used as input: notes.txt"));

    // Two drops of one sensor each: the second joins the first as sensor 2.
    w.filesTabPage->editFileToran1->clear();
    w.filesTabPage->editFileToran2->clear();
    // With both rows empty, the first single-file drop fills row 1 and the next one, of the other
    // sensor, row 2.
    drop({heea});
    drop({leea});
    EXPECT_EQ(w.filesTabPage->editFileToran1->text(), heea);
    EXPECT_EQ(w.filesTabPage->editFileToran2->text(), leea);
    // A file of the same sensor as row 1 replaces it.
    drop({heea});
    EXPECT_EQ(w.filesTabPage->editFileToran1->text(), heea);
}

} // namespace

// The data tab's download, against an archive on the loopback interface: the files tab filled
// from what arrived, the login only for the CAA query service, and failures told in a box.

#include "app/cli/persisted_defaults.h"
#include "download/csa_query.h"
#include "download/scripted_http_server.h"
#include "download/tar_builder.h"
#include "download/zip_builder.h"
#include "gui/data_tab.h"
#include "gui/files_tab.h"
#include "gui/output_window.h"
#include "gui/window.h"
#include "gui_test_support.h"
#include "support/test_paths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using guitest::ScriptedDialogs;
using Response = ScriptedHttpServer::Response;
using synth::Product;

namespace {

// Reads a file's whole contents, or returns an empty array when the path cannot be opened, so a
// missing file compares as empty bytes.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the same native user-scope store the persisted defaults use, named by
// PersistedDefaultsStore's organization and application names, so a test can write archive
// addresses a Window will read and later scan every stored key.
QSettings programStore() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     PersistedDefaultsStore::organizationName(),
                     PersistedDefaultsStore::applicationName());
}

// Each test starts from an emptied store, a set of generated Leea3d, potential, field and aux
// files, and a scratch output directory.
class WindowDownload : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing first means a Window built in the test sees only the addresses pointAt writes.
        guitest::clearProgramStore();
        files = guitest::generateProducts(
            QStringLiteral("gui-download"), 3,
            {Product::Leea3d, Product::Potential, Product::Field, Product::Aux});
        // The refused-connection test expects this directory to have no entries after a failed
        // download, so nothing else writes into it beforehand.
        out = toran::test::scratchDir(QStringLiteral("gui-download-out"));
    }
    // Clearing again keeps the loopback addresses out of later tests in the same process.
    void TearDown() override { guitest::clearProgramStore(); }

    // The archive addresses the data tab reads from the store when it is built.
    static void pointAt(const QString& backend, quint16 port) {
        QSettings store = programStore();
        store.setValue("download/backend", backend);
        // Both the CSA query URL and the host, port and scheme point at the loopback server; the
        // backend value picks the archive, "csa" giving the CSA entry and "legacy" giving index 1
        // in the tests below.
        store.setValue("download/csa-url", QStringLiteral("http://127.0.0.1:%1").arg(port));
        store.setValue("download/host", QStringLiteral("127.0.0.1"));
        store.setValue("download/port", port);
        store.setValue("download/scheme", QStringLiteral("http"));
        // Flushed before any Window is constructed, because the data tab reads these values only
        // when it is built.
        store.sync();
    }

    // The five file fields of the files tab.
    static QStringList filesTab(const Window& w) {
        // The order is Toran1, Toran2, potential, aux GSE, magnetic field, so comparing two lists
        // detects a change in any single field.
        const FilesTab* f = w.filesTabPage;
        return {f->editFileToran1->text(), f->editFileToran2->text(), f->editFilePotential->text(),
                f->editFileAuxGSE->text(), f->editFileMagField->text()};
    }

    // Clicks "&Download" and waits for the outcome: the files tab filled or an error box.
    static bool download(Window& w, ScriptedDialogs& dialogs) {
        // The snapshot is taken before the click, so success means some field now differs from it.
        const QStringList before = filesTab(w);
        QTest::mouseClick(w.dataTabPage->downloadData, Qt::LeftButton);
        // Polls for up to 30 seconds while processing events and returns false only on timeout; a
        // failed download also returns true, so callers must check dialogs.errors themselves.
        return QTest::qWaitFor([&] { return filesTab(w) != before || !dialogs.errors.empty(); },
                               30000);
    }

    synth::SynthOutputs files;
    QString out;
};

// The tab's defaults (C1: 3DRL, the L3 potential, the attitude and the spin-resolution field)
// from the Cluster Science Archive, each reply holding another product's file, so only the
// headers sort them.
TEST_F(WindowDownload, CsaDownloadFillsTheFilesTabByContent) {
    // Dataset ids of spacecraft 1 in the order the server will answer them.
    const QString ids[] = {
        csaDatasetId(QStringLiteral("3DRL"), 1), csaDatasetId(QStringLiteral("EFW_L3_P"), 1),
        csaDatasetId(QStringLiteral("CL_SP_AUX"), 1), csaDatasetId(QStringLiteral("FGM_SPIN"), 1)};
    // Each reply holds a different product than its id names: the 3DRL reply carries the field
    // file, the EFW_L3_P reply the Leea3d file, and so on.
    const QString sources[] = {files.field, files.leea3d, files.potential, files.aux};
    QList<Response> script;
    for (int i = 0; i < 4; ++i)
        script << Response{200, tartest::archiveReply(ids[i], {{ids[i] + "__20000101_V01.cef",
                                                                contentOf(sources[i])}})};
    // The server answers requests in script order and records each request target; four targets
    // are expected.
    ScriptedHttpServer server(script);
    // Must run before the Window is built so the data tab picks up the loopback addresses.
    pointAt(QStringLiteral("csa"), server.port());

    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    DataTab* tab = w.dataTabPage;
    // With the "csa" backend the archive box shows CSA, the password is disabled and the
    // availability button is enabled.
    EXPECT_EQ(tab->dataArchive->currentText(), QStringLiteral("CSA"));
    EXPECT_FALSE(tab->authPass->isEnabled());
    EXPECT_TRUE(tab->availableData->isEnabled());
    w.outputWindow->outputDirectoryEdit->setText(out);
    // Records the bar's maximum at every value change, to show that the transfer used a range
    // other than the calculation's 100.
    std::vector<int> progressMaxima;
    QObject::connect(w.progressBar, &QProgressBar::valueChanged,
                     [&](int) { progressMaxima.push_back(w.progressBar->maximum()); });
    QStringList status;
    QObject::connect(w.statusBar(), &QStatusBar::messageChanged,
                     [&status](const QString& m) { status << m; });

    ASSERT_TRUE(download(w, dialogs));
    // On failure the message joins the first error box's lines with " / ".
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0].join(" / ").toStdString();
    EXPECT_EQ(server.targets.size(), 4);
    // The Leea3d bytes arrived under the EFW_L3_P id yet land in Toran1, so the header decided,
    // not the dataset name.
    EXPECT_EQ(contentOf(w.filesTabPage->editFileToran1->text()), contentOf(files.leea3d));
    // None of the four replies holds a second distribution, so this field stays empty.
    EXPECT_TRUE(w.filesTabPage->editFileToran2->text().isEmpty());
    EXPECT_EQ(contentOf(w.filesTabPage->editFilePotential->text()), contentOf(files.potential));
    EXPECT_EQ(contentOf(w.filesTabPage->editFileAuxGSE->text()), contentOf(files.aux));
    EXPECT_EQ(contentOf(w.filesTabPage->editFileMagField->text()), contentOf(files.field));
    // Downloaded files are written below the output directory's Data folder.
    EXPECT_TRUE(w.filesTabPage->editFileToran1->text().startsWith(out + QStringLiteral("/Data")));
    EXPECT_TRUE(status.contains(QStringLiteral("Download complete")));
    // The transfer counted bytes on the bar; the bar is back to its calculation range after.
    EXPECT_TRUE(
        std::any_of(progressMaxima.begin(), progressMaxima.end(), [](int m) { return m != 100; }));
    EXPECT_EQ(w.progressBar->maximum(), 100);
}

// The CAA query service needs the login; the password is used once, cleared from its field and
// never written to a settings file.
TEST_F(WindowDownload, CaaQueryUsesTheLoginOnce) {
    // Builds a zip member holding a source file's bytes under the given path.
    const auto member = [](const QString& name, const QString& source) {
        return ziptest::Member{name, contentOf(source), 8, {}, false};
    };
    // The archive's layout, each file under the other's name.
    const QByteArray zip = ziptest::buildArchive(
        {member(QStringLiteral("CAA_Download_1/C1_CP_EFW_L3_P/C1_CP_EFW_L3_P__x.cef"),
                files.leea3d),
         member(QStringLiteral("CAA_Download_1/C1_CP_TRN_3DRL_PSD/C1_CP_TRN_3DRL_PSD__x.cef"),
                files.potential)});
    // The first reply is a page linking to the zip, the second is the zip itself, so the query
    // request comes first and the linked file is fetched after it.
    ScriptedHttpServer server(
        {{200, "<html><a href=\"/caa_download/?file=1.zip\">data</a></html>\n"}, {200, zip}});
    pointAt(QStringLiteral("legacy"), server.port());
    const QString password = QStringLiteral("n0t-Saved");

    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    DataTab* tab = w.dataTabPage;
    // The legacy backend selects archive index 1, which enables the password and disables the
    // availability button.
    EXPECT_EQ(tab->dataArchive->currentIndex(), 1);
    EXPECT_TRUE(tab->authPass->isEnabled());
    EXPECT_FALSE(tab->availableData->isEnabled());
    w.outputWindow->outputDirectoryEdit->setText(out);
    QTest::keyClicks(tab->authUser, QStringLiteral("observer"));
    QTest::keyClicks(tab->authPass, password);
    // Saving settings before the download shows the typed password is left out of the XML.
    const QString settingsFile = out + QStringLiteral("/with-login.xml");
    w.saveSMXonly(settingsFile);
    EXPECT_FALSE(contentOf(settingsFile).contains(password.toUtf8()));

    ASSERT_TRUE(download(w, dialogs));
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0].join(" / ").toStdString();
    ASSERT_FALSE(server.targets.isEmpty());
    // The first request carries the user name; where the password travels is not asserted.
    EXPECT_TRUE(server.targets[0].contains(QStringLiteral("uname=observer")));
    // The password field is emptied once the query has used it.
    EXPECT_TRUE(tab->authPass->text().isEmpty());
    EXPECT_EQ(contentOf(w.filesTabPage->editFileToran1->text()), contentOf(files.leea3d));
    EXPECT_EQ(contentOf(w.filesTabPage->editFilePotential->text()), contentOf(files.potential));
    QSettings store = programStore();
    // Every key in the store is checked, so the password must not appear under any name.
    for (const QString& key : store.allKeys())
        EXPECT_NE(store.value(key).toString(), password) << key.toStdString();
}

TEST_F(WindowDownload, RefusedConnectionIsToldAndChangesNothing) {
    quint16 port = 0;
    {
        // Listens on a free loopback port and closes at the end of the block, leaving a port that
        // refuses connections.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    pointAt(QStringLiteral("csa"), port);
    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);
    w.outputWindow->outputDirectoryEdit->setText(out);
    // A preset value shows that a failed download leaves the files tab untouched.
    w.filesTabPage->editFileToran1->setText(QStringLiteral("kept.cef"));
    const QStringList before = filesTab(w);

    // Returns true because the error box counts as an outcome.
    ASSERT_TRUE(download(w, dialogs));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_FALSE(dialogs.errors[0].value(0).isEmpty());
    EXPECT_EQ(w.statusBar()->currentMessage(), QStringLiteral("Download failed"));
    EXPECT_EQ(filesTab(w), before);
    // Neither files nor folders are left behind in the output directory.
    EXPECT_TRUE(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // The bar's range is restored to 100 on failure too.
    EXPECT_EQ(w.progressBar->maximum(), 100);
}

TEST_F(WindowDownload, AvailableDataIsListedInABox) {
    const QByteArray header = "start_time,end_time,num_instances\n";
    // Only the first reply holds an interval, with 900 instances; the other three are the header
    // alone.
    QList<Response> script{{200, header + "2000-01-01 00:00:00,2000-01-01 23:59:59,900\n"}};
    for (int i = 0; i < 3; ++i)
        script << Response{200, header};
    ScriptedHttpServer server(script);
    pointAt(QStringLiteral("csa"), server.port());
    ScriptedDialogs dialogs;
    Window w(QString(), &dialogs);

    QTest::mouseClick(w.dataTabPage->availableData, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !dialogs.information.empty() || !dialogs.errors.empty(); }, 30000));
    ASSERT_EQ(dialogs.information.size(), 1u);
    // Exactly one box holding a single string, which must name the 3DRL dataset and the count 900.
    ASSERT_EQ(dialogs.information[0].size(), 1);
    EXPECT_TRUE(dialogs.information[0][0].contains(csaDatasetId(QStringLiteral("3DRL"), 1)));
    EXPECT_TRUE(dialogs.information[0][0].contains(QStringLiteral("900")));
    // Listing availability fills no files-tab field.
    EXPECT_TRUE(filesTab(w).join(QString()).isEmpty());
}

} // namespace

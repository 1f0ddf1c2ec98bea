/*
 * Tests the download runner against a scripted HTTP server on the loopback address. Each fixture
 * connects every runner signal to members recording status texts, error boxes, aborts, delivered
 * results and progress, and runAgainst or runCsa starts one download and spins the event loop
 * until an abort or a delivery. Archive contents are generated files stored under other products'
 * names, so the expected sorting can only come from file headers. Failures must end in one box, a
 * Download failed status and an empty output folder; further cases cover the password, the
 * inventory, the progress bar and the form-to-request conversion.
 */
#include "download/archive_download.h"
#include "download/scripted_http_server.h"
#include "download/tar_builder.h"
#include "download/zip_builder.h"
#include "gui/download_runner.h"
#include "plots_test_support.h"
#include "vocabulary/vocabulary.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using Response = ScriptedHttpServer::Response;

// The query service on this machine, over plain HTTP, which a loopback test archive may use.
ArchiveSettings plainLocal(quint16 port) {
    ArchiveSettings archive;
    archive.host = QStringLiteral("127.0.0.1");
    archive.port = port;
    archive.scheme = QStringLiteral("http");
    archive.backend = QStringLiteral("legacy");
    return archive;
}

namespace {

// A distinctive value, searched for at the end of the password case in every file of the settings
// folder and in every status text.
const QString kPassword = QStringLiteral("Sup3r&S3cret");

// The first reply of the legacy flow: a page with one link, which the runner fetches as the second
// scripted reply.
QByteArray replyLinking(const QByteArray& target) {
    return "<html><body>\n<a href=\"" + target + "\">your data</a>\n</body></html>\n";
}

// Returns an empty array for a file that cannot be opened, so a missing file compares as empty
// instead of failing the read.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The archive's reply layout with generated files stored under each other's names: the
// distribution files where the potential and field files would be and the other way round, so a
// sort by file name puts every file in the wrong field.
struct MislabelledArchive {
    QByteArray zip;
    QString leeaEntry, heeaEntry, potentialEntry, fieldEntry, auxEntry;
};

// Entry names follow top/ID/ID__20010201.cef; the LEEA content sits under the potential product's
// ID, the HEEA content under the field product's, the potential and field contents under the two
// distribution IDs, and only the auxiliary file under its own name.
MislabelledArchive mislabelledArchive() {
    const auto& files = toran::test::generatedInputs();
    const QString top = QStringLiteral("CAA_Download_20010201_1200/");
    const auto entry = [&](const QString& id) -> QString {
        return top + id + "/" + id + "__20010201.cef";
    };
    MislabelledArchive archive;
    archive.leeaEntry = entry(QStringLiteral("C1_CP_EFW_L3_P"));
    archive.heeaEntry = entry(QStringLiteral("C1_CP_FGM_SPIN"));
    archive.potentialEntry = entry(QStringLiteral("C1_CP_TRN_3DXPL_PSD"));
    archive.fieldEntry = entry(QStringLiteral("C1_CP_TRN_3DXPH_PSD"));
    archive.auxEntry = entry(QStringLiteral("CL_SP_AUX"));
    const auto member = [](const QString& name, const QString& source) {
        return ziptest::Member{name, contentOf(source), 8, {}, false};
    };
    archive.zip = ziptest::buildArchive({
        member(archive.leeaEntry, files.leea),
        member(archive.heeaEntry, files.heea),
        member(archive.potentialEntry, files.potential),
        member(archive.fieldEntry, files.field),
        member(archive.auxEntry, files.aux),
    });
    return archive;
}

// The data tab's choices for a download of both distributions and every support product.
DownloadForm fullForm(const QString& outputDirectory) {
    // A one-minute interval on 2001-02-01 from the legacy archive with the user name observer; the
    // password travels separately as a line edit.
    DownloadForm form;
    form.archive = ArchiveChoice::Legacy;
    form.spacecraft = QStringLiteral("C1");
    form.toran1 = QStringLiteral("3DXPL");
    form.toran2 = QStringLiteral("3DXPH");
    form.potential = QStringLiteral("EFW_L3_P");
    form.auxGSE = QStringLiteral("CL_SP_AUX");
    form.magField = QStringLiteral("FGM_SPIN");
    form.startDate = QStringLiteral("2001-02-01");
    form.startTime = QStringLiteral("12:00:00");
    form.stopDate = QStringLiteral("2001-02-01");
    form.stopTime = QStringLiteral("12:01:00");
    form.userName = QStringLiteral("observer");
    form.outputDirectory = outputDirectory;
    return form;
}

class DownloadRunnerTest : public ::testing::Test {
protected:
    QTemporaryDir out;
    DownloadRunner runner;
    QLineEdit password;
    QStringList statusTexts;
    QList<QStringList> boxes;
    int aborted = 0;
    int delivered = 0;
    DownloadResult roles;
    QList<QPair<qint64, qint64>> progress;

    void SetUp() override {
        password.setText(kPassword);
        // Each connection uses the runner as context object, so the lambdas are disconnected when
        // the runner is destroyed.
        QObject::connect(&runner, &DownloadRunner::statusText, &runner,
                         [this](const QString& text, int) { statusTexts << text; });
        QObject::connect(&runner, &DownloadRunner::errorBox, &runner,
                         [this](const QStringList& lines) { boxes << lines; });
        QObject::connect(&runner, &DownloadRunner::downloadAborted, &runner, [this] { ++aborted; });
        QObject::connect(&runner, &DownloadRunner::filesDownloaded, &runner,
                         [this](const DownloadResult& r) {
                             roles = r;
                             ++delivered;
                         });
        QObject::connect(
            &runner, &DownloadRunner::transferProgress, &runner,
            [this](qint64 received, qint64 total) { progress << qMakePair(received, total); });
    }

    // slotDownloadData returns false when it refuses to start, and then the result is whether that
    // refusal already signalled an abort; otherwise the wait lasts up to 30 s for an abort or a
    // delivery, apart from the runner's own timeoutMs.
    bool runAgainst(quint16 port, int timeoutMs = 10000) {
        runner.setArchive(plainLocal(port));
        runner.setTimeout(timeoutMs);
        if (!runner.slotDownloadData(fullForm(out.path()), &password))
            return aborted > 0;
        return toran::test::waitUntil([this] { return aborted > 0 || delivered > 0; }, 30000);
    }

    // Every file below the test's output folder.
    QStringList leftFiles() const {
        QStringList files;
        // Folders count as well as files, so an empty folder the runner created and left behind
        // fails the check.
        QDirIterator it(out.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
};

TEST_F(DownloadRunnerTest, SuccessSortsTheFilesByTheirHeaders) {
    const MislabelledArchive archive = mislabelledArchive();
    // The server answers requests in script order: the link page, then the zip.
    ScriptedHttpServer server(
        {{200, replyLinking("/caa_download/?file=CAA_Download_1.zip")}, {200, archive.zip}});

    ASSERT_TRUE(runAgainst(server.port()));
    // On failure the first box's lines are printed to show why nothing was delivered.
    ASSERT_EQ(delivered, 1) << boxes.value(0).join(" / ").toStdString();
    EXPECT_EQ(aborted, 0);
    EXPECT_TRUE(boxes.isEmpty());
    // The exact sequence of status texts, with no failure text among them.
    EXPECT_EQ(statusTexts, QStringList({"Sent request to CAA, waiting for response...",
                                        "Downloading files from CAA...", "Download complete"}));

    const QString dir = out.path() + "/Data000/";
    EXPECT_EQ(roles.dataDirectory, out.path() + "/Data000");
    // The two distribution roles are compared as a set, fixing which entries fill them but not
    // which comes first; their entry names are those of the potential and field products.
    EXPECT_EQ(QSet<QString>({roles.toran1, roles.toran2}),
              QSet<QString>({dir + archive.leeaEntry, dir + archive.heeaEntry}));
    EXPECT_EQ(roles.potential, dir + archive.potentialEntry);
    EXPECT_EQ(roles.magField, dir + archive.fieldEntry);
    EXPECT_EQ(roles.auxGSE, dir + archive.auxEntry);
    // The potential role got the entry named after a distribution product, and its bytes are the
    // generated potential file.
    EXPECT_EQ(contentOf(roles.potential), contentOf(toran::test::generatedInputs().potential));

    // The zip stage reports its bytes against the size the server announced.
    ASSERT_FALSE(progress.isEmpty());
    // The last progress report counts every byte of the zip against a total equal to its size.
    EXPECT_EQ(progress.last(), qMakePair(qint64(archive.zip.size()), qint64(archive.zip.size())));
}

// One corrupt and one encrypted entry among good ones: the good files are handed over, the
// two bad entries are told by name and reason, and the download is no failure.
TEST_F(DownloadRunnerTest, BadEntriesAreToldBesideTheGoodFiles) {
    const auto& files = toran::test::generatedInputs();
    const QString top = QStringLiteral("CAA_Download_20010201_1200/");
    const QString heeaEntry = top + "C1_CP_TRN_3DXPH_PSD/C1_CP_TRN_3DXPH_PSD__20010201.cef";
    const QString potentialEntry = top + "C1_CP_EFW_L3_P/C1_CP_EFW_L3_P__20010201.cef";
    const QString auxEntry = top + "CL_SP_AUX/CL_SP_AUX__20010201.cef";
    ziptest::Member heea{heeaEntry, contentOf(files.heea), 8, {}, false};
    ziptest::Member corrupt{potentialEntry, contentOf(files.potential), 8, {}, false};
    // wrongCrc and password are set after construction, giving one entry whose checksum does not
    // match and one that is encrypted.
    corrupt.wrongCrc = true;
    ziptest::Member locked{auxEntry, contentOf(files.aux), 8, {}, false};
    locked.password = "secret";
    ScriptedHttpServer server({{200, replyLinking("/caa_download/?file=CAA_Download_1.zip")},
                               {200, ziptest::buildArchive({heea, corrupt, locked})}});

    ASSERT_TRUE(runAgainst(server.port()));
    ASSERT_EQ(delivered, 1);
    EXPECT_EQ(aborted, 0);
    EXPECT_FALSE(statusTexts.contains(QStringLiteral("Download failed")));
    // With the potential and auxiliary entries unusable, the HEEA file is the only distribution
    // and takes the first role.
    EXPECT_EQ(roles.toran1, out.path() + "/Data000/" + heeaEntry);
    EXPECT_TRUE(roles.potential.isEmpty());
    EXPECT_TRUE(roles.auxGSE.isEmpty());
    // One box names both bad entries with their reasons, while the run still delivers and is not
    // aborted.
    ASSERT_EQ(boxes.size(), 1);
    const QString told = boxes[0].join('\n');
    EXPECT_TRUE(told.contains(potentialEntry + ": Corrupted archive.")) << told.toStdString();
    EXPECT_TRUE(told.contains(auxEntry + ": Wrong password.")) << told.toStdString();
}

TEST_F(DownloadRunnerTest, PasswordIsClearedAfterUseAndNeverStored) {
    ScriptedHttpServer server(
        {{200, replyLinking("/caa_download/?f=1")}, {200, mislabelledArchive().zip}});
    ASSERT_TRUE(runAgainst(server.port()));
    ASSERT_EQ(delivered, 1);
    // The runner empties the password field once the request has been made.
    EXPECT_TRUE(password.text().isEmpty());

    // Nothing the program keeps per user holds the password.
    QSettings store = toran::test::programStore();
    // sync writes pending settings to disk, so the scan below sees what the store holds.
    store.sync();
    // Every file in the folder holding the store is searched, not only the store file itself.
    const QString settingsRoot = QFileInfo(store.fileName()).absolutePath();
    QDirIterator it(settingsRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        EXPECT_FALSE(contentOf(file).contains(kPassword.toUtf8())) << file.toStdString();
    }
    for (const QString& text : statusTexts)
        EXPECT_FALSE(text.contains(kPassword));
}

TEST_F(DownloadRunnerTest, EveryFailureEndsInDownloadFailedWithABox) {
    QByteArray truncated = mislabelledArchive().zip;
    truncated.truncate(truncated.size() / 2);
    struct Case {
        const char* name;
        QList<Response> script; // empty: nobody listens on the port
        int timeoutMs;
    };
    const Case cases[] = {
        {"archive error page", {{200, replyLinking("http://caa/CAA_Error.html")}}, 10000},
        {"refused connection", {}, 10000},
        {"truncated zip", {{200, replyLinking("/caa_download/?f=1")}, {200, truncated}}, 10000},
        {"stalled server", {{200, replyLinking("/caa_download/?f=1")}, {200, {}, true}}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorders are fixture members shared by all cases, so they and the password, which a
        // run clears, are reset for each case.
        statusTexts.clear();
        boxes.clear();
        aborted = 0;
        delivered = 0;
        password.setText(kPassword);

        quint16 port = 0;
        std::unique_ptr<ScriptedHttpServer> server;
        // A listener on port 0 gets a free port from the system; it is destroyed at the end of
        // this block, so the runner's connection to that port is refused.
        if (c.script.isEmpty()) {
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
            port = closed.serverPort();
        } else {
            server = std::make_unique<ScriptedHttpServer>(c.script);
            port = server->port();
        }

        ASSERT_TRUE(runAgainst(port, c.timeoutMs));
        // Each failure must abort exactly once, deliver nothing, show one box whose first line is
        // not empty and end on Download failed.
        EXPECT_EQ(aborted, 1);
        EXPECT_EQ(delivered, 0);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_FALSE(boxes.first().value(0).isEmpty());
        ASSERT_FALSE(statusTexts.isEmpty());
        EXPECT_EQ(statusTexts.last(), QStringLiteral("Download failed"));
        // Nothing may be left in the output folder, not even an empty Data folder.
        EXPECT_TRUE(leftFiles().isEmpty()) << leftFiles().join(", ").toStdString();
    }
}

TEST_F(DownloadRunnerTest, RequestsThatCannotBeMadeSendNothing) {
    // A server with no replies only records the targets it is asked for, which must stay empty.
    ScriptedHttpServer server(QList<Response>{});
    runner.setArchive(plainLocal(server.port()));

    // A password of one character is a typing slip: the login box, no failure status.
    DownloadForm form = fullForm(out.path());
    form.userName = QStringLiteral("ob");
    password.setText(QStringLiteral("x"));
    // Refused before any request: the login box appears, with no abort and no status text.
    EXPECT_FALSE(runner.slotDownloadData(form, &password));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(),
              QStringList({"Authentication Error", "You must set a CAA username and password"}));
    EXPECT_EQ(aborted, 0);
    EXPECT_TRUE(statusTexts.isEmpty());

    // No distribution product chosen: the query's own message, and the download fails.
    boxes.clear();
    form = fullForm(out.path());
    form.toran1.clear();
    form.toran2.clear();
    password.setText(kPassword);
    EXPECT_FALSE(runner.slotDownloadData(form, &password));
    ASSERT_EQ(boxes.size(), 1);
    // The box holds the text statusMessage gives for -27, the status csaRequestFromForm returns
    // when no distribution is chosen; unlike the login slip, this refusal counts as a failed
    // download.
    EXPECT_EQ(boxes.first(), QStringList({statusMessage(-27)}));
    EXPECT_EQ(aborted, 1);
    EXPECT_EQ(statusTexts, QStringList({"Download failed"}));

    // A short wait gives any request that was sent the chance to reach the server before the
    // check.
    QTest::qWait(50);
    EXPECT_TRUE(server.targets.isEmpty());
    EXPECT_TRUE(leftFiles().isEmpty());
}

TEST(TransferProgress, BarShowsBytesOfTheTotal) {
    QProgressBar bar;
    // A known total sets the range 0 to total and the value to the bytes received.
    showTransferProgress(&bar, 250, 1000);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 1000);
    EXPECT_EQ(bar.value(), 250);

    // Unknown total: a busy bar.
    showTransferProgress(&bar, 250, -1);
    // A negative total makes the bar busy: its maximum is 0.
    EXPECT_EQ(bar.maximum(), 0);

    // Beyond the bar's int range the ratio is kept.
    const qint64 total = qint64(std::numeric_limits<int>::max()) * 3;
    // A total three times the int maximum cannot be held by the bar as it stands; the ratio of a
    // third must survive whatever scaling is used.
    showTransferProgress(&bar, total / 3, total);
    ASSERT_GT(bar.maximum(), 0);
    EXPECT_NEAR(double(bar.value()) / bar.maximum(), 1.0 / 3.0, 1e-6);
}

// The Cluster Science Archive's reply for one data set: the reply layout with one file whose
// content is the given generated file (not necessarily of that data set).
QByteArray csaReply(const QString& datasetId, const QString& source) {
    // The one entry is named for the data set and the form's interval, 12:00:00 to 12:01:00 on
    // 2001-02-01, while its content can be any generated file.
    return tartest::archiveReply(
        datasetId, {{datasetId + "__20010201_120000_20010201_120100_V01.cef", contentOf(source)}});
}

DownloadForm csaForm(const QString& outputDirectory) {
    DownloadForm form = fullForm(outputDirectory);
    form.archive = ArchiveChoice::Csa;
    form.userName.clear();
    return form;
}

class CsaDownloadTest : public DownloadRunnerTest {
protected:
    // The lines of the last inventory listing, replaced on each availableDataListed signal.
    QStringList listed;

    void SetUp() override {
        DownloadRunnerTest::SetUp();
        QObject::connect(&runner, &DownloadRunner::availableDataListed, &runner,
                         [this](const QStringList& lines) { listed = lines; });
    }

    bool runCsa(quint16 port, const DownloadForm& form, int timeoutMs = 10000) {
        // Sets only the base address; the limits case shows a whole ArchiveSettings carrying the
        // address as well.
        runner.setCsaBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        runner.setTimeout(timeoutMs);
        if (!runner.slotDownloadData(form, &password))
            return aborted > 0;
        return toran::test::waitUntil([this] { return aborted > 0 || delivered > 0; }, 30000);
    }
};

TEST_F(CsaDownloadTest, SuccessNeedsNoLoginAndSortsByHeaders) {
    const auto& files = toran::test::generatedInputs();
    // Each reply holds another product's file: only the headers tell them apart.
    ScriptedHttpServer server({{200, csaReply("C1_CP_TRN_3DXPL_PSD", files.potential)},
                               {200, csaReply("C1_CP_TRN_3DXPH_PSD", files.field)},
                               {200, csaReply("C1_CP_EFW_L3_P", files.leea)},
                               {200, csaReply("CL_SP_AUX", files.aux)},
                               {200, csaReply("C1_CP_FGM_SPIN", files.heea)}});
    DownloadForm form = csaForm(out.path());
    // The password is empty, so the download must succeed without one.
    password.clear();

    ASSERT_TRUE(runCsa(server.port(), form));
    ASSERT_EQ(delivered, 1) << boxes.value(0).join(" / ").toStdString();
    EXPECT_EQ(server.targets.size(), 5);
    for (const QString& target : server.targets) {
        EXPECT_TRUE(target.startsWith("/csa-sl-tap/data?")) << target.toStdString();
        // Every request goes to the data path and none carries a pwd parameter.
        EXPECT_FALSE(target.contains("pwd")) << target.toStdString();
    }
    // The folder name only has to start with Data here; the number after it is not fixed.
    EXPECT_TRUE(roles.dataDirectory.startsWith(out.path() + "/Data"));
    EXPECT_EQ(contentOf(roles.potential), contentOf(files.potential));
    EXPECT_EQ(contentOf(roles.magField), contentOf(files.field));
    EXPECT_EQ(contentOf(roles.auxGSE), contentOf(files.aux));
    EXPECT_EQ(QSet<QByteArray>({contentOf(roles.toran1), contentOf(roles.toran2)}),
              QSet<QByteArray>({contentOf(files.leea), contentOf(files.heea)}));
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Download complete"));
    ASSERT_FALSE(progress.isEmpty());
}

TEST_F(CsaDownloadTest, FailuresLeaveNoFolderBehind) {
    QByteArray truncated = csaReply("C1_CP_TRN_3DXPL_PSD", toran::test::generatedInputs().leea);
    truncated.truncate(truncated.size() / 2);
    struct Case {
        const char* name;
        QList<Response> script;
        int timeoutMs;
    };
    // Five replies per case, one for each product request, all of the same failing kind.
    const Case cases[] = {
        {"error pages", QList<Response>(5, {404, "no such data set"}), 10000},
        {"truncated tgz", QList<Response>(5, {200, truncated}), 10000},
        {"stalled server", QList<Response>(5, {200, {}, true}), 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        statusTexts.clear();
        boxes.clear();
        aborted = 0;
        delivered = 0;
        // A new server per case, so no reply left over from one case reaches the next.
        ScriptedHttpServer server(c.script);
        ASSERT_TRUE(runCsa(server.port(), csaForm(out.path()), c.timeoutMs));
        EXPECT_EQ(aborted, 1);
        EXPECT_EQ(delivered, 0);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_FALSE(boxes.first().value(0).isEmpty());
        EXPECT_EQ(statusTexts.last(), QStringLiteral("Download failed"));
        EXPECT_TRUE(leftFiles().isEmpty()) << leftFiles().join(", ").toStdString();
    }
}

// The window's archive settings reach the archive client: its address and its limits.
TEST_F(CsaDownloadTest, ArchiveSettingsGiveTheAddressAndTheLimits) {
    const QByteArray big = csaReply("C1_CP_TRN_3DXPL_PSD", toran::test::generatedInputs().leea);
    ScriptedHttpServer server(QList<Response>(5, {200, big}));
    ArchiveSettings settings;
    settings.csaUrl = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    // The limit is half the reply size, so every reply exceeds it.
    settings.limits.maxDownloadBytes = big.size() / 2;
    runner.setArchive(settings);
    runner.setTimeout(10000);
    ASSERT_TRUE(runner.slotDownloadData(csaForm(out.path()), &password));
    ASSERT_TRUE(toran::test::waitUntil([this] { return aborted > 0 || delivered > 0; }, 30000));
    // All five data sets are requested even though the run aborts, and the one box names the
    // limit.
    EXPECT_EQ(server.targets.size(), 5);
    EXPECT_EQ(aborted, 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().join('\n').contains("larger than the limit"))
        << boxes.first().join(" / ").toStdString();
    EXPECT_TRUE(leftFiles().isEmpty()) << leftFiles().join(", ").toStdString();
}

TEST_F(CsaDownloadTest, AvailableDataListsTheInventory) {
    const QByteArray header = "start_time,end_time,num_instances\n";
    // Only the first reply has a data row, 900 instances in one hour; the other four hold just the
    // CSV header, meaning no data for that set.
    QList<Response> script{{200, header + "2001-02-01 12:00:00,2001-02-01 13:00:00,900\n"}};
    for (int i = 0; i < 4; ++i)
        script << Response{200, header};
    ScriptedHttpServer server(script);
    runner.setCsaBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())));
    ASSERT_TRUE(runner.slotAvailableData(csaForm(out.path()), QString()));
    ASSERT_TRUE(toran::test::waitUntil([this] { return !listed.isEmpty() || !boxes.isEmpty(); }));
    // One listing line per data set that has rows, naming the set and its count.
    ASSERT_EQ(listed.size(), 1) << boxes.value(0).join(" / ").toStdString();
    EXPECT_TRUE(listed.first().contains("C1_CP_TRN_3DXPL_PSD"));
    EXPECT_TRUE(listed.first().contains("900"));

    // Nothing in the archive for the interval: said so, not an error.
    listed.clear();
    ScriptedHttpServer empty(QList<Response>(5, {200, header}));
    runner.setCsaBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(empty.port())));
    ASSERT_TRUE(runner.slotAvailableData(csaForm(out.path()), QString()));
    ASSERT_TRUE(toran::test::waitUntil([this] { return !listed.isEmpty(); }));
    // When every set is empty the listing is one message rather than an error box.
    EXPECT_EQ(listed, QStringList({"No data in the archive for this interval"}));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST(CsaRequestFromForm, FormChoicesBecomeTheRequest) {
    DownloadForm form = csaForm(QString());
    ArchiveRequest request;
    QString error;
    // 100 is the success status; spacecraft C1 becomes the number 1, the products keep the form's
    // order and the times are read as UTC.
    ASSERT_EQ(csaRequestFromForm(form, &request, &error), 100);
    EXPECT_EQ(request.spacecraft, 1);
    EXPECT_EQ(request.productCodes,
              QStringList({"3DXPL", "3DXPH", "EFW_L3_P", "CL_SP_AUX", "FGM_SPIN"}));
    EXPECT_EQ(request.start, QDateTime(QDate(2001, 2, 1), QTime(12, 0), QTimeZone::utc()));
    EXPECT_EQ(request.end, QDateTime(QDate(2001, 2, 1), QTime(12, 1), QTimeZone::utc()));
    EXPECT_TRUE(request.password.isEmpty());

    struct Case {
        const char* name;
        std::function<void(DownloadForm&)> change;
        int status;
    };
    // Each case changes one field of the valid form: an unknown spacecraft gives -1, no
    // distribution gives -27 with the text NULL counting as none, a stop before the start and an
    // unreadable date both give -100, and one distribution alone is still accepted.
    const Case cases[] = {
        {"unknown spacecraft", [](DownloadForm& f) { f.spacecraft = "C5"; }, -1},
        {"no distribution",
         [](DownloadForm& f) {
             f.toran1.clear();
             f.toran2 = "NULL";
         },
         -27},
        {"stop before start", [](DownloadForm& f) { f.stopTime = "11:00:00"; }, -100},
        {"unreadable date", [](DownloadForm& f) { f.startDate = "2001-13-45"; }, -100},
        {"one distribution is enough", [](DownloadForm& f) { f.toran1.clear(); }, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy per case keeps every other field valid, so only the changed one can decide the
        // status.
        DownloadForm changed = form;
        c.change(changed);
        EXPECT_EQ(csaRequestFromForm(changed, &request, &error), c.status);
    }
}

} // namespace

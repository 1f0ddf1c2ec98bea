/*
 * Tests ArchiveDownload end to end against ScriptedHttpServer. A query built by downloadDataPrep
 * is answered with an HTML page linking the zip, and the zip stage fetches that link's path from
 * the configured host. The fixture collects statusMessage texts and writes into a temporary
 * directory. Its run method points the download at the server, starts it and returns the single
 * finished status: 100 on success, -100 on failure. The cases cover unpacking and sorting, failure
 * messages, timeout, abort, and a check that the password never appears in status, error or log
 * text captured through a global message handler.
 */
#include "download/archive_download.h"
#include "download/archive_query.h"
#include "scripted_http_server.h"
#include "vocabulary/vocabulary.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using Response = ScriptedHttpServer::Response;

namespace {

// The password contains "&", so its percent-encoded form differs from the raw text and the leak
// test can look for both.
const QString kPassword = "Sup3r&S3cret";
const QString kUser = "observer";

// Global because qInstallMessageHandler takes a plain function; the mutex guards it because
// messages may be logged from any thread.
QStringList capturedLog;
QMutex capturedLogMutex;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    QMutexLocker lock(&capturedLogMutex);
    capturedLog << text;
}

// A test archive on this machine, which may take the password over plain HTTP.
ArchiveSettings plainLocal(quint16 port) {
    ArchiveSettings archive;
    archive.host = "127.0.0.1";
    archive.port = port;
    archive.scheme = "http";
    return archive;
}

// The page has two links with the data link last, matching the rule that the last href line gives
// the download path.
QByteArray replyLinking(const QByteArray& target) {
    return "<html><body>\n<a href=\"http://caa.example/help\">help</a>\n<a href=\"" + target +
           "\">your data</a>\n</body></html>\n";
}

// Five .cef files, one per data set that request() asks for, each holding its own data set id as
// content so a test can tell the files apart.
QByteArray archiveReplyZip() {
    const QString top = "CAA_Download_20010203_0405";
    const auto member = [&](const QString& id, const QString& day) {
        return ziptest::Member{
            top + "/" + id + "/" + id + "__" + day + ".cef", id.toLatin1(), 8, {}, false};
    };
    return ziptest::buildArchive(
        {member("C1_CP_TRN_CP3DRL_PSD", "20010203"), member("C1_CP_TRN_CP3DRH_PSD", "20010203"),
         member("C1_CP_EFW_L3_P", "20010203"), member("C1_CP_FGM_SPIN", "20010203"),
         member("CL_SP_AUX", "20010203")});
}

class ArchiveDownloadTest : public ::testing::Test {
protected:
    QTemporaryDir out;
    ArchiveDownload download;
    QStringList statusTexts;

    void SetUp() override {
        QObject::connect(&download, &ArchiveDownload::statusMessage, &download,
                         [this](const QString& text) { statusTexts << text; });
        download.setOutputDirectory(out.path());
        capturedLog.clear();
    }

    QString request() const {
        QString path;
        // C1 with both toran products, potential, aux and magnetic field; the first test expects
        // the query's dataset_id list to start with C1_CP_TRN_CP3DRL_PSD.
        downloadDataPrep("C1", "3DRL", "3DRH", "EFW_L3_P", "CL_SP_AUX", "FGM_SPIN",
                         "2001-02-03T04:05:06Z/2001-02-03T05:00:00Z", kUser, kPassword, &path);
        return path;
    }

    // Runs one download against server; returns the finished status.
    int run(ScriptedHttpServer& server, int timeoutMs = 10000) {
        download.setArchive(plainLocal(server.port()));
        download.setTimeout(timeoutMs);
        QSignalSpy finished(&download, &ArchiveDownload::finished);
        download.start(request());
        // finished may already have fired inside start, so the spy is checked before waiting; 0
        // means no finish within 20 s, distinct from -100.
        if (finished.isEmpty() && !finished.wait(20000))
            return 0;
        EXPECT_EQ(finished.size(), 1);
        // First emission, first argument: the status code.
        return finished.first().first().toInt();
    }
};

TEST_F(ArchiveDownloadTest, TwoStagesSaveUnpackAndSortTheReply) {
    ScriptedHttpServer server({{200, replyLinking("http://elsewhere.example/caa_download/"
                                                  "?file=CAA_Download_1.zip")},
                               {200, archiveReplyZip()}});
    QSignalSpy stages(&download, &ArchiveDownload::stageStarted);
    ASSERT_EQ(run(server), 100);

    ASSERT_EQ(server.targets.size(), 2);
    EXPECT_TRUE(server.targets[0].startsWith("/caa_query/?uname=observer&pwd="));
    EXPECT_TRUE(server.targets[0].contains("&dataset_id=C1_CP_TRN_CP3DRL_PSD,"));
    // The link's path is fetched from the configured host, never from the host it names.
    EXPECT_EQ(server.targets[1], "/caa_download/?file=CAA_Download_1.zip");
    // The request goes to the configured loopback host even though the link named
    // elsewhere.example.
    EXPECT_TRUE(server.heads[1].contains("Host: 127.0.0.1"));
    ASSERT_EQ(stages.size(), 2);
    EXPECT_EQ(stages[0].first().toInt(), 0);
    EXPECT_EQ(stages[1].first().toInt(), 1);

    const DownloadResult& result = download.result();
    // An empty output directory makes Data000 the first data directory.
    const QString dir = out.path() + "/Data000";
    EXPECT_EQ(result.dataDirectory, dir);
    // The zip is removed once it is unpacked.
    EXPECT_FALSE(QFile::exists(dir + "/data.zip"));
    EXPECT_EQ(result.files.size(), 5);
    const QString top = dir + "/CAA_Download_20010203_0405/";
    // toran1 is expected to be the 3DRH file and toran2 the 3DRL file, the reverse of the order
    // request() passes them in.
    EXPECT_EQ(result.toran1, top + "C1_CP_TRN_CP3DRH_PSD/C1_CP_TRN_CP3DRH_PSD__20010203.cef");
    EXPECT_EQ(result.toran2, top + "C1_CP_TRN_CP3DRL_PSD/C1_CP_TRN_CP3DRL_PSD__20010203.cef");
    EXPECT_EQ(result.potential, top + "C1_CP_EFW_L3_P/C1_CP_EFW_L3_P__20010203.cef");
    EXPECT_EQ(result.magField, top + "C1_CP_FGM_SPIN/C1_CP_FGM_SPIN__20010203.cef");
    EXPECT_EQ(result.auxGSE, top + "CL_SP_AUX/CL_SP_AUX__20010203.cef");
    QFile potential(result.potential);
    ASSERT_TRUE(potential.open(QIODevice::ReadOnly));
    EXPECT_EQ(potential.readAll(), "C1_CP_EFW_L3_P");
    EXPECT_EQ(statusTexts, QStringList({"Sent request to CAA, waiting for response...",
                                        "Downloading files from CAA...", "Download complete"}));
    // tracker is -1 once the download has finished; during the zip stage it is 1.
    EXPECT_EQ(download.tracker(), -1);
}

struct FailureCase {
    const char* name;
    QList<Response> script;
    QStringList lines;
    int requests;
};

TEST_F(ArchiveDownloadTest, FailuresEndWithTheirMessages) {
    // Each case lists the script, the expected error lines and how many requests the server should
    // see; failures in the query stage end after one request.
    const FailureCase cases[] = {
        {"query refused",
         {{404, "not here"}},
         {"Unable to get a valid response from the CAA", "HTTP status 404"},
         1},
        {"archive error page",
         {{200, replyLinking("http://caa/CAA_Error.html")}},
         {"CAA error", "Check your username and password"},
         1},
        {"no link",
         {{200, "<html>nothing</html>"}},
         {"Unable to get a valid response from the CAA"},
         1},
        {"zip refused",
         {{200, replyLinking("/caa_download/?f=1")}, {500, "boom"}},
         {"Unable to get a valid response from the CAA", "HTTP status 500"},
         2},
        {"not a zip",
         {{200, replyLinking("/caa_download/?f=1")}, {200, "PK but not really"}},
         {statusMessage(-34)},
         2},
    };
    // The same download object is reused; each case gets a new server on a new port and its own
    // DataNNN directory.
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        statusTexts.clear();
        ScriptedHttpServer server(c.script);
        EXPECT_EQ(run(server), -100);
        EXPECT_EQ(download.result().errorLines, c.lines);
        EXPECT_EQ(server.targets.size(), c.requests);
        // value returns an empty string when no status text arrived, so the check fails instead of
        // reading out of range.
        EXPECT_EQ(statusTexts.value(statusTexts.size() - 1), "Download failed");
        EXPECT_EQ(download.tracker(), -1);
    }
    // Failed zip stages leave no zip behind.
    for (const QString& dir : QDir(out.path()).entryList({"Data*"}, QDir::Dirs))
        EXPECT_FALSE(QFile::exists(out.path() + "/" + dir + "/data.zip")) << dir.toStdString();
}

TEST_F(ArchiveDownloadTest, SilentHostTimesOut) {
    // The silent reply with a 300 ms timeout makes the download give up.
    ScriptedHttpServer server({{200, {}, true}});
    EXPECT_EQ(run(server, 300), -100);
    EXPECT_EQ(download.result().errorLines, QStringList{"The CAA did not answer in time"});
}

TEST_F(ArchiveDownloadTest, AbortEndsARunningTransfer) {
    ScriptedHttpServer server({{200, replyLinking("/caa_download/?f=1")}, {200, {}, true}});
    download.setArchive(plainLocal(server.port()));
    QSignalSpy stages(&download, &ArchiveDownload::stageStarted);
    QSignalSpy finished(&download, &ArchiveDownload::finished);
    ASSERT_TRUE(download.start(request()));
    // Wait until the zip transfer has begun; the host never answers it.
    while (stages.size() < 2 && stages.wait(10000)) {
    }
    ASSERT_EQ(stages.size(), 2);
    EXPECT_EQ(download.tracker(), 1);
    download.abort();
    // abort emits finished at once, so the signal is checked without waiting.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), -100);
    EXPECT_EQ(download.result().errorLines, QStringList{"Download aborted"});
    EXPECT_FALSE(QFile::exists(out.path() + "/Data000/data.zip"));
    // No second finished may follow the abort.
    EXPECT_FALSE(finished.wait(200));
}

TEST_F(ArchiveDownloadTest, PasswordNeverInAnyReportedText) {
    // Captures every Qt message until the previous handler is restored below, so logs from all
    // three runs are checked.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    ScriptedHttpServer good({{200, replyLinking("/caa_download/?f=1")}, {200, archiveReplyZip()}});
    run(good);
    ScriptedHttpServer refused({{403, "forbidden"}});
    run(refused);
    ScriptedHttpServer closed(QList<Response>{});
    // A probe server takes a free ephemeral port and releases it on scope exit, leaving a port
    // with nothing listening.
    const quint16 deadPort = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    download.setArchive(plainLocal(deadPort));
    QSignalSpy finished(&download, &ArchiveDownload::finished);
    download.start(request());
    if (finished.isEmpty())
        finished.wait(10000);
    qInstallMessageHandler(previous);

    // Confirms the request really carries the encoded password, so the absence checks below test
    // something.
    ASSERT_TRUE(request().contains(QUrl::toPercentEncoding(kPassword)));
    QStringList reported = statusTexts + download.result().errorLines;
    {
        QMutexLocker lock(&capturedLogMutex);
        reported += capturedLog;
    }
    // The dead-port run must end with a "No answer" error line.
    EXPECT_TRUE(download.result().errorLines.join(' ').contains("No answer"));
    for (const QString& text : reported) {
        EXPECT_FALSE(text.contains(kPassword)) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromLatin1(QUrl::toPercentEncoding(kPassword))))
            << text.toStdString();
        EXPECT_FALSE(text.contains("pwd=")) << text.toStdString();
    }
}

} // namespace

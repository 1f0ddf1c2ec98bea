/*
 * Tests CsaClient against ScriptedHttpServer replies built with tar_builder. Each product code in
 * a request becomes one data request, in order. The gzip tar reply is unpacked into a folder named
 * for its data set, and finished carries an ArchiveResult. The fixture's download sets the base
 * URL and transfer timeout, waits for one finished signal and checks the client is idle again. The
 * cases cover the good layout, bad replies that must leave nothing on disk, a partial failure, the
 * download size cap, requests refused before any network use, and inventory queries.
 */
#include "download/csa_client.h"
#include "scripted_http_server.h"
#include "tar_builder.h"

#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrlQuery>
#include <gtest/gtest.h>

using Response = ScriptedHttpServer::Response;
using tartest::Kind;

namespace {

QStringList filesBelow(const QString& dir) {
    QStringList files;
    // Hidden files are included so leftover dot-files from unpacking would also show up.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // An unreadable or missing file yields an empty array, so content comparisons fail visibly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CsaClientTest : public ::testing::Test {
protected:
    QTemporaryDir out;
    CsaClient client;

    ArchiveRequest request(const QStringList& codes) const {
        ArchiveRequest r;
        // Spacecraft 1 gives C1 data set ids; the window runs one day from 2001-02-01 00:00 UTC.
        r.spacecraft = 1;
        r.productCodes = codes;
        r.start = QDateTime(QDate(2001, 2, 1), QTime(0, 0), QTimeZone::utc());
        r.end = r.start.addDays(1);
        r.targetDirectory = out.path();
        return r;
    }

    ArchiveResult download(ScriptedHttpServer& server, const ArchiveRequest& r,
                           int timeoutMs = 10000) {
        client.setBaseUrl(QUrl(QString("http://127.0.0.1:%1").arg(server.port())));
        client.setTransferTimeout(timeoutMs);
        QSignalSpy finished(&client, &ArchiveClient::finished);
        client.download(r);
        EXPECT_TRUE(finished.wait(20000));
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(client.busy());
        // A default ArchiveResult is returned when no finished signal came, so the callers'
        // expectations fail instead of reading an empty spy.
        return finished.isEmpty() ? ArchiveResult()
                                  : finished.first().first().value<ArchiveResult>();
    }
};

} // namespace

TEST_F(CsaClientTest, EachProductIsOneRequestAndItsFilesLandInItsFolder) {
    const QByteArray fgm = tartest::archiveReply(
        "C1_CP_FGM_SPIN", {{"C1_CP_FGM_SPIN__20010201_000000_20010202_000000_V01.cdf", "fgm"},
                           {"README.txt", "not data"}});
    const QByteArray trn = tartest::archiveReply(
        "C1_CP_TRN_3DXPH_PSD",
        {{"C1_CP_TRN_3DXPH_PSD__20010201_000000_20010202_000000_V01.cdf", "trn"}});
    // The TRN reply comes first because 3DXPH is the first product code in the request.
    ScriptedHttpServer server({{200, trn}, {200, fgm}});
    QSignalSpy progress(&client, &ArchiveClient::progress);
    const ArchiveResult result = download(server, request({"3DXPH", "FGM_SPIN"}));

    ASSERT_EQ(result.status, 100) << qPrintable(result.errorText);
    EXPECT_TRUE(result.failedEntries.isEmpty());
    const QString trnFile = out.filePath(
        "C1_CP_TRN_3DXPH_PSD/C1_CP_TRN_3DXPH_PSD__20010201_000000_20010202_000000_V01.cdf");
    const QString fgmFile =
        out.filePath("C1_CP_FGM_SPIN/C1_CP_FGM_SPIN__20010201_000000_20010202_000000_V01.cdf");
    // README.txt is in neither the result nor, below, on disk; only data files are kept.
    EXPECT_EQ(result.files, (QStringList{trnFile, fgmFile}));
    EXPECT_EQ(readAll(trnFile), "trn");
    EXPECT_EQ(readAll(fgmFile), "fgm");
    // Only the data files remain: no reply, no staging folder, no side files.
    QStringList remaining = filesBelow(out.path());
    remaining.sort();
    EXPECT_EQ(remaining, (QStringList{fgmFile, trnFile}));
    EXPECT_FALSE(progress.isEmpty());

    ASSERT_EQ(server.targets.size(), 2);
    // The first target carries the data set and delivery format as query items on the data
    // endpoint.
    const QUrlQuery first(QUrl(server.targets[0]));
    EXPECT_TRUE(server.targets[0].startsWith("/csa-sl-tap/data?"));
    EXPECT_EQ(first.queryItemValue("DATASET_ID"), "C1_CP_TRN_3DXPH_PSD");
    EXPECT_EQ(first.queryItemValue("DELIVERY_FORMAT"), "CDF");
    EXPECT_EQ(QUrlQuery(QUrl(server.targets[1])).queryItemValue("DATASET_ID"), "C1_CP_FGM_SPIN");
}

TEST_F(CsaClientTest, BadRepliesEndInAClearErrorWithNothingWritten) {
    // 9000 bytes of file data; since buildTar adds no trailing padding, cutting 40 bytes off the
    // end always removes real compressed data.
    const QByteArray good =
        tartest::archiveReply("C1_CP_FGM_SPIN", {{"f.cdf", QByteArray(9000, 'f')}});
    struct Case {
        const char* what;
        Response response;
        const char* reason;
        bool transient;
    };
    // Each case gives the reply, a substring the error text must contain, and whether the failure
    // counts as transient; only the 503 and the stalled connection do.
    const Case cases[] = {
        {"server error", {503, "busy", false}, "503", true},
        {"client error", {404, "<html>no such data set</html>", false}, "HTTP status 404", false},
        {"error page",
         {200, "<html><body><h1>Error</h1>Unknown DATASET_ID</body></html>", false},
         "error page: Error Unknown DATASET_ID",
         false},
        {"empty reply", {200, {}, false}, "empty reply", false},
        {"empty tar",
         {200, tartest::buildTar({{"CSA_Download_x", {}, Kind::Folder, {}}}), false},
         "no data file",
         false},
        {"parent escape",
         {200, tartest::buildTar({{"CSA_Download_x/../../../escaped.cdf", "x", Kind::File, {}}}),
          false},
         "outside its folder",
         false},
        {"link entry",
         {200, tartest::buildTar({{"CSA_Download_x/l.cdf", {}, Kind::Symlink, "/etc/passwd"}}),
          false},
         "link entry",
         false},
        {"truncated tgz", {200, good.left(good.size() - 40), false}, "truncated or corrupt", false},
        {"stalled connection", {200, {}, true}, "did not answer", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHttpServer server({c.response});
        QTemporaryDir target;
        ArchiveRequest r = request({"FGM_SPIN"});
        r.targetDirectory = target.path();
        // A 1000 ms timeout keeps the stalled case short.
        const ArchiveResult result = download(server, r, 1000);
        EXPECT_EQ(result.status, -100);
        EXPECT_TRUE(result.errorText.contains(QLatin1String(c.reason)))
            << qPrintable(result.errorText);
        EXPECT_EQ(result.transient, c.transient);
        EXPECT_TRUE(result.files.isEmpty());
        // A one-product request yields exactly one failed entry, whatever the failure.
        EXPECT_EQ(result.failedEntries.size(), 1);
        EXPECT_EQ(filesBelow(target.path()).join('\n').toStdString(), "");
        // The parent-escape entry must not have been written one level above the target directory.
        EXPECT_FALSE(QFile::exists(QDir(target.path()).filePath("../escaped.cdf")));
    }
}

TEST_F(CsaClientTest, AFailedProductDoesNotLoseTheOthers) {
    const QByteArray trn = tartest::archiveReply("C1_CP_TRN_3DXPH_PSD", {{"t.cdf", "trn"}});
    // The second product's 500 is recorded as a failed entry, prefixed with its data set id, while
    // the run still reports 100 with the first product's file.
    ScriptedHttpServer server({{200, trn}, {500, "oops", false}});
    const ArchiveResult result = download(server, request({"3DXPH", "EFW_L3_P"}));
    EXPECT_EQ(result.status, 100);
    EXPECT_EQ(result.files, QStringList{out.filePath("C1_CP_TRN_3DXPH_PSD/t.cdf")});
    ASSERT_EQ(result.failedEntries.size(), 1);
    EXPECT_TRUE(result.failedEntries[0].startsWith("C1_CP_EFW_L3_P: "));
}

TEST_F(CsaClientTest, ARequestPastTheDownloadCapIsCutAndRemoved) {
    const QByteArray big =
        tartest::archiveReply("C1_CP_FGM_SPIN", {{"f.cdf", QByteArray(200000, 'z')}});
    // Confirms the reply is larger than the 100-byte cap set below.
    ASSERT_GT(big.size(), 100);
    ScriptedHttpServer server({{200, big}});
    ArchiveLimits limits;
    limits.maxDownloadBytes = 100;
    client.setLimits(limits);
    const ArchiveResult result = download(server, request({"FGM_SPIN"}));
    EXPECT_EQ(result.status, -100);
    EXPECT_TRUE(result.errorText.contains("larger than the limit")) << qPrintable(result.errorText);
    EXPECT_EQ(filesBelow(out.path()).join('\n').toStdString(), "");
}

TEST_F(CsaClientTest, RequestsThatCannotBeMadeFailWithoutContactingTheArchive) {
    ScriptedHttpServer server(QList<Response>{});
    ArchiveRequest unknown = request({"NOPE"});
    ArchiveRequest reversed = request({"FGM_SPIN"});
    // Swapping makes the start later than the end.
    std::swap(reversed.start, reversed.end);
    ArchiveRequest badCraft = request({"FGM_SPIN"});
    // 7 is outside the spacecraft C1 to C4.
    badCraft.spacecraft = 7;
    const std::pair<ArchiveRequest, const char*> cases[] = {
        {unknown, "Unknown product: NOPE"},
        {reversed, "start before its end"},
        {badCraft, "C1, C2, C3 or C4"},
        {request({}), "No product"},
    };
    for (const auto& [r, reason] : cases) {
        const ArchiveResult result = download(server, r);
        EXPECT_EQ(result.status, -100);
        EXPECT_TRUE(result.errorText.contains(QLatin1String(reason)))
            << qPrintable(result.errorText);
    }
    // None of the refused requests reached the server.
    EXPECT_TRUE(server.targets.isEmpty());
}

TEST_F(CsaClientTest, InventoryListsEveryProductsIntervals) {
    // Inventory replies are CSV with a header row; the second holds only the header, so all
    // intervals come from the first reply.
    ScriptedHttpServer server({{200,
                                "start_time,end_time,num_instances\n"
                                "2001-02-01 00:00:00,2001-02-02 00:00:00,5000\n"
                                "2001-02-02 00:00:00,2001-02-03 00:00:00,4000\n",
                                false},
                               {200, "start_time,end_time,num_instances\n", false}});
    client.setBaseUrl(QUrl(QString("http://127.0.0.1:%1").arg(server.port())));
    QSignalSpy done(&client, &ArchiveClient::inventoryFinished);
    client.queryInventory(request({"3DXPH", "FGM_SPIN"}));
    ASSERT_TRUE(done.wait(20000));
    const InventoryResult result = done.first().first().value<InventoryResult>();
    EXPECT_EQ(result.status, 100) << qPrintable(result.errorText);
    ASSERT_EQ(result.intervals.size(), 2);
    EXPECT_EQ(result.intervals[0].datasetId, "C1_CP_TRN_3DXPH_PSD");
    EXPECT_EQ(result.intervals[1].instances, 4000);
    ASSERT_EQ(server.targets.size(), 2);
    EXPECT_TRUE(server.targets[1].startsWith("/csa-sl-tap/tap/sync?"));
    // The query text is percent-encoded, so it is decoded before looking for the data set
    // condition.
    EXPECT_TRUE(QUrl::fromPercentEncoding(server.targets[1].toLatin1())
                    .contains("dataset_id='C1_CP_FGM_SPIN'"));

    ScriptedHttpServer failing({{503, "down", false}});
    client.setBaseUrl(QUrl(QString("http://127.0.0.1:%1").arg(failing.port())));
    QSignalSpy failed(&client, &ArchiveClient::inventoryFinished);
    client.queryInventory(request({"FGM_SPIN"}));
    ASSERT_TRUE(failed.wait(20000));
    const InventoryResult error = failed.first().first().value<InventoryResult>();
    EXPECT_EQ(error.status, -100);
    // A 503 on an inventory query is transient, and the error text starts with the data set id.
    EXPECT_TRUE(error.transient);
    EXPECT_TRUE(error.errorText.startsWith("C1_CP_FGM_SPIN: ")) << qPrintable(error.errorText);
}

/*
 * Drives LegacyClient against ScriptedHttpServer, which answers requests from a fixed list: first
 * an HTML page linking to the data, then the zip bytes. The fixture's download() configures the
 * client, starts one request, waits for the single finished signal and returns its ArchiveResult.
 * The tests cover when the password may be sent, an HTTPS round trip with a certificate made on
 * the spot, and how good and bad zip members are split. They also cover the size and count caps
 * and how settings choose between clients.
 */
#include "download/archive_client_factory.h"
#include "download/archive_download.h"
#include "download/legacy_client.h"
#include "scripted_http_server.h"
#include "zip_builder.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using Response = ScriptedHttpServer::Response;

namespace {

// Holds an ampersand so the test can see it percent-encoded in the query instead of splitting it.
const QString kPassword = "Sup3r&S3cret";

// Mimics the first reply: a page whose only link points the client at the zip to fetch next.
QByteArray replyLinking(const QByteArray& target) {
    return "<html><body>\n<a href=\"" + target + "\">your data</a>\n</body></html>\n";
}

// Places the member at CAA_Download_1/<id>/<id>__20010203.cef, deflated (method 8). The content
// defaults to the id itself, so each file is distinct.
ziptest::Member cef(const QString& id, const QByteArray& content = {}) {
    return {"CAA_Download_1/" + id + "/" + id + "__20010203.cef",
            content.isEmpty() ? id.toLatin1() : content,
            8,
            {},
            false};
}

// Lists hidden files too, so anything hidden left in the target also counts.
QStringList filesBelow(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

class LegacyClientTest : public ::testing::Test {
protected:
    QTemporaryDir out;
    LegacyClient client;

    // One hour from 04:05:06 UTC on 2001-02-03, three product codes and spacecraft 1. The target
    // is the fixture's temporary folder, so writes can be checked afterwards.
    ArchiveRequest request() const {
        ArchiveRequest r;
        r.spacecraft = 1;
        r.productCodes = {"3DRL", "3DRH", "EFW_L3_P"};
        r.start = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
        r.end = r.start.addSecs(3600);
        r.targetDirectory = out.path();
        r.userName = "observer";
        r.password = kPassword;
        return r;
    }

    // The spy is made before download() because a refusal may emit finished before download()
    // returns. The wait runs only when nothing has arrived yet, and exactly one emission is
    // expected; with no signal a default ArchiveResult comes back.
    ArchiveResult download(const ArchiveSettings& archive, const ArchiveLimits& limits = {}) {
        client.setArchive(archive);
        client.setLimits(limits);
        client.setTransferTimeout(10000);
        QSignalSpy finished(&client, &ArchiveClient::finished);
        client.download(request());
        if (finished.isEmpty()) {
            EXPECT_TRUE(finished.wait(20000));
        }
        EXPECT_EQ(finished.size(), 1);
        return finished.isEmpty() ? ArchiveResult()
                                  : finished.first().first().value<ArchiveResult>();
    }

    // Points at loopback with the server's port, which passwordMayTravel allows even over plain
    // HTTP.
    ArchiveSettings local(const ScriptedHttpServer& server, const char* scheme = "http") const {
        ArchiveSettings archive;
        archive.host = "127.0.0.1";
        archive.port = server.port();
        archive.scheme = scheme;
        return archive;
    }
};

} // namespace

TEST(LegacyPassword, TravelsOnlyEncryptedOrToThisMachine) {
    struct Case {
        const char* scheme;
        const char* host;
        bool allowed;
    };
    // HTTPS allows any host, while plain HTTP allows only loopback: any 127.x address, ::1 and
    // exactly "localhost". A name that merely begins with "localhost" and a private 10.x address
    // are refused.
    const Case cases[] = {
        {"https", "caa.estec.esa.int", true},
        {"http", "caa.estec.esa.int", false},
        {"http", "127.0.0.1", true},
        {"http", "127.0.0.53", true},
        {"http", "::1", true},
        {"http", "localhost", true},
        {"http", "10.0.0.1", false},
        {"http", "localhost.example", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passwordMayTravel(c.scheme, c.host), c.allowed) << c.scheme << " " << c.host;
}

TEST_F(LegacyClientTest, APasswordIsNotSentOverPlainHttpToAnotherHost) {
    // Plain HTTP to a non-loopback host with no server started, so the refusal comes before any
    // request.
    ArchiveSettings archive;
    archive.host = "archive.example";
    archive.port = 80;
    archive.scheme = "http";
    const ArchiveResult result = download(archive);
    EXPECT_EQ(result.status, -100);
    EXPECT_TRUE(result.errorText.contains("only sent over HTTPS")) << qPrintable(result.errorText);
    // The error names the rule without echoing the password, and nothing lands in the target.
    EXPECT_FALSE(result.errorText.contains(kPassword));
    EXPECT_TRUE(filesBelow(out.path()).isEmpty());
}

TEST_F(LegacyClientTest, OverHttpsWithACertificateMadeHere) {
    QTemporaryDir keys;
    const QString certPath = keys.filePath("cert.pem");
    const QString keyPath = keys.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", keyPath, "-out", certPath});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl could not make a certificate";
    QFile certFile(certPath), keyFile(keyPath);
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
    ASSERT_FALSE(certificate.isNull());

    QSslConfiguration serverTls = QSslConfiguration::defaultConfiguration();
    serverTls.setLocalCertificate(certificate);
    serverTls.setPrivateKey(key);
    // The client trusts the certificate as the machine's authorities would trust the archive's.
    QSslConfiguration clientTls = QSslConfiguration::defaultConfiguration();
    const QSslConfiguration previous = clientTls;
    clientTls.addCaCertificate(certificate);
    // The default configuration is process-wide, so it is put back right after the download,
    // before any expectation runs.
    QSslConfiguration::setDefaultConfiguration(clientTls);

    ScriptedHttpServer server({{200, replyLinking("/caa_download/?f=1")},
                               {200, ziptest::buildArchive({cef("C1_CP_TRN_CP3DRL_PSD")})}},
                              serverTls);
    const ArchiveResult result = download(local(server, "https"));
    QSslConfiguration::setDefaultConfiguration(previous);
    EXPECT_EQ(result.status, 100) << qPrintable(result.errorText);
    EXPECT_EQ(result.files.size(), 1);
    ASSERT_EQ(server.targets.size(), 2);
    // '&' arrives as %26 in the first request, so the password stays one query value. One hour
    // after 04:05:06 is 05:05:06, and in the time range ':' becomes %3A and '/' becomes %2F.
    EXPECT_TRUE(server.targets[0].contains("pwd=Sup3r%26S3cret"));
    // The time range travels encoded.
    EXPECT_TRUE(server.targets[0].contains(
        "time_range=2001-02-03T04%3A05%3A06Z%2F2001-02-03T05%3A05%3A06Z"));
}

TEST_F(LegacyClientTest, GoodMembersAreHandedOverAndBadOnesReported) {
    // One member is sound, one has a wrong CRC and one is encrypted with a password other than the
    // request's.
    ziptest::Member corrupt = cef("C1_CP_EFW_L3_P");
    corrupt.wrongCrc = true;
    ziptest::Member locked = cef("C1_CP_TRN_CP3DRH_PSD");
    locked.password = "other";
    ScriptedHttpServer server(
        {{200, replyLinking("/caa_download/?f=1")},
         {200, ziptest::buildArchive({cef("C1_CP_TRN_CP3DRL_PSD"), corrupt, locked})}});
    const ArchiveResult result = download(local(server));
    // A partial success still reports 100, and each rejected member appears in failedEntries as
    // "<path>: <message>".
    EXPECT_EQ(result.status, 100) << qPrintable(result.errorText);
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_TRUE(result.files[0].endsWith("C1_CP_TRN_CP3DRL_PSD__20010203.cef"));
    ASSERT_EQ(result.failedEntries.size(), 2);
    EXPECT_TRUE(result.failedEntries.join('\n').contains(
        "CAA_Download_1/C1_CP_EFW_L3_P/C1_CP_EFW_L3_P__20010203.cef: Corrupted archive."));
    EXPECT_TRUE(result.failedEntries.join('\n').contains(
        "CAA_Download_1/C1_CP_TRN_CP3DRH_PSD/C1_CP_TRN_CP3DRH_PSD__20010203.cef: Wrong password."));

    ScriptedHttpServer allBad({{200, replyLinking("/caa_download/?f=1")},
                               {200, ziptest::buildArchive({corrupt, locked})}});
    // With no good member left, the whole download fails and the messages move into errorText.
    const ArchiveResult failed = download(local(allBad));
    EXPECT_EQ(failed.status, -100);
    EXPECT_TRUE(failed.errorText.contains("Corrupted archive.")) << qPrintable(failed.errorText);
    EXPECT_TRUE(failed.errorText.contains("Wrong password."));
}

TEST_F(LegacyClientTest, EachCapFailsTheDownloadAndRemovesWhatItWrote) {
    // 3 << 20 gives 3 MiB of zeros, which deflate turns into a tiny member that inflates far more
    // than 100 times.
    const QByteArray zeros(3 << 20, '\0');
    const QByteArray big =
        ziptest::buildArchive({cef("C1_CP_TRN_CP3DRL_PSD", QByteArray(5000, 'a')),
                               cef("C1_CP_EFW_L3_P", QByteArray(5000, 'b'))});
    const QByteArray bomb = ziptest::buildArchive({cef("C1_CP_TRN_CP3DRL_PSD", zeros)});
    struct Case {
        const char* what;
        QByteArray zip;
        ArchiveLimits limits;
        const char* reason;
    };
    // Each ArchiveLimits sets one cap and leaves the rest at their defaults. 200 bytes is less
    // than the big archive; its two 5000-byte members unpack to 10000, above 8000; and its two
    // members exceed 1.
    ArchiveLimits download, unpacked, entries, ratio;
    download.maxDownloadBytes = 200;
    unpacked.maxUnpackedBytes = 8000;
    entries.maxEntries = 1;
    ratio.maxInflateRatio = 100;
    const Case cases[] = {
        {"download size", big, download, "larger than the limit of 200 bytes"},
        {"unpacked total", big, unpacked, "unpacks to more than 8000 bytes"},
        {"entries", big, entries, "more than 1 entries"},
        {"inflate ratio", bomb, ratio, "inflates more than 100 times"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHttpServer server({{200, replyLinking("/caa_download/?f=1")}, {200, c.zip}});
        // this-> is needed because the local ArchiveLimits named download hides the member
        // function.
        const ArchiveResult result = this->download(local(server), c.limits);
        EXPECT_EQ(result.status, -100);
        EXPECT_TRUE(result.errorText.contains(QLatin1String(c.reason)))
            << qPrintable(result.errorText);
        // Comparing the joined paths with "" prints any leftover file in the failure message.
        EXPECT_EQ(filesBelow(out.path()).join('\n').toStdString(), "");
    }
    // Under the default limits the ordinary archive arrives; a thousandfold inflation does not.
    for (const auto& [zip, status] : {std::pair{big, 100}, std::pair{bomb, -100}}) {
        ScriptedHttpServer server({{200, replyLinking("/caa_download/?f=1")}, {200, zip}});
        // Each archive gets its own fresh server with both scripted replies.
        EXPECT_EQ(this->download(local(server)).status, status);
    }
}

TEST(ArchiveClientChoice, SettingsPickTheBackend) {
    ArchiveSettings settings;
    // Default settings pick a client that supports inventory queries, while backend "legacy" picks
    // one that does not.
    const auto csa = makeArchiveClient(settings);
    EXPECT_TRUE(csa->supportsInventory());
    settings.backend = "legacy";
    const auto legacy = makeArchiveClient(settings);
    EXPECT_FALSE(legacy->supportsInventory());
    QSignalSpy none(legacy.get(), &ArchiveClient::inventoryFinished);
    legacy->queryInventory({});
    // QSignalSpy::wait counts only signals emitted after it starts. This passes only when the -100
    // reply arrives later from the event loop, not inside queryInventory.
    ASSERT_TRUE(none.wait(5000));
    EXPECT_EQ(none.first().first().value<InventoryResult>().status, -100);
}

/*
 * Unit tests for the free functions behind the archive query, with no network. They check how
 * downloadDataPrep maps a spacecraft and product codes to data set ids and builds the request
 * path, along with the credential check and time-range text. They also cover link extraction from
 * a reply, data directory numbering, sorting files into roles, and settings persistence with
 * defaults.
 */
#include "download/archive_download.h"
#include "download/archive_query.h"
#include "download/archive_settings.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fields follow downloadDataPrep's argument order, then the expected return code and the expected
// dataset_id list.
struct QueryCase {
    const char* scn;
    const char* toran1;
    const char* toran2;
    const char* potential;
    const char* aux;
    const char* mag;
    int code;
    const char* ids; // the dataset_id list the request carries
};

TEST(ArchiveQuery, ProductsMapToDatasetIdsInSlotOrder) {
    // Empty and "NULL" slots add no id: C4 with toran1 "NULL" and toran2 "3DXH" yields only
    // C4_CP_TRN_CP3XH_PSD. C2 with only a potential product returns -27 yet still builds the
    // request. FGM_SPIN passed in the potential slot adds no id.
    const QueryCase cases[] = {
        {"C3", "3DXPH", "", "EFW_L3_P", "", "FGM_SPIN", 100,
         "C3_CP_TRN_CP3DXPH_PSD,C3_CP_EFW_L3_P,C3_CP_FGM_SPIN"},
        {"C1", "3DRL", "3DRH", "EFW_L2_P", "CL_SP_AUX", "", 100,
         "C1_CP_TRN_CP3DRL_PSD,C1_CP_TRN_CP3DRH_PSD,C1_CP_EFW_L2_P,CL_SP_AUX"},
        {"C4", "NULL", "3DXH", "", "", "", 100, "C4_CP_TRN_CP3XH_PSD"},
        {"C2", "3DXL", "3DXPL", "", "", "", 100, "C2_CP_TRN_CP3DXL_PSD,C2_CP_TRN_CP3DXPL_PSD"},
        {"C2", "", "", "EFW_L3_P", "", "", -27, "C2_CP_EFW_L3_P"},
        {"C1", "3DRL", "", "FGM_SPIN", "", "", 100, "C1_CP_TRN_CP3DRL_PSD"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(std::string(c.scn) + " " + c.toran1 + "/" + c.toran2);
        QString request;
        EXPECT_EQ(downloadDataPrep(c.scn, c.toran1, c.toran2, c.potential, c.aux, c.mag,
                                   "2001-02-03T04:05:06Z/2001-02-03T05:00:00Z", "user", "pw",
                                   &request),
                  c.code);
        // The time range is percent-encoded: each ":" becomes %3A and the "/" becomes %2F.
        EXPECT_EQ(request,
                  QString("/caa_query/?uname=user&pwd=pw&dataset_id=") + c.ids +
                      "&nonotify=1&time_range=2001-02-03T04%3A05%3A06Z%2F2001-02-03T05%3A00%3A00Z");
    }
}

TEST(ArchiveQuery, UnknownSpacecraftIsRefused) {
    // Lowercase and empty names are refused as well, and the output string is left untouched on
    // refusal.
    for (const char* scn : {"C0", "C5", "c1", ""}) {
        QString request = "untouched";
        EXPECT_EQ(downloadDataPrep(scn, "3DRL", "", "", "", "", "r", "user", "pw", &request), -1)
            << scn;
        EXPECT_EQ(request, "untouched");
    }
}

TEST(ArchiveQuery, CredentialsCannotLeakIntoOtherParameters) {
    QString request;
    ASSERT_EQ(
        downloadDataPrep("C1", "3DRL", "", "", "", "", "r", "a b", "p&dataset_id=X#", &request),
        100);
    // Encoding turns "&", "=" and "#" into %26, %3D and %23 and the space into %20, so the
    // password cannot add a second dataset_id parameter.
    EXPECT_EQ(request, "/caa_query/?uname=a%20b&pwd=p%26dataset_id%3DX%23"
                       "&dataset_id=C1_CP_TRN_CP3DRL_PSD&nonotify=1&time_range=r");
}

TEST(ArchiveQuery, CredentialsNeedMoreThanOneCharacterEach) {
    // Both user name and password need at least two characters.
    EXPECT_FALSE(credentialsAcceptable("ab", "x"));
    EXPECT_FALSE(credentialsAcceptable("a", "xy"));
    EXPECT_FALSE(credentialsAcceptable("", ""));
    EXPECT_TRUE(credentialsAcceptable("ab", "xy"));
}

TEST(ArchiveQuery, TimeRangeFromEditorTexts) {
    EXPECT_EQ(archiveTimeRange("2001-02-03", "04:05:06", "2001-02-04", "00:00:00"),
              "2001-02-03T04:05:06Z/2001-02-04T00:00:00Z");
}

TEST(ArchiveReply, LastHrefLineGivesTheServicePath) {
    bool archiveError = true;
    // The last href line wins, and only its path and query are kept; its host is dropped.
    EXPECT_EQ(downloadLinkFromReply("<a href=\"http://x/other\">a</a>\n"
                                    "<p>text</p>\n"
                                    "<a href=\"http://far.example/caa_download/?file=a.zip\">z</a>",
                                    &archiveError),
              "/caa_download/?file=a.zip");
    EXPECT_FALSE(archiveError);

    // When the last href is not a download path the result is empty, and this is not flagged as an
    // archive error.
    EXPECT_EQ(
        downloadLinkFromReply("<a href=\"/caa_download/?f=1\">\n<a href=\"/help\">", &archiveError),
        QString());
    EXPECT_FALSE(archiveError);

    // A link to CAA_Error.html gives no path and sets the error flag.
    EXPECT_EQ(downloadLinkFromReply("<a href=\"http://h/CAA_Error.html\">", &archiveError),
              QString());
    EXPECT_TRUE(archiveError);
}

TEST(ArchiveDataDirectory, NextFreeNumberWithThreeDigits) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir("Data000"));
    ASSERT_TRUE(QDir(tmp.path()).mkdir("Data001"));
    // The number after the highest existing directory is used and created on disk, so the next
    // call sees Data002 and returns Data003.
    EXPECT_EQ(makeDataDirectory(tmp.path()), tmp.path() + "/Data002");
    EXPECT_TRUE(QDir(tmp.path() + "/Data002").exists());
    EXPECT_EQ(makeDataDirectory(tmp.path()), tmp.path() + "/Data003");
}

TEST(ArchiveRoles, FilesSortedByDatasetType) {
    DownloadResult result;
    // Two 3DRH files are given and the later one ends up in toran2; unknown.cef matches no role.
    sortIntoRoles({"/d/C1_CP_TRN_CP3DRL_PSD__1.cef", "/d/C1_CP_EFW_L3_P__1.cef",
                   "/d/C1_CP_TRN_CP3DRH_PSD__1.cef", "/d/C1_CP_TRN_CP3DRH_PSD__2.cef",
                   "/d/C1_CP_FGM_SPIN__1.cef", "/d/CL_SP_AUX__1.cef", "/d/unknown.cef"},
                  &result);
    EXPECT_EQ(result.toran1, "/d/C1_CP_TRN_CP3DRL_PSD__1.cef");
    EXPECT_EQ(result.toran2, "/d/C1_CP_TRN_CP3DRH_PSD__2.cef");
    EXPECT_EQ(result.potential, "/d/C1_CP_EFW_L3_P__1.cef");
    EXPECT_EQ(result.magField, "/d/C1_CP_FGM_SPIN__1.cef");
    EXPECT_EQ(result.auxGSE, "/d/CL_SP_AUX__1.cef");
}

TEST(ArchiveSettingsStore, HostAndPortRoundTripWithDefaults) {
    QTemporaryDir tmp;
    QSettings settings(tmp.path() + "/s.ini", QSettings::IniFormat);
    // An empty settings file yields the defaults: port 443, https, backend csa.
    const ArchiveSettings defaults = loadArchiveSettings(settings);
    EXPECT_FALSE(defaults.host.isEmpty());
    EXPECT_EQ(defaults.port, 443);
    EXPECT_EQ(defaults.scheme, "https");
    EXPECT_EQ(defaults.backend, "csa");
    ArchiveSettings chosen;
    chosen.host = "archive.test";
    chosen.port = 8080;
    saveArchiveSettings(settings, chosen);
    const ArchiveSettings loaded = loadArchiveSettings(settings);
    EXPECT_EQ(loaded.host, "archive.test");
    EXPECT_EQ(loaded.port, 8080);
    // A non-numeric stored port falls back to 443.
    settings.setValue("download/port", "none");
    EXPECT_EQ(loadArchiveSettings(settings).port, 443);
}

} // namespace

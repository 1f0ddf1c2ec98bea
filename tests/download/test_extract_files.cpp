/*
 * Checks decompress, which unpacks a zip file into a folder and returns a status code, and
 * extract_files, which then appends the CEF data files found below that folder to a caller's list.
 * Each test writes its archive with ziptest::buildArchive into a fresh temporary folder. The two
 * calls then run in that order on the same paths.
 */
#include "download/extract_files.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ziptest::buildArchive;
using ziptest::Member;

namespace {

class DecompressTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString zipPath() const { return tmp.path() + "/reply.zip"; }
    QString dataDir() const { return tmp.path() + "/data"; }

    // An ASSERT inside this helper returns only from the helper, so the test carries on after a
    // failed write.
    void writeZip(const QByteArray& bytes) {
        QFile file(zipPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

// Only .cef files inside a folder starting with C under the CAA_Download top folder count. The
// .cdf is extracted but not listed, and the top-level .cef, the .cef under "Other" and the empty
// folder are ignored.
TEST_F(DecompressTest, ReplyLayoutListsOnlyCefFiles) {
    const QString top = "CAA_Download_20261212_1626";
    writeZip(buildArchive({
        {top + "/C1_CP_TRN_3DXPH_DEFlux/C1_CP_TRN_3DXPH_DEFlux__20010203.cef",
         "electrons",
         8,
         {},
         false},
        {top + "/C1_CP_TRN_3DXPH_DEFlux/C1_CP_TRN_3DXPH_DEFlux__20010203.cdf", "cdf", 8, {}, false},
        {top + "/C1_CP_FGM_SPIN/C1_CP_FGM_SPIN__20010203.cef", "fgm", 0, {}, false},
        {top + "/C1_CP_FGM_SPIN/readme.txt", "text", 0, {}, false},
        {top + "/README.cef", "not in a data-set folder", 0, {}, false},
        {top + "/Other/x.cef", "folder not starting with C", 0, {}, false},
        {top + "/C1_CP_EMPTY/", "", 0, {}, false},
    }));
    ASSERT_EQ(decompress(zipPath(), dataDir()), 100);
    EXPECT_TRUE(QFile::exists(dataDir() + "/" + top +
                              "/C1_CP_TRN_3DXPH_DEFlux/C1_CP_TRN_3DXPH_DEFlux__20010203.cdf"));

    // The list starts with "kept" to show that extract_files appends. The returned 2 counts only
    // the added paths, with the FGM path before the TRN one.
    QStringList list{"kept"};
    EXPECT_EQ(extract_files(dataDir(), &list), 2);
    const QStringList expected{
        "kept", dataDir() + "/" + top + "/C1_CP_FGM_SPIN/C1_CP_FGM_SPIN__20010203.cef",
        dataDir() + "/" + top + "/C1_CP_TRN_3DXPH_DEFlux/C1_CP_TRN_3DXPH_DEFlux__20010203.cef"};
    EXPECT_EQ(list, expected);
}

TEST_F(DecompressTest, NoDownloadFolderGivesEmptyList) {
    // Without the CAA_Download top folder the member is still extracted but never listed.
    writeZip(buildArchive({{"C1_CP_FGM_SPIN/a.cef", "fgm", 0, {}, false}}));
    ASSERT_EQ(decompress(zipPath(), dataDir()), 100);
    QStringList list;
    EXPECT_EQ(extract_files(dataDir(), &list), 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(DecompressTest, FailureCodes) {
    // No zip file exists yet, then 21 junk bytes, then a member with a bad CRC; each gives its own
    // negative code, and the bad member leaves no file behind.
    EXPECT_EQ(decompress(zipPath(), dataDir()), -33);
    writeZip(QByteArray(21, 'z'));
    EXPECT_EQ(decompress(zipPath(), dataDir()), -34);
    writeZip(buildArchive({{"CAA_Download_x/C1/a.cef", "abc", 0, {}, true}}));
    EXPECT_EQ(decompress(zipPath(), dataDir()), -35);
    EXPECT_FALSE(QFile::exists(dataDir() + "/CAA_Download_x/C1/a.cef"));
}

TEST_F(DecompressTest, UnsupportedMethodIsSkippedOthersExtract) {
    // The method 12 member is skipped without failing the whole unpack, which still returns 100.
    writeZip(buildArchive({{"CAA_Download_x/C1/a.cef", "abc", 8, {}, false},
                           {"CAA_Download_x/C1/b.cef", "implode", 12, {}, false}}));
    ASSERT_EQ(decompress(zipPath(), dataDir()), 100);
    QStringList list;
    EXPECT_EQ(extract_files(dataDir(), &list), 1);
    EXPECT_EQ(list, QStringList{dataDir() + "/CAA_Download_x/C1/a.cef"});
}

} // namespace

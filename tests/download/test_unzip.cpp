/*
 * Checks the UnZip reader on archives built in memory with ziptest::buildArchive and read through
 * a QBuffer. openArchive reads the directory into fileList and counts the entries it will not
 * extract in unsupportedEntryCount. extractAll then writes the listed members under a folder, and
 * members that fail drop out of fileList. Opening cases are table-driven with gtest parameters,
 * extraction cases share a fixture whose extract() keeps fileList afterwards, and the last test
 * tries every truncation and single-byte change of one archive.
 */
#include "download/unzip.h"
#include "zip_builder.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using ziptest::buildArchive;
using ziptest::Member;

namespace {

// Returns an empty array for a missing file, so checks for absence use QFile::exists instead.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Varied, poorly compressible text so deflate output is several blocks long.
QByteArray sampleText(int lines) {
    QByteArray text;
    // Each line mixes the seconds with two products reduced by different moduli, so lines seldom
    // repeat and the text compresses poorly.
    for (int i = 0; i < lines; ++i)
        text += QByteArray("2001-02-03T04:05:") + QByteArray::number(i % 60) + ", " +
                QByteArray::number(qint64(i) * 7919 % 10007) + ", " +
                QByteArray::number(qint64(i) * i % 997) + "\n";
    return text;
}

// Paths come back relative to dir and sorted, so results compare with literal lists. Unlike the
// helpers in the other tests, hidden files are not listed.
QStringList filesBelow(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

// One opening case: the label names the generated test, expected is the openArchive result,
// entries is the expected fileList and unsupported is the skipped-entry count.
struct OpenCase {
    const char* label;
    QByteArray archive;
    UnZip::ErrorCode expected;
    QStringList entries;
    int unsupported;
};

class UnzipOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(UnzipOpen, DirectoryAsExpected) {
    const OpenCase& c = GetParam();
    QByteArray bytes = c.archive;
    QBuffer buffer(&bytes);
    UnZip unzip;
    ASSERT_EQ(unzip.openArchive(&buffer), c.expected) << c.label;
    EXPECT_EQ(unzip.fileList(), c.entries) << c.label;
    EXPECT_EQ(unzip.unsupportedEntryCount(), c.unsupported) << c.label;
}

// Fills the archive comment with 'c' to the given length.
QByteArray commentOf(int length) {
    QByteArray comment(length, 'c');
    return comment;
}

// Two small members, one deflated and one stored.
const Member kA{"a.cef", "alpha\n", 8, {}, false};
const Member kB{"b.cdf", "beta", 0, {}, false};

// "21 bytes" is one byte short of the 22-byte end record, and 200 bytes of 'x' hold no end record
// signature. 65535 is the largest length the 16-bit comment field can hold. Escaping names leave
// the list and count as unsupported, 5 of the 7, while "dir/ok..name.cef" stays because its ".."
// is inside a name, not a path step.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnzipOpen,
    ::testing::Values(
        OpenCase{"21 bytes", QByteArray(21, '\0'), UnZip::InvalidArchive, {}, 0},
        OpenCase{"no end record", QByteArray(200, 'x'), UnZip::InvalidArchive, {}, 0},
        OpenCase{"empty archive", buildArchive({}), UnZip::Ok, {}, 0},
        OpenCase{"no comment", buildArchive({kA, kB}), UnZip::Ok, {"a.cef", "b.cdf"}, 0},
        // Comments whose length is no multiple of 22 put the end record across two of the
        // 22-byte windows counted from the end of the file.
        OpenCase{"1-byte comment",
                 buildArchive({kA, kB}, commentOf(1)),
                 UnZip::Ok,
                 {"a.cef", "b.cdf"},
                 0},
        OpenCase{"23-byte comment", buildArchive({kA}, commentOf(23)), UnZip::Ok, {"a.cef"}, 0},
        OpenCase{"44-byte comment", buildArchive({kA}, commentOf(44)), UnZip::Ok, {"a.cef"}, 0},
        OpenCase{"longest comment", buildArchive({kA}, commentOf(65535)), UnZip::Ok, {"a.cef"}, 0},
        OpenCase{"method 12 skipped",
                 buildArchive({kA, {"c.cef", "gamma", 12, {}, false}, kB}),
                 UnZip::Ok,
                 {"a.cef", "b.cdf"},
                 1},
        OpenCase{"escaping names skipped",
                 buildArchive({kA,
                               {"../evil.cef", "x", 0, {}, false},
                               {"/tmp/abs.cef", "x", 0, {}, false},
                               {"d/../../up.cef", "x", 0, {}, false},
                               {"..\\win.cef", "x", 0, {}, false},
                               {"C:/drive.cef", "x", 0, {}, false},
                               {"dir/ok..name.cef", "x", 0, {}, false}}),
                 UnZip::Ok,
                 {"a.cef", "dir/ok..name.cef"},
                 5}),
    [](const ::testing::TestParamInfo<OpenCase>& info) {
        // gtest allows only letters, digits and underscores in test names, so "1-byte comment"
        // becomes "1_byte_comment".
        return QString(info.param.label)
            .replace(QRegularExpression("[^A-Za-z0-9]"), "_")
            .toStdString();
    });

TEST(UnzipOpen, CommentIsRead) {
    QByteArray bytes = buildArchive({kA}, "reply of the archive");
    QBuffer buffer(&bytes);
    UnZip unzip;
    ASSERT_EQ(unzip.openArchive(&buffer), UnZip::Ok);
    EXPECT_EQ(unzip.archiveComment(), "reply of the archive");
}

TEST(UnzipOpen, MissingFileAndErrorTexts) {
    UnZip unzip;
    EXPECT_EQ(unzip.openArchive(QString("/nonexistent/x.zip")), UnZip::FileNotFound);
    // Codes without their own text, such as Skip, fall back to "Unknown error."
    EXPECT_EQ(UnZip::formatError(UnZip::InvalidArchive), "Invalid or incompatible zip archive.");
    EXPECT_EQ(UnZip::formatError(UnZip::Corrupted), "Corrupted archive.");
    EXPECT_EQ(UnZip::formatError(UnZip::Skip), "Unknown error.");
}

class UnzipExtract : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString out() const { return tmp.path() + "/out"; }

    // Takes the bytes by value because QBuffer needs a modifiable array. It returns the open
    // result when that is not Ok; otherwise it records fileList after extraction in remaining.
    UnZip::ErrorCode extract(QByteArray bytes, const QString& password = {}) {
        QBuffer buffer(&bytes);
        UnZip unzip;
        unzip.setPassword(password);
        const UnZip::ErrorCode open = unzip.openArchive(&buffer);
        if (open != UnZip::Ok)
            return open;
        const UnZip::ErrorCode ec = unzip.extractAll(out());
        remaining = unzip.fileList();
        return ec;
    }
    // Keeps its previous value when openArchive fails, since extract() returns before setting it.
    QStringList remaining;
};

TEST_F(UnzipExtract, StoredAndDeflatedMembersRoundTrip) {
    // 60000 lines pass three 262144-byte chunks, which the assertion guards, so both the stored
    // and the deflated copy cross chunk boundaries.
    const QByteArray big = sampleText(60000); // several 262144-byte chunks
    ASSERT_GT(big.size(), 3 * 262144);
    // Also covers empty stored and deflated members and a directory entry, which must come out as
    // a folder.
    const QList<Member> members{{"d/big_deflated.cef", big, 8, {}, false},
                                {"d/big_stored.cef", big, 0, {}, false},
                                {"empty.cef", "", 8, {}, false},
                                {"empty_stored.cef", "", 0, {}, false},
                                {"dir/", "", 0, {}, false}};
    ASSERT_EQ(extract(buildArchive(members)), UnZip::Ok);
    for (const Member& m : members) {
        if (m.name.endsWith('/'))
            EXPECT_TRUE(QDir(out() + "/" + m.name).exists());
        else
            EXPECT_EQ(readAll(out() + "/" + m.name), m.content) << m.name.toStdString();
    }
}

TEST_F(UnzipExtract, WrongCrcRemovesEntryAndPartialFile) {
    // Runs a wrong CRC for both stored (0) and deflated (8) members; SCOPED_TRACE shows which
    // method failed.
    for (uint16_t method : {uint16_t(0), uint16_t(8)}) {
        SCOPED_TRACE(method);
        const QByteArray big = sampleText(30000);
        EXPECT_EQ(extract(buildArchive(
                      {{"bad.cef", big, method, {}, true}, {"good.cef", "fine", 0, {}, false}})),
                  UnZip::Corrupted);
        // The bad member leaves the list and its partial file is deleted, while the good one after
        // it still extracts.
        EXPECT_EQ(remaining, QStringList{"good.cef"});
        EXPECT_FALSE(QFile::exists(out() + "/bad.cef"));
        EXPECT_EQ(readAll(out() + "/good.cef"), "fine");
    }
}

TEST_F(UnzipExtract, EncryptedMembersNeedThePassword) {
    const QByteArray text = sampleText(2000);
    const QByteArray archive = buildArchive(
        {{"s.cef", text, 0, "Cluster4", false}, {"z.cef", text, 8, "Cluster4", false}});

    EXPECT_EQ(extract(archive, "Cluster4"), UnZip::Ok);
    EXPECT_EQ(readAll(out() + "/s.cef"), text);
    EXPECT_EQ(readAll(out() + "/z.cef"), text);

    QDir(out()).removeRecursively();
    // The password is case-sensitive: "cluster4" gives WrongPassword and neither member is
    // written.
    EXPECT_EQ(extract(archive, "cluster4"), UnZip::WrongPassword);
    EXPECT_FALSE(QFile::exists(out() + "/s.cef"));
    EXPECT_FALSE(QFile::exists(out() + "/z.cef"));
}

TEST_F(UnzipExtract, DataDescriptorMembers) {
    const QByteArray text = sampleText(500);
    // The sixth Member field puts sizes and CRC in a data descriptor after the data, for one plain
    // and one encrypted member.
    EXPECT_EQ(extract(buildArchive({{"plain.cef", text, 8, {}, false, true},
                                    {"secret.cef", text, 8, "pw", false, true}}),
                      "pw"),
              UnZip::Ok);
    EXPECT_EQ(readAll(out() + "/plain.cef"), text);
    EXPECT_EQ(readAll(out() + "/secret.cef"), text);
}

// A deflated member that inflates beyond its recorded size is cut off and dropped, so a small
// hostile archive cannot fill the disk.
TEST_F(UnzipExtract, OutputBeyondRecordedSizeIsCorrupted) {
    // 1 MiB of zeros deflates to a tiny member. The seventh Member field records a size smaller
    // than the content: 0, 1000 and one byte short.
    const QByteArray zeros(4 * 262144, '\0');
    for (qint64 declared : {qint64(0), qint64(1000), qint64(zeros.size() - 1)}) {
        SCOPED_TRACE(declared);
        EXPECT_EQ(extract(buildArchive({{"bomb.cef", zeros, 8, {}, false, false, declared}})),
                  UnZip::Corrupted);
        EXPECT_FALSE(QFile::exists(out() + "/bomb.cef"));
        EXPECT_TRUE(remaining.isEmpty());
    }
}

TEST_F(UnzipExtract, EncryptedMemberWithWrongCrcIsCorrupted) {
    // A CRC failure after correct decryption reports Corrupted, not WrongPassword.
    EXPECT_EQ(extract(buildArchive({{"s.cef", sampleText(100), 0, "pw", true}}), "pw"),
              UnZip::Corrupted);
    EXPECT_FALSE(QFile::exists(out() + "/s.cef"));
}

TEST_F(UnzipExtract, EscapingNamesAreNotWritten) {
    // This absolute name points into the temporary folder itself, beside out, where it would show
    // if written.
    const QString absolute = tmp.path() + "/abs.cef";
    EXPECT_EQ(extract(buildArchive({{"../evil.cef", "x", 0, {}, false},
                                    {absolute, "x", 8, {}, false},
                                    {"sub/../../up.cef", "x", 0, {}, false},
                                    {"in.cef", "kept", 0, {}, false}})),
              UnZip::Ok);
    // Only out/in.cef exists anywhere in tmp, so none of the three escaping names was written.
    EXPECT_EQ(filesBelow(tmp.path()), QStringList{"out/in.cef"});
}

// Every single-byte change and every truncation of a valid archive is refused or extracts
// exactly the original content: no read outside the data, no runaway output.
TEST_F(UnzipExtract, MutatedAndTruncatedArchivesAreHandled) {
    const QList<Member> members{{"a.cef", sampleText(40), 8, {}, false},
                                {"b.cef", "stored member", 0, {}, false},
                                {"e.cef", "secret", 8, "pw", false}};
    // Three members, one of them encrypted, plus an archive comment.
    const QByteArray archive = buildArchive(members, "note");
    // Every proper prefix, from zero bytes up to one short of the whole, must fail to open or
    // extract.
    for (int cut = 0; cut < archive.size(); ++cut) {
        const UnZip::ErrorCode ec = extract(archive.left(cut), "pw");
        EXPECT_NE(ec, UnZip::Ok) << "cut at " << cut;
    }
    for (int pos = 0; pos < archive.size(); ++pos) {
        // out is cleared first so files written at the previous position are not counted.
        QDir(out()).removeRecursively();
        QByteArray mutated = archive;
        // 0xA5 is nonzero, so the XOR always changes the byte at pos.
        mutated[pos] = char(mutated[pos] ^ 0xA5);
        const UnZip::ErrorCode ec = extract(mutated, "pw");
        // Any result up to SkipAll in the enum order is accepted. Then every file written must be
        // a real member with its exact content.
        EXPECT_LE(int(ec), int(UnZip::SkipAll));
        for (const QString& file : filesBelow(out())) {
            const auto it = std::find_if(members.begin(), members.end(),
                                         [&](const Member& m) { return m.name == file; });
            ASSERT_NE(it, members.end()) << "byte " << pos << " wrote " << file.toStdString();
            EXPECT_EQ(readAll(out() + "/" + file), it->content) << "byte " << pos;
        }
    }
}

} // namespace

/*
 * Checks the exact text WriteCef puts on disk for the file-level metadata entries: logical file
 * id, input file name, version number, generation date and file time span. Each test passes a
 * lambda to writeMomentsFile, which opens the file, runs the lambda, closes the file and returns
 * its text. The expected string therefore covers the whole file and not only one block. The helper
 * block builds the frame that the single-entry blocks share.
 */
#include "vocabulary/vocabulary.h"
#include "written_file.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using toran::test::writeMomentsFile;

namespace {

// Builds the expected text of a one-entry block: START_META and END_META both carry the block
// name, and a lone "!" line follows. For example, name "VERSION_NUMBER" with entry "   ENTRY =
// 03" gives four lines ending in "!\n".
QString block(const char* name, const QString& entryLine) {
    return QStringLiteral("START_META = %1\n%2\nEND_META = %1\n!\n")
        .arg(QLatin1String(name), entryLine);
}

// Pairs an id given to writeMetaLogicalFileId with the ENTRY text expected in the file.
struct LogicalIdCase {
    const char* id;
    const char* expectedEntry;
};

TEST(WriteCefFileBlocks, LogicalFileIdLosesEveryCefEnding) {
    // The cases show that ".cef" is removed wherever it occurs, so "a.cef.b.cef" becomes "a.b".
    // Only the lower-case form is removed, so ".CEF" stays, and a name without the ending passes
    // through unchanged.
    for (const LogicalIdCase& c :
         {LogicalIdCase{"C1_MOMENTS.cef", "C1_MOMENTS"}, LogicalIdCase{"a.cef.b.cef", "a.b"},
          LogicalIdCase{"C1_MOMENTS.CEF", "C1_MOMENTS.CEF"}, LogicalIdCase{"plain", "plain"}}) {
        // The call's own status is checked inside the lambda, while writeMomentsFile checks open
        // and close.
        const QString text = writeMomentsFile(
            kCoordGSE, [&c](WriteCef& w) { EXPECT_EQ(w.writeMetaLogicalFileId(c.id), 100); });
        EXPECT_EQ(text,
                  block("LOGICAL_FILE_ID",
                        QStringLiteral("   ENTRY = \"%1\"").arg(QLatin1String(c.expectedEntry))))
            << c.id;
    }
}

struct FileUsedCase {
    const char* path;
    const char* expectedEntry;
};

TEST(WriteCefFileBlocks, FileUsedNamesOnlyTheFileItself) {
    // Only the part after the last '/' is kept, and a bare name stays as given. A path ending in
    // '/' leaves nothing, which gives an empty quoted entry.
    for (const FileUsedCase& c : {FileUsedCase{"/data/caa/2001/C1_CP_TRN_3DXPL__20010301.cef",
                                               "C1_CP_TRN_3DXPL__20010301.cef"},
                                  FileUsedCase{"C1_CP_EFW_L3_P.cef", "C1_CP_EFW_L3_P.cef"},
                                  FileUsedCase{"/data/caa/", ""}}) {
        const QString text = writeMomentsFile(kCoordGSE, [&c](WriteCef& w) {
            EXPECT_EQ(w.writeMetaFileUsed(QStringLiteral("INPUT_FILE_POTENTIAL"), c.path), 100);
        });
        EXPECT_EQ(text,
                  block("INPUT_FILE_POTENTIAL",
                        QStringLiteral("   ENTRY = \"%1\"").arg(QLatin1String(c.expectedEntry))))
            << c.path;
    }
}

// Two calls give two separate blocks in call order. Each entry has two blanks after '=' and a
// zero-padded two-digit number, so 3 becomes "03" while 12 stays "12".
TEST(WriteCefFileBlocks, VersionNumberHasTwoDigitsAfterTwoBlanks) {
    const QString text = writeMomentsFile(kCoordGSE, [](WriteCef& w) {
        w.writeMetaVersionNumber(3);
        w.writeMetaVersionNumber(12);
    });
    EXPECT_EQ(text, block("VERSION_NUMBER", QStringLiteral("   ENTRY =  03")) +
                        block("VERSION_NUMBER", QStringLiteral("   ENTRY =  12")));
}

TEST(WriteCefFileBlocks, GenerationDateIsTheCurrentUtcSecond) {
    // The lower bound is one second early because the entry keeps only whole seconds. A call at
    // 12:00:00.900 is written as 12:00:00, which is earlier than a bound taken at 12:00:00.500.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1000);
    const QString text =
        writeMomentsFile(kCoordGSE, [](WriteCef& w) { EXPECT_EQ(w.writeGenerationDate(), 100); });
    const QDateTime after = QDateTime::currentDateTimeUtc();

    // The capture stops at the seconds, and the ".000Z" tail is matched literally. Being static,
    // the expression is compiled once.
    static const QRegularExpression form(
        QStringLiteral("^START_META = GENERATION_DATE\n   VALUE_TYPE = ISO_TIME\n"
                       "   ENTRY = (\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\\.000Z\n"
                       "END_META = GENERATION_DATE\n!\n$"));
    const QRegularExpressionMatch match = form.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    QDateTime written = QDateTime::fromString(match.captured(1), Qt::ISODate);
    // The captured text has no offset, so fromString yields local time. setTimeZone keeps the same
    // date and time fields but marks them as UTC, so the comparison with the UTC bounds is like
    // for like.
    written.setTimeZone(QTimeZone::utc());
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
}

TEST(WriteCefFileBlocks, GenerationDateDropsTheMilliseconds) {
    // The 678 ms are dropped rather than rounded: the expected entry reads 05.000Z, not 06.
    const QDateTime when(QDate(2007, 1, 2), QTime(3, 4, 5, 678), QTimeZone::utc());
    const QString text =
        writeMomentsFile(kCoordGSE, [&when](WriteCef& w) { w.writeGenerationDate(when); });
    EXPECT_EQ(text, QStringLiteral("START_META = GENERATION_DATE\n"
                                   "   VALUE_TYPE = ISO_TIME\n"
                                   "   ENTRY = 2007-01-02T03:04:05.000Z\n"
                                   "END_META = GENERATION_DATE\n"
                                   "!\n"));
}

TEST(WriteCefFileBlocks, TimeSpanIsAnUnquotedRange) {
    const QString text = writeMomentsFile(kCoordGSE, [](WriteCef& w) {
        // Start and end are joined by '/' without quotes, under VALUE_TYPE ISO_TIME_RANGE.
        w.writeMetaFileTimeSpan(QStringLiteral("2001-03-01T12:00:00.000Z"),
                                QStringLiteral("2001-03-01T13:00:00.000Z"));
    });
    EXPECT_EQ(text, QStringLiteral("START_META = FILE_TIME_SPAN\n"
                                   "   VALUE_TYPE = ISO_TIME_RANGE\n"
                                   "   ENTRY = 2001-03-01T12:00:00.000Z/2001-03-01T13:00:00.000Z\n"
                                   "END_META = FILE_TIME_SPAN\n"
                                   "!\n"));
}

} // namespace

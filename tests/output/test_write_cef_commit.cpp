// The moments file takes its name only when a run completes: until close() the text goes to a
// temporary file beside the target; a failed or abandoned run leaves the target as it was.

#include "support/test_paths.h"
#include "vocabulary/vocabulary.h"
#include "written_file.h"

#include <QFile>
#include <QFileDevice>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using toran::test::entriesOf;
using toran::test::readWholeFile;
using toran::test::scratchDir;

namespace {

// One record as writeRecord writes it: the time, the values separated by commas, and " $" before
// the newline. The writer tests never call writeInitial, so this is the whole file.
const QString kRecord = QStringLiteral("2001-03-01T12:00:02.000Z,1,2 $\n");

void writeRecord(WriteCef& w) {
    const int values[2] = {1, 2};
    w.writeDataVariable(QStringLiteral("2001-03-01T12:00:02.000Z"));
    w.writeDataVariable(2, values);
    w.endCurrentDataRecord();
}

// A failed ASSERT here ends only this helper; the calling test goes on.
void putFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

TEST(WriteCefCommit, TargetAppearsOnlyWhenClosed) {
    const QString folder = scratchDir(QStringLiteral("commit"));
    const QString target = folder + QStringLiteral("/moments.cef");
    WriteCef writer(kCoordGSE);
    ASSERT_EQ(writer.open(target), 100);
    writeRecord(writer);
    // While the writer is open, nothing exists under the target name.
    EXPECT_FALSE(QFile::exists(target));

    EXPECT_EQ(writer.close(), 100);
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(readWholeFile(target), kRecord);
    // The folder holds only the target, so no temporary file is left beside it after close.
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("moments.cef")});
}

TEST(WriteCefCommit, AbandonedWriterLeavesNothing) {
    const QString folder = scratchDir(QStringLiteral("abandon"));
    const QString target = folder + QStringLiteral("/moments.cef");
    {
        WriteCef writer(kCoordGSE);
        ASSERT_EQ(writer.open(target), 100);
        writer.writeInitial();
        writeRecord(writer);
    } // destroyed without close, as on a failed or interrupted run
    // Neither the target nor a temporary file may remain; on failure the leftover names are
    // printed.
    EXPECT_TRUE(entriesOf(folder).isEmpty()) << entriesOf(folder).join(u' ').toStdString();
}

TEST(WriteCefCommit, ExistingFileIsReplacedOnlyOnSuccess) {
    const QString folder = scratchDir(QStringLiteral("replace"));
    const QString target = folder + QStringLiteral("/moments.cef");
    putFile(target, "previous run\n");

    WriteCef abandoned(kCoordGSE);
    ASSERT_EQ(abandoned.open(target), 100);
    writeRecord(abandoned);
    // Discarding before close leaves the old file as it was.
    abandoned.discard();
    EXPECT_EQ(readWholeFile(target), QStringLiteral("previous run\n"));
    // After discard, close has no temporary text left to complete, so it fails with -100.
    EXPECT_EQ(abandoned.close(), -100); // nothing left to complete

    WriteCef completed(kCoordGSE);
    ASSERT_EQ(completed.open(target), 100);
    writeRecord(completed);
    // The old content stays in place until close succeeds.
    EXPECT_EQ(readWholeFile(target), QStringLiteral("previous run\n"));
    EXPECT_EQ(completed.close(), 100);
    EXPECT_EQ(readWholeFile(target), kRecord);
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("moments.cef")});
}

// A run without a record still completes its file: header, data opening and End_of_Data.
TEST(WriteCefCommit, RunWithoutRecordsKeepsItsHeaderOnlyFile) {
    const QString target = scratchDir(QStringLiteral("empty")) + QStringLiteral("/moments.cef");
    WriteCef writer(kCoordGSE);
    ASSERT_EQ(writer.open(target), 100);
    writer.writeInitial();
    writer.beginData();
    writer.endData();
    ASSERT_EQ(writer.close(), 100);
    const QString text = readWholeFile(target);
    // The file starts with writeInitial's dashed line and ends with the data section's closing
    // lines, with no record between.
    EXPECT_TRUE(text.startsWith(QStringLiteral("!----"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("DATA_UNTIL = \"End_of_Data\"\nEnd_of_Data\n")))
        << text.toStdString();
}

TEST(WriteCefCommit, OpenFailsWhereNoFileCanBeCreated) {
    const QString folder = scratchDir(QStringLiteral("nofolder"));
    // A plain file named "plain" cannot serve as a folder, which gives a second target that cannot
    // be created.
    putFile(folder + QStringLiteral("/plain"), "x");
    for (const QString& target : QStringList{folder + QStringLiteral("/missing/moments.cef"),
                                             folder + QStringLiteral("/plain/moments.cef")}) {
        WriteCef writer(kCoordGSE);
        // -100 is the failure code. Once open has failed, later calls also return -100, and the
        // error stays set.
        EXPECT_EQ(writer.open(target), -100) << target.toStdString();
        EXPECT_TRUE(writer.hasError());
        EXPECT_FALSE(writer.errorString().isEmpty());
        EXPECT_EQ(writer.writeInitial(), -100);
        EXPECT_EQ(writer.close(), -100);
    }
}

TEST(WriteCefCommit, ReadOnlyFolderIsRefused) {
    const QString folder = scratchDir(QStringLiteral("readonly"));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Some users, such as root, can write despite the permission bits. access() then still grants
    // write, and the test is skipped.
    const bool enforced = ::access(folder.toLocal8Bit().constData(), W_OK) != 0;
    if (!enforced) {
        // Write permission is restored before skipping, just as at the end of the test.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    WriteCef writer(kCoordGSE);
    EXPECT_EQ(writer.open(folder + QStringLiteral("/moments.cef")), -100);
    EXPECT_FALSE(writer.errorString().isEmpty());
    // EXPECT failures do not leave the test early, so this restore runs even when a check above
    // failed.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A full disk, simulated by the process's file size limit: writes beyond it fail as they would
// on a full file system. The limit and the signal it raises are restored afterwards.
class WriteCefDiskFull : public testing::Test {
protected:
    void SetUp() override {
        // The current limit is saved so that TearDown and restoreLimit can put it back.
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
        // By default, writing past RLIMIT_FSIZE sends SIGXFSZ, which ends the process. With the
        // signal ignored, the write fails with an error instead.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override {
        restoreLimit();
        std::signal(SIGXFSZ, previousHandler_);
    }
    void limitFileSize(rlim_t bytes) {
        rlimit limited = saved_;
        // Only the soft limit is lowered, so setrlimit can raise it back to the saved value later.
        limited.rlim_cur = bytes;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    void restoreLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(WriteCefDiskFull, WriteErrorIsReportedAndTheOldFileKept) {
    const QString folder = scratchDir(QStringLiteral("full"));
    const QString target = folder + QStringLiteral("/moments.cef");
    putFile(target, "previous run\n");

    WriteCef writer(kCoordGSE);
    ASSERT_EQ(writer.open(target), 100);
    // The limit is set after open, so creating the temporary file is not affected. 100 KiB fills
    // up well within the loop's bound of 20000 records.
    limitFileSize(100 * 1024);
    int firstFailure = -1;
    for (int i = 0; i < 20000 && firstFailure < 0; ++i) {
        const double values[8] = {1.0 * i, 2.5, 1e-6, -3.4e38, 4.0, 5.0, 6.0, 7.0};
        writer.writeDataVariable(QStringLiteral("2001-03-01T12:00:02.000Z"));
        writer.writeDataVariable(8, values);
        if (writer.endCurrentDataRecord() != 100)
            firstFailure = i;
    }
    // A first failure above 0 shows that at least one record was accepted before the limit stopped
    // the writes.
    EXPECT_GT(firstFailure, 0);
    EXPECT_TRUE(writer.hasError());
    EXPECT_FALSE(writer.errorString().isEmpty());
    // After a write error, closing the data section also fails.
    EXPECT_EQ(writer.endData(), -100);
    EXPECT_EQ(writer.close(), -100);
    // The limit is restored at once, so the checks below run without it; TearDown restores it
    // again.
    restoreLimit();

    // The failed run leaves the previous content in place and no temporary file in the folder.
    EXPECT_EQ(readWholeFile(target), QStringLiteral("previous run\n"));
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("moments.cef")});
}

} // namespace

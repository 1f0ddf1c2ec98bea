// The CEF reader against files that lie about themselves or change under it: sizes that the file
// cannot hold are refused at the header, and a file cut short while it is read ends the reading
// with a reason instead of a bus error.

#include "cef_test_support.h"
#include "input/read_cef.h"
#include "input/read_file.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A header of one time variable and one float variable of the given SIZES.
QByteArray header(const char* sizes) {
    return QByteArray("FILE_FORMAT_VERSION = \"CEF-2.0\"\n"
                      "END_OF_RECORD_MARKER = \"$\"\n"
                      "START_VARIABLE = time_tags__X\n"
                      "  VALUE_TYPE = ISO_TIME\n"
                      "END_VARIABLE = time_tags__X\n"
                      "START_VARIABLE = Data__X\n"
                      "  SIZES = ") +
           sizes +
           "\n"
           "  VALUE_TYPE = FLOAT\n"
           "END_VARIABLE = Data__X\n"
           "DATA_UNTIL = \"End_of_Data\"\n";
}

QByteArray record(int index, int values) {
    QByteArray line = QByteArray("2001-02-01T00:00:") + (index < 10 ? "0" : "") +
                      QByteArray::number(index) + ".000Z";
    for (int i = 0; i < values; ++i)
        line += ", " + QByteArray::number(i) + ".5";
    return line + " $\n";
}

TEST(CefSizes, SizesTheRecordsCannotHoldInTheFileAreRefused) {
    const struct {
        const char* name;
        const char* sizes;
        int records;
        int recordValues;
        bool accepted;
    } cases[] = {
        // 2^26 values (the most a variable may declare) in a file of a few hundred bytes.
        {"huge_sizes_one_record", "4096, 4096, 4", 1, 3, false},
        // Three dimensions whose product overflows any count: still refused, not wrapped.
        {"overflowing_sizes", "2000000000, 2000000000, 2000000000", 2, 3, false},
        // Sizes that fit the data written.
        {"sizes_that_fit", "3", 2, 3, true},
        // Larger than the records hold but within the file's bytes: the reader takes the
        // header; short records are the caller's business.
        {"short_records_within_the_file", "40", 4, 3, true},
        // A header without records reads nothing, so its sizes cannot do harm.
        {"huge_sizes_no_records", "4096, 4096, 4", 0, 0, true},
    };
    for (const auto& c : cases) {
        QByteArray text = header(c.sizes);
        for (int i = 0; i < c.records; ++i)
            text += record(i, c.recordValues);
        const QString path =
            cef_test::writeTempFile(QString::fromLatin1(c.name) + QStringLiteral(".cef"), text);
        ReadFile file;
        ASSERT_EQ(file.open(path), 100) << c.name;
        EXPECT_EQ(file.readHeader(), c.accepted ? 100 : -100) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(file.readProblem().isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(
                file.readProblem().startsWith(QStringLiteral("variable Data__X declares SIZES ")))
                << file.readProblem().toStdString();
            EXPECT_TRUE(file.readProblem().endsWith(
                QStringLiteral("more than the %1 bytes of data in the file can hold")
                    .arg(c.records * record(0, c.recordValues).size())))
                << file.readProblem().toStdString();
        }
    }
}

TEST(CefCutShort, FileShortenedWhileReadEndsTheRecordsWithAReason) {
    // Enough records that most of them lie on pages beyond the header.
    const int kValues = 200;
    QByteArray text = header("200");
    const int headerBytes = static_cast<int>(text.size());
    for (int i = 0; i < 60; ++i)
        text += record(i, kValues);
    const QString path = cef_test::writeTempFile(QStringLiteral("cut_short.cef"), text);

    ReadCef reader;
    ASSERT_EQ(reader.open(path), 100);
    ASSERT_EQ(reader.readHeader(), 100);
    ASSERT_EQ(reader.readRecord(true), 100);
    float values[kValues];
    ASSERT_EQ(reader.getDataValue(1, values), 100);
    EXPECT_FLOAT_EQ(values[kValues - 1], kValues - 1 + 0.5f);

    ASSERT_EQ(::truncate(path.toLocal8Bit().constData(), headerBytes), 0);
    int status = 100;
    int reads = 0;
    while (status == 100 && reads < 100) {
        status = reader.readRecord(true);
        ++reads;
    }
    EXPECT_EQ(status, -100);
    EXPECT_EQ(reader.readProblem(),
              QStringLiteral("the file was cut short while it was being read"));
    // Nothing is handed out after the cut.
    EXPECT_EQ(reader.getDataValue(1, values), -100);
}

TEST(CefCutShort, UntouchedFileReadsToItsEndWithoutAProblem) {
    QByteArray text = header("3");
    for (int i = 0; i < 5; ++i)
        text += record(i, 3);
    ReadCef reader;
    ASSERT_EQ(reader.open(cef_test::writeTempFile(QStringLiteral("whole.cef"), text)), 100);
    ASSERT_EQ(reader.readHeader(), 100);
    int records = 0;
    while (reader.readRecord(true) == 100)
        ++records;
    EXPECT_EQ(records, 5);
    EXPECT_TRUE(reader.readProblem().isEmpty());
}

} // namespace

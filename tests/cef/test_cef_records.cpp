// Records of the CEF reader: delimiting, look-ahead, value conversion, header values, deltas,
// the end of the data section and records that are too short.

#include "cef_test_files.h"
#include "cef_test_support.h"

#include "input/read_file.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using namespace cef_test;

namespace {

// A time and a three-value float vector per record.
QByteArray timeAndVector() {
    // Header text for two variables, an ISO time and a three-value float vector, so each record
    // holds four values.
    return variable("time_tags__X", "VALUE_TYPE = ISO_TIME\n") +
           variable("B__X", "SIZES = 3\nVALUE_TYPE = FLOAT\n");
}

// One record as read back: its time text and its vector values, the vector emptied when either
// value fails.
struct Row {
    QString time;
    std::vector<float> values;
};

// Writes the text to a temporary file, reads the header, then takes records while readRecord(true)
// returns 100. A header that fails gives no rows. A record whose values fail still adds a row, but
// with an empty vector, so tests tell the two cases apart by row count and vector size.
std::vector<Row> readAll(const QByteArray& text) {
    ReadFile file;
    std::vector<Row> rows;
    if (!openAndReadHeader(file, writeTempFile(QStringLiteral("rows.cef"), text)))
        return rows;
    while (file.readRecord(true) == 100) {
        Row row;
        // getDataValue writes getValueCount values, so the buffer is sized from the header before
        // the call.
        row.values.resize(file.getValueCount(1));
        if (file.getDataValue(0, &row.time) != 100 ||
            file.getDataValue(1, row.values.data()) != 100)
            row.values.clear();
        rows.push_back(row);
    }
    return rows;
}

// what labels failure messages; marker is the end-of-record marker given to cefText, empty for
// none; data is the text of the data section.
struct LayoutCase {
    const char* what;
    const char* marker;
    const char* data;
};

class CefRecordLayouts : public testing::TestWithParam<LayoutCase> {};

// Every layout holds the same two records: 2001-01-01T00:00:01Z 1 2 3 and ...02Z 4 5 6.
TEST_P(CefRecordLayouts, GiveTheSameTwoRecords) {
    const LayoutCase& c = GetParam();
    const std::vector<Row> rows = readAll(cefText(timeAndVector(), c.data, c.marker));
    ASSERT_EQ(rows.size(), 2u) << c.what;
    const float expected[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(rows[r].time, QStringLiteral("2001-01-01T00:00:0%1Z").arg(r + 1)) << c.what;
        ASSERT_EQ(rows[r].values.size(), 3u) << c.what;
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(rows[r].values[k], expected[r][k]) << c.what;
    }
}

// Without a marker a line ends its record unless the next line starts, after any blanks, with a
// comma; blank lines, CRLF and a missing final line end are accepted. With a marker a record may
// cross lines, and a comma just before the marker adds no value. Comments after '!' are skipped,
// even inside a record, and the marker may be longer than one character.
INSTANTIATE_TEST_SUITE_P(
    Cases, CefRecordLayouts,
    testing::Values(
        LayoutCase{"one line per record, no marker", "",
                   "2001-01-01T00:00:01Z,1,2,3\n\n\n2001-01-01T00:00:02Z,4,5,6\n"},
        LayoutCase{"no marker, CRLF, no final line end", "",
                   "2001-01-01T00:00:01Z,1,2,3\r\n2001-01-01T00:00:02Z,4,5,6"},
        LayoutCase{"no marker, continuation line starts with the comma", "",
                   "2001-01-01T00:00:01Z,1\n   ,2,3\n2001-01-01T00:00:02Z\n,4\n,5,6\n"},
        LayoutCase{"dollar marker after a blank", "$",
                   "2001-01-01T00:00:01Z, 1, 2, 3 $\n2001-01-01T00:00:02Z, 4, 5, 6 $\n"},
        LayoutCase{"record split over two lines", "$",
                   "2001-01-01T00:00:01Z, 1,\n 2, 3$\n2001-01-01T00:00:02Z, 4, 5,\n6 $\n"},
        LayoutCase{"marker alone after a comma", "$",
                   "2001-01-01T00:00:01Z,1,2,3,$\n2001-01-01T00:00:02Z,4,5,6,  $\n"},
        LayoutCase{"continuations start with the comma, marker alone on its line", "$",
                   "2001-01-01T00:00:01Z\n,1\n,2,3\n$\n2001-01-01T00:00:02Z\n,4,5\n,6\n$\n"},
        LayoutCase{"padding and a blank inside a number", "$",
                   "  2001-01-01T00:00:01Z ,   1 ,2,  3  $\n2001-01-01T00:00:02Z,4,5,   6 $\n"},
        LayoutCase{"comment lines between and inside records", "$",
                   "! first\n2001-01-01T00:00:01Z,1,2,3$\n!RECORDS= 2\n"
                   "2001-01-01T00:00:02Z,4, ! trailing note\n5,6$\n! end\n"},
        LayoutCase{"two-character marker", "@@",
                   "2001-01-01T00:00:01Z,1,2,3@@\n2001-01-01T00:00:02Z,4,5,6 @@\n"}));

// Blanks inside a number are dropped: "1 5" reads as 15, "-2. 5" as -2.5 and "3e 1" as 3e1, which
// is 30.
TEST(CefRecords, BlankInsideANumberJoinsItsHalves) {
    const std::vector<Row> rows =
        readAll(cefText(timeAndVector(), "2001-01-01T00:00:01Z, 1 5, -2. 5, 3e 1 $\n"));
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].values.size(), 3u);
    EXPECT_FLOAT_EQ(rows[0].values[0], 15.0f);
    EXPECT_FLOAT_EQ(rows[0].values[1], -2.5f);
    EXPECT_FLOAT_EQ(rows[0].values[2], 30.0f);
}

// dataUntil is the DATA_UNTIL header value as written; closingLine is the line that must end the
// data.
struct TerminatorCase {
    const char* dataUntil;
    const char* closingLine;
};

class CefDataTerminators : public testing::TestWithParam<TerminatorCase> {};

TEST_P(CefDataTerminators, EndTheDataAndAreNoRecord) {
    const TerminatorCase& c = GetParam();
    // The text is built here rather than through cefText so that a DATA_UNTIL line can be put in
    // the header.
    QByteArray text = "END_OF_RECORD_MARKER = \"$\"\n" + timeAndVector();
    text += QByteArray("DATA_UNTIL = ") + c.dataUntil + "\n";
    text += "2001-01-01T00:00:01Z,1,2,3 $\n";
    // A comment line between the record and the closing line is skipped and closes nothing.
    text += "!RECORDS= 1\n";
    text += QByteArray(c.closingLine) + "\n";
    text += "2001-01-01T00:00:02Z,4,5,6 $\n"; // after the terminator: not data
    const std::vector<Row> rows = readAll(text);
    ASSERT_EQ(rows.size(), 1u) << c.dataUntil;
    EXPECT_EQ(rows[0].time, QStringLiteral("2001-01-01T00:00:01Z"));
}

// Quoted and unquoted header values both work, the closing line matches in the case the header
// writes it, and blanks before it are allowed. Any word can serve, as "End" shows.
INSTANTIATE_TEST_SUITE_P(Cases, CefDataTerminators,
                         testing::Values(TerminatorCase{"\"END_OF_DATA\"", "END_OF_DATA"},
                                         TerminatorCase{"END_OF_DATA", "END_OF_DATA"},
                                         TerminatorCase{"\"End_of_Data\"", "End_of_Data"},
                                         TerminatorCase{"\"END_OF_FILE\"", "  END_OF_FILE"},
                                         TerminatorCase{"\"End\"", "End"}));

// With DATA_UNTIL=EOF, written here without blanks around '=', no closing line is needed and
// records are read up to the end of the file.
TEST(CefRecords, DataUntilEofReadsToTheEnd) {
    QByteArray text = "END_OF_RECORD_MARKER = \"$\"\n" + timeAndVector();
    text += "DATA_UNTIL=EOF\n2001-01-01T00:00:01Z,1,2,3 $\n2001-01-01T00:00:02Z,4,5,6 $\n";
    EXPECT_EQ(readAll(text).size(), 2u);
}

// No marker is set, so each record ends at its line end. Commas, quotes, '$' and '!' inside double
// quotes stay part of the text value and end nothing.
TEST(CefRecords, QuotedTextStaysOneValue) {
    const QByteArray vars = variable("time_tags__X", "VALUE_TYPE = ISO_TIME\n") +
                            variable("Tag__X", "VALUE_TYPE = CHAR\n") +
                            variable("N__X", "VALUE_TYPE = INT\n");
    const QByteArray data = "2008-02-02T00:23:00Z, \"SWECJ022,X'00';\", 7\n"
                            "2008-02-02T00:23:01Z, \"  34 $wec ! not a comment\", 8\n";
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(
        file, writeTempFile(QStringLiteral("text.cef"), cefText(vars, data, ""))));
    const QString expected[] = {QStringLiteral("SWECJ022,X'00';"),
                                QStringLiteral("  34 $wec ! not a comment")};
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(file.readRecord(true), 100);
        QString tag;
        int n = 0;
        ASSERT_EQ(file.getDataValue(1, &tag), 100);
        ASSERT_EQ(file.getDataValue(2, &n), 100);
        EXPECT_EQ(tag, expected[r]);
        EXPECT_EQ(n, 7 + r);
    }
    // After the two lines the end of the data gives -100.
    EXPECT_EQ(file.readRecord(true), -100);
}

// readRecord(false) reads a record ahead so its values can be looked at; the next readRecord(true)
// returns that same record instead of reading another.
TEST(CefRecords, LookAheadKeepsTheRecordForTheLoop) {
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(
        file, writeTempFile(QStringLiteral("ahead.cef"),
                            cefText(timeAndVector(), "2001-01-01T00:00:01Z,1,2,3$\n"
                                                     "2001-01-01T00:00:02Z,4,5,6$\n"))));
    QString t;
    ASSERT_EQ(file.readRecord(false), 100);
    ASSERT_EQ(file.getDataValue(0, &t), 100);
    EXPECT_EQ(t, QStringLiteral("2001-01-01T00:00:01Z"));
    ASSERT_EQ(file.readRecord(true), 100); // hands out the record read ahead
    ASSERT_EQ(file.getDataValue(0, &t), 100);
    EXPECT_EQ(t, QStringLiteral("2001-01-01T00:00:01Z"));
    ASSERT_EQ(file.readRecord(true), 100);
    ASSERT_EQ(file.getDataValue(0, &t), 100);
    EXPECT_EQ(t, QStringLiteral("2001-01-01T00:00:02Z"));
    EXPECT_EQ(file.readRecord(false), -100);
    EXPECT_EQ(file.readRecord(true), -100); // the failed look-ahead stays failed
}

// open alone returns 100 but leaves the header unread, and records can be read only after the
// header.
TEST(CefRecords, ReadingBeforeTheHeaderFails) {
    ReadFile file;
    ASSERT_EQ(file.open(writeTempFile(QStringLiteral("early.cef"),
                                      cefText(timeAndVector(), "2001-01-01T00:00:01Z,1,2,3$\n"))),
              100);
    EXPECT_EQ(file.readRecord(true), -100);
}

// Energy takes its three values from its DATA line in the header, so a record holds only the time
// and the vector. The header values come back for every record, here converted to int.
TEST(CefRecords, HeaderValuesHoldForEveryRecord) {
    const QByteArray vars = variable("Energy__X", "SIZES = 3\nVALUE_TYPE = FLOAT\n"
                                                  "DATA = 1, 2, 3\n") +
                            timeAndVector();
    ReadFile file;
    ASSERT_TRUE(
        openAndReadHeader(file, writeTempFile(QStringLiteral("hdr.cef"),
                                              cefText(vars, "2001-01-01T00:00:01Z,7,8,9$\n"
                                                            "2001-01-01T00:00:02Z,4,5,6$\n"))));
    // The count of header values is known before any record is read.
    ASSERT_EQ(file.getValueCount(0), 3);
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(file.readRecord(true), 100);
        int energy[3] = {};
        float b[3] = {};
        ASSERT_EQ(file.getDataValue(0, energy), 100);
        ASSERT_EQ(file.getDataValue(2, b), 100); // the header variable takes no record place
        EXPECT_EQ(energy[0], 1);
        EXPECT_EQ(energy[2], 3);
        EXPECT_FLOAT_EQ(b[0], r == 0 ? 7.0f : 4.0f);
    }
}

TEST(CefRecords, DeltasFromConstantsOrANamedVariable) {
    const QByteArray vars =
        variable("time_tags__X", "VALUE_TYPE = ISO_TIME\nDELTA_PLUS = half_interval__X\n"
                                 "DELTA_MINUS = 2.0\n") +
        variable("half_interval__X", "VALUE_TYPE = FLOAT\n") +
        variable("E__X", "SIZES = 3\nVALUE_TYPE = FLOAT\nDELTA_PLUS = 0.5, 1.5, 2.5\n"
                         "DELTA_MINUS = missing_variable__X\n");
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(
        file, writeTempFile(QStringLiteral("delta.cef"),
                            cefText(vars, "2001-01-01T00:00:01Z, 4.25, 1, 2, 3 $\n"))));
    ASSERT_EQ(file.readRecord(true), 100);
    float d = 0;
    ASSERT_EQ(file.getDataValueDelta(0, 1, &d), 100);
    EXPECT_FLOAT_EQ(d, 4.25f);
    ASSERT_EQ(file.getDataValueDelta(0, -1, &d), 100);
    EXPECT_FLOAT_EQ(d, 2.0f);
    EXPECT_EQ(file.getDataValueDelta(0, 0, &d), -100);
    float e[3] = {};
    ASSERT_EQ(file.getDataValueDelta(2, 1, e), 100);
    EXPECT_FLOAT_EQ(e[0], 0.5f);
    EXPECT_FLOAT_EQ(e[2], 2.5f);
    EXPECT_EQ(file.getDataValueDelta(2, -1, e), -100);
}

// The record holds five ints and two doubles, with no time variable. Each variable is read into
// more than one target type to check every conversion.
TEST(CefRecords, ConversionsOfEachType) {
    const QByteArray vars = variable("I__X", "SIZES = 5\nVALUE_TYPE = INT\n") +
                            variable("D__X", "SIZES = 2\nVALUE_TYPE = DOUBLE\n");
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(
        file, writeTempFile(QStringLiteral("conv.cef"),
                            cefText(vars, "-7, +4, 3.0, 70000, junk, 0.1, -1.00E+31 $\n"))));
    ASSERT_EQ(file.readRecord(true), 100);
    int i[5] = {};
    ASSERT_EQ(file.getDataValue(0, i), 100);
    EXPECT_EQ(i[0], -7);
    EXPECT_EQ(i[1], 4);
    // "3.0" read into an int gives 3.
    EXPECT_EQ(i[2], 3);
    EXPECT_EQ(i[3], 70000);
    EXPECT_EQ(i[4], 0); // no number: 0
    int16_t s[5] = {};
    ASSERT_EQ(file.getDataValue(0, s), 100);
    EXPECT_EQ(s[0], -7);
    // 70000 does not fit 16 bits, so the expected value is the same cast to int16_t.
    EXPECT_EQ(s[3], static_cast<int16_t>(70000));
    double d[2] = {};
    ASSERT_EQ(file.getDataValue(1, d), 100);
    EXPECT_EQ(d[0], 0.1); // correctly rounded, whatever the locale
    EXPECT_EQ(d[1], -1e31);
    float f[2] = {};
    ASSERT_EQ(file.getDataValue(1, f), 100);
    // Reading the DOUBLE variable into floats gives 0.1f.
    EXPECT_EQ(f[0], 0.1f);
}

// Data declares four values, but the first record gives it only two after the vector, and the
// second record gives only the time.
TEST(CefRecords, ShortRecordNeverReadsPastItsEnd) {
    const QByteArray vars =
        timeAndVector() + variable("Data__X", "SIZES = 4\nVALUE_TYPE = FLOAT\n");
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(
        file, writeTempFile(QStringLiteral("short.cef"),
                            cefText(vars, "2001-01-01T00:00:01Z, 1, 2, 3, 9, 9 $\n"
                                          "2001-01-01T00:00:02Z $\n"))));
    // Each call writes exactly getValueCount values: the guard after them stays.
    std::vector<float> data(file.getValueCount(2) + 1, -42.0f);
    ASSERT_EQ(file.readRecord(true), 100);
    // The call fails for the missing values, and the guard after the four places must stay
    // unchanged, which is checked at the end.
    EXPECT_EQ(file.getDataValue(2, data.data()), -100); // 2 of 4 values present
    float b[4] = {0, 0, 0, -42.0f};
    // The three-value vector still reads; b[3] guards the place after it.
    EXPECT_EQ(file.getDataValue(1, b), 100);
    EXPECT_FLOAT_EQ(b[2], 3.0f);
    EXPECT_EQ(b[3], -42.0f);
    ASSERT_EQ(file.readRecord(true), 100);
    QString t;
    EXPECT_EQ(file.getDataValue(0, &t), 100);
    // In the second record only the time is present, so the later variables fail.
    EXPECT_EQ(file.getDataValue(1, b), -100);
    EXPECT_EQ(file.getDataValue(2, &t), -100);
    EXPECT_EQ(data.back(), -42.0f);
}

// The last record lacks its marker and one value when the file ends, so only the first record is
// returned.
TEST(CefRecords, RecordCutOffByTheEndOfTheFile) {
    const std::vector<Row> rows =
        readAll(cefText(timeAndVector(), "2001-01-01T00:00:01Z,1,2,3$\n2001-01-01T00:00:02Z,4,5"));
    EXPECT_EQ(rows.size(), 1u);
}

} // namespace

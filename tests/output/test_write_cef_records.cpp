/*
 * Checks the data section that WriteCef writes: its opening lines, its closing line, and the
 * records between them. A record is built by a series of writeDataVariable calls, starting with
 * the time tag, and closed by endCurrentDataRecord. The expected text shows each value appended
 * after a comma, and the record ended by " $" and a newline. Integers, floats and doubles of
 * several magnitudes are covered. A long run checks that records stay whole when the output is
 * flushed many times.
 */
#include "vocabulary/vocabulary.h"
#include "written_file.h"

#include <gtest/gtest.h>

using toran::test::writeMomentsFile;

namespace {

// beginData writes a three-line "!" banner followed by the DATA_UNTIL line naming the terminator.
// endData writes that terminator on its own line.
TEST(WriteCefRecords, DataSectionOpensWithFourLinesAndEndsWithEndOfData) {
    const QString text = writeMomentsFile(kCoordGSE, [](WriteCef& w) {
        EXPECT_EQ(w.beginData(), 100);
        EXPECT_EQ(w.endData(), 100);
    });
    EXPECT_EQ(text, QStringLiteral("!\n"
                                   "!------------ BEGINNING OF DATA ------------\n"
                                   "!\n"
                                   "DATA_UNTIL = \"End_of_Data\"\n"
                                   "End_of_Data\n"));
}

TEST(WriteCefRecords, RecordIsTimeTagThenCommaAndValueForEveryValue) {
    const QString text = writeMomentsFile(kCoordGSE, [](WriteCef& w) {
        // Each half-width is passed as a separate one-element call, so each becomes its own field.
        // The expected line shows the number forms: 1e-6 becomes "1e-06", 1.25e6 becomes
        // "1.25e+06", and kFillValue becomes "-3.4e+38".
        const float halfWidths[2] = {2.0f, 0.125f};
        const int modes[3] = {2, 0, -1};
        const double density[1] = {1e-6};
        const double velocity[3] = {2.5, 1.25e6, kFillValue};
        EXPECT_EQ(w.writeDataVariable(QStringLiteral("2001-03-01T12:00:02.000Z")), 100);
        EXPECT_EQ(w.writeDataVariable(1, &halfWidths[0]), 100);
        EXPECT_EQ(w.writeDataVariable(1, &halfWidths[1]), 100);
        EXPECT_EQ(w.writeDataVariable(3, modes), 100);
        EXPECT_EQ(w.writeDataVariable(1, density), 100);
        EXPECT_EQ(w.writeDataVariable(3, velocity), 100);
        EXPECT_EQ(w.endCurrentDataRecord(), 100);
    });
    EXPECT_EQ(text, QStringLiteral(
                        "2001-03-01T12:00:02.000Z,2,0.125,2,0,-1,1e-06,2.5,1.25e+06,-3.4e+38 $\n"));
}

TEST(WriteCefRecords, RecordWithoutValuesIsTimeTagAndMarker) {
    const QString text = writeMomentsFile(kCoordGSE, [](WriteCef& w) {
        w.writeDataVariable(QStringLiteral("2001-03-01T12:00:02.000Z"));
        // A zero count with a null pointer adds nothing, not even a comma, so the record is the
        // tag followed directly by " $".
        w.writeDataVariable(0, static_cast<const double*>(nullptr));
        w.endCurrentDataRecord();
    });
    EXPECT_EQ(text, QStringLiteral("2001-03-01T12:00:02.000Z $\n"));
}

TEST(WriteCefRecords, SinglePrecisionValuesKeepSixSignificantDigits) {
    const QString text = writeMomentsFile(kCoordGSE, [](WriteCef& w) {
        // The float 3.14159274f is written as 3.14159, which is six significant digits. 0.1f comes
        // out as 0.1 rather than its longer float expansion.
        const float values[3] = {0.1f, 3.14159274f, -3.4e38f};
        w.writeDataVariable(QStringLiteral("T"));
        w.writeDataVariable(3, values);
        w.endCurrentDataRecord();
    });
    EXPECT_EQ(text, QStringLiteral("T,0.1,3.14159,-3.4e+38 $\n"));
}

// Many records overflow the write buffer several times; every record must arrive whole and in
// order.
TEST(WriteCefRecords, ManyRecordsArriveWholeAndInOrder) {
    constexpr int kRecords = 20000;
    const QString text = writeMomentsFile(kCoordGSE, [](WriteCef& w) {
        for (int i = 0; i < kRecords; ++i) {
            const int index[1] = {i};
            const double half[1] = {i + 0.5};
            w.writeDataVariable(QStringLiteral("R"));
            w.writeDataVariable(1, index);
            w.writeDataVariable(1, half);
            w.endCurrentDataRecord();
        }
    });
    // SkipEmptyParts drops the empty piece after the final newline, so the line count equals the
    // record count exactly.
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kRecords);
    // Samples the first, second and last records plus two interior ones.
    for (int i : {0, 1, 4095, 12345, kRecords - 1}) {
        // The expected value uses the 'g' format with six digits, so record 12345 gives
        // "R,12345,12345.5 $".
        EXPECT_EQ(lines.at(i), QStringLiteral("R,%1,%2 $").arg(i).arg(i + 0.5, 0, 'g', 6)) << i;
    }
}

} // namespace

// The inspect command, run in-process through its library function.

#include "cef_test_files.h"
#include "cef_test_support.h"

#include "support/test_paths.h"
#include "tools/inspect/inspect_command.h"

#include <QTextStream>
#include <cmath>
#include <gtest/gtest.h>

using namespace cef_test;

namespace {

// Exit code of runInspect, -1 until it returns, and the text it wrote to its output and error
// streams.
struct InspectRun {
    int code = -1;
    QString out, err;
};

// The streams write into the strings of r; flushing before returning makes any buffered text reach
// them.
InspectRun inspect(const QStringList& arguments) {
    InspectRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = runInspect(arguments, out, err);
    out.flush();
    err.flush();
    return r;
}

// Six variables: Energy holds its two values in the header, B has units and a fill value, and each
// record gives the time, three B values, N, D and Tag. The preamble names the dataset and includes
// a file that does not exist. Each call writes the file again.
QString sampleFile() {
    const QByteArray vars =
        variable("time_tags__C1_CP_EFW_L3_P", "VALUE_TYPE = ISO_TIME\n") +
        variable("Energy__C1_CP_EFW_L3_P", "SIZES = 2\nVALUE_TYPE = FLOAT\nDATA = 10, 20\n") +
        variable("B__C1_CP_EFW_L3_P", "SIZES = 3\nVALUE_TYPE = FLOAT\nUNITS = \"nT\"\n"
                                      "FILLVAL = -1.0E31\n") +
        variable("N__C1_CP_EFW_L3_P", "VALUE_TYPE = INT\n") +
        variable("D__C1_CP_EFW_L3_P", "VALUE_TYPE = DOUBLE\n") +
        variable("Tag__C1_CP_EFW_L3_P", "VALUE_TYPE = CHAR\n");
    // The first record holds values chosen for printing: 0.1 both as a float and as a double,
    // -2.5e-25, 1e31, 70000 and a quoted text with a blank.
    const QByteArray data = "2001-02-01T12:00:02.000Z, 0.1, -2.5e-25, 1e31, 70000, 0.1, \"a b\" $\n"
                            "2001-02-01T12:00:06.000Z, 3, 4, 5, -1, 1e300, x $\n"
                            "2001-02-01T12:00:10.000Z, 6, 7, 8, 2, 2, y $\n";
    const QByteArray preamble = "START_META = DATASET_ID\n ENTRY = \"C1_CP_EFW_L3_P\"\n"
                                "END_META = DATASET_ID\nINCLUDE = \"NOT_THERE.ceh\"\n";
    return writeTempFile(QStringLiteral("inspect.cef"), cefText(vars, data, "$", preamble));
}

// Each variable line starts with its index and name and ends with units and fill value; N has
// neither, so it shows NULL and an empty quoted text. The missing include file only warns on the
// error stream, and the exit code stays 0.
TEST(Inspect, ListsMetadataAndOneLinePerVariable) {
    const InspectRun r = inspect({sampleFile()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("DATASET_ID C1_CP_EFW_L3_P\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("VARIABLES 6\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n2 B__C1_CP_EFW_L3_P 2 3 nT -1.0E31\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n3 N__C1_CP_EFW_L3_P 1 1 NULL \"\"\n")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("include file NOT_THERE.ceh not found")));
}

// --count prints the number of records and nothing else.
TEST(Inspect, CountsRecords) {
    const InspectRun r = inspect({QStringLiteral("--count"), sampleFile()});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("3\n"));
}

TEST(Inspect, RecordsInShortestRoundTripForm) {
    // Options may follow the file name; --records 2 limits the output to the first two records.
    const InspectRun r = inspect({sampleFile(), QStringLiteral("--records"), QStringLiteral("2")});
    ASSERT_EQ(r.code, 0);
    // Floats print as floats (0.1, not 0.10000000149), doubles as doubles; header values
    // (Energy) are not repeated on every record; a text with a blank is quoted.
    EXPECT_EQ(r.out,
              QStringLiteral("2001-02-01T12:00:02.000Z 0.1 -2.5e-25 1e+31 70000 0.1 \"a b\"\n"
                             "2001-02-01T12:00:06.000Z 3 4 5 -1 1e+300 x\n"));
}

// --var accepts the full name or the part before "__", and --all prints that variable for every
// record, one line each. Energy, a header variable, prints its header values.
TEST(Inspect, AllRecordsOfOneVariable) {
    for (const QString& name : {QStringLiteral("N__C1_CP_EFW_L3_P"), QStringLiteral("N")}) {
        const InspectRun r =
            inspect({sampleFile(), QStringLiteral("--all"), QStringLiteral("--var"), name});
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(r.out, QStringLiteral("70000\n-1\n2\n"));
    }
    const InspectRun energy =
        inspect({sampleFile(), QStringLiteral("--records"), QStringLiteral("1"),
                 QStringLiteral("--var"), QStringLiteral("Energy")});
    EXPECT_EQ(energy.out, QStringLiteral("10 20\n"));
}

struct BadCase {
    const char* what;
    QStringList arguments;
    const char* message;
};

// Each bad run must exit with 1, say why on the error stream and print nothing on the output
// stream.
TEST(Inspect, FailsWithExitCodeOneAndAClearMessage) {
    const QString good = sampleFile();
    const BadCase cases[] = {
        {"missing file",
         {QStringLiteral("/nonexistent/none.cef")},
         "cannot read /nonexistent/none.cef"},
        {"not an archive name", {writeTempFile(QStringLiteral("x.txt"), "hello")}, "cannot read"},
        {"no file", {QStringLiteral("--count")}, "no file given"},
        {"unknown option", {good, QStringLiteral("--bogus")}, "unknown option --bogus"},
        {"records without number", {good, QStringLiteral("--records")}, "--records needs a value"},
        {"records not a number",
         {good, QStringLiteral("--records"), QStringLiteral("many")},
         "--records needs a number"},
        {"unknown variable",
         {good, QStringLiteral("--var"), QStringLiteral("Nope")},
         "no variable Nope"},
    };
    for (const BadCase& c : cases) {
        const InspectRun r = inspect(c.arguments);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message)))
            << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.what;
    }
}

// Needs the archive fixtures. The record count and the sum of Spacecraft_potential over all
// records must agree with the reference dump stored beside the archive.
TEST(Inspect, ArchiveFileAgainstItsReferenceDump) {
    TORAN_REQUIRE_FIXTURES();
    const QString file =
        toran::test::fixturesDir() +
        QStringLiteral("/cef/C1_CP_EFW_L3_P__20010201_120000_20010201_120100_V110503.cef");
    const InspectRun count = inspect({QStringLiteral("--count"), file});
    ASSERT_EQ(count.code, 0);
    const auto dump = readReferenceDump(file + QStringLiteral(".ceflib.txt"));
    ASSERT_TRUE(dump.has_value());
    EXPECT_EQ(count.out.trimmed().toLongLong(), dump->records);
    // The potential's values, summed, as the reference sums them.
    const InspectRun values = inspect({file, QStringLiteral("--all"), QStringLiteral("--var"),
                                       QStringLiteral("Spacecraft_potential")});
    ASSERT_EQ(values.code, 0);
    double sum = 0;
    // Each output line holds one value; values are read as floats, widened to double and summed,
    // then compared within a relative 1e-6 of the reference sum.
    const QStringList lines = values.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        sum += static_cast<double>(line.toFloat());
    for (const ReferenceVariable& v : dump->variables)
        if (v.name == QLatin1String("Spacecraft_potential")) {
            EXPECT_EQ(lines.size(), v.count);
            EXPECT_NEAR(sum, v.sum, 1e-6 * std::fabs(v.sum));
        }
}

} // namespace

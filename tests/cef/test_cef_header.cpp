// Header grammar of the CEF reader: value forms, sizes, global entries, line joining and
// includes.

#include "cef_test_files.h"
#include "cef_test_support.h"

#include "input/dataset_id.h"
#include "input/metadata.h"
#include "input/read_cef.h"
#include "input/read_file.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace cef_test;

namespace {

struct AttrCase {
    const char* line;      // one line inside the variable description
    const char* attribute; // the attribute to look at
    const char* expected;
};

class CefHeaderValueForms : public testing::TestWithParam<AttrCase> {};

// Each case writes a one-variable file whose description holds the case's line followed by
// VALUE_TYPE = FLOAT, with no records. The attribute is then read back as text.
TEST_P(CefHeaderValueForms, GiveTheAttributeText) {
    const AttrCase& c = GetParam();
    const QString path = writeTempFile(
        QStringLiteral("forms.cef"),
        cefText(variable("V__X", QByteArray("  ") + c.line + "\n  VALUE_TYPE = FLOAT\n"), ""));
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(file, path));
    ASSERT_EQ(file.getNumVariables(), 1);
    EXPECT_EQ(file.getVariableAttr(0, QLatin1String(c.attribute)), QString::fromUtf8(c.expected));
}

// The rows show the reader's rules for attribute text. Quotes are removed, and runs of blanks or
// tabs inside a value shrink to one blank ("km    s^-1" gives "km s^-1"). Attribute names match in
// any case, so "units" answers UNITS. List items are joined by bare commas, whether quoted or not.
// SIZES, which the file lacks here, and an unknown name both give empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CefHeaderValueForms,
    testing::Values(AttrCase{R"(UNITS = "particles/cm^3")", "UNITS", "particles/cm^3"},
                    AttrCase{R"(UNITS = "km    s^-1")", "UNITS", "km s^-1"},
                    AttrCase{R"(units = "nT")", "UNITS", "nT"},
                    AttrCase{"UNITS\t=\t\"nT\"\t", "UNITS", "nT"},
                    AttrCase{R"(LABEL_1 = "Vx", "Vy", "Vz")", "LABEL_1", "Vx,Vy,Vz"},
                    AttrCase{R"(PARAMETER_TYPE = "Support_Data")", "PARAMETER_TYPE",
                             "Support_Data"},
                    AttrCase{R"(FIELDNAM = "Universal   Time")", "FIELDNAM", "Universal Time"},
                    AttrCase{R"(FILLVAL = "-1.00E+31")", "FILLVAL", "-1.00E+31"},
                    AttrCase{"FILLVAL=999.99, 999.99", "FILLVAL", "999.99,999.99"},
                    AttrCase{R"(DEPEND_0 = time_tags__X)", "DEPEND_0", "time_tags__X"},
                    AttrCase{R"(DELTA_PLUS = 0.5)", "DELTA_PLUS", "0.5"},
                    AttrCase{R"(SCALETYP = "log")", "SCALETYP", "log"},
                    AttrCase{R"(ENTITY = "Electron")", "ENTITY", "Electron"},
                    AttrCase{R"(UNITS = "nT")", "SIZES", ""},
                    AttrCase{R"(UNITS = "nT")", "NO_SUCH_ATTRIBUTE", ""}));

// Three variables, in file order 0, 1 and 2: M__X with SIZES = 3, 3, then S__X without SIZES, then
// D__X with three sizes.
TEST(CefHeader, SizesGiveDimensionsAndValueCounts) {
    const QString path =
        writeTempFile(QStringLiteral("sizes.cef"),
                      cefText(variable("M__X", "SIZES = 3, 3\nVALUE_TYPE = FLOAT\n") +
                                  variable("S__X", "VALUE_TYPE = INT\n") +
                                  variable("D__X", "SIZES = 32,12,44\nVALUE_TYPE = FLOAT\n"),
                              ""));
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(file, path));
    EXPECT_EQ(file.getVariableDimension(0), 2);
    EXPECT_EQ(file.getVariableSize(0, 0), 3);
    EXPECT_EQ(file.getVariableSize(0, 1), 3);
    // An index past the declared dimensions gives -1.
    EXPECT_EQ(file.getVariableSize(0, 2), -1);
    // The value count is the product of the sizes: 3 * 3 = 9.
    EXPECT_EQ(file.getValueCount(0), 9);
    EXPECT_EQ(file.getVariableDimension(1), 1);
    // A variable without SIZES reads as one dimension of size 1 and answers 1 for any index, even
    // 5. M__X above answers -1 for an index past its dimensions.
    for (int inIndex : {0, 1, 5})
        EXPECT_EQ(file.getVariableSize(1, inIndex), 1);
    EXPECT_EQ(file.getValueCount(1), 1);
    EXPECT_EQ(file.getVariableDimension(2), 3);
    EXPECT_EQ(file.getVariableSize(2, 2), 44);
    // 32 * 12 * 44 = 16896 values for one record of D__X.
    EXPECT_EQ(file.getValueCount(2), 32 * 12 * 44);
    // VALUE_TYPE sets the type code; S__X is read as kTypeInt.
    EXPECT_EQ(file.getVariableType(0), kTypeFloat);
    EXPECT_EQ(file.getVariableType(1), kTypeInt);
}

// The file holds one variable and one record, so -1, 1 (one past the last) and 1000 are all out of
// range.
TEST(CefHeader, OutOfRangeIndicesGiveNeutralAnswers) {
    const QString path =
        writeTempFile(QStringLiteral("range.cef"),
                      cefText(variable("A__X", "UNITS = \"s\"\nVALUE_TYPE = INT\n"), "1 $\n"));
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(file, path));
    // Every getter answers an out-of-range index with a fixed value instead of failing. String
    // getters give "NULL", the type gives -1, the dimension 0, a size -1, an attribute empty text
    // and the count 0.
    for (int bad : {-1, 1, 1000}) {
        EXPECT_EQ(file.getVariableName(bad), QStringLiteral("NULL"));
        EXPECT_EQ(file.getVariableUnits(bad), QStringLiteral("NULL"));
        EXPECT_EQ(file.getPARAMETER_TYPE(bad), QStringLiteral("NULL"));
        EXPECT_EQ(file.getVariableType(bad), -1);
        EXPECT_EQ(file.getVariableDimension(bad), 0);
        EXPECT_EQ(file.getVariableSize(bad, 0), -1);
        EXPECT_EQ(file.getVariableAttr(bad, QStringLiteral("UNITS")), QString());
        EXPECT_EQ(file.getValueCount(bad), 0);
    }
    EXPECT_EQ(file.getVariableProperty(0), QStringLiteral("NULL")); // absent
    EXPECT_EQ(file.getVariableNumber(QStringLiteral("A__X")), 0);
    // Only the full name matches. "A" is a prefix of A__X and still gives -100.
    EXPECT_EQ(file.getVariableNumber(QStringLiteral("A")), -100);
    // A record is read first so that the -100 results below come from the bad index, not from a
    // missing record.
    ASSERT_EQ(file.readRecord(true), 100);
    int v = 0;
    EXPECT_EQ(file.getDataValue(1, &v), -100);
    EXPECT_EQ(file.getDataValue(-1, &v), -100);
}

// FILLVAL turned into a double. For a list such as "999.99, 999.99" the first item is taken. A
// time, or no FILLVAL at all, gives -3.4e38.
TEST(CefHeader, FillValueAsNumber) {
    const QString path =
        writeTempFile(QStringLiteral("fill.cef"),
                      cefText(variable("A__X", "FILLVAL = -1.00E+31\n") +
                                  variable("B__X", "FILLVAL = 999.99, 999.99\n") +
                                  variable("T__X", "FILLVAL = 9999-12-31T23:59:59Z\n") +
                                  variable("N__X", "VALUE_TYPE = INT\n"),
                              ""));
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(file, path));
    EXPECT_DOUBLE_EQ(file.getVariableFill(0), -1e31);
    EXPECT_DOUBLE_EQ(file.getVariableFill(1), 999.99);
    EXPECT_DOUBLE_EQ(file.getVariableFill(2), -3.4e38); // a time is no numeric fill
    EXPECT_DOUBLE_EQ(file.getVariableFill(3), -3.4e38);
}

// The fourth argument to cefText puts these META blocks ahead of the variable A__X. The blocks
// cover a first ENTRY only, a name that merely starts with a tracked one, lower-case block
// keywords, and a time range.
TEST(CefHeader, GlobalEntriesFromTheirMetaBlocks) {
    const QByteArray preamble = "START_META = DATASET_ID\n"
                                "   ENTRY = \"C1_CP_TRN_3DXPH_PSD\"\n"
                                "END_META = DATASET_ID\n"
                                "START_META = DATASET_TITLE\n"
                                "   ENTRY = \"Electron 3D distribution\"\n"
                                "   ENTRY = \"second entry is not taken\"\n"
                                "END_META = DATASET_TITLE\n"
                                "START_META = OBSERVATORY_DESCRIPTION\n"
                                "   ENTRY = \"not the observatory\"\n"
                                "END_META = OBSERVATORY_DESCRIPTION\n"
                                "START_META = OBSERVATORY\n"
                                "   ENTRY = \"Cluster-1\"\n"
                                "END_META = OBSERVATORY\n"
                                "start_meta = File_Time_Span\n"
                                "   VALUE_TYPE = ISO_TIME_RANGE\n"
                                "   ENTRY = 2001-02-01T00:00:00Z/2001-02-02T00:00:00Z\n"
                                "END_META = File_Time_Span\n";
    const QString path = writeTempFile(QStringLiteral("global.cef"),
                                       cefText(variable("A__X", ""), "", "$", preamble));
    ReadFile file;
    ASSERT_EQ(file.open(path), 100);
    EXPECT_EQ(file.getDATASET_ID(), QStringLiteral("NULL")); // header not read yet
    EXPECT_EQ(file.getTimeBegin(), QStringLiteral("NULL"));
    ASSERT_EQ(file.readHeader(), 100);
    // The header is read once per open; a second call fails with -100.
    EXPECT_EQ(file.readHeader(), -100);
    EXPECT_EQ(file.getDATASET_ID(), QStringLiteral("C1_CP_TRN_3DXPH_PSD"));
    // The text from DATASET_TITLE and OBSERVATORY keeps a trailing blank, unlike DATASET_ID. The
    // title's second ENTRY is not taken.
    EXPECT_EQ(file.getDATASET_TITLE(), QStringLiteral("Electron 3D distribution "));
    // OBSERVATORY_DESCRIPTION comes first in the file but does not answer OBSERVATORY.
    EXPECT_EQ(file.getGlobalAttr(QStringLiteral("OBSERVATORY")), QStringLiteral("Cluster-1 "));
    // An untracked global gives an empty QString, not "NULL" as the named getters do.
    EXPECT_EQ(file.getGlobalAttr(QStringLiteral("NOT_TRACKED")), QString());
    // The ISO_TIME_RANGE entry is split at '/' into begin and end. Its block opens with lower-case
    // "start_meta" and a mixed-case name.
    EXPECT_EQ(file.getTimeBegin(), QStringLiteral("2001-02-01T00:00:00Z"));
    EXPECT_EQ(file.getTimeEnd(), QStringLiteral("2001-02-02T00:00:00Z"));
}

// A comment line containing START_DATA ends the header. B__X after it is therefore not counted,
// and only A__X remains.
TEST(CefHeader, CommentMentioningStartDataEndsTheHeader) {
    const QByteArray text = "START_VARIABLE = A__X\nVALUE_TYPE = INT\nEND_VARIABLE = A__X\n"
                            "! START_DATA follows\n"
                            "START_VARIABLE = B__X\nEND_VARIABLE = B__X\n";
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(file, writeTempFile(QStringLiteral("startdata.cef"), text)));
    EXPECT_EQ(file.getNumVariables(), 1);
}

// A file with a variable but no data marker still opens and reads its header. Its first readRecord
// returns -100.
TEST(CefHeader, HeaderWithoutDataMarkerHasNoRecords) {
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(
        file, writeTempFile(QStringLiteral("nodata.cef"), variable("A__X", "VALUE_TYPE = INT\n"))));
    EXPECT_EQ(file.getNumVariables(), 1);
    EXPECT_EQ(file.readRecord(true), -100);
}

// The same file is written twice: once with line feeds and " = ", once with CR LF line ends and
// tabs around '='. Both must read alike.
TEST(CefHeader, CrlfAndTabsReadLikeBlanksAndLineFeeds) {
    const QByteArray lf =
        cefText(variable("B__X", "SIZES = 3\nVALUE_TYPE = FLOAT\n"
                                 "UNITS = \"nT\"\nLABEL_1 = \"x\", \"y\", \"z\"\n"),
                "1.5, 2.5, 3.5 $\n4, 5, 6 $\n");
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n").replace(" = ", "\t=\t");
    for (const QByteArray& text : {lf, crlf}) {
        ReadFile file;
        ASSERT_TRUE(openAndReadHeader(file, writeTempFile(QStringLiteral("crlf.cef"), text)));
        ASSERT_EQ(file.getNumVariables(), 1);
        EXPECT_EQ(file.getVariableName(0), QStringLiteral("B__X"));
        EXPECT_EQ(file.getVariableUnits(0), QStringLiteral("nT"));
        EXPECT_EQ(file.getVariableAttr(0, QStringLiteral("LABEL_1")), QStringLiteral("x,y,z"));
        EXPECT_EQ(file.getValueCount(0), 3);
        // v holds three floats, the value count of B__X, because getDataValue writes that many.
        float v[3] = {};
        ASSERT_EQ(file.readRecord(true), 100);
        ASSERT_EQ(file.getDataValue(0, v), 100);
        EXPECT_FLOAT_EQ(v[2], 3.5f);
        ASSERT_EQ(file.readRecord(true), 100);
        ASSERT_EQ(file.getDataValue(0, v), 100);
        EXPECT_FLOAT_EQ(v[0], 4.0f);
        // Two records, then -100 at the end of the data.
        EXPECT_EQ(file.readRecord(true), -100);
    }
}

// A trailing backslash joins a header line with the next one. LABEL_1 goes on with a line that
// starts with a comma, and DATA runs over three lines to five values.
TEST(CefHeader, BackslashContinuesAHeaderLine) {
    const QByteArray vars =
        variable("F__X", "SIZES = 5\nVALUE_TYPE = FLOAT\n"
                         "LABEL_1 = \"a\",\"b\",\"c\" \\\n        ,\"d\",\"e\"\n"
                         "DATA = 1.5, 2.5, \\\n   3.5, 4.5, \\\n   5.5\n") +
        variable("T__X", "VALUE_TYPE = ISO_TIME\n");
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(file, writeTempFile(QStringLiteral("cont.cef"),
                                                      cefText(vars, "2001-01-01T00:00:00Z $\n"))));
    ASSERT_EQ(file.getNumVariables(), 2);
    EXPECT_EQ(file.getVariableAttr(0, QStringLiteral("LABEL_1")), QStringLiteral("a,b,c,d,e"));
    ASSERT_EQ(file.getValueCount(0), 5);
    float v[5] = {};
    // The DATA values of F__X are handed out straight after the header, before any record is read.
    ASSERT_EQ(file.getDataValue(0, v), 100);
    EXPECT_FLOAT_EQ(v[0], 1.5f);
    EXPECT_FLOAT_EQ(v[4], 5.5f);
    // The record carries only T__X, since F__X has its values from DATA in the header.
    ASSERT_EQ(file.readRecord(true), 100);
    QString t;
    ASSERT_EQ(file.getDataValue(1, &t), 100);
    EXPECT_EQ(t, QStringLiteral("2001-01-01T00:00:00Z"));
}

// 400 variables with record values i * 7. The checked indices sit around 150 and at the last one,
// 399, which expects 2793.
TEST(CefHeader, MoreThanOneHundredFiftyVariables) {
    QByteArray vars;
    QByteArray record;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        vars += variable(QByteArray("V") + QByteArray::number(i) + "__X", "VALUE_TYPE = INT\n");
        record += QByteArray::number(i * 7) + (i + 1 < n ? ", " : " $\n");
    }
    ReadFile file;
    ASSERT_TRUE(
        openAndReadHeader(file, writeTempFile(QStringLiteral("many.cef"), cefText(vars, record))));
    ASSERT_EQ(file.getNumVariables(), n);
    ASSERT_EQ(file.readRecord(true), 100);
    for (int i : {0, 149, 150, 151, n - 1}) {
        int v = -1;
        ASSERT_EQ(file.getDataValue(i, &v), 100);
        EXPECT_EQ(v, i * 7);
        EXPECT_EQ(file.getVariableName(i), QStringLiteral("V%1__X").arg(i));
    }
}

// Include files: a folder with the main file and a second folder on CEFPATH.
class CefIncludes : public testing::Test {
protected:
    // Each test gets two folders. CEFPATH lists a folder that does not exist, then pathDir_, so a
    // missing folder on the path must be passed over.
    void SetUp() override {
        mainDir_ = toran::test::scratchDir(QStringLiteral("inc-main"));
        pathDir_ = toran::test::scratchDir(QStringLiteral("inc-path"));
        qputenv("CEFPATH", ("/nonexistent:" + pathDir_).toLocal8Bit());
    }
    // The file is closed when f goes out of scope. A failed ASSERT here returns only from this
    // helper, not from the test.
    void write(const QString& dir, const QString& name, const QByteArray& text) {
        QFile f(QDir(dir).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // mainDir_ holds the main file and includes found beside it; pathDir_ holds includes found
    // only through CEFPATH.
    QString mainDir_, pathDir_;
};

// LOCAL.ceh sits beside main.cef and itself includes NESTED.ceh, which exists only on CEFPATH. The
// three INCLUDE lines differ in case, blanks and quotes. GONE.ceh exists nowhere.
TEST_F(CefIncludes, FollowedInAnySpellingFromBothPlaces) {
    write(mainDir_, QStringLiteral("LOCAL.ceh"),
          "START_META = DATASET_ID\n ENTRY = \"C1_CP_EFW_L3_P\"\nEND_META = DATASET_ID\n"
          "INCLUDE = \"NESTED.ceh\"\n");
    write(pathDir_, QStringLiteral("NESTED.ceh"), variable("A__X", "VALUE_TYPE = INT\n"));
    write(pathDir_, QStringLiteral("OTHER.ceh"), variable("B__X", "VALUE_TYPE = FLOAT\n"));
    write(mainDir_, QStringLiteral("main.cef"),
          cefText("include=\"LOCAL.ceh\"\nInclude   =   OTHER.ceh\nINCLUDE = \"GONE.ceh\"\n",
                  "3, 2.5 $\n"));
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(file, QDir(mainDir_).filePath(QStringLiteral("main.cef"))));
    EXPECT_EQ(file.getDATASET_ID(), QStringLiteral("C1_CP_EFW_L3_P"));
    ASSERT_EQ(file.getNumVariables(), 2);
    // Variables keep include order: A__X, nested inside LOCAL.ceh, comes before B__X from
    // OTHER.ceh.
    EXPECT_EQ(file.getVariableName(0), QStringLiteral("A__X"));
    EXPECT_EQ(file.getVariableName(1), QStringLiteral("B__X"));
    // An include that cannot be found is listed but does not stop the header; only GONE.ceh is
    // listed.
    EXPECT_EQ(file.missingIncludes(), QStringList{QStringLiteral("GONE.ceh")});
    ASSERT_EQ(file.readRecord(true), 100);
    float b = 0;
    // The record "3, 2.5" gives variable 1, the float B__X, the value 2.5.
    ASSERT_EQ(file.getDataValue(1, &b), 100);
    EXPECT_FLOAT_EQ(b, 2.5f);
}

// SELF.ceh includes itself and PING.ceh and PONG.ceh include each other. D0.ceh to D30.ceh form a
// chain of 30 include steps, with DEEP__X only at its end.
TEST_F(CefIncludes, CyclesAndDeepNestingAreErrorsNotCrashes) {
    write(pathDir_, QStringLiteral("SELF.ceh"),
          QByteArray("INCLUDE = \"SELF.ceh\"\n") + variable("S__X", "VALUE_TYPE = INT\n"));
    write(pathDir_, QStringLiteral("PING.ceh"), "INCLUDE = \"PONG.ceh\"\n");
    write(pathDir_, QStringLiteral("PONG.ceh"), "INCLUDE = \"PING.ceh\"\n");
    // A chain deeper than any real archive header nests.
    for (int i = 0; i < 30; ++i)
        write(pathDir_, QStringLiteral("D%1.ceh").arg(i),
              QByteArray("INCLUDE = \"D") + QByteArray::number(i + 1) + ".ceh\"\n");
    write(pathDir_, QStringLiteral("D30.ceh"), variable("DEEP__X", "VALUE_TYPE = INT\n"));
    const struct {
        const char* include;
        const char* problem;
    } cases[] = {{"SELF.ceh", "include cycle: SELF.ceh -> SELF.ceh"},
                 {"PING.ceh", "include cycle: PING.ceh -> PONG.ceh -> PING.ceh"},
                 {"D0.ceh", "is nested too deeply"}};
    // Each case overwrites cycle.cef and uses a fresh reader.
    for (const auto& c : cases) {
        write(mainDir_, QStringLiteral("cycle.cef"),
              cefText(QByteArray("INCLUDE = \"") + c.include + "\"\n", "1 $\n"));
        ReadCef reader;
        ASSERT_EQ(reader.open(QDir(mainDir_).filePath(QStringLiteral("cycle.cef"))), 100);
        // Each case makes readHeader fail and records one problem. That problem names the cycle's
        // path or the depth, while missingIncludes stays empty.
        EXPECT_EQ(reader.readHeader(), -100) << c.include;
        ASSERT_EQ(reader.includeProblems().size(), 1) << c.include;
        EXPECT_TRUE(reader.includeProblems().first().contains(QLatin1String(c.problem)))
            << reader.includeProblems().first().toStdString();
        EXPECT_TRUE(reader.missingIncludes().isEmpty());
        // DEEP__X, at the end of the chain, is never available after the failure.
        EXPECT_EQ(reader.getVariableNumber(QStringLiteral("DEEP__X")), -100);
    }
}

TEST_F(CefIncludes, ArchiveHeaderWithContinuedListsAndTabs) {
    TORAN_REQUIRE_FIXTURES();
    // CEFPATH is pointed at the fixture folder so that the archive header is found there.
    qputenv("CEFPATH",
            (toran::test::fixturesDir() + QStringLiteral("/cef/inc_cefpass")).toLocal8Bit());
    write(mainDir_, QStringLiteral("vlf.cef"),
          cefText("INCLUDE = \"C1_CH_AUX_MAARBLE_SA_VLF.ceh\"\n", ""));
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(file, QDir(mainDir_).filePath(QStringLiteral("vlf.cef"))));
    EXPECT_TRUE(file.missingIncludes().isEmpty()) << file.missingIncludes().join(' ').toStdString();
    const int f = file.getVariableNumber(QStringLiteral("Frequency__C1_CP_AUX_MAARBLE_SA_VLF"));
    ASSERT_GE(f, 0);
    // LABEL_1 continues on a line that starts with the comma; DATA runs over five lines.
    EXPECT_EQ(file.getVariableAttr(f, QStringLiteral("LABEL_1")).count(QLatin1Char('F')), 27);
    ASSERT_EQ(file.getValueCount(f), 27);
    // v holds the 27 values that getDataValue writes for this variable.
    float v[27] = {};
    ASSERT_EQ(file.getDataValue(f, v), 100);
    EXPECT_FLOAT_EQ(v[0], 8.7692f);
    EXPECT_FLOAT_EQ(v[7], 44.1942f);
    EXPECT_FLOAT_EQ(v[26], 3563.5945f);
}

struct OpenCase {
    const char* name;
    int expected;
};

class CefOpenByName : public testing::TestWithParam<OpenCase> {};

// open chooses the reader by the file's ending in any case. ".cef.gz" and ".txt" give -100 even
// though the contents are CEF.
TEST_P(CefOpenByName, ChoosesTheReaderByEnding) {
    const QString path =
        writeTempFile(QLatin1String(GetParam().name), cefText(variable("A__X", ""), ""));
    ReadFile file;
    EXPECT_EQ(file.open(path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CefOpenByName,
                         testing::Values(OpenCase{"a.cef", 100}, OpenCase{"b.CEF", 100},
                                         OpenCase{"c.Cef", 100}, OpenCase{"d.cef.gz", -100},
                                         OpenCase{"e.txt", -100}));

TEST(CefOpen, MissingFileFails) {
    ReadFile file;
    EXPECT_EQ(file.open(QStringLiteral("/nonexistent/none.cef")), -100);
    // After a failed open, the file does not report itself open.
    EXPECT_FALSE(file.isOpen());
}

// quickCheckFileType takes a local 8-bit path. Without DATASET_ID it uses LOGICAL_SOURCE and gives
// the same code as checkForFileType on that name. With neither entry it gives -1.
TEST(CefQuickCheck, FallsBackToLogicalSource) {
    const QByteArray preamble = "START_META = LOGICAL_SOURCE\n ENTRY = \"C1_CP_EFW_L3_P\"\n"
                                "END_META = LOGICAL_SOURCE\n";
    const QString withSource = writeTempFile(QStringLiteral("C1_source.cef"),
                                             cefText(variable("A__X", ""), "", "$", preamble));
    const QString withoutId =
        writeTempFile(QStringLiteral("C1_none.cef"), cefText(variable("A__X", ""), ""));
    EXPECT_EQ(quickCheckFileType(withSource.toLocal8Bit().constData()),
              checkForFileType(QStringLiteral("C1_CP_EFW_L3_P")));
    EXPECT_NE(quickCheckFileType(withSource.toLocal8Bit().constData()), -1);
    EXPECT_EQ(quickCheckFileType(withoutId.toLocal8Bit().constData()), -1);
}

} // namespace

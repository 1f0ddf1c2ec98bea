// Every real CEF file of the shared fixtures, read through ReadFile, against what the independent
// CEF library read from it.

#include "cef_test_support.h"

#include "input/dataset_id.h"
#include "input/metadata.h"
#include "input/read_file.h"
#include "support/test_paths.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace cef_test;

namespace {

QString cefFolder() {
    return toran::test::fixturesDir() + QStringLiteral("/cef");
}

// The CEF library follows includes along its own search path; ours is CEFPATH.
void pointIncludePathAtFixtures() {
    // Lists the three include folders of the fixtures, joined by colons, as the search path; each
    // test that reads fixtures sets it before opening a file.
    QStringList folders;
    for (const char* sub : {"inc_irfu", "inc_cefpass", "inc_ceftoolbox"})
        folders << cefFolder() + QLatin1Char('/') + QLatin1String(sub);
    qputenv("CEFPATH", folders.join(QLatin1Char(':')).toLocal8Bit());
}

// Statistics of one variable over the whole file, gathered like the reference does: numbers
// summed in double, ISO time ranges as milliseconds since 1958 of both ends.
struct Gathered {
    int64_t count = 0;
    // Starting at plus and minus infinity lets the first value set both bounds; a variable that
    // gets no value keeps count 0.
    double min = HUGE_VAL, max = -HUGE_VAL, sum = 0;
    QString first, last;

    void add(double v) {
        ++count;
        min = std::min(min, v);
        max = std::max(max, v);
        sum += v;
    }
};

bool isRange(const QString& valueType) {
    return valueType == QLatin1String("ISO_TIME_RANGE");
}

// Adds one record's values of a variable to its statistics. ISO_TIME and CHAR texts only update
// first and last, ISO time ranges add both ends as numbers, and other variables are read as int,
// double or float arrays of getValueCount values.
void gatherValues(ReadFile& file, int index, const QString& valueType, Gathered& g) {
    const int n = file.getValueCount(index);
    if (valueType == QLatin1String("ISO_TIME") || valueType == QLatin1String("CHAR")) {
        QString text;
        if (file.getDataValue(index, &text) == 100) {
            if (g.first.isNull())
                g.first = text;
            g.last = text;
        }
        return;
    }
    if (isRange(valueType)) {
        QString text;
        if (file.getDataValue(index, &text) != 100)
            return;
        // Start and end each add one value, so the count is twice the number of ranges read.
        for (const QString& half : text.split(QLatin1Char('/'))) {
            const auto us = isoToMicros(half);
            ASSERT_TRUE(us.has_value()) << text.toStdString();
            // Microseconds divided by 1000 give the milliseconds since 1958 that the reference
            // reports.
            g.add(static_cast<double>(*us) / 1000.0);
        }
        return;
    }
    const int type = file.getVariableType(index);
    if (type == kTypeInt) {
        std::vector<int> v(n);
        ASSERT_EQ(file.getDataValue(index, v.data()), 100);
        for (int x : v)
            g.add(x);
    } else if (type == kTypeDouble) {
        std::vector<double> v(n);
        ASSERT_EQ(file.getDataValue(index, v.data()), 100);
        for (double x : v)
            g.add(x);
    } else {
        // Any type other than int and double is read as float.
        std::vector<float> v(n);
        ASSERT_EQ(file.getDataValue(index, v.data()), 100);
        for (float x : v)
            g.add(x);
    }
}

void expectNear(double ours, double reference, const char* what, const QString& name) {
    // The tolerance is one millionth of the reference, for example 0.001 for 1000. For a zero
    // reference it is 1e-36, so our value must be practically zero as well.
    const double tolerance = 1e-6 * std::max(std::fabs(reference), 1e-30);
    EXPECT_NEAR(ours, reference, tolerance) << what << " of " << name.toStdString();
}

void expectSameTime(const QString& ours, const QString& reference, const QString& name) {
    const auto a = isoToMicros(ours);
    const auto b = isoToMicros(reference);
    ASSERT_TRUE(a && b) << name.toStdString() << ": " << ours.toStdString() << " vs "
                        << reference.toStdString();
    // Both texts must parse as ISO times and lie within one microsecond of each other.
    EXPECT_LE(std::llabs(*a - *b), 1)
        << name.toStdString() << ": " << ours.toStdString() << " vs " << reference.toStdString();
}

QString unquote(const QString& text) {
    // Removes one pair of enclosing single quotes: 'abc' becomes abc, while a lone quote, or text
    // quoted on one side only, stays as it is.
    return text.size() >= 2 && text.startsWith(QLatin1Char('\'')) &&
                   text.endsWith(QLatin1Char('\''))
               ? text.mid(1, text.size() - 2)
               : text;
}

// Reads one fixture through ReadFile and checks it against its .ceflib.txt listing. Every
// non-constant reference variable must be found; header values are then gathered once and record
// values once per record, and counts, statistics and first and last texts are compared.
void compareWithReference(const QString& cefPath) {
    SCOPED_TRACE(QFileInfo(cefPath).fileName().toStdString());
    const auto dump = readReferenceDump(cefPath + QStringLiteral(".ceflib.txt"));
    ASSERT_TRUE(dump.has_value());
    // A reference that failed part-way (status other than 0) is trusted for the record count,
    // the header values and the first time only.
    const bool referenceComplete = dump->status == 0;

    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(file, cefPath));

    // Our variables by their quantity name (the reference drops "__<DATASET_ID>").
    std::map<QString, int> byName;
    // Keys are the names cut at the first "__", so B_vec_xyz_gse__C4_CP_FGM_SPIN gives
    // B_vec_xyz_gse; a later variable with the same key replaces an earlier one.
    for (int i = 0; i < file.getNumVariables(); ++i)
        byName[file.getVariableName(i).section(QStringLiteral("__"), 0, 0)] = i;

    // Matches reference names made of K followed by exactly three digits.
    static const QRegularExpression constantName(QStringLiteral("^K\\d{3}$"));
    std::vector<std::pair<const ReferenceVariable*, int>> compared;
    for (const ReferenceVariable& ref : dump->variables) {
        if (constantName.match(ref.name).hasMatch())
            continue; // constants the reference library derives itself
        const auto it = byName.find(ref.name);
        ASSERT_NE(it, byName.end()) << "variable " << ref.name.toStdString() << " not read";
        compared.emplace_back(&ref, it->second);
    }
    if (referenceComplete) {
        // Only a complete reference can show that we read no extra variable.
        EXPECT_EQ(compared.size(), byName.size()) << "variables the reference does not have";
    }

    // Values given in the header are there before any record is read; record values are not.
    std::map<int, Gathered> gathered;
    std::map<int, bool> inHeader;
    for (const auto& [ref, index] : compared) {
        // The probe holds at least one double. A successful read before any readRecord marks a
        // header value, which is gathered once here and never again per record.
        std::vector<double> probe(std::max(file.getValueCount(index), 1));
        inHeader[index] = file.getDataValue(index, probe.data()) == 100;
        if (inHeader[index])
            gatherValues(file, index, ref->valueType, gathered[index]);
    }

    int64_t records = 0;
    while (file.readRecord(true) == 100) {
        ++records;
        for (const auto& [ref, index] : compared)
            if (!inHeader[index])
                gatherValues(file, index, ref->valueType, gathered[index]);
    }
    EXPECT_EQ(records, dump->records);

    for (const auto& [ref, index] : compared) {
        const Gathered& g = gathered[index];
        // Statistics are compared when the reference finished or when the value came from the
        // header, the cases in which the reference numbers cover the whole file.
        const bool trusted = referenceComplete || inHeader[index];
        if (ref->hasStats && trusted) {
            EXPECT_EQ(g.count, ref->count) << ref->name.toStdString();
            expectNear(g.min, ref->min, "min", ref->name);
            expectNear(g.max, ref->max, "max", ref->name);
            expectNear(g.sum, ref->sum, "sum", ref->name);
        }
        // CHAR first and last texts are compared after dropping the reference's quotes.
        if (ref->valueType == QLatin1String("CHAR") && !ref->first.isEmpty()) {
            EXPECT_EQ(g.first, unquote(ref->first)) << ref->name.toStdString();
            EXPECT_EQ(g.last, unquote(ref->last)) << ref->name.toStdString();
        }
        if (ref->valueType == QLatin1String("ISO_TIME") && !ref->first.isEmpty()) {
            expectSameTime(g.first, ref->first, ref->name);
            if (referenceComplete)
                expectSameTime(g.last, ref->last, ref->name);
        }
    }
}

QStringList fixtureFiles() {
    // Sorted by name so the files are checked in a fixed order.
    return QDir(cefFolder()).entryList({QStringLiteral("*.cef")}, QDir::Files, QDir::Name);
}

} // namespace

TEST(CefFixtures, EveryFileReadsLikeTheReferenceReader) {
    TORAN_REQUIRE_FIXTURES();
    pointIncludePathAtFixtures();
    const QStringList files = fixtureFiles();
    // An empty fixture folder fails the test rather than passing with nothing checked.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files)
        compareWithReference(cefFolder() + QLatin1Char('/') + name);
}

// A file whose included dataset header cannot be found still opens: the missing name is reported,
// the span times are still read, and no record comes out.
TEST(CefFixtures, MissingIncludeIsReportedAndTheRestIsRead) {
    TORAN_REQUIRE_FIXTURES();
    pointIncludePathAtFixtures();
    ReadFile file;
    ASSERT_TRUE(
        openAndReadHeader(file, cefFolder() + QStringLiteral("/C3_CP_EDI_EGD__20111009_V01.cef")));
    EXPECT_EQ(file.missingIncludes(), QStringList{QStringLiteral("C3_CH_EDI_EGD_DATASET.ceh")});
    EXPECT_EQ(file.getTimeBegin(), QStringLiteral("2011-10-09T00:00:00Z"));
    EXPECT_EQ(file.getTimeEnd(), QStringLiteral("2011-10-10T00:00:00Z"));
    // Checked with NE because only the absence of a record matters here, not which failure status
    // is given.
    EXPECT_NE(file.readRecord(true), 100);
}

TEST(CefFixtures, IncludedHeadersGiveTheDatasetEntries) {
    TORAN_REQUIRE_FIXTURES();
    pointIncludePathAtFixtures();
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(
        file,
        cefFolder() + QStringLiteral("/C4_CP_FGM_SPIN__20010706_211607_20010709_062406_V01.cef")));
    // No include is missing here, and DATASET_ID and OBSERVATORY are read from the header together
    // with its includes.
    EXPECT_TRUE(file.missingIncludes().isEmpty());
    EXPECT_EQ(file.getDATASET_ID(), QStringLiteral("C4_CP_FGM_SPIN"));
    EXPECT_EQ(file.getGlobalAttr(QStringLiteral("OBSERVATORY")).trimmed(),
              QStringLiteral("Cluster-4"));
    // The time's DELTA_PLUS names a variable of the record: the deltas are its values.
    const int b = file.getVariableNumber(QStringLiteral("B_vec_xyz_gse__C4_CP_FGM_SPIN"));
    const int t = file.getVariableNumber(QStringLiteral("time_tags__C4_CP_FGM_SPIN"));
    ASSERT_GE(b, 0);
    ASSERT_GE(t, 0);
    // Three components per record; the values below are those of the file's first record.
    ASSERT_EQ(file.getValueCount(b), 3);
    ASSERT_EQ(file.readRecord(true), 100);
    float field[3] = {};
    ASSERT_EQ(file.getDataValue(b, field), 100);
    EXPECT_FLOAT_EQ(field[0], -304.844f);
    EXPECT_FLOAT_EQ(field[2], 29.454f);
    float delta = 0;
    ASSERT_EQ(file.getDataValueDelta(t, 1, &delta), 100);
    EXPECT_FLOAT_EQ(delta, 2.0f);
}

TEST(CefFixtures, RecordsContinuedWithLeadingCommasAreWhole) {
    TORAN_REQUIRE_FIXTURES();
    pointIncludePathAtFixtures();
    ReadFile file;
    ASSERT_TRUE(openAndReadHeader(
        file,
        cefFolder() +
            QStringLiteral("/C1_CP_AUX_MAARBLE_ULF_PC1__20010522_202305_20010522_202406_V00.cef")));
    const int time = file.getVariableNumber(QStringLiteral("Time__C1_CP_AUX_MAARBLE_ULF_PC1"));
    const int bmag = file.getVariableNumber(QStringLiteral("BMAG__C1_CP_AUX_MAARBLE_ULF_PC1"));
    const int esum = file.getVariableNumber(QStringLiteral("ESUM__C1_CP_AUX_MAARBLE_ULF_PC1"));
    const int pv = file.getVariableNumber(QStringLiteral("PV_fac__C1_CP_AUX_MAARBLE_ULF_PC1"));
    ASSERT_TRUE(time >= 0 && bmag >= 0 && esum >= 0 && pv >= 0);
    // Each record spreads PV_fac over 33 values, and the last one is the fill value -1e31 in all
    // seven records read.
    ASSERT_EQ(file.getValueCount(pv), 33);
    // Each record's values, spread over lines that start with the comma and closed by a "$"
    // alone on its line, land in the right variables.
    const float bmagWritten[] = {108, 108, 108, 108, 107, 107, 107};
    // The first three records carry the fill value -1e31 as ESUM's first value.
    const float esumFirstWritten[] = {-1e31f,   -1e31f,   -1e31f,  4.97e-2f,
                                      3.71e-2f, 4.96e-2f, 3.41e-2f};
    QString lastTime;
    for (int r = 0; r < 7; ++r) {
        ASSERT_EQ(file.readRecord(true), 100) << r;
        float b = 0;
        float e[11] = {};
        float p[33] = {};
        ASSERT_EQ(file.getDataValue(bmag, &b), 100);
        ASSERT_EQ(file.getDataValue(esum, e), 100);
        ASSERT_EQ(file.getDataValue(pv, p), 100);
        EXPECT_FLOAT_EQ(b, bmagWritten[r]) << r;
        EXPECT_FLOAT_EQ(e[0], esumFirstWritten[r]) << r;
        EXPECT_FLOAT_EQ(p[32], -1e31f) << r;
        // Overwritten on each record, so after the loop it holds the seventh record's time.
        ASSERT_EQ(file.getDataEpoch(time, &lastTime), 100);
    }
    EXPECT_EQ(lastTime, QStringLiteral("2001-05-22T20:24:06.589Z"));
    EXPECT_NE(file.readRecord(true), 100); // the END_OF_DATA line is no record
}

TEST(CefFixtures, QuickCheckRecognisesTheProductsTheRunReads) {
    TORAN_REQUIRE_FIXTURES();
    pointIncludePathAtFixtures();
    const struct {
        const char* file;
        const char* id;
    } cases[] = {
        {"C1_CP_EFW_L3_P__20010201_120000_20010201_120100_V110503.cef", "C1_CP_EFW_L3_P"},
        {"C4_CP_FGM_SPIN__20010706_211607_20010709_062406_V01.cef", "C4_CP_FGM_SPIN"},
    };
    for (const auto& c : cases) {
        // Converted to local 8-bit bytes because quickCheckFileType is given a C string.
        const QByteArray path =
            (cefFolder() + QLatin1Char('/') + QLatin1String(c.file)).toLocal8Bit();
        // checkForFileType gives the type code of a DATASET_ID, or -1 when the ID is unknown;
        // quickCheckFileType must find the same code from the file itself.
        const int expected = checkForFileType(QLatin1String(c.id));
        EXPECT_NE(expected, -1) << c.id;
        EXPECT_EQ(quickCheckFileType(path.constData()), expected) << c.file;
    }
}
